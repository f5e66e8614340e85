#include "ComboKeyStep.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tarsel::widgets {

ComboKeyStep::ComboKeyStep(QComboBox *ACombo) : QObject(ACombo)
{
    ACombo->installEventFilter(this);
    // The open list takes the keys: a step that opened it has ended.
    if (QAbstractItemView *lista = ACombo->view())
        if (QWidget *janela = lista->window(); janela && janela != ACombo->window())
            janela->installEventFilter(this);
}

namespace {

// The combo's own watch among its children (the class has no meta-object of its own).
ComboKeyStep *WatchOf(const QComboBox *ACombo)
{
    if (ACombo) {
        for (QObject *child : ACombo->children())
            if (auto *watch = dynamic_cast<ComboKeyStep *>(child))
                return watch;
    }
    return nullptr;
}

} // namespace

void ComboKeyStep::watch(QComboBox *ACombo)
{
    if (ACombo && !WatchOf(ACombo))
        new ComboKeyStep(ACombo);
}

bool ComboKeyStep::stepping(const QComboBox *ACombo)
{
    const ComboKeyStep *watch = WatchOf(ACombo);
    return watch && watch->FStepping;
}

bool ComboKeyStep::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    auto *combo = static_cast<QComboBox *>(parent());
    if (AWatched == combo) {
        if (AEvent->type() == QEvent::KeyPress && !(combo->view() && combo->view()->isVisible())) {
            // The box changes its item inside its own handling of this key, right after
            // this filter; the step ends with the key's release.
            FStepping = true;
            QTimer::singleShot(0, this, [this] { FStepping = false; });
        } else if (AEvent->type() == QEvent::KeyRelease || AEvent->type() == QEvent::FocusOut) {
            FStepping = false;
        }
    } else if (AEvent->type() == QEvent::Show) {
        FStepping = false;
    }
    return QObject::eventFilter(AWatched, AEvent);
}

} // namespace tarsel::widgets
