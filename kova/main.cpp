#include "ArchiveChild.h"
#include "Core.Common.Application.h"
#include "Core.Startup.h"
#include "Core.Views.Api.h"
#include "Core.Views.Teclado.h"
#include "Domain.Common.Sessao.h"
#include "Kova.Fontes.h"
#include "Modules.Kova.Login.h"
#include "Modules.Kova.Main.h"
#include "Modules.Kova.Splash.h"
#include "Passagem.Application.Registro.h"
#include "SplashPicture.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <QPromise>
#include <QWindow>

#include <cstdio>
#include <future>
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
// creates the application and reads its settings: the font configuration (which needs
// no application, so it starts first), then, once the application exists, the font
// database (its caches and the installed families), the splash picture (text is drawn
// the same on any thread), and the image format plugins (loaded, all of them, at the
// first picture read). The database and the plugins are guarded by Qt's own locks: a
// window that needs them first waits for them. The configuration is not: the first
// window waits for it (EsperarFontes). Qt's start does not read the font configuration.
class TPreparoJanelas {
public:
    TPreparoJanelas()
        : FThread([this] {
              // A failure here only leaves the work to the first window.
              try {
                  ConfigurarFontes();
              } catch (...) {
              }
              FFontes.set_value();
              if (!FAplicacaoPronta.get())
                  return;
              try {
                  QFontDatabase::families();
                  FSplash.addResult(SplashImage());
              } catch (...) {
                  // No result: the splash draws its own picture.
              }
              FSplash.finish();
              try {
                  QBuffer nothing;
                  nothing.open(QIODevice::ReadOnly);
                  QImageReader(&nothing, "png").canRead();
              } catch (...) {
              }
          })
    {
    }
    ~TPreparoJanelas() { Concluir(); }
    TPreparoJanelas(const TPreparoJanelas &) = delete;
    TPreparoJanelas &operator=(const TPreparoJanelas &) = delete;

    // The application exists: the thread goes on with what needs it.
    void AplicacaoCriada()
    {
        if (!FAvisada) {
            FAvisada = true;
            FAplicacao.set_value(true);
        }
    }
    void EsperarFontes() const { FFontesProntas.wait(); }
    // Drawn once the application exists (AplicacaoCriada).
    QFuture<QImage> Splash() { return FSplash.future(); }
    // Ends the thread; before the application goes, as the thread may be using it.
    void Concluir()
    {
        if (!FAvisada) {
            FAvisada = true;
            FAplicacao.set_value(false);
        }
        if (FThread.joinable())
            FThread.join();
    }

private:
    static QPromise<QImage> Iniciada()
    {
        QPromise<QImage> promise;
        promise.start();
        return promise;
    }

    bool FAvisada = false;
    std::promise<bool> FAplicacao;
    std::future<bool> FAplicacaoPronta = FAplicacao.get_future();
    std::promise<void> FFontes;
    std::shared_future<void> FFontesProntas = FFontes.get_future().share();
    // Started before the thread: the splash sees it unfinished until it is drawn.
    QPromise<QImage> FSplash = Iniciada();
    std::thread FThread;
};

} // namespace

int main(int argc, char **argv)
{
    // The extraction child of the update engine (when the client replaces the updater):
    // nothing of the client starts.
    if (const int child = tarsel::archive::runExtractChild(argc, argv); child >= 0)
        return child;
    TApplication::FixTimeZone();
    TPreparoJanelas preparo;
    TApplication app(argc, argv);
    preparo.AplicacaoCriada();
    SplashPictureAhead(preparo.Splash());
    TApplication::setApplicationName(QStringLiteral("TarselKova"));
    if (qEnvironmentVariableIsSet("TARSEL_EXIT_AT_LOGIN"))
        app.installEventFilter(new TExitAtLogin(&app));
    Startup::TLayerUnits units;
    units.ViewApi = {[] { TViewApi::GetInstance(); }, [] { TViewApi::ReleaseInstance(); }};
    units.Sessao = SessaoUnit();
    units.Atualizacao = AtualizacaoUnit();
    // The splash is the first window: it draws with the font configuration of the program.
    units.Atualizacao.Initialize = [&preparo, inicializar = units.Atualizacao.Initialize] {
        preparo.EsperarFontes();
        inicializar();
    };
    units.Registrar = [] { Registrar(); };
    units.CreateMainForm = [] {
        RegistrarRotinas();
        auto *principal = new TFrmMain;
        // It gets the keyboard when no window that was open is left to take it.
        tarsel::views::KeepKeyboard(principal);
        return static_cast<QWidget *>(principal);
    };
    const int exitCode = Startup::RunKova(units);
    preparo.Concluir();
    return exitCode;
}
