#include "Core.Common.Application.h"
#include "Core.Startup.h"
#include "Core.Views.Api.h"
#include "Domain.Common.Sessao.h"
#include "Modules.Kova.Login.h"
#include "Modules.Kova.Main.h"
#include "Modules.Kova.Splash.h"
#include "Passagem.Application.Registro.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QWindow>

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// With TARSEL_EXIT_AT_LOGIN set the program ends the moment the login window is on
// screen: the start-up benchmark times the whole process up to there.
class TExitAtLogin : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(AWatched);
            if (window && window->isExposed()) {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (w->windowHandle() == window && qobject_cast<TFrmLogin *>(w)) {
                        std::fflush(nullptr);
                        ::_exit(0);
                    }
                }
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};

// What the first windows need is made ready on a second thread while the start-up
// reads its settings and asks the server for updates: the font database (the font
// configuration, its caches and the installed families) and the image format plugins
// (loaded, all of them, at the first picture read). Both are guarded by Qt's own locks:
// a window that needs them first waits for them.
class TPreparoJanelas {
public:
    TPreparoJanelas()
        : FThread([] {
              // A failure here only leaves the work to the first window.
              try {
                  QFontDatabase::families();
                  QBuffer nothing;
                  nothing.open(QIODevice::ReadOnly);
                  QImageReader(&nothing, "png").canRead();
              } catch (...) {
              }
          })
    {
    }
    ~TPreparoJanelas() { FThread.join(); }
    TPreparoJanelas(const TPreparoJanelas &) = delete;
    TPreparoJanelas &operator=(const TPreparoJanelas &) = delete;

private:
    std::thread FThread;
};

} // namespace

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    const TPreparoJanelas preparo;
    TApplication::setApplicationName(QStringLiteral("TarselKova"));
    if (qEnvironmentVariableIsSet("TARSEL_EXIT_AT_LOGIN"))
        app.installEventFilter(new TExitAtLogin(&app));
    Startup::TLayerUnits units;
    units.ViewApi = {[] { TViewApi::GetInstance(); }, [] { TViewApi::ReleaseInstance(); }};
    units.Sessao = SessaoUnit();
    units.Atualizacao = AtualizacaoUnit();
    units.Registrar = [] { Registrar(); };
    units.CreateMainForm = [] {
        RegistrarRotinas();
        return static_cast<QWidget *>(new TFrmMain);
    };
    return Startup::RunKova(units);
}
