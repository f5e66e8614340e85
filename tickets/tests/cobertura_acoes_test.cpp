// Cancelling a reservation from the service map, driven by clicks: a reservation is
// cancelled after the question alone, with no reason asked and an empty one sent.

#include "acoes_fixture.h"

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

} // namespace
