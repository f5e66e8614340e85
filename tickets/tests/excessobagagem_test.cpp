// The excess-baggage charge against the stand-in, from the keyboard: two payment kinds,
// Tab from the charge into the payments, the question's Brazilian amount, the charge of zero refused, and No changing nothing.

#include "Modules.Kova.ExcessoBagagem.h"

#include "DecimalEdit.h"
#include "LookupCombo.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "gestao_fixture.h"

#include <QJsonArray>
#include <QPushButton>

namespace {

using gestao::GestaoTest;

class ExcessoBagagemTest : public GestaoTest {
protected:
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
    standin->server().clearRequests();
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
        if (!noValor) {
            QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
            return;
        }
        EXPECT_EQ(painel->EdtValorPagamento->value(), tarsel::Money::fromCents(3550));
        painel->EdtValorPagamento->selectAll();
        QTest::keyClicks(painel->EdtValorPagamento, QStringLiteral("20"));
        QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Return);
        EsperarAte([&] { return painel->CmbFormaPagto->hasFocus(); });
        QTest::keyClicks(painel->CmbFormaPagto, QStringLiteral("PIX"));
        QTest::keyClick(painel->CmbFormaPagto, Qt::Key_Tab);
        EsperarAte([&] { return painel->EdtValorPagamento->hasFocus(); });
        EXPECT_EQ(painel->EdtValorPagamento->value(), tarsel::Money::fromCents(1550));
        // The last payment leaves nothing to pay: the charge is confirmed at once.
        respostas.push_back(TMessageReturn::msrYes);
        QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Return);
    });
    ASSERT_TRUE(TFrmExcessoBagagem::Cobrar(passagem->Id()));

    EXPECT_TRUE(mostrou(QStringLiteral("Confirma cobrança de excesso de bagagem no valor de 35,50?")));
    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/CobrarExcessoBag"));
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject corpo = Corpo(pedidos.first());
    EXPECT_EQ(QUuid::fromString(corpo.value(QStringLiteral("Id")).toString()), passagem->Id());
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
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
        EXPECT_TRUE(mostrou(QStringLiteral("Informe o valor")));
        EXPECT_FALSE(mostrou(QStringLiteral("Confirma cobrança de excesso de bagagem no valor de 0,00?")));
        Valor(f->EdtValorExcesso, QStringLiteral("1234,5"));
        respostas.push_back(TMessageReturn::msrNo);
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TFrmExcessoBagagem::Cobrar(passagem->Id()));
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma cobrança de excesso de bagagem no valor de 1.234,50?")));
    EXPECT_TRUE(Pedidos(QStringLiteral("CobrarExcessoBag")).isEmpty());
}

} // namespace
