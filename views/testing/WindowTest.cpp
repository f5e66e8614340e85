/*
 * Provides the shared window-test fixture and the helpers that check Tab order and clipping on
 * live widgets. SetUp builds a fresh StandinSession and starts the session. It routes every
 * message request to a responder that records it in mensagens, counts terminations in terminacoes,
 * and starts a VigiaTextos last. TearDown turns the cut texts VigiaTextos found into failures,
 * deletes leftover parentless windows, then releases the view service, the session and the
 * StandinSession. ParadasDeTab lists what Tab should reach, VoltaDeTab presses Tab to find what it
 * does reach, and Alcancou matches the two; InteiroNaTela and ControlesCortados report clipping,
 * naming controls through NomeDoControle.
 */
#include "WindowTest.h"

#include "Core.Client.AppClient.h"
#include "Core.Common.AppPaths.h"
#include "Core.Common.Application.h"
#include "Core.Startup.h"
#include "Domain.Common.Sessao.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QFile>
#include <QScreen>

namespace {

QApplication *makeApplication(int &argc, char **argv)
{
    // Its guard sends what escapes an event handler to the application-wide handler.
    return new TApplication(argc, argv);
}
// The comma expression stores the factory and yields true, so the assignment runs while this
// file's globals are initialized, just by linking the file in.
const bool kApplicationChosen = (tarselTestApplicationFactory = &makeApplication, true);

} // namespace

void WindowTest::SetUp()
{
    standin = std::make_unique<testing_support::StandinSession>();
    // A fatal assertion here ends SetUp early and gtest skips the body but still runs TearDown,
    // which is why TearDown checks vigiaTextos before using it.
    ASSERT_TRUE(standin->ok()) << standin->error().toStdString();
    SessaoUnit().Initialize();
    // Every request is recorded and answered Ok, so a message that would wait for the agent
    // returns at once; a confirmation gets Ok, not Yes, until SimAsPerguntas.
    TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
        mensagens.push_back(ARequest);
        return TMessageReturn::msrOk;
    });
    // The termination state is reset before the handler goes in, so a termination left by an
    // earlier test is not counted.
    Startup::ResetTermination();
    Startup::SetTerminationHandler([this] { ++terminacoes; });
    // Created last, so the windows it watches are the ones the test body shows.
    vigiaTextos = std::make_unique<VigiaTextos>();
}

