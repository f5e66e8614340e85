#pragma once
// Lays a window out the way it was designed: every control at its own position and
// size (pixels, in its parent's coordinates), named as the window's code refers to it,
// and the tab order in screen order (rows top to bottom, left to right in a row), so
// Tab and Enter walk the window as the agent reads it.
//
//   tarsel::views::TFormLayout layout(ClientArea());
//   layout.Label(QStringLiteral("Data"), {16, 42, 110, 16});
//   EdtData = layout.Add<tarsel::widgets::DateEdit>("EdtData", {16, 58, 110, 24});
//   BtnOk = layout.Button("BtnOk", QStringLiteral("OK"), {700, 580, 95, 30});
//   layout.FinishTabOrder();
//
// Controls that Qt layouts place (grids, panels that stretch) may sit beside it; the
// builder only orders what it placed.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

class QLabel;
class QPushButton;

namespace tarsel::views {

class TFormLayout {
public:
    explicit TFormLayout(QWidget *AParent) : FParent(AParent) {}

    QWidget *Parent() const { return FParent; }

    // A new W(args..., parent) placed and named.
    template<class W, class... Args>
    W *Add(const char *AName, const QRect &AGeometry, Args &&...AArgs)
    {
        return Place(new W(std::forward<Args>(AArgs)..., FParent), AName, AGeometry);
    }

    // A control made elsewhere (constructors that take the parent first), placed and named.
    template<class W>
    W *Place(W *AWidget, const char *AName, const QRect &AGeometry)
    {
        Register(AWidget, AName, AGeometry);
        return AWidget;
    }

    // A plain-text caption; with a buddy, its mnemonic focuses that control.
    QLabel *Label(const QString &AText, const QRect &AGeometry, QWidget *ABuddy = nullptr, const char *AName = nullptr);
    // A push button that never takes Enter as a dialog default.
    QPushButton *Button(const char *AName, const QString &AText, const QRect &AGeometry);

    // Sets the tab order of every placed control that takes the focus by Tab, in screen
    // order. Controls placed in the same row (tops within half a row) go left to right.
    // A placed panel that takes no focus itself (a payment panel, a frame) stands for its
    // own controls, in the order the panel gave them.
    void FinishTabOrder();

    // The placed controls that take the focus by Tab, in the order FinishTabOrder gives.
    QList<QWidget *> TabOrder() const;

private:
    void Register(QWidget *AWidget, const char *AName, const QRect &AGeometry);

    QWidget *FParent;
    QList<QPointer<QWidget>> FPlaced;
};

// The standard pictures of a window's Ok and Cancel buttons (none before the common
// components exist).
void SetOkCancelIcons(QPushButton *AOk, QPushButton *ACancel);

} // namespace tarsel::views
