#pragma once
// The base of the program's frames (the seat map, the passenger frame): the same
// focused colour and disabled text colour as the windows on their input controls.
// Frames force no upper case, and Tag 99 leaves a control wholly as designed.
//
// As with the windows, a frame's controls exist only once the derived constructor has
// run, so the styling runs in a second phase: CreateFrame<T>(args...) styles at once;
// otherwise the styling pass of the window that holds the frame, or the frame's first
// show, runs it.

#include <QFrame>

#include <memory>
#include <utility>

class TFrameBase : public QFrame {
    Q_OBJECT
public:
    explicit TFrameBase(QWidget *AOwner = nullptr);

    template <class T, class... Args>
    static T *CreateFrame(Args &&...AArgs)
    {
        std::unique_ptr<T> frame(new T(std::forward<Args>(AArgs)...));
        frame->EnsureStyled();
        return frame.release();
    }

    // Styles the frame's input controls once; a later call does nothing.
    void EnsureStyled();
    bool IsStyled() const { return FStyled; }

protected:
    bool event(QEvent *AEvent) override;

private:
    bool FStyled = false;
};
