// Cancelling a reservation from the service map, driven by clicks: a reservation is
// cancelled after the question alone, with no reason asked and an empty one sent.

#include "acoes_fixture.h"

#include "FixedListCombo.h"
#include "Modules.Kova.LocalizarPassagem.h"
#include "Shared.Views.Texto.h"

#include <QApplication>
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

} // namespace
