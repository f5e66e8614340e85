// The service map's state on its own, without a window: the seat selection and the
// current ticket it chooses, the floor switch, a reload of the tickets that keeps or
// drops the current ticket, tickets leaving the list, the clearing of the service, and
// the rebooking saved and given back; each change told once.

#include "Passagem.Application.EstadoMapa.h"

#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "EntityGraph.h"
#include "EntityReader.h"
#include "Passagem.Domain.Model.Carro.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using tarsel::entity::EntityGraph;
using tarsel::entity::EntityReader;
using TAposRecarga = TEstadoMapaServico::TAposRecarga;

// Seat 5 holds one reservation; seat 7 a reservation then a sold ticket of another
// stretch; seat 8 two reservations; seat 9 a ticket and its lap child.
const QByteArray PassagensJson = R"j({"value": [
  {"Id": "B0000000-0000-4000-8000-000000000051", "NumAssento": 5, "Situacao": "spReservada", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000071", "NumAssento": 7, "Situacao": "spReservada", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000072", "NumAssento": 7, "Situacao": "spVendida", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000081", "NumAssento": 8, "Situacao": "spReservada", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000082", "NumAssento": 8, "Situacao": "spReservada", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000091", "NumAssento": 9, "Situacao": "spVendida", "Tipo": "tpNormal"},
  {"Id": "B0000000-0000-4000-8000-000000000092", "NumAssento": 9, "Situacao": "spVendida", "Tipo": "tpCriancaColo"}
]})j";

const QByteArray ServicoJson = R"j({"$id": 1, "Id": "6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B", "Data": "2025-03-05",
  "Hora": "11:00:00", "ReservaAssentoUnidade": false})j";

class EstadoMapaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDomainModel(); }

    void SetUp() override
    {
        FServicoGrafo = EntityReader().readObject<TServico>(ServicoJson);
        FServico = std::make_unique<TServicoTrajeto>(FServicoGrafo.rootAs<TServico>(), nullptr, QStringLiteral("1"));
        FOutroServico = std::make_unique<TServicoTrajeto>();
        FLidas.push_back(EntityReader().readList(PassagensJson, TPassagem::staticMetaObject));
        FEstado.SetServico(FServico.get());
        FEstado.RecarregarPassagens(Lista(0), TAposRecarga::Descartar);
    }

    // The tickets of the given reading of the list (each reading new objects).
    QList<TPassagem *> Lista(size_t ALeitura) { return FLidas.at(ALeitura).rootsAs<TPassagem>(); }
    QList<TPassagem *> NovaLeitura()
    {
        FLidas.push_back(EntityReader().readList(PassagensJson, TPassagem::staticMetaObject));
        return Lista(FLidas.size() - 1);
    }
    static QString Id(const TPassagem *APassagem)
    {
        return APassagem ? APassagem->Id().toString(QUuid::WithoutBraces).right(3) : QStringLiteral("none");
    }
    static QStringList Ids(const QList<TPassagem *> &APassagens)
    {
        QStringList ids;
        for (const TPassagem *p : APassagens)
            ids << Id(p);
        return ids;
    }
    void Selecionar(int ANumero) { FEstado.SelecionarPoltrona(QPoint(ANumero, 1), ANumero, spReservada); }

    EntityGraph FServicoGrafo;
    std::unique_ptr<TServicoTrajeto> FServico;
    std::unique_ptr<TServicoTrajeto> FOutroServico;
    std::vector<EntityGraph> FLidas;
    TEstadoMapaServico FEstado;
};

