#pragma once
// The keyboard after a window closes: a window that takes the keyboard as it opens
// (TakesKeyboard) remembers the window that was active then and the control that had
// the focus there, and gives both back when it closes, with a window manager or
// without one. Every hand-back of the keyboard goes through here; no window activates
// another one to return the keyboard on its own.

class QWidget;

namespace tarsel::views {

// The first call installs the keeper for the application (the view service makes that
// call); AMainForm, when given, gets the keyboard when no window that was open is left
// to take it.
void KeepKeyboard(QWidget *AMainForm = nullptr);

// A top-level window that takes the keyboard as it shows: not a pop-up menu, a tip, a
// splash or a window shown without activation.
bool TakesKeyboard(const QWidget *AWindow);

// The keyboard goes to AControl once an action of its window has ended, however it
// ended: the control gets the focus at once, and its window is activated when no
// window has the keyboard (a dialog that just closed leaves none active). A window that
// holds the keyboard meanwhile (a modal one, the details pop-up) keeps it. Nothing
// happens for a control hidden or disabled.
void ReturnKeyboard(QWidget *AControl);

} // namespace tarsel::views
