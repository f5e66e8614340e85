// The rebooking form's discount on the price difference, driven by keys and clicks: on
// a normal ticket, with the company asking a code for sales discounts, OK takes the
// agent's sales discount code and sends it among the rebooking's keys; with none left
// the manager is asked, and without a code nothing is sent and the form stays open.

#include "Modules.Kova.OperacoesPassagem.h"

#include "DecimalEdit.h"
#include "Domain.Model.TabelaPreco.h"
#include "LineEdit.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Shared.Views.Autorizacao.h"
#include "gestao_fixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QApplication>

namespace {

using gestao::GestaoTest;
using tarsel::Money;

class RemarcacaoDescontoTest : public GestaoTest {};

TEST_F(RemarcacaoDescontoTest, DescontoNaDiferencaPedeCodigoDeDescontoNaVendaEEnviaNasChaves)
{
    // K7Q2M9XA (ANA, 120.25 paid) onto tomorrow's 1011, whose fare has gone up to 140.00;
    // ten hours ahead, so no fee and no fee code. ANA holds 482913 for a sales discount.
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    ASSERT_NE(passagem, nullptr);
    TServicoTrajeto *novo = ServicoTrajeto(1011, passagem);
    ASSERT_NE(novo, nullptr);
    novo->Trajeto()->SetValorIda(Money::fromUnits(140));
    ASSERT_EQ(novo->Valor(), Money::fromUnits(140));
    standin->server().setClock(passagem->DtEmbarque().addSecs(-10 * 3600));

    struct TCaso {
        const char *Caso;
        bool Disponivel;   // the agent holds an unused code: no dialog
    };
    // The first rebooking spends ANA's code; the second finds none and asks, and the
    // manager gives none (Esc).
    for (const TCaso &c : {TCaso{"codigo do agente", true}, TCaso{"sem codigo", false}}) {
        SCOPED_TRACE(c.Caso);
        standin->server().clearRequests();
        QString diferenca, texto;
        bool abertoDepois = false, perguntou = false;
        QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *f) {
            diferenca = tarsel::formatMoney(f->EdtValorDiferencaRemarcacao->value());
            f->EdtPercDescontoRemarcacao->setFocus();
            f->EdtPercDescontoRemarcacao->selectAll();
            QTest::keyClicks(f->EdtPercDescontoRemarcacao, QStringLiteral("10"));
            QTest::keyClick(f->EdtPercDescontoRemarcacao, Qt::Key_Tab);
            respostas.push_back(TMessageReturn::msrYes);
            // The payment proposes the total; Enter pays it and confirms.
            f->PnlPagamento->EdtValorPagamento->setFocus();
            QTest::keyClick(f->PnlPagamento->EdtValorPagamento, Qt::Key_Return);
            abertoDepois = f->isVisible();
            if (abertoDepois)
                QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
        });
        // The manager's prompt, should it show, is answered with Esc.
        QTimer vigia;
        vigia.setInterval(10);
        QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
            auto *d = qobject_cast<TFrmSolicitarAutorizacao *>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || perguntou)
                return;
            perguntou = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(d, 5000));
            texto = d->LblTexto->text();
            QTest::keyClick(d->EdtCodigo, Qt::Key_Escape);
        });
        vigia.start();
        EXPECT_EQ(bool(TFrmOperacoesPassagem::Remarcar(passagem, novo)), c.Disponivel);
        vigia.stop();

        EXPECT_EQ(perguntou, !c.Disponivel);
        if (!c.Disponivel) {
            EXPECT_TRUE(texto.contains(QStringLiteral("desconto na venda"), Qt::CaseInsensitive)) << texto.toStdString();
        }
        const auto busca = Pedidos(QStringLiteral("AutorizacaoRest/BuscarDisponiveisPorUsuario"));
        ASSERT_EQ(busca.size(), 1);
        EXPECT_TRUE(busca.first().body.contains("oaDescVenda")) << busca.first().body.toStdString();
        const auto remarcar = Pedidos(QStringLiteral("PassagemRest/Remarcar"));
        if (!c.Disponivel) {
            EXPECT_TRUE(abertoDepois);
            EXPECT_TRUE(remarcar.isEmpty());
            continue;
        }
        EXPECT_EQ(diferenca, QStringLiteral("19,75"));
        EXPECT_FALSE(abertoDepois);
        ASSERT_EQ(remarcar.size(), 1);
        const QJsonObject corpo = Corpo(remarcar.first());
        const QJsonArray chaves = corpo.value(QStringLiteral("Autorizacoes")).toArray();
        ASSERT_EQ(chaves.size(), 1) << QJsonDocument(corpo).toJson().constData();
        EXPECT_EQ(chaves.at(0).toObject().value(QStringLiteral("Operacao")).toString(), QStringLiteral("oaDescVenda"));
        EXPECT_EQ(chaves.at(0).toObject().value(QStringLiteral("Codigo")).toString(), QStringLiteral("482913"));
        // 10 % of the 19.75 difference is 1.975: the 1.98 the total was charged with.
        EXPECT_DOUBLE_EQ(corpo.value(QStringLiteral("Passagem")).toObject().value(QStringLiteral("ValorDesconto")).toDouble(), 1.98);
        const QJsonArray pagamentos = corpo.value(QStringLiteral("Pagamentos")).toArray();
        ASSERT_EQ(pagamentos.size(), 1);
        EXPECT_DOUBLE_EQ(pagamentos.at(0).toObject().value(QStringLiteral("Valor")).toDouble(), 17.77);
    }
}

} // namespace