void WindowTest::TearDown()
{
    if (vigiaTextos) {
        // Cortes checks the windows still shown, so it must run before the loop below deletes
        // them; each cut becomes its own non-fatal failure.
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
    // deleteLater only posts the deletion; sending the DeferredDelete events now destroys the
    // windows before the view service and session they use are released below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Startup::SetTerminationHandler({});
    Startup::ResetTermination();
    // Released in the reverse order of SetUp: view service, session, then the StandinSession.
    TViewApi::ReleaseInstance();
    SessaoUnit().Finalize();
    standin.reset();
}

void WindowTest::SimAsPerguntas()
{
    // Replaces the SetUp responder; messages are still recorded, and only confirmations change
    // from Ok to Yes.
    TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
        mensagens.push_back(ARequest);
        return ARequest.Type == TMessageType::mstConfirmation ? TMessageReturn::msrYes : TMessageReturn::msrOk;
    });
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
    // An absent or unreadable file gives an empty list.
    QFile file(InstallationFolder() + QStringLiteral("users.dll"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Lines are split on CRLF, so "a\r\nb\r\n" gives "a", "b" and a trailing empty piece, which
    // the next step drops; a file with bare LF line ends comes back as one line.
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray WindowTest::autorizacaoDe(const QString &APathEnd) const
{
    const QList<standin::RecordedRequest> requests = standin->server().requests();
    // Walks from the newest recorded request, so the last match wins; no match gives an empty
    // QByteArray.
    for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
        if (it->path.endsWith(APathEnd, Qt::CaseInsensitive))
            return it->header("authorization");
    }
    return {};
}

bool InteiroNaTela(const QWidget *AControl)
{
    if (!AControl || !AControl->isVisible())
        return false;
    // Climbs to the window, moving the rectangle into each parent's coordinates and intersecting
    // it with that parent's rect. A control 100 px wide at x 50 in a 120 px parent keeps 70 px
    // here while inteiro stays 100, so the result is false.
    QRect visivel = AControl->rect();
    const QWidget *w = AControl;
    while (!w->isWindow()) {
        visivel.translate(w->pos());
        w = w->parentWidget();
        visivel &= w->rect();
    }
    QRect inteiro(AControl->mapTo(w, QPoint(0, 0)), AControl->size());
    if (visivel != inteiro)
        return false;
    const QScreen *tela = w->screen();
    if (!tela)
        return false;
    // The whole control, in global coordinates, must lie in its window's screen geometry.
    return tela->geometry().contains(QRect(w->mapToGlobal(inteiro.topLeft()), inteiro.size()));
}

QList<QWidget *> ParadasDeTab(QWidget *AWindow)
{
    QList<QWidget *> paradas;
    // findChildren is recursive, so nested controls count; those in another top-level, such as a
    // pop-up the window owns, fail the window() test.
    const QList<QWidget *> todos = AWindow->findChildren<QWidget *>();
    for (QWidget *w : todos) {
        if (w->window() != AWindow || !w->isVisible() || !w->isEnabled())
            continue;
        // Both bits of Qt::TabFocus must be set: StrongFocus passes, ClickFocus alone does not.
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
        QWidget *alvo = w;
        // Following the proxy chain to its end makes a control and its proxy one stop, and
        // contains keeps each stop once, in findChildren's order.
        while (alvo->focusProxy())
            alvo = alvo->focusProxy();
        if (!paradas.contains(alvo))
            paradas << alvo;
    }
    return paradas;
}

QList<QWidget *> VoltaDeTab(QWidget *AWindow, QStringList *ACortados, int ALimite)
{
    QList<QWidget *> volta;
    QWidget *primeiro = QApplication::focusWidget();
    // Without a focused control in this window the round is empty, so callers must put the focus
    // in it first.
    if (!primeiro || primeiro->window() != AWindow)
        return volta;
    QWidget *atual = primeiro;
    // ALimite bounds the presses, so a cycle that never returns to primeiro still ends.
    for (int i = 0; i < ALimite; ++i) {
        if (!volta.contains(atual)) {
            volta << atual;
            if (ACortados && !InteiroNaTela(atual))
                *ACortados << NomeDoControle(atual);
        }
        QTest::keyClick(atual, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget *seguinte = QApplication::focusWidget();
        // A control that opens its list as it takes the focus (a city lookup): the
        // agent leaves the list with Esc and goes on from the control.
        if (seguinte && seguinte->window() != AWindow) {
            // The pop-up window's parent widget is taken as the control that opened it; only if
            // that control is in AWindow is it counted and the pop-up closed with Esc.
            QWidget *dono = seguinte->window()->parentWidget();
            if (dono && dono->window() == AWindow) {
                if (!volta.contains(dono)) {
                    volta << dono;
                    if (ACortados && !InteiroNaTela(dono))
                        *ACortados << NomeDoControle(dono);
                }
                QTest::keyClick(seguinte, Qt::Key_Escape);
                QCoreApplication::processEvents();
                seguinte = QApplication::focusWidget();
            }
        }
        if (!seguinte || seguinte->window() != AWindow)
            break;
        // A return to primeiro ends the round only from the second press on: with a single stop,
        // the first press comes back to it, one more press follows, and the round holds just that
        // control.
        if (seguinte == primeiro && i > 0)
            break;
        atual = seguinte;
    }
    return volta;
}

namespace {
// Radio buttons of one exclusive group are one Tab stop (the arrows move inside it).
bool MesmoGrupo(const QWidget *A, const QWidget *B)
{
    const auto *a = qobject_cast<const QRadioButton *>(A);
    const auto *b = qobject_cast<const QRadioButton *>(B);
    if (!a || !b)
        return false;
    // If either button is in a QButtonGroup, they share a stop only when both are in the same
    // group; otherwise auto-exclusive siblings of one parent do.
    if (a->group() || b->group())
        return a->group() == b->group();
    return a->autoExclusive() && b->autoExclusive() && a->parentWidget() == b->parentWidget();
}
} // namespace

bool Alcancou(const QList<QWidget *> &AVolta, const QWidget *AControl)
{
    for (const QWidget *v : AVolta) {
        // A control counts as reached when the round rested on it, on a widget inside it, on one
        // holding it, or on a radio button of its group.
        if (v == AControl || AControl->isAncestorOf(v) || v->isAncestorOf(AControl) || MesmoGrupo(v, AControl))
            return true;
    }
    return false;
}

QString NomeDoControle(const QWidget *AControl)
{
    // An object name wins; otherwise the class name, a button's text in quotes, and " em " with
    // the parent's object name, e.g. QPushButton "Ok" em PnlBotoes.
    if (!AControl)
        return QStringLiteral("(nenhum)");
    if (!AControl->objectName().isEmpty())
        return AControl->objectName();
    QString texto;
    if (const auto *b = qobject_cast<const QAbstractButton *>(AControl))
        texto = b->text();
    QString nome = QString::fromLatin1(AControl->metaObject()->className());
    if (!texto.isEmpty())
        nome += QStringLiteral(" \"") + texto + QLatin1Char('"');
    if (AControl->parentWidget() && !AControl->parentWidget()->objectName().isEmpty())
        nome += QStringLiteral(" em ") + AControl->parentWidget()->objectName();
    return nome;
}

QStringList ControlesCortados(QWidget *ARoot)
{
    QStringList cortados;
    const QList<QWidget *> todos = ARoot->findChildren<QWidget *>();
    for (QWidget *w : todos) {
        if (!w->isVisible() || w->isWindow() || w->window() != ARoot->window())
            continue;
        if (!qobject_cast<QAbstractButton *>(w) && !qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w)
            && !qobject_cast<QAbstractSpinBox *>(w) && !qobject_cast<QAbstractItemView *>(w) && !qobject_cast<QLabel *>(w)
            && !qobject_cast<QPlainTextEdit *>(w))
            continue;
        // Parts of another control (a spin box's edit, a grid's cell editor) go with it.
        bool parte = false;
        // A widget under a spin box, combo box or item view, up to ARoot, is skipped, since that
        // outer control is checked itself.
        for (QWidget *p = w->parentWidget(); p && p != ARoot && !parte; p = p->parentWidget())
            parte = qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractItemView *>(p);
        if (parte)
            continue;
        QRect visivel = w->rect();
        // Same climb as InteiroNaTela, but it stops at ARoot and also ends without clipping when
        // it reaches a scroll area's viewport, so scrolled content is not a cut.
        for (const QWidget *c = w; !c->isWindow() && c != ARoot;) {
            visivel.translate(c->pos());
            c = c->parentWidget();
            if (auto *area = qobject_cast<const QAbstractScrollArea *>(c->parentWidget()); area && area->viewport() == c)
                break;
            visivel &= c->rect();
        }
        QRect inteiro = w->rect();
        // inteiro climbs the same path without clipping, so both rectangles share coordinates and
        // differ only when an ancestor below the stopping point cut the control.
        for (const QWidget *c = w; !c->isWindow() && c != ARoot;) {
            inteiro.translate(c->pos());
            c = c->parentWidget();
            if (auto *area = qobject_cast<const QAbstractScrollArea *>(c->parentWidget()); area && area->viewport() == c)
                break;
        }
        if (visivel != inteiro)
            cortados << NomeDoControle(w);
    }
    return cortados;
}
