// The seat rules on their own, without a window: each seat's state from its tickets and
// the seats held for units, free seats and counters over the floors, and the seat
// marks' limit by the server's clock.

#include "Passagem.Application.RegrasPoltronas.h"

#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "EntityGraph.h"
#include "EntityReader.h"
#include "Passagem.Application.Controller.MapaCarro.h"
#include "Passagem.Domain.Model.Carro.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

using tarsel::entity::EntityGraph;
using tarsel::entity::EntityReader;

// The agent's unit: the same value as the unit holding seat 2 in ServicoJson, so seat 2 counts as
// the agent's own hold and seat 1 as another unit's.
const QUuid UnidadeDoAgente = QUuid::fromString(QStringLiteral("92000000-0000-4000-8000-000000000001"));

// A service leaving at 11:00 that holds seat 1 for another unit and seat 2 for the
// agent's; the line's class comes in by name.
QByteArray ServicoJson(const char *ATipoServicoLinha, bool AReservaPorUnidade)
{
    // The JSON is built by joining pieces, so the line class is pasted in unescaped and must not
    // contain a quote; the boolean becomes the literal true or false of ReservaAssentoUnidade.
    return QByteArray(R"j({"$id": 1, "Id": "6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B", "Data": "2025-03-05",
      "Hora": "11:00:00", "ReservaAssentoUnidade": )j")
           + (AReservaPorUnidade ? "true" : "false") + R"j(,
      "Linha": {"$id": 2, "Id": "F0000000-0000-4000-8000-000000000001", "TipoServico": ")j" + ATipoServicoLinha
           + R"j("},
      "AssentosUnidades": [
        {"$id": 3, "Id": "91000000-0000-4000-8000-000000000001", "NumAssento": 1,
         "Unidade": {"$id": 4, "Id": "92000000-0000-4000-8000-000000000002"}},
        {"$id": 5, "Id": "91000000-0000-4000-8000-000000000002", "NumAssento": 2,
         "Unidade": {"$id": 6, "Id": "92000000-0000-4000-8000-000000000001"}}]})j";
}

// Tickets by seat, in the order the server lists them.
const QByteArray PassagensJson = R"j({"value": [
  {"Id": "B0000000-0000-4000-8000-000000000013", "NumAssento": 13, "Situacao": "spReservada", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000014", "NumAssento": 14, "Situacao": "spReservada", "Tipo": "tpIdoso"},
  {"Id": "B0000000-0000-4000-8000-000000000015", "NumAssento": 15, "Situacao": "spReservada", "Tipo": "tpIdJovem"},
  {"Id": "B0000000-0000-4000-8000-000000000161", "NumAssento": 16, "Situacao": "spReservada", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000162", "NumAssento": 16, "Situacao": "spReservadaIntegracao", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000017", "NumAssento": 17, "Situacao": "spVendida", "Tipo": "tpIdJovem"},
  {"Id": "B0000000-0000-4000-8000-000000000191", "NumAssento": 19, "Situacao": "spVendida", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000192", "NumAssento": 19, "Situacao": "spReservada", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000211", "NumAssento": 21, "Situacao": "spReservada", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000212", "NumAssento": 21, "Situacao": "spVendida", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000022", "NumAssento": 22, "Situacao": "spCancelada", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000231", "NumAssento": 23, "Situacao": "spReservadaIntegracao", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000232", "NumAssento": 23, "Situacao": "spReservada", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000003", "NumAssento": 3, "Situacao": "spCancelada", "Tipo": "tpNormal"}
]})j";

class RegrasPoltronasTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, before any test calls Carregar.
    static void SetUpTestSuite() { RegisterDomainModel(); }

    // Each call reads both graphs afresh and hands their roots to FRegras, so a test can reload
    // with another line class or flag in the middle of a loop. The graphs are kept in members so
    // the objects FRegras points at stay alive.
    void Carregar(const char *ATipoServicoLinha = "Conv. c/ Sanitário", bool AReservaPorUnidade = true)
    {
        FServico = EntityReader().readObject<TServico>(ServicoJson(ATipoServicoLinha, AReservaPorUnidade));
        FPassagens = EntityReader().readList(PassagensJson, TPassagem::staticMetaObject);
        FRegras.SetServico(FServico.rootAs<TServico>());
        FRegras.SetPassagens(FPassagens.rootsAs<TPassagem>());
        // The unit set here decides which held seat is blocked: seat 1, held for another unit,
        // becomes spBloqueada only while the service's flag is on.
        FRegras.SetIdUnidade(UnidadeDoAgente);
    }

    // One floor with seats 1 to 24 and a corridor and a toilet that count for nothing.
    TPiso *Piso()
    {
        // Seats are added from 24 down to 1, so BuscarPoltronasLivres must sort its result to
        // match the sorted list it is compared with. The corridor and toilet carry number 0.
        auto piso = std::make_unique<TPiso>();
        auto adicionar = [&](const char *AElemento, int ANumero) {
            auto *p = new TPosicaoMapa;
            p->SetElemento(QString::fromLatin1(AElemento));
            p->SetNumeroPoltrona(ANumero);
            piso->PosicoesMapa()->Add(p);
        };
        for (int n = 24; n >= 1; --n)
            adicionar("POLTRONA", n);
        adicionar("CORREDOR", 0);
        adicionar("BANHEIRO", 0);
        FPisos.push_back(std::move(piso));
        return FPisos.back().get();
    }

    EntityGraph FServico;
    EntityGraph FPassagens;
    TRegrasPoltronas FRegras;
    TMapaCarroController FController;
    // Owns every floor built by Piso, so the raw pointers in a test's floor list stay valid until
    // the fixture ends.
    std::vector<std::unique_ptr<TPiso>> FPisos;
};

// One expected state for each value of the service's ReservaAssentoUnidade flag; only seat 1
// differs between the two.
struct TCasoPoltrona {
    const char *Caso;
    int Poltrona;
    TSituacaoPoltrona ComReservaPorUnidade;
    TSituacaoPoltrona SemReservaPorUnidade;
};

const TCasoPoltrona CasosPoltrona[] = {
    {"reservada", 13, spReservada, spReservada},
    {"reservada para idoso fica livre", 14, spLivre, spLivre},
    {"reservada para id. jovem fica livre", 15, spLivre, spLivre},
    {"reservada e depois integracao: a ultima decide", 16, spBloqueada, spBloqueada},
    {"vendida para id. jovem", 17, spOcupada, spOcupada},
    {"vendida e depois reservada: a venda decide", 19, spOcupada, spOcupada},
    {"reservada e depois vendida: a venda decide", 21, spOcupada, spOcupada},
    {"cancelada", 22, spLivre, spLivre},
    {"integracao e depois reservada: a ultima decide", 23, spReservada, spReservada},
    {"sem passagem", 24, spLivre, spLivre},
    {"guardada para outra unidade", 1, spBloqueada, spLivre},
    {"guardada para a unidade do agente", 2, spLivre, spLivre},
    {"cancelada numa poltrona livre", 3, spLivre, spLivre},
};

TEST_F(RegrasPoltronasTest, EachSeatsStateFromItsTicketsAndHeldSeats)
{
    // Carregar runs inside the loop, so the flag comes from a fresh service on each pass.
    for (const bool reservaPorUnidade : {true, false}) {
        Carregar("Conv. c/ Sanitário", reservaPorUnidade);
        for (const TCasoPoltrona &c : CasosPoltrona) {
            SCOPED_TRACE(std::string(c.Caso) + (reservaPorUnidade ? " (com reserva por unidade)" : ""));
            EXPECT_EQ(FRegras.ObterSituacaoPoltrona(c.Poltrona),
                      reservaPorUnidade ? c.ComReservaPorUnidade : c.SemReservaPorUnidade);
        }
        // With true as second argument, seat 2 counts as held exactly when the flag is on; with
        // false, or for seat 24 which nothing holds, it is never held.
        EXPECT_EQ(FRegras.PoltronaReservadaUnidade(2, true), reservaPorUnidade);
        EXPECT_FALSE(FRegras.PoltronaReservadaUnidade(2, false));
        EXPECT_FALSE(FRegras.PoltronaReservadaUnidade(24, true));
    }
}

TEST_F(RegrasPoltronasTest, AnotherAgentsUnitSeesTheHeldSeatsTheOtherWayRound)
{
    Carregar();
    // Switching to seat 1's unit swaps the roles: seat 1 becomes the agent's own hold and seat 2
    // another unit's.
    FRegras.SetIdUnidade(QUuid::fromString(QStringLiteral("92000000-0000-4000-8000-000000000002")));
    EXPECT_EQ(FRegras.ObterSituacaoPoltrona(1), spLivre);
    EXPECT_EQ(FRegras.ObterSituacaoPoltrona(2), spBloqueada);
}

