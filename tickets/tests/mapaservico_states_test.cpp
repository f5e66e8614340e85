// Seat statuses of the service map from the service's tickets, the counters, the free
// seats, and the seat marks' 180-minute rule by the server clock.

#include "mapaservico_fixture.h"

#include <ostream>

#include <QDateTime>

namespace {

using namespace mapaservico;

// Names are matched exactly by cidade(), against city names that the form holds without accents.
const QString SaoPaulo = QStringLiteral("SAO PAULO");
const QString BeloHorizonte = QStringLiteral("BELO HORIZONTE");
const QString Curitiba = QStringLiteral("CURITIBA");

class MapaServicoSituacaoTest : public MapaServicoFixture {};

// Service 1065 (held seats switched on: seat 1 for 00002, seat 2 for the agent's
// 00001) and 1075 (held seats switched off, seat 1 listed for 00002), both on the
// stretch São Paulo - Belo Horizonte. Tickets of the stand-in's data.
struct TCasoPoltrona {
    const char *Caso;
    int Servico;
    int Poltrona;
    TSituacaoPoltrona Situacao;
    // Whether the seat counts toward the occupied label. The test sums these per service, and the
    // free label must read 44 minus that sum.
    bool ContaOcupada;
};

// One row per seat case; the test filters the rows by service, so both services share this table.
const TCasoPoltrona Casos[] = {
    {"reservada", 1065, 13, spReservada, true},
    {"reservada para idoso fica livre", 1065, 14, spLivre, true},
    {"reservada para id. jovem fica livre", 1065, 15, spLivre, true},
    {"reservada e depois integracao em outro trecho", 1065, 16, spBloqueada, true},
    {"vendida para id. jovem", 1065, 17, spOcupada, true},
    {"reservada por integracao", 1065, 18, spBloqueada, true},
    {"vendida e depois reservada em outro trecho", 1065, 19, spOcupada, true},
    {"reservada e depois vendida em outro trecho", 1065, 21, spOcupada, true},
    {"cancelada", 1065, 22, spLivre, false},
    {"integracao e depois reservada: a ultima decide", 1065, 23, spReservada, true},
    {"sem passagem", 1065, 30, spLivre, false},
    {"de outra unidade", 1065, 1, spBloqueada, false},
    {"da propria unidade", 1065, 2, spLivre, false},
    {"de outra unidade sem reserva por unidade", 1075, 1, spLivre, false},
};

TEST_F(MapaServicoSituacaoTest, SeatStatusesAndCounters)
{
    const QDate dia = hoje().addDays(5);
    for (const int servico : {1065, 1075}) {
        abrir(SaoPaulo, BeloHorizonte, dia, servico);
        TFrmMapaServico &f = form();
        int ocupadas = 0;
        for (const TCasoPoltrona &c : Casos) {
            if (c.Servico != servico)
                continue;
            SCOPED_TRACE(c.Caso);
            // BuscarPoltrona returns the cell on the drawn floor, or (-1,-1) when the seat is
            // absent. The status is then checked three ways: on the frame's cell, through the
            // form's lookup by number, and by membership in the free list, which must hold exactly
            // when the status is spLivre.
            const QPoint p = f.BuscarPoltrona(c.Poltrona);
            ASSERT_NE(p, QPoint(-1, -1));
            EXPECT_EQ(f.FraMapaCarro->GetSituacaoPoltrona(p.x(), p.y()), c.Situacao);
            EXPECT_EQ(f.ObterSituacaoPoltrona(c.Poltrona), c.Situacao);
            EXPECT_EQ(f.BuscarPoltronasLivres().contains(c.Poltrona), c.Situacao == spLivre);
            if (c.ContaOcupada)
                ++ocupadas;
        }
        SCOPED_TRACE(servico);
        EXPECT_TRUE(f.LblPoltronasLivres->isVisible());
        EXPECT_TRUE(f.LblPoltronasOcupadas->isVisible());
        // Worked out for 1065: nine rows count as occupied, so the labels read 9 and 35. For 1075
        // no row counts, so they read 0 and 44.
        EXPECT_EQ(f.LblQtOcupados->text(), QString::number(ocupadas));
        EXPECT_EQ(f.LblQtLivres->text(), QString::number(44 - ocupadas));
    }
}

TEST_F(MapaServicoSituacaoTest, DragAndDropFollowTheStatus)
{
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    TFraMapaCarro *m = form().FraMapaCarro;
    struct TCaso {
        int Poltrona;
        bool Arrasta;
        bool Recebe;
    };
    // Per these cases, reserved and sold seats can be dragged but take no drop. Free seats and the
    // seat blocked for another unit take a drop but cannot be dragged.
    for (const TCaso c : {TCaso{13, true, false}, TCaso{19, true, false}, TCaso{30, false, true}, TCaso{1, false, true}}) {
        SCOPED_TRACE(c.Poltrona);
        const QPoint p = form().BuscarPoltrona(c.Poltrona);
        const TFraMapaCarro::TPosicaoMapa *celula = m->Posicao(p.x(), p.y());
        ASSERT_NE(celula, nullptr);
        EXPECT_EQ(celula->CanDrag(), c.Arrasta);
        EXPECT_EQ(celula->CanDrop(), c.Recebe);
    }
}

TEST_F(MapaServicoSituacaoTest, FreeSeatsAreSortedOverAllFloors)
{
    abrir(Curitiba, QStringLiteral("CUIABA"), hoje().addDays(5), 3015);
    const QList<int> livres = form().BuscarPoltronasLivres();
    QList<int> esperadas;
    // Expected list: seats 1 to 60 minus seven seats with live tickets, in ascending order, taken
    // from both floors although only one floor is drawn.
    for (int n = 1; n <= 60; ++n) {
        if (n != 1 && n != 2 && n != 13 && n != 14 && n != 15 && n != 16 && n != 31)
            esperadas.append(n);
    }
    // Seat 20's only ticket is cancelled: free.
    EXPECT_EQ(livres, esperadas);
}

// --- The 180-minute rule -------------------------------------------------------------

// Marks of the coach 1020: seats 1 and 2 elderly, 3 and 4 young ID, 5 special needs.
QList<TReservaPoltrona> marcas(TFrmMapaServico &f)
{
    // Reads the reservation mark of seats 1 to 5 on the drawn floor, in seat order, so the list
    // compares directly with ComMarcas or SemMarcas.
    QList<TReservaPoltrona> r;
    for (int n = 1; n <= 5; ++n) {
        const QPoint p = f.BuscarPoltrona(n);
        r.append(f.FraMapaCarro->GetReservaPoltrona(p.x(), p.y()));
    }
    return r;
}

const QList<TReservaPoltrona> ComMarcas{rpIdoso, rpIdoso, rpIdJovem, rpIdJovem, rpPne};
const QList<TReservaPoltrona> SemMarcas{rpNenhum, rpNenhum, rpNenhum, rpNenhum, rpNenhum};

struct TCasoRelogio {
    const char *Caso;
    qint64 MsAntesDoLimite; // how long before the limit the server clock stands
    // Whether seats 1 to 5 must show their marks at that clock.
    bool Marcas;
};

// gtest uses this to print the parameter by its case text instead of raw bytes.
void PrintTo(const TCasoRelogio &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.Caso;
}

class MapaServicoRelogioTest : public MapaServicoFixture, public ::testing::WithParamInterface<TCasoRelogio> {};

TEST_P(MapaServicoRelogioTest, MarksOfAConventionalLineUntilTheLimit)
{
    // Service 1065 leaves at 11:00: the limit is 08:00:00.999 of its day.
    const QDate dia = hoje().addDays(5);
    // 11:00 less 180 minutes gives 08:00; the limit carries the .999 millisecond on top.
    const QDateTime limite(dia, QTime(8, 0, 0, 999));
    ASSERT_EQ(TFrmMapaServico::LimiteReservaPoltrona(dia, QTime(11, 0)), limite);
    // Clock = limit minus the offset. 86400000 ms puts it a day earlier, 1 ms puts it at
    // 08:00:00.998, 0 puts it exactly on the limit, and -60000 puts it a minute past. The marks
    // show only while the clock is strictly before the limit.
    server().setClock(limite.addMSecs(-GetParam().MsAntesDoLimite));
    abrir(SaoPaulo, BeloHorizonte, dia, 1065);
    EXPECT_EQ(marcas(form()), GetParam().Marcas ? ComMarcas : SemMarcas);
}

// The lambda names each instance after its Caso text, so the runs appear as
// Limite/MapaServicoRelogioTest.UmDiaAntes and so on.
INSTANTIATE_TEST_SUITE_P(Limite, MapaServicoRelogioTest,
                         ::testing::Values(TCasoRelogio{"UmDiaAntes", 86400000, true},
                                           TCasoRelogio{"UmMilissegundoAntes", 1, true},
                                           TCasoRelogio{"NoLimite", 0, false},
                                           TCasoRelogio{"Depois", -60000, false}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Caso); });

