#pragma once
// Fonts named by the templates (the Windows families of the original documents) are
// printed with installed families of the same kind and the same size. Asking Qt for a
// family that is not installed is slow and gives an arbitrary fallback, so the swap is
// made before any QFont is built.

#include <QString>

namespace tarsel::report {

// The installed family to use for a requested one: Arial/Helvetica -> Liberation Sans
// (same metrics), Tahoma -> DejaVu Sans Condensed (nearest its narrow widths, as in the
// windows), Verdana/Segoe UI/MS Sans Serif -> DejaVu Sans, Courier New -> Liberation Mono,
// Times New Roman -> Liberation Serif. Other names pass through.
QString installedFamily(const QString &requested);

// Whether the installed family has the requested one's widths (the Liberation families and
// Arial, Courier New, Times New Roman), so texts take the room the design gave them.
bool drawnAsDesigned(const QString &requested);

} // namespace tarsel::report
