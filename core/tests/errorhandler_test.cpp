// The application-wide error handler: which dialog each exception ends in, and the
// activation hooks of the application client.

#include "Core.Client.AppClient.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "Framework.Common.Utils.Download.h"
#include "RestErrors.h"
#include "StandinServer.h"
#include "SyncHttp.h"
#include "XDataClient.h"
#include "XDataErrors.h"
#include "TestToolkit.h"

#include <QGuiApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QThread>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct Shown {
    QString Message;
    QString Title;
    TAppMessageKind Kind;
};

enum class Probe { Unused, Reachable, Unreachable };

struct HandlerCase {
    const char *Name;
    std::function<void()> Raise;
    Probe ProbeState;
    bool ShowsDialog;
    QString Message;
    QString Title;
    TAppMessageKind Kind;
};

const QString Cr = QString(QChar(13));

EXDataOperationRequestException ServerError(const QString &ACode)
{
    return EXDataOperationRequestException(400, ACode, QStringLiteral("Mensagem do servidor"),
                                           QStringLiteral("{\"error\":{}}"), QStringLiteral("http://127.0.0.1/x"), true);
}

TGeneralError GeneralError(const QString &AMessage, const QStringList &ADetails)
{
    TGeneralError error;
    error.SetErrorType(QStringLiteral("VALIDATION"));
    error.SetMessage(AMessage);
    for (int i = 0; i < ADetails.size(); ++i)
        error.Details().append(TDetailedError(QStringLiteral("campo%1").arg(i), ADetails.at(i)));
    return error;
}

QString Generic(const QString &AError)
{
    return QStringLiteral("Não foi possível concluir a operação. Erro: ") + AError;
}

