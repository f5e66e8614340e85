#pragma once
// Small pictures of the edit buttons, drawn rather than shipped so that they follow
// the palette and any screen scale.

#include <QColor>
#include <QIcon>

namespace tarsel::widgets {

enum class Glyph { Ellipsis, Search, Add, DropDown, Calendar, Close };

QIcon glyphIcon(Glyph glyph, const QColor &color = QColor(60, 60, 60));

} // namespace tarsel::widgets
