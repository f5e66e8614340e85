// The rebooking and refund form against the stand-in, driven by keys and clicks: fees
// by the server's clock (the 180-minute edge one minute apart), the pairs of amount and
// percentage, the caller's code for another unit's sale, the fee that may not exceed
// the ticket, the rebooking totals with their payment, and a rebooking sent only when its
// payments make its total.

#include "Modules.Kova.OperacoesPassagem.h"

#include "DecimalEdit.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Shared.Views.Autorizacao.h"
#include "gestao_fixture.h"

#include <QJsonArray>

#include <algorithm>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using gestao::GestaoTest;
using tarsel::Money;

const QString kTaxaMaior = QStringLiteral("O valor da taxa não pode ser maior que o valor da passagem.");

// Adds three helpers to GestaoTest: one sets the server's clock relative to a ticket's boarding,
// one types into a decimal edit, and one makes the refund route answer without a body.
class OperacoesPassagemTest : public GestaoTest {
protected:
    // The server's clock AMinutos before the ticket's boarding.
    void RelogioAntesDoEmbarque(const TPassagem *APassagem, int AMinutos)
    {
        // Moves the clock back AMinutos * 60 seconds from DtEmbarque, so 180 puts it exactly three
        // hours before boarding; the qint64 cast keeps the product in 64 bits.
        standin->server().setClock(APassagem->DtEmbarque().addSecs(-qint64(AMinutos) * 60));
    }

    static void Digitar(tarsel::widgets::DecimalEdit *AEdit, const QString &ATexto)
    {
        // Focus comes first so the key events reach this edit; selecting everything next makes the
        // typed text replace the old value instead of joining it.
        AEdit->setFocus();
        AEdit->selectAll();
        // keyClicks sends one key event per character, so the edit's own filtering and formatting
        // run as they would for an agent typing.
        QTest::keyClicks(AEdit, ATexto);
    }

    // Answers a refund: the stand-in's own route would ask a code of the other unit.
    void AceitarDevolucao()
    {
        // Every later POST to the refund route gets a 204 with an empty body, whatever was sent;
        // the body is checked afterwards through Pedidos and Corpo.
        standin->server().setHandler("POST", QStringLiteral("/tarsel/PassagemRest/Devolver"),
                                     [](const standin::RecordedRequest &) { return standin::Reply{204, {}, {}, {}}; });
    }
};

TEST_F(OperacoesPassagemTest, RefundFeeStartsOnlyInsideTheLast180MinutesByTheServersClock)
{
    // One row of the table: minutes before boarding, then the texts expected in the percentage,
    // fee and total edits.
    struct TCaso {
        int Minutos;
        const char *Percentual;
        const char *Taxa;
        const char *Total;
    };
    // PERCTAXADEVOL 10 on a subtotal of 115.00.
    for (const TCaso &caso : {TCaso{181, "0,00 %", "0,00", "115,00"}, TCaso{180, "0,00 %", "0,00", "115,00"},
                              TCaso{179, "10,00 %", "11,50", "103,50"}}) {
        // Each failure is tagged with the case's minutes, because the three cases share one test.
        SCOPED_TRACE(caso.Minutos);
        TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
        // 181 and 180 minutes fall outside the window and leave the fee at zero; at 179 the 10 %
        // applies: 11.50 off 115.00 leaves 103.50.
        RelogioAntesDoEmbarque(passagem, caso.Minutos);
        QString percentual, taxa, total, valor;
        QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *f) {
            valor = f->EdtValor->text();
            percentual = f->EdtPercTaxa->text();
            // A fee equal to a default Money is written as "0,00" directly, without going through
            // formatMoney.
            taxa = f->EdtTaxa->value() == Money() ? QStringLiteral("0,00") : tarsel::formatMoney(f->EdtTaxa->value());
            total = tarsel::formatMoney(f->EdtTotal->value());
            EXPECT_EQ(f->Title().trimmed(), QStringLiteral("Devolução de Passagens"));
            QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
        });
        // Cancel closes the form without a refund, so Devolver returns false.
        EXPECT_FALSE(TFrmOperacoesPassagem::Devolver(passagem, QString()));
        EXPECT_EQ(valor, QStringLiteral("115,00"));
        EXPECT_EQ(percentual, QString::fromLatin1(caso.Percentual));
        EXPECT_EQ(taxa, QString::fromLatin1(caso.Taxa));
        EXPECT_EQ(total, QString::fromLatin1(caso.Total));
    }
    EXPECT_TRUE(Pedidos(QStringLiteral("PassagemRest/Devolver")).isEmpty());
}

