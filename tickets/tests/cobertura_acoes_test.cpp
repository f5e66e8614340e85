// Cancelling a reservation from the service map, driven by clicks: a reservation is
// cancelled after the question alone, with no reason asked and an empty one sent.

#include "acoes_fixture.h"

#include "DecimalEdit.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Pessoa.h"
#include "FixedListCombo.h"
#include "Modules.Kova.ExcessoBagagem.h"
#include "Modules.Kova.InformarPassageiro.h"
#include "Modules.Kova.LocalizarPassagem.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Modules.Kova.Passageiro.h"
#include "Shared.Views.Texto.h"

#include <QApplication>
#include <functional>
#include <QTimer>

namespace {

using namespace acoes;

class CancelarReservaTest : public AcoesFixture {};

TEST_F(CancelarReservaTest, ReservaCanceladaSemMotivo)
{
    // Day 5's 106, SAO PAULO - BELO HORIZONTE: seat 13 reserved (MSA13RES).
    abrir(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), hoje().addDays(5), 1065);
    TFrmMapaServico &f = form();
    clicarPoltrona(13);
    TPassagem *passagem = f.Passagem();
    ASSERT_NE(passagem, nullptr);
    ASSERT_EQ(passagem->Localizador(), QStringLiteral("MSA13RES"));
    ASSERT_EQ(passagem->Situacao(), TSituacaoPassagem::spReservada);
    const QUuid id = passagem->Id();

    // A reason asked for is recorded and given up (the cancellation then stops).
    bool pediuMotivo = false;
    QTimer vigia;
    vigia.setInterval(20);
    QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
        if (auto *d = qobject_cast<TFrmSolicitarTexto *>(QApplication::activeModalWidget())) {
            pediuMotivo = true;
            d->reject();
        }
    });
    vigia.start();
    server().clearRequests();
    clicar(f.ActCancelar);
    vigia.stop();

    EXPECT_FALSE(pediuMotivo);
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma o cancelamento da passagem?")));
    const QList<standin::RecordedRequest> cancelar = pedidos(QStringLiteral("PassagemRest/Cancelar"));
    ASSERT_EQ(cancelar.size(), 1);
    const QJsonObject c = corpo(cancelar.first());
    EXPECT_EQ(QUuid::fromString(c.value(QStringLiteral("Id")).toString()), id);
    EXPECT_EQ(c.value(QStringLiteral("Obs")).toString(QStringLiteral("?")), QString());
    EXPECT_FALSE(c.value(QStringLiteral("ReutilizaBilhete")).toBool(true));
    EXPECT_EQ(registro(QStringLiteral("Passagem"), id).value(QStringLiteral("Situacao")).toString(),
              QStringLiteral("spCancelada"));
}

// F2 on the map, the locator typed in the search and Enter: the map opens the ticket's
// service on its stretch and day, with its seat selected and the ticket current.
class LocalizarDoMapaTest : public AcoesFixture {};

TEST_F(LocalizarDoMapaTest, F2AbreOServicoNaPoltronaDaPassagem)
{
    TFrmMapaServico &f = form();
    ASSERT_EQ(f.Servico(), nullptr);
    QuandoModal<TFrmLocalizarPassagem>([](TFrmLocalizarPassagem *d) {
        d->CmbCampo->setFocus();
        while (d->CmbCampo->currentIndex() < 1)  // "Localizador"
            QTest::keyClick(d->CmbCampo, Qt::Key_Down);
        Digitar(d->EdtValor, QStringLiteral("K7Q2M9XA"));
        QTest::keyClick(d->EdtValor, Qt::Key_Return);
        ASSERT_EQ(d->GrdPassagens->model()->rowCount(), 1);
        QTest::keyClick(d->EdtValor, Qt::Key_Down);
        QTest::keyClick(d->GrdPassagens, Qt::Key_Return);
    });
    QTest::keyClick(&f, Qt::Key_F2);
    ASSERT_NE(f.Servico(), nullptr);
    EXPECT_EQ(f.Servico()->Servico()->Codigo(), 1010);
    EXPECT_EQ(f.EdtData->date(), hoje());
    EXPECT_EQ(f.PoltronaSelecionada().Numero, 10);
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->Localizador(), QStringLiteral("K7Q2M9XA"));
    EXPECT_EQ(situacao(10), spOcupada);
}