std::vector<HandlerCase> Cases()
{
    const auto W = TAppMessageKind::amkWarning;
    const auto E = TAppMessageKind::amkError;
    std::vector<HandlerCase> cases = {
        {"TransportWithInternet",
         [] { throw tarsel::net::EHttpTransportError(QStringLiteral("Conexão recusada"), 1, QStringLiteral("http://x")); },
         Probe::Reachable, true, QStringLiteral("Não foi possível se conectar ao servidor da aplicação. "),
         QStringLiteral("Erro catastrófico"), E},
        {"TransportWithoutInternet",
         [] { throw tarsel::net::EHttpTransportError(QStringLiteral("Conexão recusada"), 1, QStringLiteral("http://x")); },
         Probe::Unreachable, true, QStringLiteral("Você não está conectado à internet no momento."),
         QStringLiteral("Erro"), E},
        {"TransportOnAWriteThatMayHaveArrived",
         [] {
             throw tarsel::net::EHttpTransportError(QStringLiteral("Conexão caiu"), 2, QStringLiteral("http://x"), true);
         },
         Probe::Unused, true,
         QStringLiteral("A comunicação com o servidor falhou antes da resposta: não se sabe se a operação foi "
                        "concluída. Recarregue os dados e confira antes de tentar novamente."),
         QStringLiteral("Erro"), E},
        {"TransportOnAWriteRefusedBeforeSending",
         [] {
             throw tarsel::net::EHttpTransportError(QStringLiteral("Conexão recusada"), 1, QStringLiteral("http://x"), true);
         },
         Probe::Reachable, true, QStringLiteral("Não foi possível se conectar ao servidor da aplicação. "),
         QStringLiteral("Erro catastrófico"), E},
        {"AnswerRefused",
         [] {
             throw tarsel::net::EHttpAnswerRefused(QStringLiteral("A resposta do servidor passa do limite de 64 MiB e foi "
                                                                  "recusada.\nhttp://x"),
                                                   299, QStringLiteral("http://x"));
         },
         Probe::Unused, true, QStringLiteral("A resposta do servidor passa do limite de 64 MiB e foi recusada.\nhttp://x"),
         QStringLiteral("Erro"), E},
        {"CallInProgress", [] { throw tarsel::net::ECallInProgress(); }, Probe::Unused, true,
         Generic(QStringLiteral("Aguarde: outra chamada ao servidor ainda está em andamento.")), QStringLiteral("Erro"), E},
        {"CodeInLowerCase", [] { throw ServerError(QStringLiteral("someerror")); }, Probe::Unused, true,
         Generic(QStringLiteral("Mensagem do servidor")), QStringLiteral("Erro"), E},
        {"CodeWithBlank", [] { throw ServerError(QStringLiteral("SomeError ")); }, Probe::Unused, true,
         Generic(QStringLiteral("Mensagem do servidor")), QStringLiteral("Erro"), E},
        {"CodeOutsideTheList", [] { throw ServerError(QStringLiteral("DatabaseLocked")); }, Probe::Unused, true,
         Generic(QStringLiteral("Mensagem do servidor")), QStringLiteral("Erro"), E},
        {"ErrorPageWithoutDocument",
         [] {
             throw EXDataOperationRequestException(502, QString(), QString(), QStringLiteral("<html>Bad gateway</html>"),
                                                   QStringLiteral("http://x"), false);
         },
         Probe::Unused, true, Generic(QStringLiteral("O servidor respondeu com um erro inesperado (HTTP 502).")),
         QStringLiteral("Erro"), E},
        {"NewerApiWithDetails",
         [] {
             throw EWebServerException(422, QStringLiteral("Unprocessable"), QStringLiteral("{...}"),
                                       GeneralError(QStringLiteral("Documento inválido"),
                                                    {QStringLiteral("Placa vazia"), QStringLiteral("Ano inválido")}));
         },
         Probe::Unused, true,
         QStringLiteral("Documento inválido") + Cr + QStringLiteral("Detalhes: ") + Cr + QStringLiteral(" - Placa vazia")
             + Cr + QStringLiteral(" - Ano inválido"),
         QStringLiteral("Atenção"), W},
        {"NewerApiWithoutDetails",
         [] {
             throw EWebServerException(404, QStringLiteral("Not Found"), QStringLiteral("{\"message\":\"Não achado\"}"),
                                       GeneralError(QStringLiteral("Não achado"), {}));
         },
         Probe::Unused, true, QStringLiteral("Não achado"), QStringLiteral("Atenção"), W},
        {"NewerApiWithoutGeneralError",
         [] {
             throw EWebServerException(500, QStringLiteral("Internal Server Error"), QStringLiteral("<html>falha</html>"));
         },
         Probe::Unused, true, QStringLiteral("<html>falha</html>"), QStringLiteral("Atenção"), W},
        {"NewerApiWithEmptyAnswer",
         [] { throw EWebServerException(503, QStringLiteral("Service Unavailable"), QString()); }, Probe::Unused, true,
         QStringLiteral("Service Unavailable"), QStringLiteral("Atenção"), W},
        {"ConversionError", [] { throw tarsel::EConvertError(QStringLiteral("'12a' não é um inteiro válido")); },
         Probe::Unused, true, Generic(QStringLiteral("'12a' não é um inteiro válido")), QStringLiteral("Erro"), E},
        {"StandardException", [] { throw std::runtime_error("vector::_M_range_check"); }, Probe::Unused, true,
         Generic(QStringLiteral("vector::_M_range_check")), QStringLiteral("Erro"), E},
        {"UnreadableAnswer", [] { throw tarsel::xdata::EXDataInvalidResponse(QStringLiteral("JSON cortado")); },
         Probe::Unused, true, Generic(QStringLiteral("A resposta do servidor não pôde ser lida: JSON cortado.")),
         QStringLiteral("Erro"), E},
        {"SilentAbort", [] { throw tarsel::EAbort(); }, Probe::Unused, false, QString(), QString(), E},
    };
    for (const char *code : {"AlreadyExists", "EmptyFieldValue", "OperationNotAllowed", "InvalidFieldValue",
                             "AssociationRequired", "DependenceOtherEntries", "Unauthorized", "EntityNotFound",
                             "ArgumentException", "SomeError", "WebServerException"}) {
        cases.push_back({code, [code] { throw ServerError(QString::fromLatin1(code)); }, Probe::Unused, true,
                         QStringLiteral("Mensagem do servidor"), QStringLiteral("Atenção"), W});
    }
    return cases;
}

class ErrorHandlerTable : public ::testing::TestWithParam<HandlerCase> {
protected:
    void SetUp() override
    {
        TAppClient::GetInstance();
        FPrevious = TAppClient::SetMessagePresenter(
            [this](const QString &AMessage, const QString &ATitle, TAppMessageKind AKind) {
                FShown.push_back({AMessage, ATitle, AKind});
            });
    }

    void TearDown() override
    {
        TAppClient::SetMessagePresenter(FPrevious);
        TUtilsFiles::SetConnectivityProbeOverride(QString());
        TAppClient::ReleaseInstance();
    }

    std::vector<Shown> FShown;
    TAppMessagePresenter FPrevious;
};