// The seat's tickets in the list's order, and the current ticket the seat's rule gives.
TEST_F(EstadoMapaTest, ASelectedSeatGivesItsTicketsAndTheCurrentOne)
{
    struct TCaso {
        int Poltrona;
        QStringList Passagens;
        QString Atual;
    };
    const TCaso casos[] = {
        {5, {"051"}, "051"},                 // the only one
        {7, {"071", "072"}, "072"},          // of several, the first sold
        {8, {"081", "082"}, "082"},          // none sold: the last
        {9, {"091", "092"}, "091"},          // the parent is the first sold
        {30, {}, "none"},                    // a seat without tickets
    };
    EXPECT_FALSE(FEstado.TemPoltronaSelecionada());
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Poltrona);
        Selecionar(c.Poltrona);
        ASSERT_TRUE(FEstado.TemPoltronaSelecionada());
        EXPECT_EQ(FEstado.Poltrona().Numero, c.Poltrona);
        EXPECT_EQ(FEstado.CarregarPassagensPoltrona(), c.Passagens.size());
        EXPECT_EQ(Ids(FEstado.PassagensSelecionadas()), c.Passagens);
        EXPECT_EQ(Id(FEstado.Passagem()), c.Atual);
        EXPECT_EQ(FEstado.TemPassagemCriancaColo(), c.Poltrona == 9);
    }

    // A seat of several stretches that the caller refuses keeps the ticket it had.
    Selecionar(5);
    FEstado.CarregarPassagensPoltrona();
    Selecionar(7);
    EXPECT_EQ(FEstado.CarregarPassagensPoltrona(false), 2);
    EXPECT_EQ(Ids(FEstado.PassagensSelecionadas()), (QStringList{"071", "072"}));
    EXPECT_EQ(Id(FEstado.Passagem()), QStringLiteral("051"));

    // The pop-up's choice, then the clearing of the selection, which keeps the ticket.
    FEstado.SelecionarPassagem(FEstado.PassagensSelecionadas().first());
    EXPECT_EQ(Id(FEstado.Passagem()), QStringLiteral("071"));
    FEstado.SetSituacaoPoltrona(spOcupada);
    EXPECT_EQ(FEstado.Poltrona().Situacao, spOcupada);
    FEstado.LimparPoltronaSelecionada();
    EXPECT_FALSE(FEstado.TemPoltronaSelecionada());
    EXPECT_EQ(Id(FEstado.Passagem()), QStringLiteral("071"));
    FEstado.LimparPassagem();
    EXPECT_EQ(FEstado.Passagem(), nullptr);
    EXPECT_TRUE(FEstado.PassagensSelecionadas().isEmpty());
}

TEST_F(EstadoMapaTest, FloorSwitchStaysInsideTheCoach)
{
    std::vector<std::unique_ptr<TPiso>> pisos;
    QList<TPiso *> lista;
    for (int i = 0; i < 3; ++i) {
        pisos.push_back(std::make_unique<TPiso>());
        lista << pisos.back().get();
    }
    FEstado.SetPisos(lista);
    EXPECT_EQ(FEstado.PisoAtual(), lista.at(0));
    EXPECT_EQ(FEstado.PisoAnterior(), nullptr);
    EXPECT_EQ(FEstado.ProximoPiso(), lista.at(1));
    EXPECT_FALSE(FEstado.MudarPiso(-1));
    EXPECT_EQ(FEstado.PisoAtual(), lista.at(0));
    EXPECT_TRUE(FEstado.MudarPiso(+1));
    EXPECT_EQ(FEstado.PisoAtual(), lista.at(1));
    EXPECT_EQ(FEstado.PisoAnterior(), lista.at(0));
    EXPECT_EQ(FEstado.ProximoPiso(), lista.at(2));
    EXPECT_TRUE(FEstado.MudarPiso(+1));
    EXPECT_FALSE(FEstado.MudarPiso(+1));
    EXPECT_EQ(FEstado.PisoAtual(), lista.at(2));
    EXPECT_EQ(FEstado.ProximoPiso(), nullptr);

    // A floor of another coach is refused; the list's own ones are taken.
    TPiso alheio;
    EXPECT_FALSE(FEstado.SetPisoAtual(&alheio));
    EXPECT_EQ(FEstado.PisoAtual(), lista.at(2));
    EXPECT_TRUE(FEstado.SetPisoAtual(lista.at(0)));
    EXPECT_EQ(FEstado.PisoAtual(), lista.at(0));

    // A coach without floors.
    FEstado.SetPisos({});
    EXPECT_EQ(FEstado.PisoAtual(), nullptr);
    EXPECT_FALSE(FEstado.MudarPiso(+1));
}

