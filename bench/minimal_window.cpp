// The smallest Qt program that shows one window: the other side of the start-up
// benchmark. It ends the moment its window is on screen, the way the client ends at
// its login window when asked to.

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace {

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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.installEventFilter(new TExitWhenShown(&app));
    QWidget window;
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