TEST_P(ErrorHandlerTable, ShowsTheDialogOfItsRow)
{
    const HandlerCase &c = GetParam();
    QTcpServer open;
    if (c.ProbeState == Probe::Reachable) {
        ASSERT_TRUE(open.listen(QHostAddress::LocalHost));
        TUtilsFiles::SetConnectivityProbeOverride(QStringLiteral("http://127.0.0.1:%1").arg(open.serverPort()));
    } else if (c.ProbeState == Probe::Unreachable) {
        TUtilsFiles::SetConnectivityProbeOverride(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    } else {
        // A row that consults the probe by mistake finds no connection and shows the wrong text.
        TUtilsFiles::SetConnectivityProbeOverride(QStringLiteral("http://127.0.0.1:1"));
    }

    // The way an exception escaping an event handler arrives.
    try {
        c.Raise();
    } catch (...) {
        tarsel::handleUnhandledException(std::current_exception());
    }

    if (!c.ShowsDialog) {
        EXPECT_TRUE(FShown.empty());
        return;
    }
    ASSERT_EQ(FShown.size(), 1u);
    EXPECT_EQ(FShown[0].Message, c.Message);
    EXPECT_EQ(FShown[0].Title, c.Title);
    EXPECT_EQ(FShown[0].Kind, c.Kind);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, ErrorHandlerTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HandlerCase> &AInfo) { return AInfo.param.Name; });

// --- Real failures of main-server calls --------------------------------------------

class ErrorHandlerOfServerCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        TUtilsFiles::SetConnectivityProbeOverride(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
        TAppClient::GetInstance();
        FPrevious = TAppClient::SetMessagePresenter(
            [this](const QString &AMessage, const QString &ATitle, TAppMessageKind AKind) {
                FShown.push_back({AMessage, ATitle, AKind});
            });
    }
    void TearDown() override
    {
        TAppClient::SetMessagePresenter(FPrevious);
        TUtilsFiles::SetConnectivityProbeOverride(QString());
        TAppClient::ReleaseInstance();
    }

    // The way a window's action ends when its call fails.
    void Run(const std::function<void()> &AAction)
    {
        try {
            AAction();
            ADD_FAILURE() << "the call did not fail";
        } catch (...) {
            tarsel::handleUnhandledException(std::current_exception());
        }
    }

    standin::StandinServer server;
    QTcpServer probe;
    std::vector<Shown> FShown;
    TAppMessagePresenter FPrevious;
};

TEST_F(ErrorHandlerOfServerCalls, AWriteCutShortSaysTheOutcomeIsUnknownAReadSaysTheConnectionFailed)
{
    tarsel::xdata::XDataClient client(server.baseUrl() + QStringLiteral("/tarsel"), QStringLiteral("Tarsel"));
    const tarsel::xdata::ServiceRequest write(tarsel::xdata::HttpMethod::Post, QStringLiteral("PassagemRest"),
                                              QStringLiteral("Cancelar"));
    const tarsel::xdata::ServiceRequest read(tarsel::xdata::HttpMethod::Get, QStringLiteral("PassagemRest"),
                                             QStringLiteral("BuscarPorId"));
    server.cutBody(QStringLiteral("/tarsel/"));
    Run([&] { client.callVoid(write); });
    Run([&] { client.callObject(read); });
    tarsel::xdata::XDataClient nowhere(QStringLiteral("http://127.0.0.1:%1/tarsel").arg(closedPort()),
                                       QStringLiteral("Tarsel"));
    Run([&] { nowhere.callVoid(write); }); // refused before anything was sent: nothing happened

    ASSERT_EQ(FShown.size(), 3u);
    EXPECT_EQ(FShown[0].Message, QStringLiteral("A comunicação com o servidor falhou antes da resposta: não se sabe se a "
                                                "operação foi concluída. Recarregue os dados e confira antes de tentar "
                                                "novamente."));
    EXPECT_EQ(FShown[0].Title, QStringLiteral("Erro"));
    for (size_t i : {size_t(1), size_t(2)}) {
        EXPECT_EQ(FShown[i].Message, QStringLiteral("Não foi possível se conectar ao servidor da aplicação. ")) << i;
        EXPECT_EQ(FShown[i].Title, QStringLiteral("Erro catastrófico")) << i;
    }
}

TEST_F(ErrorHandlerOfServerCalls, AnAnswerOverTheCapShowsWhy)
{
    tarsel::xdata::XDataClient client(server.baseUrl() + QStringLiteral("/tarsel"), QStringLiteral("Tarsel"));
    const QByteArray huge = "{\"value\":[" + QByteArray(64 * 1024 * 1024, ' ') + "]}";
    server.setHandler("GET", QStringLiteral("/tarsel/CidadeRest/Buscar"), [&](const standin::RecordedRequest &) {
        standin::Reply r;
        r.body = huge;
        return r;
    });
    Run([&] {
        client.callList(tarsel::xdata::ServiceRequest(tarsel::xdata::HttpMethod::Get, QStringLiteral("CidadeRest"),
                                                      QStringLiteral("Buscar")));
    });
    ASSERT_EQ(FShown.size(), 1u);
    EXPECT_TRUE(FShown[0].Message.startsWith(QStringLiteral("A resposta do servidor passa do limite de 64 MiB e foi "
                                                            "recusada.")))
        << FShown[0].Message.toStdString();
    EXPECT_EQ(FShown[0].Title, QStringLiteral("Erro"));
}

