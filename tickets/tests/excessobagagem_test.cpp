// The excess-baggage charge against the stand-in, from the keyboard: two payment kinds,
// Tab from the charge into the payments, the question's Brazilian amount, the charge of zero refused, No changing nothing,
// and a charge sent only when its payments make it.

#include "Modules.Kova.ExcessoBagagem.h"

#include "DecimalEdit.h"
#include "LookupCombo.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "gestao_fixture.h"

#include <QJsonArray>
#include <QPushButton>

#include <algorithm>

namespace {

using gestao::GestaoTest;

class ExcessoBagagemTest : public GestaoTest {
protected:
    // Focuses the edit, selects its whole text and then types, so the keys replace what the edit
    // already shows instead of being inserted next to it.
    static void Valor(tarsel::widgets::MoneyEdit *AEdit, const QString &ATexto)
    {
        AEdit->setFocus();
        AEdit->selectAll();
        QTest::keyClicks(AEdit, ATexto);
    }
};

TEST_F(ExcessoBagagemTest, ChargePaidWithTwoKindsSendsBothRowsAndTheAmount)
{
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    // The ticket lookup just above is itself a request to the server; clearing here leaves Pedidos
    // with only what the charge sends.
    standin->server().clearRequests();
    // The handler is registered before Cobrar below opens the window; it drives the dialog, and
    // the checks after Cobrar run once it has closed.
    QuandoModal<TFrmExcessoBagagem>([&](TFrmExcessoBagagem *f) {
        EXPECT_TRUE(f->EdtValorExcesso->hasFocus());
        Valor(f->EdtValorExcesso, QStringLiteral("35,5"));
        QTest::keyClick(f->EdtValorExcesso, Qt::Key_Tab);
        TPainelPagamento *painel = f->PnlPagamento;
        // Tab walks on into the payments as the window reads, the kind and then the amount,
        // before Ok and Cancelar.
        const bool naForma = EsperarAte([&] { return painel->CmbFormaPagto->hasFocus(); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const bool noValor = EsperarAte([&] { return painel->EdtValorPagamento->hasFocus(); });
        EXPECT_TRUE(naForma && noValor) << qPrintable(QApplication::focusWidget()->objectName());
        // When focus never reached the amount, the rest would type into the wrong widget;
        // cancelling closes the window so Cobrar returns and the test ends.
        if (!noValor) {
            QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
            return;
        }
        // The panel proposes the whole charge as the first payment: 35,5 typed becomes 35,50,
        // which is 3550 cents.
        EXPECT_EQ(painel->EdtValorPagamento->value(), tarsel::Money::fromCents(3550));
        painel->EdtValorPagamento->selectAll();
        // Paying 20 of 35,50 records one row and sends focus back to the kind combo for the next
        // row.
        QTest::keyClicks(painel->EdtValorPagamento, QStringLiteral("20"));
        QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Return);
        EsperarAte([&] { return painel->CmbFormaPagto->hasFocus(); });
        QTest::keyClicks(painel->CmbFormaPagto, QStringLiteral("PIX"));
        QTest::keyClick(painel->CmbFormaPagto, Qt::Key_Tab);
        EsperarAte([&] { return painel->EdtValorPagamento->hasFocus(); });
        // The second row proposes what is still owed: 3550 − 2000 = 1550 cents.
        EXPECT_EQ(painel->EdtValorPagamento->value(), tarsel::Money::fromCents(1550));
        // The last payment leaves nothing to pay: the charge is confirmed at once.
        respostas.push_back(TMessageReturn::msrYes);
        QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Return);
    });
    // ASSERT, because the checks below read the request that only a confirmed charge sends.
    ASSERT_TRUE(TFrmExcessoBagagem::Cobrar(passagem->Id()));

    // The question shows the amount in Brazilian form, with a decimal comma.
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma cobrança de excesso de bagagem no valor de 35,50?")));
    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/CobrarExcessoBag"));
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject corpo = Corpo(pedidos.first());
    EXPECT_EQ(QUuid::fromString(corpo.value(QStringLiteral("Id")).toString()), passagem->Id());
    // The body carries the charge and the rows in the order they were entered, 20 then 35,50 − 20
    // = 15,50.
    EXPECT_DOUBLE_EQ(corpo.value(QStringLiteral("ValorCobrado")).toDouble(), 35.5);
    const QJsonArray pagtos = corpo.value(QStringLiteral("Pagtos")).toArray();
    ASSERT_EQ(pagtos.size(), 2);
    EXPECT_DOUBLE_EQ(pagtos.at(0).toObject().value(QStringLiteral("Valor")).toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(pagtos.at(1).toObject().value(QStringLiteral("Valor")).toDouble(), 15.5);
    // The server recorded the charge on the ticket.
    EXPECT_TRUE(Passagem(QStringLiteral("K7Q2M9XA"))->ExcessoBagCobrado());
}

TEST_F(ExcessoBagagemTest, ZeroIsRefusedAndNoSendsNothing)
{
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    standin->server().clearRequests();
    QuandoModal<TFrmExcessoBagagem>([&](TFrmExcessoBagagem *f) {
        // Ok with nothing typed leaves the charge at zero: the warning appears and the
        // confirmation question is never asked.
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
        EXPECT_TRUE(mostrou(QStringLiteral("Informe o valor")));
        EXPECT_FALSE(mostrou(QStringLiteral("Confirma cobrança de excesso de bagagem no valor de 0,00?")));
        Valor(f->EdtValorExcesso, QStringLiteral("1234,5"));
        // Enter pays what the panel proposes and asks at once.
        respostas.push_back(TMessageReturn::msrNo);
        // Return in the payment amount pays the proposed 1.234,50 and asks at once; the queued No
        // leaves the window open.
        f->PnlPagamento->EdtValorPagamento->setFocus();
        QTest::keyClick(f->PnlPagamento->EdtValorPagamento, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    });
    // After No and Cancelar, Cobrar reports that nothing was charged.
    EXPECT_FALSE(TFrmExcessoBagagem::Cobrar(passagem->Id()));
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma cobrança de excesso de bagagem no valor de 1.234,50?")));
    // Pedidos matches path endings ignoring case, so the short suffix catches the charge under any
    // prefix.
    EXPECT_TRUE(Pedidos(QStringLiteral("CobrarExcessoBag")).isEmpty());
}

// A charge goes on only when its payment lines make it: none, a part, or more than a
// charge lowered after paying end, before the question, with the balloon at the payment
// value, and nothing is written.
enum class TPagamentoExcesso { Nenhum, Parte, AcimaDoValor, Todo };

// nome names the instantiated test and its printout; enviada says whether the case must end with
// the charge sent.
struct TCasoPagamentoExcesso {
    const char *nome;
    TPagamentoExcesso pagamento;
    bool enviada;
};

// Lets gtest print a failing case by its name instead of by its bytes.
void PrintTo(const TCasoPagamentoExcesso &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class ExcessoBagagemPagamentos : public ExcessoBagagemTest, public ::testing::WithParamInterface<TCasoPagamentoExcesso> {
protected:
    // The warning expected for every refused case, attached to the payment value.
    const QString balao = QStringLiteral("O valor dos pagamentos não confere com o valor do excesso de bagagem");
};

TEST_P(ExcessoBagagemPagamentos, OkSoComOValorPago)
{
    const TCasoPagamentoExcesso &caso = GetParam();
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    standin->server().clearRequests();
    FechaSeFicarAberto<TFrmExcessoBagagem> guarda;
    bool aberta = false;
    bool noValorPagamento = false;
    QuandoModal<TFrmExcessoBagagem>([&](TFrmExcessoBagagem *f) {
        tarsel::widgets::MoneyEdit *valor = f->PnlPagamento->EdtValorPagamento;
        Valor(f->EdtValorExcesso, QStringLiteral("35,5"));
        // Types an amount into the payment value and presses Return, which records it as a payment
        // row.
        auto pagar = [&](const QString &AValor) {
            Valor(valor, AValor);
            QTest::keyClick(valor, Qt::Key_Return);
        };
        switch (caso.pagamento) {
        case TPagamentoExcesso::Nenhum:
            QTest::mouseClick(f->BtnOk, Qt::LeftButton);
            break;
        case TPagamentoExcesso::Parte:
            pagar(QStringLiteral("20"));
            QTest::mouseClick(f->BtnOk, Qt::LeftButton);
            break;
        case TPagamentoExcesso::AcimaDoValor:
            // 20.00 paid, then the charge lowered to 10.00.
            pagar(QStringLiteral("20"));
            Valor(f->EdtValorExcesso, QStringLiteral("10"));
            QTest::mouseClick(f->BtnOk, Qt::LeftButton);
            break;
        case TPagamentoExcesso::Todo:
            // Enter pays what the panel proposes and asks at once.
            respostas.push_back(TMessageReturn::msrYes);
            valor->setFocus();
            QTest::keyClick(valor, Qt::Key_Return);
            break;
        }
        // A case ends either with the window closing after a confirmed charge or with the warning;
        // waiting for either keeps a slow run from being misread.
        EsperarAte([&] { return !f->isVisible() || mostrou(balao); });
        aberta = f->isVisible();
        // Looks for the warning tied to the payment value edit, not just for the text anywhere.
        for (const TMessageRequest &m : mensagens)
            noValorPagamento = noValorPagamento || (m.Message == balao && m.Control == f->PnlPagamento->EdtValorPagamento);
        // Cancel closes a refused window so Cobrar can return.
        if (aberta)
            QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    });
    const bool ok = bool(TFrmExcessoBagagem::Cobrar(passagem->Id()));

    // All messages shown, joined with '|', printed with the failures to show what the window said.
    const std::string vistos = textos().join(QLatin1Char('|')).toStdString();
    if (caso.enviada) {
        EXPECT_TRUE(ok) << vistos;
        EXPECT_FALSE(mostrou(balao)) << vistos;
        // Gravacoes lists POST paths except the user lookups, so exactly one write means nothing
        // else was stored.
        EXPECT_EQ(Gravacoes(), QStringList{QStringLiteral("PassagemRest/CobrarExcessoBag")});
        const auto pedidos = Pedidos(QStringLiteral("PassagemRest/CobrarExcessoBag"));
        ASSERT_EQ(pedidos.size(), 1);
        const QJsonArray pagtos = Corpo(pedidos.first()).value(QStringLiteral("Pagtos")).toArray();
        ASSERT_EQ(pagtos.size(), 1);
        // One row of 35,50, because Enter paid the whole proposed amount at once.
        EXPECT_DOUBLE_EQ(pagtos.at(0).toObject().value(QStringLiteral("Valor")).toDouble(), 35.5);
    } else {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(aberta) << "the window stays open on what was typed";
        EXPECT_TRUE(Gravacoes().isEmpty()) << Gravacoes().join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(Passagem(QStringLiteral("K7Q2M9XA"))->ExcessoBagCobrado());
        // The first occurrence of the warning is checked for its title and its warning type.
        const auto aviso = std::find_if(mensagens.cbegin(), mensagens.cend(),
                                        [&](const TMessageRequest &m) { return m.Message == balao; });
        ASSERT_NE(aviso, mensagens.cend()) << vistos;
        EXPECT_EQ(aviso->Title, QStringLiteral("Aviso"));
        EXPECT_EQ(aviso->Type, TMessageType::mstWarning);
        EXPECT_TRUE(noValorPagamento) << "the balloon points at the payment value";
        // No confirmation-type message at all, so the refusal came before the question.
        EXPECT_FALSE(std::any_of(mensagens.cbegin(), mensagens.cend(),
                                 [](const TMessageRequest &m) { return m.Type == TMessageType::mstConfirmation; }))
            << "refused before the question";
    }
}

// The nome field becomes the test suffix, e.g. OkSoComOValorPago/PagoEmParte, so each case reports
// under its own name.
INSTANTIATE_TEST_SUITE_P(Tabela, ExcessoBagagemPagamentos,
                         ::testing::Values(TCasoPagamentoExcesso{"SemPagamento", TPagamentoExcesso::Nenhum, false},
                                           TCasoPagamentoExcesso{"PagoEmParte", TPagamentoExcesso::Parte, false},
                                           TCasoPagamentoExcesso{"PagoAcimaDoValor", TPagamentoExcesso::AcimaDoValor, false},
                                           TCasoPagamentoExcesso{"Pago", TPagamentoExcesso::Todo, true}),
                         [](const auto &AInfo) { return std::string(AInfo.param.nome); });

} // namespace
