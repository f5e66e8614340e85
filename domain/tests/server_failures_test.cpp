// What the agent is shown when a call to the main server fails on the way: a search
// sent by POST whose connection drops is a connection failure (nothing can have
// changed), a write is one whose outcome is unknown, and a server's huge message is
// shown cut to a readable length.

#include "Core.Client.AppClient.h"
#include "Core.Common.ResourceStrings.h"
#include "Domain.Model.Registry.h"
#include "Dto.FiltroPassagem.h"
#include "ExceptionGuard.h"
#include "Framework.Common.Utils.Download.h"
#include "Rest.Encomenda.h"
#include "Rest.Passagem.h"
#include "Rest.Usuario.h"
#include "StandinSession.h"
#include "XDataErrors.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using testing_support::StandinSession;
namespace demo = testing_support::demo;

namespace {

struct Shown {
    QString message;
    QString title;
};

class ServerFailuresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDomainModel();
        ASSERT_TRUE(session.ok()) << session.error().toStdString();
        session.login(QStringLiteral("ANA"), QStringLiteral("ana123"), QString::fromLatin1(demo::kUnidadeSaoPaulo));
        // The connectivity probe finds the network up.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        TUtilsFiles::SetConnectivityProbeOverride(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
        previous = TAppClient::SetMessagePresenter(
            [this](const QString &AMessage, const QString &ATitle, TAppMessageKind) { shown.push_back({AMessage, ATitle}); });
    }
    void TearDown() override
    {
        TAppClient::SetMessagePresenter(previous);
        TUtilsFiles::SetConnectivityProbeOverride(QString());
    }

    // The way a window's action ends when its call fails: the exception reaches the handler.
    void run(const std::function<void()> &action)
    {
        try {
            action();
            ADD_FAILURE() << "the call did not fail";
        } catch (...) {
            tarsel::handleUnhandledException(std::current_exception());
        }
    }

    StandinSession session;
    QTcpServer probe;
    std::vector<Shown> shown;
    TAppMessagePresenter previous;
};

} // namespace

TEST_F(ServerFailuresTest, ADroppedSearchSentByPostShowsTheConnectionTextAndADroppedWriteTheUnknownOutcome)
{
    struct Case {
        const char *name;
        std::function<void()> call;
        QString message;
        QString title;
    };
    const QString connection = QStringLiteral("Não foi possível se conectar ao servidor da aplicação. ");
    const Case cases[] = {
        {"BuscarVendas", [] { TFiltroPassagem f; IOperacaoPassagemRest().BuscarVendas(&f); }, connection,
         QStringLiteral("Erro catastrófico")},
        {"BuscarCancelamentos", [] { TFiltroPassagem f; IOperacaoPassagemRest().BuscarCancelamentos(&f); }, connection,
         QStringLiteral("Erro catastrófico")},
        // The login changes nothing on the server.
        {"Autenticar",
         [] { IUsuarioRest().Autenticar(QStringLiteral("ANA"), QStringLiteral("x"), QUuid(), QStringLiteral("1.0.0")); },
         connection, QStringLiteral("Erro catastrófico")},
        {"Encomenda Cancelar", [] { IEncomendaRest().Cancelar(QUuid::createUuid()); },
         ResourceStrings::MsgOutcomeUnknown(), QStringLiteral("Erro")},
    };
    // The answer stops half-way and the connection closes.
    session.server().cutBody(QStringLiteral("/tarsel/"));
    for (const Case &c : cases) {
        shown.clear();
        run(c.call);
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].message, c.message) << c.name;
        EXPECT_EQ(shown[0].title, c.title) << c.name;
    }
    session.server().clearFaults();
}

TEST_F(ServerFailuresTest, AServersHugeMessageIsShownCutToAReadableLength)
{
    const QString huge = QStringLiteral("Encomenda bloqueada. ") + QString(60 * 1024 * 1024, QLatin1Char('x'));
    session.server().failWithError(QStringLiteral("/tarsel/EncomendaRest"), 400, QStringLiteral("OperationNotAllowed"), huge);
    run([] { IEncomendaRest().Cancelar(QUuid::createUuid()); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Atenção"));
    EXPECT_TRUE(shown[0].message.startsWith(QStringLiteral("Encomenda bloqueada. xxx")));
    EXPECT_LE(shown[0].message.size(), tarsel::xdata::kMaxServerTextChars + 1);
}
