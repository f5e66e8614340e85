#pragma once
// Tells a combo's change made by a key in its closed box (the arrows, Page Up and Down,
// Home and End, or an item's first letters step through the items) from a choice made in
// its open list. A window that sends the keyboard on when the agent chooses a field
// leaves it in the box while the agent steps through the items from the keys; Tab or
// Enter then moves on.

#include <QObject>

class QComboBox;
class QEvent;

namespace tarsel::widgets {

class ComboKeyStep : public QObject {
public:
    // Watches the combo for as long as it lives (once; a second call does nothing).
    static void watch(QComboBox *ACombo);
    // The watched combo is handling a key pressed in its closed box right now.
    static bool stepping(const QComboBox *ACombo);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    explicit ComboKeyStep(QComboBox *ACombo);

    bool FStepping = false;
};

} // namespace tarsel::widgets
