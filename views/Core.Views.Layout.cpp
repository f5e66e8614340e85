#include "Core.Views.Layout.h"

#include "Core.Common.Components.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace tarsel::views {

namespace {

// Half of a designed row (an edit is 21 to 24 pixels high).
constexpr int kRowTolerance = 12;

// Where the control lies in the window, so that controls of different panels compare.
QPoint windowPosition(const QWidget *AWidget)
{
    return AWidget->window() ? AWidget->mapTo(AWidget->window(), QPoint(0, 0)) : AWidget->pos();
}

} // namespace

void TFormLayout::Register(QWidget *AWidget, const char *AName, const QRect &AGeometry)
{
    if (AWidget->parentWidget() != FParent)
        AWidget->setParent(FParent);
    if (AName)
        AWidget->setObjectName(QString::fromLatin1(AName));
    AWidget->setGeometry(AGeometry);
    FPlaced.append(AWidget);
}

QLabel *TFormLayout::Label(const QString &AText, const QRect &AGeometry, QWidget *ABuddy, const char *AName)
{
    auto *label = new QLabel(AText, FParent);
    label->setTextFormat(Qt::PlainText);
    if (ABuddy)
        label->setBuddy(ABuddy);
    Register(label, AName, AGeometry);
    return label;
}

QPushButton *TFormLayout::Button(const char *AName, const QString &AText, const QRect &AGeometry)
{
    auto *button = new QPushButton(AText, FParent);
    button->setAutoDefault(false);
    button->setDefault(false);
    Register(button, AName, AGeometry);
    return button;
}

// The controls inside a placed panel that take the focus by Tab, in the order the panel
// gave them (its own chain), so that the panel takes its place on the screen as a whole.
static QList<QWidget *> TabStopsInside(QWidget *APanel)
{
    QList<QWidget *> inside;
    for (QWidget *w = APanel->nextInFocusChain(); w && w != APanel; w = w->nextInFocusChain()) {
        if (APanel->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !inside.contains(w))
            inside.append(w);
    }
    return inside;
}

QList<QWidget *> TFormLayout::TabOrder() const
{
    QList<QWidget *> order;
    QHash<QWidget *, QList<QWidget *>> panels;
    for (const QPointer<QWidget> &w : FPlaced) {
        if (!w)
            continue;
        if (w->focusPolicy() & Qt::TabFocus) {
            order.append(w);
        } else if (QList<QWidget *> inside = TabStopsInside(w); !inside.isEmpty()) {
            panels.insert(w, inside);
            order.append(w);
        }
    }
    // Rows first (by top), then each row left to right; a row holds the controls whose
    // tops lie within the tolerance of the row's first one.
    std::stable_sort(order.begin(), order.end(),
                     [](const QWidget *a, const QWidget *b) { return windowPosition(a).y() < windowPosition(b).y(); });
    for (qsizetype start = 0; start < order.size();) {
        const int top = windowPosition(order.at(start)).y();
        qsizetype end = start + 1;
        while (end < order.size() && windowPosition(order.at(end)).y() - top <= kRowTolerance)
            ++end;
        std::stable_sort(order.begin() + start, order.begin() + end, [](const QWidget *a, const QWidget *b) {
            return windowPosition(a).x() < windowPosition(b).x();
        });
        start = end;
    }
    QList<QWidget *> stops;
    for (QWidget *w : std::as_const(order)) {
        if (const auto inside = panels.constFind(w); inside != panels.cend())
            stops += *inside;
        else
            stops.append(w);
    }
    return stops;
}

void TFormLayout::FinishTabOrder()
{
    const QList<QWidget *> order = TabOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void SetOkCancelIcons(QPushButton *AOk, QPushButton *ACancel)
{
    if (!CommonComponents)
        return;
    AOk->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("ok")));
    ACancel->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("cancelar")));
}

} // namespace tarsel::views
