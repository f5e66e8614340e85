#pragma once
// The system's colours and fonts, in one place: windows, widgets, the main strip and
// the report previews all take them from here.

#include <QColor>
#include <QFont>
#include <QString>

namespace tarsel::theme {

// Colours the windows were designed with (the design tool stored them as 0x00BBGGRR).
inline QColor TitleStrip() { return QColor(17, 22, 81); }        // 5314065: title strips, main strip
inline QColor FocusedEdit() { return QColor(0, 255, 255); }      // 16776960: the edit with the focus
inline QColor DisabledEditText() { return QColor(Qt::black); }   // read-only edits stay legible
inline QColor Workspace() { return QColor(171, 171, 171); }       // the main window's workspace
inline QColor Outline() { return QColor(0xA0, 0xA0, 0xA0); }      // the window outline
inline QColor TitleText() { return QColor(Qt::white); }
// The program's buttons: white text on the dark face, lighter when hot or pressed.
inline QColor ButtonFace() { return QColor(17, 22, 81); }           // 5314065
inline QColor ButtonHot() { return QColor(105, 114, 224); }         // 14709353
inline QColor ButtonDisabledText() { return QColor(207, 207, 207); } // 13619151
// The caption rows of a grid's inner levels (its volumes, their movements).
inline QColor GridCaptionRow() { return QColor(0xE8, 0xE8, 0xE8); }
inline QColor GridCaptionText() { return QColor(Qt::black); }

// The family the windows and documents were drawn with ("Tahoma"). It is not installed;
// the application maps it onto UiFamily() at start-up.
inline QString DesignedFamily() { return QStringLiteral("Tahoma"); }

// The installed family the windows use. The fixed widths were drawn for Tahoma's narrow
// letters; of the installed sans families, DejaVu Sans Condensed comes closest to them
// (DejaVu Sans is about an eighth wider, Liberation Sans a twentieth), so texts fit the
// controls they were drawn for.
inline QString UiFamily() { return QStringLiteral("DejaVu Sans Condensed"); }

// The windows' font at a pixel size.
inline QFont UiFont(int APixelSize, bool ABold = false)
{
    QFont f(UiFamily());
    f.setPixelSize(APixelSize);
    f.setBold(ABold);
    return f;
}

} // namespace tarsel::theme
