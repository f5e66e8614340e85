// The smallest Qt program that shows one window: the other side of the start-up
// benchmark. It ends the moment its window is on screen, the way the client ends at
// its login window when asked to.

#include "ExitWhenShown.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.installEventFilter(new TExitWhenShown(&app));
    QWidget window;
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