// The refund of ticket MSA19VEN, with a typed fee, an observation and the caller's code "654321",
// must reach the server as a single request holding all of them.
TEST_F(OperacoesPassagemTest, RefundOfAnotherUnitsSaleSendsTheCallersCodeAndTheTypedFee)
{
    // Sold at 00006; the map obtained the other unit's code before opening the form.
    TPassagem *passagem = Passagem(QStringLiteral("MSA19VEN"));
    // Sixty minutes before boarding is inside the 180-minute window.
    RelogioAntesDoEmbarque(passagem, 60);
    AceitarDevolucao();
    // Requests made while the fixture was set up are cleared, so Pedidos counts only what this
    // form sends.
    standin->server().clearRequests();

    // Starting at -1 makes a callback that never ran fail the 5.0 check.
    double percentual = -1;
    QString total;
    QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *f) {
        // The form opens with focus on the fee edit, so the agent can type the fee at once.
        EXPECT_TRUE(f->EdtTaxa->hasFocus());
        Digitar(f->EdtTaxa, QStringLiteral("5,75"));
        // Tab leaves the fee edit and recalculates the other fields from it: 5.75 of 115.00 is 5
        // %, and 115.00 - 5.75 = 109.25.
        QTest::keyClick(f->EdtTaxa, Qt::Key_Tab);
        percentual = f->EdtPercTaxa->value();
        total = tarsel::formatMoney(f->EdtTotal->value());
        f->MemObs->setFocus();
        QTest::keyClicks(f->MemObs, QStringLiteral("CLIENTE DESISTIU"));
        Fotografar(f, QStringLiteral("devolucao-passagem.png"));
        // The "yes" is queued before Enter because the confirmation is asked while the key is
        // being handled.
        respostas.push_back(TMessageReturn::msrYes);
        // Enter in the observation confirms.
        QTest::keyClick(f->MemObs, Qt::Key_Return);
    });
    ASSERT_TRUE(TFrmOperacoesPassagem::Devolver(passagem, QStringLiteral("654321")));

    EXPECT_DOUBLE_EQ(percentual, 5.0);
    EXPECT_EQ(total, QStringLiteral("109,25"));
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma a devolução da passagem?")));
    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/Devolver"));
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject corpo = Corpo(pedidos.first());
    // Parsing the Id with QUuid compares the value itself, whatever text form the body gives it.
    EXPECT_EQ(QUuid::fromString(corpo.value(QStringLiteral("Id")).toString()), passagem->Id());
    EXPECT_DOUBLE_EQ(corpo.value(QStringLiteral("ValorTaxa")).toDouble(), 5.75);
    EXPECT_EQ(corpo.value(QStringLiteral("Autorizacao")).toString(), QStringLiteral("654321"));
    EXPECT_EQ(corpo.value(QStringLiteral("Obs")).toString(), QStringLiteral("CLIENTE DESISTIU"));
    // The caller's code stands: no fee-reduction code is looked for.
    EXPECT_TRUE(Pedidos(QStringLiteral("BuscarDisponiveisPorUsuario")).isEmpty());
}

