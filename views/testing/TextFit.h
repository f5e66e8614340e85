#pragma once
// Whether every text a window shows fits where it is drawn: labels, buttons, check boxes,
// edits, grid captions and cells, at the window's own fonts; and whether a window that fits
// the screen lies wholly on it. Window tests run it on every window they show.

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QModelIndex;
class QWidget;

// One line per text that does not fit: "<window> <control>: \"<text>\" needs N px, has M".
// AHiding: the window is being hidden (its controls still count as shown).
QStringList TextosCortados(QWidget *AWindow, bool AHiding = false);

// Whether the cell's text shows whole in its column at the grid's font (a tree's
// indentation counted), tip or not.
bool CelulaInteira(const QAbstractItemView *AView, const QModelIndex &AIndex);

// Watches every window shown while it lives and keeps what TextosCortados finds in them.
class VigiaTextos {
public:
    VigiaTextos();
    ~VigiaTextos();
    VigiaTextos(const VigiaTextos &) = delete;
    VigiaTextos &operator=(const VigiaTextos &) = delete;

    // Checks the windows still shown and returns every cut found since the start, once each.
    QStringList Cortes();

private:
    class Filtro;
    Filtro *FFiltro;
};
