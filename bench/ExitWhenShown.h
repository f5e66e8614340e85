#pragma once
// The start-up benchmark's programs end the moment their window is on screen (its first
// expose), the way the client ends at its login window when asked to.

#include <QEvent>
#include <QObject>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

class TExitWhenShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(AWatched);
            if (window && window->isExposed()) {
                std::fflush(nullptr);
                ::_exit(0);
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};