// A fee above the ticket must be refused while the form stays open, a fee derived from a
// percentage must be cut to cents, and the value sent must be that cut fee.
TEST_F(OperacoesPassagemTest, RefundFeeIsRoundedToCentsAndNeverAboveTheTicket)
{
    TPassagem *passagem = Passagem(QStringLiteral("MSA19VEN"));
    RelogioAntesDoEmbarque(passagem, 60);
    AceitarDevolucao();
    standin->server().clearRequests();

    QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *f) {
        // Above the ticket: refused before any question or request.
        Digitar(f->EdtTaxa, QStringLiteral("115,01"));
        // No answer is queued here: the fee check has to stop OK before any confirmation is asked.
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
        EXPECT_TRUE(mostrou(kTaxaMaior));
        // The form stays open after the warning, so the agent can correct the fee.
        EXPECT_TRUE(f->isVisible());
        // 1.5 % of 115.00 is 1.725: the fee shown is the one taken off, so the two add up.
        Digitar(f->EdtPercTaxa, QStringLiteral("1,5"));
        QTest::keyClick(f->EdtPercTaxa, Qt::Key_Tab);
        // A fee of 1.725 is shown as 1,72, and the total 113,28 is 115.00 minus that shown fee.
        EXPECT_EQ(f->EdtTaxa->text(), QStringLiteral("1,72"));
        EXPECT_EQ(f->EdtTotal->text(), QStringLiteral("113,28"));
        // The typed "1,5" comes back with two decimals and the percent sign.
        EXPECT_EQ(f->EdtPercTaxa->text(), QStringLiteral("1,50 %"));
        // 3.333 % of 115.00 is 3.83295: sent as 3.83.
        Digitar(f->EdtPercTaxa, QStringLiteral("3,333"));
        QTest::keyClick(f->EdtPercTaxa, Qt::Key_Tab);
        // This "yes" answers the confirmation asked by the OK click on the next line.
        respostas.push_back(TMessageReturn::msrYes);
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(TFrmOperacoesPassagem::Devolver(passagem, QStringLiteral("654321")));
    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/Devolver"));
    ASSERT_EQ(pedidos.size(), 1);
    // An exact double comparison: the JSON must carry 3.83 itself and not the unrounded 3.83295.
    EXPECT_EQ(Corpo(pedidos.first()).value(QStringLiteral("ValorTaxa")).toDouble(), 3.83);
}

// Answering "no" to the confirmation must leave the form open and send nothing; Escape then closes
// it.
TEST_F(OperacoesPassagemTest, RefundAnsweredNoSendsNothing)
{
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    // Six hundred minutes before boarding is outside the fee window.
    RelogioAntesDoEmbarque(passagem, 600);
    standin->server().clearRequests();
    QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *f) {
        respostas.push_back(TMessageReturn::msrNo);
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        // Escape goes to whichever widget holds the focus after the refused question; the form
        // closes without OK, so Devolver returns false.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_FALSE(TFrmOperacoesPassagem::Devolver(passagem, QString()));
    // Gravacoes lists the recorded writes; if the list is not empty, the join prints them with the
    // failure.
    EXPECT_TRUE(Gravacoes().isEmpty()) << Gravacoes().join(QLatin1Char(',')).toStdString();
}

