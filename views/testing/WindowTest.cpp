#include "WindowTest.h"

#include "Core.Client.AppClient.h"
#include "Core.Common.AppPaths.h"
#include "Core.Common.Application.h"
#include "Core.Startup.h"
#include "Domain.Common.Sessao.h"
#include "TestMain.h"

#include <QFile>

namespace {

QApplication *makeApplication(int &argc, char **argv)
{
    // Its guard sends what escapes an event handler to the application-wide handler.
    return new TApplication(argc, argv);
}
const bool kApplicationChosen = (tarselTestApplicationFactory = &makeApplication, true);

} // namespace

void WindowTest::SetUp()
{
    standin = std::make_unique<testing_support::StandinSession>();
    ASSERT_TRUE(standin->ok()) << standin->error().toStdString();
    SessaoUnit().Initialize();
    TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
        mensagens.push_back(ARequest);
        return TMessageReturn::msrOk;
    });
    Startup::ResetTermination();
    Startup::SetTerminationHandler([this] { ++terminacoes; });
    vigiaTextos = std::make_unique<VigiaTextos>();
}

void WindowTest::TearDown()
{
    if (vigiaTextos) {
        for (const QString &c : vigiaTextos->Cortes())
            ADD_FAILURE() << "text cut: " << c.toStdString();
        vigiaTextos.reset();
    }
    // Windows left open by a test go before the services they use. A top-level owned by
    // an object (a completer's pop-up) goes with its owner.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->parent())
            w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Startup::SetTerminationHandler({});
    Startup::ResetTermination();
    TViewApi::ReleaseInstance();
    SessaoUnit().Finalize();
    standin.reset();
}

QStringList WindowTest::textos() const
{
    QStringList out;
    for (const TMessageRequest &m : mensagens)
        out << m.Message;
    return out;
}

QStringList WindowTest::linhasUsuarios() const
{
    QFile file(InstallationFolder() + QStringLiteral("users.dll"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray WindowTest::autorizacaoDe(const QString &APathEnd) const
{
    const QList<standin::RecordedRequest> requests = standin->server().requests();
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->path.endsWith(APathEnd, Qt::CaseInsensitive))
            return it->header("authorization");
    }
    return {};
}

bool EsperarAte(const std::function<bool()> &ACondicao, int ATimeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!ACondicao()) {
        if (elapsed.elapsed() > ATimeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

void Digitar(QWidget *AControl, const QString &AText)
{
    AControl->setFocus();
    QTest::keyClicks(AControl, AText);
}
