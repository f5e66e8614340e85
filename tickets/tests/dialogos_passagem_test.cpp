// The three small ticket dialogs, driven by keys and clicks against the stand-in: the
// seat change (free seats offered, codes only for another unit's reservation), the
// paper-ticket choice of a cancellation, and the passenger information.

#include "Modules.Kova.AlterarPoltrona.h"
#include "Modules.Kova.CancelamentoBilhete.h"
#include "Modules.Kova.InformarPassageiro.h"
#include "Modules.Kova.Passageiro.h"

#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Pessoa.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "gestao_fixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

namespace {

using gestao::GestaoTest;

// Each test loads a ticket, clears the server's request log, registers through QuandoModal a
// callback that drives the dialog once it is shown modally, then calls the dialog's static entry
// point (or exec) and checks the result, the ticket object and the recorded requests. The callback
// must be registered before the call, because the call blocks until the dialog closes. Message
// boxes are checked afterwards with mostrou, and their answers come from the respostas queue,
// which must be filled before the click or key that raises the question.
class DialogosPassagemTest : public GestaoTest {};

// Sends Escape to whichever widget holds application focus, so the key reaches the dialog on top
// rather than a fixed widget.
void Esc()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// Collects the item texts in list order, so the offered seats can be compared as a whole; an empty
// combo gives an empty list.
QStringList Itens(const QComboBox *ACombo)
{
    QStringList out;
    for (int i = 0; i < ACombo->count(); ++i)
        out << ACombo->itemText(i);
    return out;
}

TEST_F(DialogosPassagemTest, SeatChangeOffersTheFreeSeatsAndRecordsTheChosenOne)
{
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    ASSERT_NE(passagem, nullptr);
    // Cleared after loading the ticket, so the counts below see only the requests the dialog
    // makes.
    standin->server().clearRequests();

    QStringList oferecidas;
    QString atual;
    QuandoModal<TFrmAlterarPoltrona>([&](TFrmAlterarPoltrona *dlg) {
        // Read inside the callback, while the dialog still exists; after Executar returns it
        // cannot be reached.
        oferecidas = Itens(dlg->CmbPoltrona);
        atual = dlg->LblPoltronaAtual->text();
        // OK with no seat chosen is refused at the list.
        QTest::mouseClick(dlg->BtnOk, Qt::LeftButton);
        EXPECT_TRUE(mostrou(QStringLiteral("Informar a nova poltrona")));
        EXPECT_TRUE(dlg->isVisible());
        // The agent walks the list down to the second seat and confirms.
        dlg->CmbPoltrona->setFocus();
        // The combo starts with no seat chosen, which is why the first OK is refused; the first
        // Down selects 13 and the second selects 33.
        QTest::keyClick(dlg->CmbPoltrona, Qt::Key_Down);
        QTest::keyClick(dlg->CmbPoltrona, Qt::Key_Down);
        QTest::mouseClick(dlg->BtnOk, Qt::LeftButton);
    });
    // The seats keep the order given here, 13, 33, 14, and are not sorted; true means a seat
    // change was recorded.
    ASSERT_TRUE(TFrmAlterarPoltrona::Executar(passagem, {13, 33, 14}));

    EXPECT_EQ(atual, QStringLiteral("10"));
    EXPECT_EQ(oferecidas, (QStringList{QStringLiteral("13"), QStringLiteral("33"), QStringLiteral("14")}));
    EXPECT_EQ(passagem->NumAssento(), 33);
    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/AlterarAssento"));
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject corpo = Corpo(pedidos.first());
    EXPECT_EQ(corpo.value(QStringLiteral("NovoAssento")).toInt(), 33);
    // The request names the ticket by its Id and carries an empty Autorizacao, because this is a
    // sold ticket.
    EXPECT_EQ(QUuid::fromString(corpo.value(QStringLiteral("Id")).toString()), passagem->Id());
    EXPECT_TRUE(corpo.value(QStringLiteral("Autorizacao")).toString().isEmpty());
    // A sold ticket never asks for a code.
    EXPECT_TRUE(Pedidos(QStringLiteral("BuscarDisponiveisPorUsuario")).isEmpty());
}

TEST_F(DialogosPassagemTest, SeatChangeOfAnotherUnitsReservationSendsTheManagersCode)
{
    // Reserved at 00006; AUTORIZACAOALTRESERVOUTUN is on and ANA holds code 902211.
    TPassagem *passagem = Passagem(QStringLiteral("MSA13RES"));
    ASSERT_NE(passagem, nullptr);
    standin->server().clearRequests();

    QuandoModal<TFrmAlterarPoltrona>([&](TFrmAlterarPoltrona *dlg) {
        dlg->CmbPoltrona->setFocus();
        // With only seat 30 offered, a single Down selects it.
        QTest::keyClick(dlg->CmbPoltrona, Qt::Key_Down);
        QTest::mouseClick(dlg->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(TFrmAlterarPoltrona::Executar(passagem, {30}));
    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/AlterarAssento"));
    ASSERT_EQ(pedidos.size(), 1);
    // The manager's code is sent without any dialog step for it in this callback.
    EXPECT_EQ(Corpo(pedidos.first()).value(QStringLiteral("Autorizacao")).toString(), QStringLiteral("902211"));
    EXPECT_EQ(passagem->NumAssento(), 30);
}

TEST_F(DialogosPassagemTest, SeatChangeWithoutTicketOrCancelledChangesNothing)
{
    // A null ticket returns false, and no callback is registered because no dialog is expected.
    EXPECT_FALSE(TFrmAlterarPoltrona::Executar(nullptr, {1, 2}));
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    standin->server().clearRequests();
    // Escape cancels the dialog, so the seat stays at 10 and no request is sent.
    QuandoModal<TFrmAlterarPoltrona>([](TFrmAlterarPoltrona *) { Esc(); });
    EXPECT_FALSE(TFrmAlterarPoltrona::Executar(passagem, {13}));
    EXPECT_EQ(passagem->NumAssento(), 10);
    EXPECT_TRUE(Pedidos(QStringLiteral("AlterarAssento")).isEmpty());
}

TEST_F(DialogosPassagemTest, TicketNumberCancellationReturnsTheChoiceOrNone)
{
    // Each case pairs an action on the dialog with the exec result it should give and, when
    // accepted, the choice it should record.
    struct TCaso {
        const char *Nome;
        std::function<void(TFrmCancelamentoBilhete *)> Acao;
        int Resultado;
        TTipoCancelBilhete Tipo;
    };
    const std::vector<TCaso> casos = {
        {"reutilizar", [](TFrmCancelamentoBilhete *d) { QTest::mouseClick(d->BtnReutilizarBilhete, Qt::LeftButton); },
         QDialog::Accepted, TTipoCancelBilhete::tcbReutilizar},
        {"inutilizar", [](TFrmCancelamentoBilhete *d) { QTest::mouseClick(d->BtnInutilizarBilhete, Qt::LeftButton); },
         QDialog::Accepted, TTipoCancelBilhete::tcbInutilizar},
        {"inutilizar pelo teclado",
         [](TFrmCancelamentoBilhete *d) {
             d->BtnInutilizarBilhete->setFocus();
             // Space on a focused button presses it, which covers the keyboard path to the same
             // choice as a click.
             QTest::keyClick(d->BtnInutilizarBilhete, Qt::Key_Space);
         },
         QDialog::Accepted, TTipoCancelBilhete::tcbInutilizar},
        {"esc", [](TFrmCancelamentoBilhete *) { Esc(); }, QDialog::Rejected,
         TTipoCancelBilhete::tcbReutilizar},
    };
    for (const TCaso &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // Each case gets a fresh dialog, freed by the unique_ptr, so no choice carries over from
        // one case to the next.
        std::unique_ptr<TFrmCancelamentoBilhete> dlg(TFrmBase::CreateForm<TFrmCancelamentoBilhete>());
        QuandoModal<TFrmCancelamentoBilhete>(caso.Acao);
        EXPECT_EQ(dlg->exec(), caso.Resultado);
        // The choice is read only on acceptance, so the value given for the esc case is never
        // compared.
        if (caso.Resultado == QDialog::Accepted) {
            EXPECT_EQ(dlg->TipoCancelBilhete(), caso.Tipo);
        }
    }
}

// The ticket starts with no passenger, so the test checks both what is sent and what the caller's
// object gains afterwards.
TEST_F(DialogosPassagemTest, PassengerInformationAttachesTheRegisteredPassengerAndSendsTheEditedData)
{
    TPassagem *passagem = Passagem(QStringLiteral("MSA19VEN"));
    ASSERT_NE(passagem, nullptr);
    ASSERT_EQ(passagem->Passageiro(), nullptr);
    standin->server().clearRequests();

    QuandoModal<TFrmInformarPassageiro>([&](TFrmInformarPassageiro *dlg) {
        TFraPassageiro *fra = dlg->FraPassageiro;
        // Empty name: refused at the name.
        QTest::mouseClick(dlg->BtnOk, Qt::LeftButton);
        EXPECT_TRUE(mostrou(QStringLiteral("Informe o nome do passageiro")));
        Digitar(fra->EdtDocumento, QStringLiteral("123456789"));
        // Tab out of the document triggers the lookup of the registered passenger, which fills the
        // name; the wait allows that to happen asynchronously.
        QTest::keyClick(fra->EdtDocumento, Qt::Key_Tab);
        EXPECT_TRUE(EsperarAte([&] { return fra->EdtNome->text() == QStringLiteral("JOSE DA SILVA"); }));
        fra->EdtEmail->selectAll();
        Digitar(fra->EdtEmail, QStringLiteral("novo@email.com"));
        // Queued before Enter, because confirming asks whether to inform the passenger and takes
        // this answer.
        respostas.push_back(TMessageReturn::msrYes);
        // Enter in the e-mail confirms.
        QTest::keyClick(fra->EdtEmail, Qt::Key_Return);
    });
    ASSERT_TRUE(TFrmInformarPassageiro::Informar(passagem));

    EXPECT_TRUE(mostrou(QStringLiteral("Confirma informação de passageiro")));
    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/InformarPassageiro"));
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject corpo = Corpo(pedidos.first());
    EXPECT_EQ(QUuid::fromString(corpo.value(QStringLiteral("IdPassagem")).toString()), passagem->Id());
    const QByteArray enviado = pedidos.first().body;
    // The raw body is searched for the registered passenger's id in either letter case, since the
    // case of the written UUID is not asserted.
    EXPECT_TRUE(enviado.contains("7B24E6F3-74DC-5D50-9CF2-8BC8BE3829FE") || enviado.contains("7b24e6f3-74dc-5d50-9cf2-8bc8be3829fe"))
        << enviado.constData();
    EXPECT_TRUE(enviado.contains("novo@email.com")) << enviado.constData();
    // The caller's ticket keeps the data, in objects that outlive the dialog.
    ASSERT_NE(passagem->Passageiro(), nullptr);
    ASSERT_NE(passagem->Passageiro()->Pessoa(), nullptr);
    EXPECT_EQ(passagem->Passageiro()->Pessoa()->Email(), QStringLiteral("novo@email.com"));
    EXPECT_EQ(passagem->Passageiro()->Pessoa()->Nome(), QStringLiteral("JOSE DA SILVA"));
}

// A name typed over the registered one goes in the passenger's person, and the ticket the
// server answers (and keeps) carries it.
TEST_F(DialogosPassagemTest, PassengerInformationSendsTheNameTypedOverTheRegisteredOne)
{
    TPassagem *passagem = Passagem(QStringLiteral("MSA19VEN"));
    ASSERT_NE(passagem, nullptr);
    standin->server().clearRequests();

    QuandoModal<TFrmInformarPassageiro>([&](TFrmInformarPassageiro *dlg) {
        TFraPassageiro *fra = dlg->FraPassageiro;
        Digitar(fra->EdtDocumento, QStringLiteral("123456789"));
        QTest::keyClick(fra->EdtDocumento, Qt::Key_Tab);
        // The lookup must also have moved focus to the name, otherwise the typing below would land
        // in another field.
        EXPECT_TRUE(EsperarAte([&] { return fra->EdtNome->hasFocus() && fra->EdtNome->text() == QStringLiteral("JOSE DA SILVA"); }));
        // Runs pending events before the name is replaced, so nothing still queued from the lookup
        // lands after the new text.
        RodarPendentes();
        // Ctrl+A selects the registered name so the typed text replaces it instead of appending;
        // it is typed in lower case and expected in upper case.
        QTest::keyClick(fra->EdtNome, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(fra->EdtNome, QStringLiteral("maria souza"));
        respostas.push_back(TMessageReturn::msrYes);
        QTest::mouseClick(dlg->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(TFrmInformarPassageiro::Informar(passagem));

    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/InformarPassageiro"));
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject passageiro = Corpo(pedidos.first()).value(QStringLiteral("Passageiro")).toObject();
    EXPECT_EQ(passageiro.value(QStringLiteral("Id")).toString().toUpper(), QStringLiteral("7B24E6F3-74DC-5D50-9CF2-8BC8BE3829FE"));
    // The person itself, written in full where the passenger refers to it.
    const QJsonObject pessoa = passageiro.value(QStringLiteral("Pessoa")).toObject();
    // Having $id and no $ref means the person is written out in full here, not as a reference to
    // an object serialized earlier in the body.
    EXPECT_TRUE(pessoa.contains(QStringLiteral("$id"))) << pedidos.first().body.constData();
    EXPECT_FALSE(pessoa.contains(QStringLiteral("$ref"))) << pedidos.first().body.constData();
    EXPECT_EQ(pessoa.value(QStringLiteral("Id")).toString().toUpper(), QStringLiteral("7D04F0E7-9A39-5A31-B9DB-F55DB6D08443"));
    EXPECT_EQ(pessoa.value(QStringLiteral("Nome")).toString(), QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(passagem->Passageiro()->Pessoa()->Nome(), QStringLiteral("MARIA SOUZA"));
    // What the server keeps for the ticket.
    IPassagemRest passagens(&standin->client());
    // The ticket is read back from the server by its locator and handed to the fixture's bin,
    // which shows the name was stored and not just echoed.
    TPassagem *gravada = bin.Adopt(passagens.BuscarPorLocalizador(QStringLiteral("MSA19VEN")));
    ASSERT_NE(gravada, nullptr);
    ASSERT_NE(gravada->Passageiro(), nullptr);
    EXPECT_EQ(gravada->Passageiro()->Pessoa()->Nome(), QStringLiteral("MARIA SOUZA"));
}

TEST_F(DialogosPassagemTest, PassengerInformationGivenUpLeavesTheTicketAsItWas)
{
    TPassagem *passagem = Passagem(QStringLiteral("MSA19VEN"));
    standin->server().clearRequests();
    QuandoModal<TFrmInformarPassageiro>([&](TFrmInformarPassageiro *dlg) {
        Digitar(dlg->FraPassageiro->EdtDocumento, QStringLiteral("123456789"));
        QTest::keyClick(dlg->FraPassageiro->EdtDocumento, Qt::Key_Tab);
        EXPECT_TRUE(EsperarAte([&] { return !dlg->FraPassageiro->EdtNome->text().isEmpty(); }));
        // No to the question, then Esc.
        respostas.push_back(TMessageReturn::msrNo);
        QTest::mouseClick(dlg->BtnOk, Qt::LeftButton);
        Esc();
    });
    EXPECT_FALSE(TFrmInformarPassageiro::Informar(passagem));
    EXPECT_EQ(passagem->Passageiro(), nullptr);
    EXPECT_TRUE(Pedidos(QStringLiteral("InformarPassageiro")).isEmpty());
}

} // namespace