// After a charge of excess baggage or the passenger's information, the map reads the
// service's tickets again and the seat's current ticket is the one the server now holds.
class AtualizacaoAposAcaoTest : public AcoesFixture {};

TEST_F(AtualizacaoAposAcaoTest, ExcessoDeBagagemEInformacaoDoPassageiroRecarregamOMapa)
{
    struct TCaso {
        const char *Caso;
        int Dias, Servico, Poltrona;
        std::function<QAction *(TFrmMapaServico &)> Agente;  // sets the dialog up, names the action
        std::function<void(const TPassagem *)> Verificar;
    };
    const TCaso casos[] = {
        {"excesso de bagagem", 0, 1010, 10,
         [](TFrmMapaServico &AMapa) {
             QuandoModal<TFrmExcessoBagagem>([](TFrmExcessoBagagem *d) {
                 d->EdtValorExcesso->setFocus();
                 d->EdtValorExcesso->selectAll();
                 QTest::keyClicks(d->EdtValorExcesso, QStringLiteral("35,5"));
                 QTest::keyClick(d->EdtValorExcesso, Qt::Key_Tab);
                 TPainelPagamento *painel = d->PnlPagamento;
                 painel->EdtValorPagamento->setFocus();
                 // The whole charge in cash: nothing left to pay, the charge is confirmed.
                 QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Return);
             });
             return AMapa.ActExcessoBagagem;
         },
         [](const TPassagem *) {}},
        {"informacao do passageiro", 5, 1065, 17,
         [](TFrmMapaServico &AMapa) {
             QuandoModal<TFrmInformarPassageiro>([](TFrmInformarPassageiro *d) {
                 TFraPassageiro *p = d->FraPassageiro;
                 Digitar(p->EdtDocumento, QStringLiteral("17171717"));
                 QTest::keyClick(p->EdtDocumento, Qt::Key_Tab);
                 RodarPendentes();
                 Digitar(p->EdtNome, QStringLiteral("PASSAGEIRO DEZESSETE"));
                 QTest::mouseClick(d->BtnOk, Qt::LeftButton);
             });
             return AMapa.ActInformarPassageiro;
         },
         [](const TPassagem *APassagem) {
             ASSERT_NE(APassagem->Passageiro(), nullptr);
             ASSERT_NE(APassagem->Passageiro()->Pessoa(), nullptr);
             EXPECT_EQ(APassagem->Passageiro()->Pessoa()->Nome(), QStringLiteral("PASSAGEIRO DEZESSETE"));
         }},
    };
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Caso);
        abrir(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), hoje().addDays(c.Dias), c.Servico);
        clicarPoltrona(c.Poltrona);
        const TPassagem *antes = form().Passagem();
        ASSERT_NE(antes, nullptr);
        const QUuid id = antes->Id();
        server().clearRequests();
        clicar(c.Agente(form()));
        int escrita = -1, recarga = -1;
        const QList<standin::RecordedRequest> feitos = server().requests();
        for (int i = 0; i < feitos.size(); ++i) {
            if (feitos[i].method == "POST" && escrita < 0 && feitos[i].path.startsWith(QLatin1String("/tarsel/PassagemRest/")))
                escrita = i;
            if (feitos[i].path.endsWith(QLatin1String("PassagemRest/trajeto"), Qt::CaseInsensitive))
                recarga = i;
        }
        ASSERT_GE(escrita, 0) << "nothing written";
        EXPECT_GT(recarga, escrita) << "the map did not read its tickets again after the write";
        const TPassagem *depois = form().Passagem();
        ASSERT_NE(depois, nullptr);
        EXPECT_EQ(depois->Id(), id);
        EXPECT_NE(depois, antes) << "the current ticket is still the one read before";
        c.Verificar(depois);
    }
}

} // namespace
