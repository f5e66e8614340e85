// What a rebooked ticket is worth afterwards, driven by keys against the stand-in: the
// greater of the new trip's price and what was paid. A cheaper trip hands nothing back,
// so the ticket keeps what was paid for it, and what the server holds adds up with the
// money taken: the ticket's total and the fee are what was paid at the sale and now.

#include "Modules.Kova.OperacoesPassagem.h"

#include "DecimalEdit.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "gestao_fixture.h"

#include <QJsonArray>

namespace {

using gestao::GestaoTest;
using tarsel::Money;

class RemarcacaoValorTest : public GestaoTest {};

TEST_F(RemarcacaoValorTest, TheRebookedTicketIsWorthTheGreaterOfTheNewFareAndWhatWasPaid)
{
    struct TCaso {
        const char *Caso;
        const char *Localizador;   // 120.25 paid, boarding fee 5.25
        int Servico;               // the service it moves to, on its own stretch
        qint64 Tarifa;             // cents: the new trip's table price
        qint64 ValorEnviado;       // cents: the fare the rebooking sends
        qint64 Total;              // cents: the ticket's total afterwards
        qint64 Pago;               // cents: the rebooking's payment, the difference and the fee
    };
    // Two hours before boarding: the fee is 20 % of the 120.25 paid, 24.05.
    const TCaso casos[] = {
        {"cheaper trip", "K7Q2M9XA", 1011, 11000, 11500, 12025, 2405},
        {"dearer trip", "M8JD1S5F", 1010, 14000, 13475, 14000, 4380},
    };
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Caso);
        TPassagem *passagem = Passagem(QString::fromLatin1(c.Localizador));
        ASSERT_NE(passagem, nullptr);
        TServicoTrajeto *novo = ServicoTrajeto(c.Servico, passagem);
        ASSERT_NE(novo, nullptr);
        novo->Trajeto()->SetValorIda(Money::fromCents(c.Tarifa));
        ASSERT_EQ(novo->Valor(), Money::fromCents(c.Tarifa));
        standin->server().setClock(passagem->DtEmbarque().addSecs(-120 * 60));
        standin->server().clearRequests();

        QString total;
        QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *f) {
            total = tarsel::formatMoney(f->EdtValorTotalRemarcacao->value());
            respostas.push_back(TMessageReturn::msrYes);
            // The payment proposes the total; Enter pays it and confirms.
            f->PnlPagamento->EdtValorPagamento->setFocus();
            QTest::keyClick(f->PnlPagamento->EdtValorPagamento, Qt::Key_Return);
        });
        ASSERT_TRUE(TFrmOperacoesPassagem::Remarcar(passagem, novo));

        auto reais = [](qint64 ACentavos) { return tarsel::formatMoney(Money::fromCents(ACentavos)); };
        EXPECT_EQ(total, reais(c.Pago));
        const auto pedidos = Pedidos(QStringLiteral("PassagemRest/Remarcar"));
        ASSERT_EQ(pedidos.size(), 1);
        const QJsonObject corpo = Corpo(pedidos.first());
        EXPECT_DOUBLE_EQ(corpo.value(QStringLiteral("Passagem")).toObject().value(QStringLiteral("Valor")).toDouble(), c.ValorEnviado / 100.0);
        const QJsonArray pagamentos = corpo.value(QStringLiteral("Pagamentos")).toArray();
        ASSERT_EQ(pagamentos.size(), 1);
        EXPECT_DOUBLE_EQ(pagamentos.at(0).toObject().value(QStringLiteral("Valor")).toDouble(), c.Pago / 100.0);
        EXPECT_EQ(tarsel::formatMoney(passagem->ValorTotal()), reais(c.Total));

        // As the server holds it: 120.25 and the rebooking's payment, less its fee.
        IPassagemRest passagens(&standin->client());
        const auto guardada = passagens.BuscarPorId(passagem->Id());
        ASSERT_TRUE(guardada);
        EXPECT_EQ(tarsel::formatMoney(guardada->ValorTotal()), reais(c.Total));
        EXPECT_EQ(tarsel::formatMoney(guardada->ValorTotal() + Money::fromCents(2405)), reais(12025 + c.Pago));
    }
}

} // namespace