TEST_F(RegrasPoltronasTest, FreeSeatsAndCountersOverEveryFloor)
{
    Carregar();
    // Two identical floors, so every seat number appears twice; that is why each free seat is
    // pushed twice and the list is sorted.
    const QList<TPiso *> pisos{Piso(), Piso()};
    QList<int> livres;
    for (int n = 1; n <= 24; ++n) {
        if (FRegras.ObterSituacaoPoltrona(n) == spLivre)
            livres << n << n;
    }
    std::sort(livres.begin(), livres.end());
    // Per floor, 17 seats are free by state: 2 to 12, 14, 15, 18, 20, 22 and 24. That makes 34
    // entries in all.
    EXPECT_EQ(FRegras.BuscarPoltronasLivres(pisos, FController), livres);
    EXPECT_TRUE(livres.contains(14) && livres.contains(22) && !livres.contains(1) && !livres.contains(13));

    // Every ticket but a cancelled one takes its seat for the counters, elderly ones too.
    const TRegrasPoltronas::TTotais totais = FRegras.ContarPoltronas(pisos, FController);
    // Seats 13 to 17, 19, 21 and 23 have live tickets; 3 and 22 only cancelled ones.
    int ocupadas = 0;
    // The counters follow tickets, not states. Seat 1 is blocked but has no ticket, so it counts
    // as free. Seats 14 and 15 are free by state but their tickets count them as taken.
    for (int n = 1; n <= 24; ++n)
        ocupadas += FRegras.TemPassagem(n) ? 1 : 0;
    EXPECT_EQ(ocupadas, 8);
    EXPECT_FALSE(FRegras.TemPassagem(3) || FRegras.TemPassagem(22));
    // 16 taken plus 32 free covers the 48 seats; the corridor and toilet, numbered 0, count in
    // neither total.
    EXPECT_EQ(totais.Ocupadas, 2 * ocupadas);
    EXPECT_EQ(totais.Livres, 2 * (24 - ocupadas));
    EXPECT_EQ(FRegras.BuscarPassagensPoltrona(19).size(), 2);
    // Seat 19's tickets keep the server's order, in which the sold one comes first.
    EXPECT_EQ(FRegras.BuscarPassagensPoltrona(19).at(0)->Situacao(), TSituacaoPassagem::spVendida);
}

struct TCasoMarcas {
    const char *Caso;
    const char *TipoServicoLinha;
    QDateTime Agora;
    bool Validas;
};

TEST_F(RegrasPoltronasTest, SeatMarksStandOnAConventionalLineUntilTheLimit)
{
    // Leaving 05/03/2025 at 11:00: the marks go at 08:00:00.999.
    const QDateTime limite(QDate(2025, 3, 5), QTime(8, 0, 0, 999));
    // Departure at 11:00 gives a limit of 08:00:00.999, three hours earlier with the last 999 ms
    // kept.
    ASSERT_EQ(TRegrasPoltronas::LimiteReservaPoltrona(QDate(2025, 3, 5), QTime(11, 0)), limite);
    // Only the two conventional line classes keep marks, and only strictly before the limit: the
    // case at the limit itself is invalid. Executive and sleeper lines never keep them, even a day
    // early.
    const TCasoMarcas casos[] = {
        {"um dia antes", "Conv. c/ Sanitário", limite.addDays(-1), true},
        {"um milissegundo antes", "Conv. c/ Sanitário", limite.addMSecs(-1), true},
        {"no limite", "Conv. c/ Sanitário", limite, false},
        {"depois", "Conv. c/ Sanitário", limite.addSecs(60), false},
        {"sem sanitario, antes", "Conv. s/ Sanitário", limite.addMSecs(-1), true},
        {"executivo, antes", "Executivo", limite.addDays(-1), false},
        {"leito, antes", "Leito c/ ar", limite.addDays(-1), false},
    };
    for (const TCasoMarcas &c : casos) {
        SCOPED_TRACE(c.Caso);
        Carregar(c.TipoServicoLinha);
        EXPECT_EQ(FRegras.MarcasValidas(c.Agora), c.Validas);
    }
    // Rules with no service set: marks are never valid and any seat reads as free.
    TRegrasPoltronas semServico;
    EXPECT_FALSE(semServico.MarcasValidas(limite.addDays(-1)));
    EXPECT_EQ(semServico.ObterSituacaoPoltrona(1), spLivre);
}

} // namespace