// Logged in as BETO, a fee lowered to 10 % is accepted with BETO's code, paid by Enter on the
// payment panel, and sent with its payment and code; the ticket then takes the new service and
// departure.
TEST_F(OperacoesPassagemTest, RebookingTotalsAndTheLoweredFeeWithTheManagersCode)
{
    // BETO holds the rebooking fee code 771300; AUTORIZACAODESCREMARCPASS is on.
    Entrar(QStringLiteral("BETO"), QStringLiteral("beto123"));
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    // The new service's route for this ticket; the test stops here if the fixture finds none.
    TServicoTrajeto *novo = ServicoTrajeto(1011, passagem);
    ASSERT_NE(novo, nullptr);
    // 120 minutes is inside the window, so the fee opens at 20 % of the 120.25 paid: 24.05.
    RelogioAntesDoEmbarque(passagem, 120);
    standin->server().clearRequests();

    // The seven values of the rebooking panel as shown text, read once on opening and once after
    // the edits.
    struct TValores {
        QString Passagem, Pago, Diferenca, Desconto, PercTaxa, Taxa, Total;
    };
    TValores inicio, fim;
    // Money values go through formatMoney so they compare as the agent sees them; the percentage
    // is taken as the edit's text, with its "%".
    auto ler = [](TFrmOperacoesPassagem *f) {
        return TValores{tarsel::formatMoney(f->EdtValorPassagemRemarcacao->value()),
                        tarsel::formatMoney(f->EdtValorPagoRemarcacao->value()),
                        tarsel::formatMoney(f->EdtValorDiferencaRemarcacao->value()),
                        tarsel::formatMoney(f->EdtValorDescontoRemarcacao->value()),
                        f->EdtPercTaxaRemarcacao->text(),
                        tarsel::formatMoney(f->EdtValorTaxaRemarcacao->value()),
                        tarsel::formatMoney(f->EdtValorTotalRemarcacao->value())};
    };
    QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *f) {
        EXPECT_EQ(f->Title().trimmed(), QStringLiteral("Remarcação de Passagens"));
        // The ticket panel is hidden when the form is used for a rebooking.
        EXPECT_FALSE(f->PnlBilhete->isVisible());
        inicio = ler(f);
        // A discount on no difference is no discount.
        Digitar(f->EdtPercDescontoRemarcacao, QStringLiteral("10"));
        QTest::keyClick(f->EdtPercDescontoRemarcacao, Qt::Key_Tab);
        // The fee lowered to 10 % of 120.25: 12.025, to cents 12.02.
        Digitar(f->EdtPercTaxaRemarcacao, QStringLiteral("10"));
        // Tab recalculates the fee and the total from the new percentage.
        QTest::keyClick(f->EdtPercTaxaRemarcacao, Qt::Key_Tab);
        fim = ler(f);
        // The payment panel proposes the total; Enter pays it and confirms.
        respostas.push_back(TMessageReturn::msrYes);
        // Enter in the payment value edit takes the proposed 12,02 as the payment and confirms
        // with the queued "yes".
        f->PnlPagamento->EdtValorPagamento->setFocus();
        QTest::keyClick(f->PnlPagamento->EdtValorPagamento, Qt::Key_Return);
    });
    // Remarcar returns true only after the server has accepted the rebooking.
    ASSERT_TRUE(TFrmOperacoesPassagem::Remarcar(passagem, novo));

    EXPECT_EQ(inicio.Pago, QStringLiteral("120,25"));
    EXPECT_EQ(inicio.Passagem, QStringLiteral("120,25"));
    EXPECT_EQ(inicio.Diferenca, QStringLiteral("0,00"));
    EXPECT_EQ(inicio.PercTaxa, QStringLiteral("20,00 %"));
    EXPECT_EQ(inicio.Taxa, QStringLiteral("24,05"));
    // The total equals the fee because the new fare matches what was paid, so the difference adds
    // nothing.
    EXPECT_EQ(inicio.Total, QStringLiteral("24,05"));
    EXPECT_EQ(fim.Desconto, QStringLiteral("0,00"));
    EXPECT_EQ(fim.Taxa, QStringLiteral("12,02"));
    EXPECT_EQ(fim.Total, QStringLiteral("12,02"));

    EXPECT_TRUE(mostrou(QStringLiteral("Confirma a remarcação da passagem?")));
    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/Remarcar"));
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject corpo = Corpo(pedidos.first());
    EXPECT_EQ(corpo.value(QStringLiteral("ValorTaxa")).toDouble(), 12.02);
    // The lowered fee needs an authorization, so exactly one code, 771300, goes in Autorizacoes.
    const QJsonArray chaves = corpo.value(QStringLiteral("Autorizacoes")).toArray();
    ASSERT_EQ(chaves.size(), 1);
    EXPECT_EQ(chaves.at(0).toObject().value(QStringLiteral("Codigo")).toString(), QStringLiteral("771300"));
    const QJsonArray pagamentos = corpo.value(QStringLiteral("Pagamentos")).toArray();
    ASSERT_EQ(pagamentos.size(), 1);
    // The single payment matches the lowered total of 12.02, not the 24.05 shown on opening.
    EXPECT_EQ(pagamentos.at(0).toObject().value(QStringLiteral("Valor")).toDouble(), 12.02);
    // The ticket carries the new service and its departure.
    EXPECT_EQ(passagem->Servico(), novo->Servico());
    // Only the local ticket object is checked here; its service and boarding now come from the new
    // route.
    EXPECT_EQ(passagem->DtEmbarque(), novo->DtSaida());
}