TEST_F(MapaServicoSituacaoTest, TheLimitIsTheServicesDepartureNotTheStretchsBoarding)
{
    // 1065 leaves São Paulo at 11:00 and boards at Campinas at 12:30: on the stretch from
    // Campinas the limit is still 08:00:00.999, not 09:30.
    const QDate dia = hoje().addDays(5);
    struct TCaso {
        QTime Relogio;
        bool Marcas;
    };
    // 07:59 lies before the 08:00:00.999 limit. 08:30 is past it, yet still before the 09:30 a
    // limit counted from the 12:30 Campinas boarding would give.
    for (const TCaso c : {TCaso{QTime(7, 59), true}, TCaso{QTime(8, 30), false}}) {
        SCOPED_TRACE(c.Relogio.toString().toStdString());
        server().setClock(QDateTime(dia, c.Relogio));
        abrir(QStringLiteral("CAMPINAS"), BeloHorizonte, dia, 1065);
        // DtSaida is the boarding time at the stretch's origin, which shows the marks do not
        // follow it.
        ASSERT_EQ(form().Servico()->DtSaida(), QDateTime(dia, QTime(12, 30)));
        EXPECT_EQ(marcas(form()), c.Marcas ? ComMarcas : SemMarcas);
    }
}

TEST_F(MapaServicoSituacaoTest, TheClockIsReadAtEveryDrawing)
{
    const QDate dia = hoje().addDays(5);
    const QDateTime limite(dia, QTime(8, 0, 0, 999));
    server().setClock(limite.addMSecs(-1));
    abrir(SaoPaulo, BeloHorizonte, dia, 1065);
    ASSERT_EQ(marcas(form()), ComMarcas);

    // With the clock moved to exactly the limit, a redraw drops the marks. The single datahora
    // request shows that DesenharPiso fetches the server time on each draw instead of reusing the
    // earlier value.
    server().setClock(limite);
    server().clearRequests();
    form().DesenharPiso();
    EXPECT_EQ(marcas(form()), SemMarcas);
    EXPECT_EQ(requestsSinceClear().count(QStringLiteral("GET /tarsel/UtilRest/datahora")), 1);
}

TEST_F(MapaServicoSituacaoTest, OtherServiceClassesNeverShowTheMarks)
{
    // Service 2055 (executive line) runs the same coach with its marks.
    const QDate dia = hoje().addDays(5);
    // Three days ahead at 09:00 is far before the limit, so any missing marks on 2055 come from
    // its service class, not from the clock.
    server().setClock(QDateTime(dia.addDays(-3), QTime(9, 0)));
    abrir(SaoPaulo, Curitiba, dia, 2055);
    EXPECT_EQ(marcas(form()), SemMarcas);
    // The same clock on the conventional line keeps them.
    abrir(SaoPaulo, BeloHorizonte, dia, 1065);
    EXPECT_EQ(marcas(form()), ComMarcas);
}

} // namespace