// --- Installation and hooks ----------------------------------------------------------

TEST(ErrorHandlerInstallation, LivesAsLongAsTheApplicationClient)
{
    int before = 0;
    tarsel::UnhandledExceptionHandler saved =
        tarsel::setUnhandledExceptionHandler([&before](std::exception_ptr) { ++before; });
    std::vector<Shown> shown;
    TAppMessagePresenter previous = TAppClient::SetMessagePresenter(
        [&shown](const QString &AMessage, const QString &ATitle, TAppMessageKind AKind) {
            shown.push_back({AMessage, ATitle, AKind});
        });

    TAppClient::GetInstance();
    tarsel::handleUnhandledException(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(before, 0);

    TAppClient::ReleaseInstance();
    tarsel::handleUnhandledException(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(before, 1);

    TAppClient::SetMessagePresenter(previous);
    tarsel::setUnhandledExceptionHandler(saved);
}

TEST(ErrorHandlerInstallation, FailureOfAPoolTaskIsShownOnTheUserInterfaceThread)
{
    std::vector<Shown> shown;
    std::vector<QThread *> threads;
    TAppMessagePresenter previous = TAppClient::SetMessagePresenter(
        [&](const QString &AMessage, const QString &ATitle, TAppMessageKind AKind) {
            shown.push_back({AMessage, ATitle, AKind});
            threads.push_back(QThread::currentThread());
        });
    TAppClient::GetInstance();

    std::thread worker([] { tarsel::handleUnhandledException(std::make_exception_ptr(std::runtime_error("tarefa"))); });
    worker.join();
    EXPECT_TRUE(shown.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Message, Generic(QStringLiteral("tarefa")));
    EXPECT_EQ(threads[0], QCoreApplication::instance()->thread());

    TAppClient::ReleaseInstance();
    TAppClient::SetMessagePresenter(previous);
}

TEST(ErrorHandlerInstallation, FunMessageIsEmpty)
{
    EXPECT_TRUE(TAppClient::GetInstance()->GetRandomFunMessage().isEmpty());
    TAppClient::ReleaseInstance();
}

class ActivationHooks : public ::testing::Test {
protected:
    void TearDown() override { TAppClient::ReleaseInstance(); }
};

TEST_F(ActivationHooks, DoNothingUntilSetThenReceiveTheApplication)
{
    TAppClient *client = TAppClient::GetInstance();
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    emit app->applicationStateChanged(Qt::ApplicationActive); // unset: nothing happens

    std::vector<QObject *> activated;
    client->AppOnActivate = [&activated](QObject *ASender) { activated.push_back(ASender); };
    emit app->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(activated.empty());
    emit app->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], app);
}

TEST_F(ActivationHooks, RestoreFiresOnlyWhenAWindowLeavesMinimized)
{
    TAppClient *client = TAppClient::GetInstance();
    int restored = 0;
    client->AppOnRestore = [&restored](QObject *) { ++restored; };

    QWidget window;
    QWindowStateChangeEvent fromMaximized(Qt::WindowMaximized);
    QCoreApplication::sendEvent(&window, &fromMaximized);
    EXPECT_EQ(restored, 0);

    QWindowStateChangeEvent fromMinimized(Qt::WindowMinimized);
    QCoreApplication::sendEvent(&window, &fromMinimized);
    EXPECT_EQ(restored, 1);

    // A child's state change is not the program coming back.
    QWidget child(&window);
    QCoreApplication::sendEvent(&child, &fromMinimized);
    EXPECT_EQ(restored, 1);
}

TEST_F(ActivationHooks, AHookThatThrowsIsShownAndGoesNoFurther)
{
    std::vector<Shown> shown;
    TAppMessagePresenter previous = TAppClient::SetMessagePresenter(
        [&shown](const QString &AMessage, const QString &ATitle, TAppMessageKind AKind) {
            shown.push_back({AMessage, ATitle, AKind});
        });
    TAppClient *client = TAppClient::GetInstance();
    client->AppOnActivate = [](QObject *) { throw tarsel::Exception(QStringLiteral("foco falhou")); };
    client->AppOnRestore = [](QObject *) { throw tarsel::Exception(QStringLiteral("restauração falhou")); };
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);

    // Caught where the hook was called, not in whatever dispatched the signal or event.
    EXPECT_NO_THROW(emit app->applicationStateChanged(Qt::ApplicationActive));
    QWidget window;
    QWindowStateChangeEvent fromMinimized(Qt::WindowMinimized);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&window, &fromMinimized));

    TAppClient::SetMessagePresenter(previous);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Message, QStringLiteral("Não foi possível concluir a operação. Erro: foco falhou"));
    EXPECT_EQ(shown[1].Message, QStringLiteral("Não foi possível concluir a operação. Erro: restauração falhou"));
}

} // namespace