// A fee typed above what was paid must be refused with the warning, before the question and before
// any write.
TEST_F(OperacoesPassagemTest, RebookingFeeAbovePaidIsRefusedBeforeAnyRequest)
{
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    TServicoTrajeto *novo = ServicoTrajeto(1011, passagem);
    RelogioAntesDoEmbarque(passagem, 600);
    standin->server().clearRequests();
    QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *f) {
        EXPECT_EQ(f->EdtPercTaxaRemarcacao->text(), QStringLiteral("0,00 %"));
        // 130 is above the 120.25 paid.
        Digitar(f->EdtValorTaxaRemarcacao, QStringLiteral("130"));
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
        EXPECT_TRUE(mostrou(kTaxaMaior));
        QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    });
    // Cancel after the warning makes Remarcar return false.
    EXPECT_FALSE(TFrmOperacoesPassagem::Remarcar(passagem, novo));
    EXPECT_FALSE(mostrou(QStringLiteral("Confirma a remarcação da passagem?")));
    EXPECT_TRUE(Gravacoes().isEmpty()) << Gravacoes().join(QLatin1Char(',')).toStdString();
}

// A server refusal must leave the form open, show the server's message, and keep the ticket's
// service and boarding as they were.
TEST_F(OperacoesPassagemTest, RefusedRebookingKeepsTheWindowAndTheTicketAsTheServerHasIt)
{
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    TServicoTrajeto *novo = ServicoTrajeto(1011, passagem);
    TServico *servicoAntes = passagem->Servico();
    const QDateTime embarqueAntes = passagem->DtEmbarque();
    RelogioAntesDoEmbarque(passagem, 600);
    standin->server().failWithError(QStringLiteral("/tarsel/PassagemRest/Remarcar"), 400, QStringLiteral("SomeError"),
                                    QStringLiteral("Recusada pelo servidor"), 1);
    bool abertaDepoisDoErro = false;
    QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *f) {
        respostas.push_back(TMessageReturn::msrYes);
        f->PnlPagamento->EdtValorPagamento->setFocus();
        // Nothing to pay: Enter confirms at once.
        QTest::keyClick(f->PnlPagamento->EdtValorPagamento, Qt::Key_Return);
        // Read right after Enter has been handled, so it tells whether the form stayed open once
        // the error appeared.
        abertaDepoisDoErro = f->isVisible();
        QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TFrmOperacoesPassagem::Remarcar(passagem, novo));
    EXPECT_TRUE(abertaDepoisDoErro);
    EXPECT_TRUE(mostrou(QStringLiteral("Recusada pelo servidor")));
    EXPECT_EQ(passagem->Servico(), servicoAntes);
    EXPECT_EQ(passagem->DtEmbarque(), embarqueAntes);
}

// When the refund's answer is lost, the form closes without OK and Devolver reports an uncertain
// outcome instead of a refund.
TEST_F(OperacoesPassagemTest, RefundWhoseAnswerIsLostClosesTheWindowWithoutOk)
{
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    RelogioAntesDoEmbarque(passagem, 600);
    // Only the refund route's answer is altered, through cutBody.
    standin->server().cutBody(QStringLiteral("/tarsel/PassagemRest/Devolver"), 1);
    QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *f) {
        respostas.push_back(TMessageReturn::msrYes);
        // No Cancel follows: the test expects the form to close on its own.
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
    });
    // The window closed by itself: Devolver returns instead of waiting for the agent, and
    // tells the map that the refund may have been done.
    const kova::TRetornoJanela retorno = TFrmOperacoesPassagem::Devolver(passagem, QString());
    // The result is false but marked uncertain, so the caller can treat the refund as possibly
    // done.
    EXPECT_FALSE(retorno);
    EXPECT_TRUE(retorno.Incerta());
    // Exactly one refund request was sent; the lost answer did not lead to a second one.
    EXPECT_EQ(Pedidos(QStringLiteral("PassagemRest/Devolver")).size(), 1);
    const QStringList vistos = textos();
    // Some shown text must contain this phrase; on failure every text seen is printed, joined by
    // "|".
    EXPECT_TRUE(std::any_of(vistos.cbegin(), vistos.cend(),
                            [](const QString &t) { return t.contains(QStringLiteral("não se sabe se a operação foi")); }))
        << vistos.join(QLatin1Char('|')).toStdString();
}