// A reload either takes the seat's tickets again from the new list (the current ticket
// then being the new list's object) or drops them.
TEST_F(EstadoMapaTest, ReloadKeepsOrDropsTheCurrentTicket)
{
    Selecionar(7);
    FEstado.CarregarPassagensPoltrona();
    ASSERT_EQ(FEstado.Passagem(), Lista(0).at(2));

    const QList<TPassagem *> segunda = NovaLeitura();
    FEstado.RecarregarPassagens(segunda, TAposRecarga::Manter);
    EXPECT_EQ(FEstado.Passagens(), segunda);
    EXPECT_EQ(FEstado.Passagem(), segunda.at(2));
    EXPECT_EQ(FEstado.PassagensSelecionadas(), (QList<TPassagem *>{segunda.at(1), segunda.at(2)}));
    EXPECT_EQ(FEstado.Regras().Passagens(), segunda);
    EXPECT_EQ(FEstado.Regras().ObterSituacaoPoltrona(7), spOcupada);

    const QList<TPassagem *> terceira = NovaLeitura();
    FEstado.RecarregarPassagens(terceira, TAposRecarga::Descartar);
    EXPECT_EQ(FEstado.Passagens(), terceira);
    EXPECT_EQ(FEstado.Passagem(), nullptr);
    EXPECT_TRUE(FEstado.PassagensSelecionadas().isEmpty());
    // The seat itself stays selected.
    EXPECT_TRUE(FEstado.TemPoltronaSelecionada());
    EXPECT_EQ(FEstado.Poltrona().Numero, 7);
}

TEST_F(EstadoMapaTest, TicketsJoinAndLeaveTheList)
{
    Selecionar(9);
    FEstado.CarregarPassagensPoltrona();
    TPassagem *pai = FEstado.Passagem();
    ASSERT_NE(pai, nullptr);
    FEstado.RetirarPassagem(pai);
    EXPECT_EQ(FEstado.Passagem(), nullptr);
    EXPECT_EQ(Ids(FEstado.PassagensSelecionadas()), QStringList{"092"});
    EXPECT_FALSE(FEstado.Passagens().contains(pai));
    EXPECT_FALSE(FEstado.Regras().Passagens().contains(pai));

    // Another ticket leaving keeps the current one; a searched one joins once.
    FEstado.SelecionarPassagem(FEstado.PassagensSelecionadas().first());
    FEstado.RetirarPassagem(Lista(0).at(0));
    EXPECT_EQ(Id(FEstado.Passagem()), QStringLiteral("092"));
    const int antes = int(FEstado.Passagens().size());
    FEstado.AdicionarPassagem(pai);
    FEstado.AdicionarPassagem(pai);
    EXPECT_EQ(FEstado.Passagens().size(), antes + 1);
    EXPECT_EQ(FEstado.Regras().BuscarPassagensPoltrona(9).size(), 2);

    // The seat's tickets in the order the search wants; the current ticket stays.
    FEstado.CarregarPassagensPoltrona();
    FEstado.OrdenarPassagensSelecionadas({pai, Lista(0).at(6)});
    EXPECT_EQ(Ids(FEstado.PassagensSelecionadas()), (QStringList{"091", "092"}));
}

TEST_F(EstadoMapaTest, ClearingTheServiceKeepsTheFilterAndTheRebooking)
{
    FEstado.SetData(QDate(2025, 3, 5));
    const QUuid origem = QUuid::createUuid();
    const QUuid destino = QUuid::createUuid();
    FEstado.SetIdCidadeOrigem(origem);
    FEstado.SetIdCidadeDestino(destino);
    TPiso piso;
    FEstado.SetPisos({&piso});
    Selecionar(5);
    FEstado.CarregarPassagensPoltrona();
    FEstado.IniciarRemarcacao();

    FEstado.LimparServico();
    EXPECT_EQ(FEstado.Servico(), nullptr);
    EXPECT_EQ(FEstado.Regras().Servico(), nullptr);
    EXPECT_TRUE(FEstado.Passagens().isEmpty());
    EXPECT_TRUE(FEstado.Pisos().isEmpty());
    EXPECT_EQ(FEstado.PisoAtual(), nullptr);
    EXPECT_FALSE(FEstado.TemPoltronaSelecionada());
    EXPECT_EQ(FEstado.Passagem(), nullptr);
    EXPECT_TRUE(FEstado.PassagensSelecionadas().isEmpty());
    EXPECT_EQ(FEstado.Filtro().Data, QDate(2025, 3, 5));
    EXPECT_EQ(FEstado.Filtro().IdCidadeOrigem, origem);
    EXPECT_EQ(FEstado.Filtro().IdCidadeDestino, destino);
    EXPECT_TRUE(FEstado.EmModoDeRemarcacao());
    EXPECT_EQ(Id(FEstado.PassagemRemarcacao()), QStringLiteral("051"));
}

