/*
 * Sets up the search framework's window tests: the test program is made to build a TApplication,
 * and each test registers the domain model and the Carro search, starts a fresh StandinSession and
 * routes every message to a responder that records it. TearDown undoes this in a fixed order:
 * windows first, then the view service, then the session. The remaining helpers read the session's
 * recorded requests by path, poll a condition while events run, and type into a control.
 */
#include "ViewsTest.h"

#include "Core.Client.AppClient.h"
#include "Core.Common.Application.h"
#include "Domain.Model.Registry.h"
#include "Passagem.Application.Search.Model.Carro.h"
#include "TestMain.h"

namespace {

QApplication *makeApplication(int &argc, char **argv)
{
    // Its guard sends what escapes an event handler to the application-wide handler.
    return new TApplication(argc, argv);
}
// The comma expression stores the factory during static initialization of this file and yields
// true, so the choice is made without any call from the tests.
const bool kApplicationChosen = (tarselTestApplicationFactory = &makeApplication, true);

} // namespace

void ViewsTest::SetUp()
{
    RegisterDomainModel();
    RegisterCarroSearch();
    standin = std::make_unique<testing_support::StandinSession>();
    // A failed ASSERT returns from SetUp at once, so no responder is installed when the session
    // did not start.
    ASSERT_TRUE(standin->ok()) << standin->error().toStdString();
    TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
        mensagens.push_back(ARequest);
        // Only confirmations take the test's chosen answer; every other type is answered msrOk.
        return ARequest.Type == TMessageType::mstConfirmation ? resposta : TMessageReturn::msrOk;
    });
}

void ViewsTest::TearDown()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->parentWidget())
            w->deleteLater();
    }
    // Deletion is forced now rather than at the next loop pass, so no window outlives the view
    // service released below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TViewApi::ReleaseInstance();
    standin.reset();
}

QStringList ViewsTest::textos() const
{
    QStringList out;
    for (const TMessageRequest &m : mensagens)
        out << m.Message;
    return out;
}

QList<standin::RecordedRequest> ViewsTest::pedidos(const QString &APathEnd) const
{
    QList<standin::RecordedRequest> out;
    for (const standin::RecordedRequest &r : standin->server().requests())
        if (r.path.endsWith(APathEnd, Qt::CaseInsensitive))
            out << r;
    return out;
}

QStringList ViewsTest::consultas(const QString &APathEnd) const
{
    QStringList out;
    for (const standin::RecordedRequest &r : pedidos(APathEnd))
        out << QString::fromUtf8(r.rawQuery);
    return out;
}

bool EsperarAte(const std::function<bool()> &ACondicao, int ATimeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is checked before any wait, so one that already holds returns true without
    // processing events.
    while (!ACondicao()) {
        if (elapsed.elapsed() > ATimeoutMs)
            return false;
        // qWait runs the event loop in 10 ms steps, letting timers and posted events advance the
        // condition.
        QTest::qWait(10);
    }
    return true;
}

void Digitar(QWidget *AControl, const QString &AText)
{
    AControl->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(AControl, AText);
}