// --- Payments of a rebooking -------------------------------------------------------------

// A rebooking with something to pay goes on only when its payment lines make its total:
// none, a part, or more than a total lowered after paying end, before the question, with
// the balloon at the payment value, and nothing is written.
enum class TPagamentoRemarcacao { Nenhum, Parte, AcimaDoTotal, Todo };

// One row of the payment table: the case's name, what the agent pays, the total expected when OK
// is pressed, and whether the rebooking goes out.
struct TCasoPagamentoRemarcacao {
    const char *nome;
    TPagamentoRemarcacao pagamento;
    const char *total;   // "Total" when OK is pressed
    // True only for the case in which the payments make the total.
    bool enviada;
};

// gtest prints the case's name here instead of the struct's raw bytes.
void PrintTo(const TCasoPagamentoRemarcacao &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class RemarcacaoPagamentos : public OperacoesPassagemTest,
                             public ::testing::WithParamInterface<TCasoPagamentoRemarcacao> {
protected:
    // The agent's amount over the proposed one, then Enter (adds it).
    static void Pagar(TFrmOperacoesPassagem *f, const QString &AValor)
    {
        // The payment panel's value edit, where the agent types an amount and Enter adds it as a
        // payment.
        tarsel::widgets::MoneyEdit *valor = f->PnlPagamento->EdtValorPagamento;
        Digitar(valor, AValor);
        QTest::keyClick(valor, Qt::Key_Return);
    }

    // The warning text the form must show when the payments do not match the total.
    const QString balao = QStringLiteral("O valor dos pagamentos não confere com o total da passagem");
};

// For each row, OK must go through only when the payments equal the total; otherwise the form
// stays open with the warning pointing at the payment value, and nothing is written.
TEST_P(RemarcacaoPagamentos, OkSoComOTotalPago)
{
    const TCasoPagamentoRemarcacao &caso = GetParam();
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    TServicoTrajeto *novo = ServicoTrajeto(1011, passagem);
    ASSERT_NE(novo, nullptr);
    // Inside the fee window: 20 % of the 120.25 paid, 24.05 to pay.
    RelogioAntesDoEmbarque(passagem, 120);
    standin->server().clearRequests();

    // Kept for the whole test, so a form that is still open at the end cannot outlive it.
    FechaSeFicarAberto<TFrmOperacoesPassagem> guarda;
    bool aberta = false;
    QString total;
    bool noValorPagamento = false;
    QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *f) {
        QWidget *valorPagamento = f->PnlPagamento->EdtValorPagamento;
        // The total is read before the click, because a successful OK closes the form.
        auto ok = [&] {
            total = tarsel::formatMoney(f->EdtValorTotalRemarcacao->value());
            QTest::mouseClick(f->BtnOk, Qt::LeftButton);
        };
        switch (caso.pagamento) {
        case TPagamentoRemarcacao::Nenhum:
            ok();
            break;
        case TPagamentoRemarcacao::Parte:
            // 10,00 paid against a total of 24,05.
            Pagar(f, QStringLiteral("10"));
            ok();
            break;
        case TPagamentoRemarcacao::AcimaDoTotal:
            // Paid in part, then the fee lowered to 10 %: 12.02 due, 20.00 paid.
            Pagar(f, QStringLiteral("20"));
            // After 20,00 has been paid, lowering the fee to 10 % brings the total to 12,02, so
            // the payments exceed it.
            Digitar(f->EdtPercTaxaRemarcacao, QStringLiteral("10"));
            QTest::keyClick(f->EdtPercTaxaRemarcacao, Qt::Key_Tab);
            ok();
            break;
        case TPagamentoRemarcacao::Todo:
            // Enter pays what the panel proposes and confirms at once.
            total = tarsel::formatMoney(f->EdtValorTotalRemarcacao->value());
            respostas.push_back(TMessageReturn::msrYes);
            valorPagamento->setFocus();
            QTest::keyClick(valorPagamento, Qt::Key_Return);
            break;
        }
        // Waits for either outcome: the form closing (sent) or the warning appearing (refused).
        EsperarAte([&] { return !f->isVisible() || mostrou(balao); });
        aberta = f->isVisible();
        // The warning must have been raised on the payment value edit; other messages with the
        // same text do not count.
        for (const TMessageRequest &m : mensagens)
            noValorPagamento = noValorPagamento || (m.Message == balao && m.Control == f->PnlPagamento->EdtValorPagamento);
        // A refused case is closed with Cancel so that Remarcar returns.
        if (aberta)
            QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    });
    const bool ok = bool(TFrmOperacoesPassagem::Remarcar(passagem, novo));

    const std::string vistos = textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(total, QString::fromUtf8(caso.total));
    if (caso.enviada) {
        EXPECT_TRUE(ok) << vistos;
        EXPECT_FALSE(mostrou(balao)) << vistos;
        // The only write allowed is the single rebooking request.
        EXPECT_EQ(Gravacoes(), QStringList{QStringLiteral("PassagemRest/Remarcar")});
        // The payments of every rebooking request are added up; in the "Paga" row they must come
        // to 24,05.
        Money pago;
        for (const standin::RecordedRequest &r : Pedidos(QStringLiteral("PassagemRest/Remarcar")))
            for (const QJsonValue &v : Corpo(r).value(QStringLiteral("Pagamentos")).toArray())
                pago = pago + Money::fromLongDouble(v.toObject().value(QStringLiteral("Valor")).toDouble());
        EXPECT_EQ(tarsel::formatMoney(pago), total);
    } else {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(aberta) << "the form stays open on what was typed";
        EXPECT_TRUE(Gravacoes().isEmpty()) << Gravacoes().join(QLatin1Char(',')).toStdString();
        // The first message carrying the warning text is the one whose title and type are checked.
        const auto aviso = std::find_if(mensagens.cbegin(), mensagens.cend(),
                                        [&](const TMessageRequest &m) { return m.Message == balao; });
        ASSERT_NE(aviso, mensagens.cend()) << vistos;
        EXPECT_EQ(aviso->Title, QStringLiteral("Aviso"));
        EXPECT_EQ(aviso->Type, TMessageType::mstWarning);
        EXPECT_TRUE(noValorPagamento) << "the balloon points at the payment value";
        EXPECT_FALSE(mostrou(QStringLiteral("Confirma a remarcação da passagem?"))) << "refused before the question";
    }
}

// Four rows: no payment, part paid, more paid than a lowered total, and full payment; only the
// last is sent. Each test's name is the row's nome.
INSTANTIATE_TEST_SUITE_P(
    Tabela, RemarcacaoPagamentos,
    ::testing::Values(TCasoPagamentoRemarcacao{"SemPagamento", TPagamentoRemarcacao::Nenhum, "24,05", false},
                      TCasoPagamentoRemarcacao{"PagaEmParte", TPagamentoRemarcacao::Parte, "24,05", false},
                      TCasoPagamentoRemarcacao{"PagaAcimaDoTotal", TPagamentoRemarcacao::AcimaDoTotal, "12,02", false},
                      TCasoPagamentoRemarcacao{"Paga", TPagamentoRemarcacao::Todo, "24,05", true}),
    [](const auto &AInfo) { return std::string(AInfo.param.nome); });

} // namespace