// The rebooking saves the service, the filter and the ticket; other services, dates and
// seats in between change nothing of what it gives back.
TEST_F(EstadoMapaTest, RebookingSavesAndGivesBackWhatWasOpen)
{
    const QUuid origem = QUuid::createUuid();
    const QUuid destino = QUuid::createUuid();
    FEstado.SetData(QDate(2025, 3, 5));
    FEstado.SetIdCidadeOrigem(origem);
    FEstado.SetIdCidadeDestino(destino);
    Selecionar(5);
    FEstado.CarregarPassagensPoltrona();
    TPassagem *passagem = FEstado.Passagem();
    EXPECT_FALSE(FEstado.EmModoDeRemarcacao());
    EXPECT_EQ(FEstado.PassagemRemarcacao(), nullptr);

    FEstado.IniciarRemarcacao();
    EXPECT_TRUE(FEstado.EmModoDeRemarcacao());
    EXPECT_EQ(FEstado.PassagemRemarcacao(), passagem);

    FEstado.SetIdCidadeDestino(QUuid::createUuid());
    FEstado.SetData(QDate(2025, 3, 6));
    FEstado.LimparServico();
    FEstado.SetServico(FOutroServico.get());
    FEstado.RecarregarPassagens(NovaLeitura(), TAposRecarga::Descartar);
    Selecionar(8);
    FEstado.CarregarPassagensPoltrona();
    EXPECT_EQ(FEstado.PassagemRemarcacao(), passagem);

    const TEstadoMapaServico::TServicoAtual salvo = FEstado.FinalizarRemarcacao();
    EXPECT_FALSE(FEstado.EmModoDeRemarcacao());
    EXPECT_EQ(FEstado.PassagemRemarcacao(), nullptr);
    EXPECT_EQ(FEstado.ServicoSalvo().Servico, nullptr);
    EXPECT_EQ(salvo.Servico, FServico.get());
    EXPECT_EQ(salvo.Passagem, passagem);
    EXPECT_EQ(salvo.Filtro.Data, QDate(2025, 3, 5));
    EXPECT_EQ(salvo.Filtro.IdCidadeOrigem, origem);
    EXPECT_EQ(salvo.Filtro.IdCidadeDestino, destino);
    // Ending it is not restoring: the map stays on what is open until the caller says.
    EXPECT_EQ(FEstado.Servico(), FOutroServico.get());
    EXPECT_EQ(FEstado.Filtro().Data, QDate(2025, 3, 6));
}

// Every operation that changes the state tells it once.
TEST_F(EstadoMapaTest, EachChangeIsToldOnce)
{
    TPiso piso;
    const std::pair<const char *, std::function<void()>> operacoes[] = {
        {"SetData", [&] { FEstado.SetData(QDate(2025, 1, 1)); }},
        {"SetIdCidadeOrigem", [&] { FEstado.SetIdCidadeOrigem(QUuid::createUuid()); }},
        {"SetIdCidadeDestino", [&] { FEstado.SetIdCidadeDestino(QUuid::createUuid()); }},
        {"SetServico", [&] { FEstado.SetServico(FServico.get()); }},
        {"RecarregarPassagens", [&] { FEstado.RecarregarPassagens(Lista(0), TAposRecarga::Manter); }},
        {"SetPisos", [&] { FEstado.SetPisos({&piso}); }},
        {"SelecionarPoltrona", [&] { Selecionar(7); }},
        {"SetSituacaoPoltrona", [&] { FEstado.SetSituacaoPoltrona(spOcupada); }},
        {"CarregarPassagensPoltrona", [&] { FEstado.CarregarPassagensPoltrona(); }},
        {"SelecionarPassagem", [&] { FEstado.SelecionarPassagem(Lista(0).at(1)); }},
        {"RetirarPassagem", [&] { FEstado.RetirarPassagem(Lista(0).at(1)); }},
        {"AdicionarPassagem", [&] { FEstado.AdicionarPassagem(Lista(0).at(1)); }},
        {"IniciarRemarcacao", [&] { FEstado.IniciarRemarcacao(); }},
        {"FinalizarRemarcacao", [&] { FEstado.FinalizarRemarcacao(); }},
        {"LimparPassagem", [&] { FEstado.LimparPassagem(); }},
        {"LimparPoltronaSelecionada", [&] { FEstado.LimparPoltronaSelecionada(); }},
        {"LimparServico", [&] { FEstado.LimparServico(); }},
    };
    for (const auto &[nome, operacao] : operacoes) {
        SCOPED_TRACE(nome);
        QSignalSpy alterado(&FEstado, &TEstadoMapaServico::Alterado);
        operacao();
        EXPECT_EQ(alterado.count(), 1);
    }
}

} // namespace
