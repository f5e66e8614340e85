// The service map's action guards: which actions a seat status, a service and a
// current ticket open, over every action, as one table of cases.

#include "Passagem.Application.AcoesMapa.h"

#include "Domain.Model.Passagem.h"
#include "Domain.Model.TipoPassagem.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// The ticket of a case; no ticket when Situacao is empty.
struct TBilhete {
    // Engaged means the test builds a TPassagem with these fields and hands it to the state; empty
    // leaves estado.Passagem null, and the other fields of the ticket then reach nothing.
    std::optional<TSituacaoPassagem> Situacao;
    TTipoPassagem Tipo = TTipoPassagem::tpNormal;
    // When set, one TOperacaoPassagem of this type goes into the ticket's Operacoes list; empty
    // leaves it out, as the "sold without OperacaoSelecionada" case needs.
    std::optional<TTipoOperacaoPassagem> Operacao;
    bool Emitida = false;
    bool Embarcada = false;
    bool ExcessoCobrado = false;
    bool PassageiroInformado = false;
    // True gives the ticket a fresh QUuid through SetId; false skips SetId. The "unsaved ticket"
    // case expects that ticket to open only the free seat's actions.
    bool Salva = true;
};

// One row of the table: the map fields feed TEstadoAcoesMapa one to one, the ticket fields build
// the current ticket, and Habilitadas holds the expected result.
struct TCaso {
    const char *Nome = nullptr;
    // The defaults are an open, unblocked service with a free seat selected and no ticket, so each
    // case states only what differs from that.
    bool Aberto = true;
    bool Bloqueado = false;
    bool Poltrona = true;
    TSituacaoPoltrona Situacao = spLivre;
    bool ReservadaUnidade = false;
    bool CriancaColoNaPoltrona = false;
    TBilhete Bilhete{};
    // Sets both EmModoDeRemarcacao and TemPassagemRemarcacao, so no case has one without the
    // other.
    bool Remarcando = false;
    // The enabled actions, by their names after "Act"; ConfirmarRemarcacao for the
    // rebooking button; "InformarPassageiro?" when it keeps its last state.
    std::vector<const char *> Habilitadas{};
};

// Found by argument-dependent lookup, so gtest prints a case by its name in failure messages
// instead of as raw bytes.
void PrintTo(const TCaso &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.Nome;
}

// Starts from a default TAcoesMapa and sets each listed action to true; every member not listed
// keeps its default. InformarPassageiro is first forced to false, so a case that omits it expects
// false, while "InformarPassageiro?" resets the optional to empty. An unknown name fails the test
// but lets the loop go on.
TAcoesMapa Esperado(const TCaso &ACaso)
{
    TAcoesMapa a;
    a.InformarPassageiro = false;
    for (const char *nomeC : ACaso.Habilitadas) {
        const std::string nome = nomeC;
        if (nome == "Vender") a.Vender = true;
        else if (nome == "Cancelar") a.Cancelar = true;
        else if (nome == "Reservar") a.Reservar = true;
        else if (nome == "Confirmar") a.Confirmar = true;
        else if (nome == "CriancaColo") a.CriancaColo = true;
        else if (nome == "Mapa") a.Mapa = true;
        else if (nome == "Devolver") a.Devolver = true;
        else if (nome == "Remarcar") a.Remarcar = true;
        else if (nome == "AlterarPoltrona") a.AlterarPoltrona = true;
        else if (nome == "InformarPassageiro") a.InformarPassageiro = true;
        else if (nome == "InformarPassageiro?") a.InformarPassageiro.reset();
        else if (nome == "TransferirUnidade") a.TransferirUnidade = true;
        else if (nome == "EmitirPassagem") a.EmitirPassagem = true;
        else if (nome == "BilheteEmbarque") a.BilheteEmbarque = true;
        else if (nome == "EmitirOfp") a.EmitirOfp = true;
        else if (nome == "ExcessoBagagem") a.ExcessoBagagem = true;
        else if (nome == "MaisInformacoes") a.MaisInformacoes = true;
        else if (nome == "ConfirmarRemarcacao") a.ConfirmarRemarcacao = true;
        else ADD_FAILURE() << "unknown action " << nome;
    }
    return a;
}

// Lists the enabled actions in one fixed order, separated by spaces, so the first EXPECT_EQ shows
// a readable difference. For example, Vender and Mapa true and InformarPassageiro false give
// "Vender Mapa".
std::string Habilitadas(const TAcoesMapa &A)
{
    std::string out;
    // A space goes before each name except the first, so the string never starts or ends with a
    // space.
    auto add = [&](bool AValor, const char *ANome) {
        if (AValor)
            out += std::string(out.empty() ? "" : " ") + ANome;
    };
    add(A.Vender, "Vender");
    add(A.Cancelar, "Cancelar");
    add(A.Reservar, "Reservar");
    add(A.Confirmar, "Confirmar");
    add(A.CriancaColo, "CriancaColo");
    add(A.Mapa, "Mapa");
    add(A.Devolver, "Devolver");
    add(A.Remarcar, "Remarcar");
    add(A.AlterarPoltrona, "AlterarPoltrona");
    // InformarPassageiro yields its own name when true, "InformarPassageiro?" when empty, and
    // nothing when false, so all three states read apart.
    add(A.InformarPassageiro.value_or(false), "InformarPassageiro");
    add(!A.InformarPassageiro.has_value(), "InformarPassageiro?");
    add(A.TransferirUnidade, "TransferirUnidade");
    add(A.EmitirPassagem, "EmitirPassagem");
    add(A.BilheteEmbarque, "BilheteEmbarque");
    add(A.EmitirOfp, "EmitirOfp");
    add(A.ExcessoBagagem, "ExcessoBagagem");
    add(A.MaisInformacoes, "MaisInformacoes");
    add(A.ConfirmarRemarcacao, "ConfirmarRemarcacao");
    return out;
}

using S = TSituacaoPassagem;
using O = TTipoOperacaoPassagem;
using T = TTipoPassagem;

// The two base tickets, a sale and a reservation. The cases derive the rest from them through Com.
const TBilhete Vendida{S::spVendida, T::tpNormal, O::topVenda};
const TBilhete Reservada{S::spReservada, T::tpNormal, O::topReserva};

// Takes the ticket by value, so the change lands on a copy and the base constants stay as they
// are. A captureless lambda converts to the function pointer.
TBilhete Com(TBilhete ABilhete, void (*AMudar)(TBilhete &))
{
    AMudar(ABilhete);
    return ABilhete;
}

// Each row is one instantiation of EnabledActions. The order of names in Habilitadas does not
// matter, because Esperado only sets flags.
const TCaso Casos[] = {
    {.Nome = "no service", .Aberto = false, .Poltrona = false, .Habilitadas = {"InformarPassageiro?"}},
    {.Nome = "service open, no seat", .Poltrona = false, .Habilitadas = {"Mapa", "InformarPassageiro?"}},
    {.Nome = "free seat", .Habilitadas = {"Vender", "Reservar", "Mapa"}},
    {.Nome = "free seat of a blocked service is reserved, not sold", .Bloqueado = true,
     .Habilitadas = {"Reservar", "Mapa"}},
    {.Nome = "free seat held for a unit", .ReservadaUnidade = true,
     .Habilitadas = {"Vender", "Reservar", "Mapa", "TransferirUnidade"}},
    {.Nome = "blocked seat", .Situacao = spBloqueada, .ReservadaUnidade = true, .Habilitadas = {"Mapa"}},
    {.Nome = "reserved seat without a current ticket", .Situacao = spReservada,
     .Habilitadas = {"Cancelar", "Confirmar", "Mapa", "AlterarPoltrona"}},
    {.Nome = "reserved ticket",
     .Situacao = spReservada,
     .Bilhete = Reservada,
     .Habilitadas = {"Cancelar", "Confirmar", "Mapa", "AlterarPoltrona", "MaisInformacoes"}},
    {.Nome = "reserved ticket of a blocked service cannot be confirmed",
     .Bloqueado = true,
     .Situacao = spReservada,
     .Bilhete = Reservada,
     .Habilitadas = {"Cancelar", "Mapa", "AlterarPoltrona", "MaisInformacoes"}},
    {.Nome = "occupied seat without a current ticket", .Situacao = spOcupada,
     .Habilitadas = {"Cancelar", "Mapa", "Devolver", "Remarcar", "AlterarPoltrona"}},
    {.Nome = "sold, not issued",
     .Situacao = spOcupada,
     .Bilhete = Vendida,
     .Habilitadas = {"Cancelar", "CriancaColo", "Mapa", "Devolver", "Remarcar", "AlterarPoltrona",
                     "InformarPassageiro", "EmitirPassagem", "EmitirOfp", "ExcessoBagagem", "MaisInformacoes"}},
    {.Nome = "sold and issued",
     .Situacao = spOcupada,
     .Bilhete = Com(Vendida, [](TBilhete &b) { b.Emitida = true; }),
     .Habilitadas = {"Cancelar", "CriancaColo", "Mapa", "Devolver", "Remarcar", "AlterarPoltrona",
                     "InformarPassageiro", "BilheteEmbarque", "ExcessoBagagem", "MaisInformacoes"}},
    {.Nome = "confirmed reservation, issued",
     .Situacao = spOcupada,
     .Bilhete = Com(Vendida,
                    [](TBilhete &b) {
                        // Compared with "sold and issued", this case adds the confirmation
                        // operation and an informed passenger, and its expected list drops
                        // InformarPassageiro.
                        b.Operacao = O::topConfirmacaoReserva;
                        b.Emitida = true;
                        b.PassageiroInformado = true;
                    }),
     .Habilitadas = {"Cancelar", "CriancaColo", "Mapa", "Devolver", "Remarcar", "AlterarPoltrona",
                     "BilheteEmbarque", "ExcessoBagagem", "MaisInformacoes"}},
    {.Nome = "rebooked, not issued",
     .Situacao = spOcupada,
     .Bilhete = Com(Vendida, [](TBilhete &b) { b.Operacao = O::topRemarcacao; }),
     .Habilitadas = {"Cancelar", "CriancaColo", "Mapa", "Devolver", "Remarcar", "AlterarPoltrona",
                     "InformarPassageiro", "EmitirPassagem", "EmitirOfp", "ExcessoBagagem", "MaisInformacoes"}},
    {.Nome = "sold without OperacaoSelecionada",
     .Situacao = spOcupada,
     .Bilhete = Com(Vendida, [](TBilhete &b) { b.Operacao.reset(); }),
     .Habilitadas = {"Cancelar", "CriancaColo", "Mapa", "Devolver", "Remarcar", "AlterarPoltrona",
                     "InformarPassageiro", "EmitirPassagem", "ExcessoBagagem", "MaisInformacoes"}},
    {.Nome = "boarded: no cancel, refund or rebooking",
     .Situacao = spOcupada,
     .Bilhete = Com(Vendida,
                    [](TBilhete &b) {
                        // Boarded and issued: BilheteEmbarque stays, while Cancelar, Devolver and
                        // Remarcar are absent from the expected list.
                        b.Embarcada = true;
                        b.Emitida = true;
                    }),
     .Habilitadas = {"CriancaColo", "Mapa", "AlterarPoltrona", "InformarPassageiro", "BilheteEmbarque",
                     "ExcessoBagagem", "MaisInformacoes"}},
    {.Nome = "excess baggage already charged, passenger informed",
     .Situacao = spOcupada,
     .Bilhete = Com(Vendida,
                    [](TBilhete &b) {
                        // Both flags together: the expected list loses ExcessoBagagem and
                        // InformarPassageiro, and the issue actions stay.
                        b.ExcessoCobrado = true;
                        b.PassageiroInformado = true;
                    }),
     .Habilitadas = {"Cancelar", "CriancaColo", "Mapa", "Devolver", "Remarcar", "AlterarPoltrona",
                     "EmitirPassagem", "EmitirOfp", "MaisInformacoes"}},
    {.Nome = "parent with its lap child on the seat",
     .Situacao = spOcupada,
     .CriancaColoNaPoltrona = true,
     .Bilhete = Vendida,
     .Habilitadas = {"Cancelar", "Mapa", "Devolver", "Remarcar", "AlterarPoltrona", "InformarPassageiro",
                     "EmitirPassagem", "EmitirOfp", "ExcessoBagagem", "MaisInformacoes"}},
    {.Nome = "lap child: no rebooking, seat change or baggage",
     .Situacao = spOcupada,
     .CriancaColoNaPoltrona = true,
     .Bilhete = Com(Vendida, [](TBilhete &b) { b.Tipo = T::tpCriancaColo; }),
     .Habilitadas = {"Cancelar", "Mapa", "Devolver", "InformarPassageiro", "EmitirPassagem", "EmitirOfp",
                     "MaisInformacoes"}},
    {.Nome = "federal agent: no rebooking, seat change or lap child",
     .Situacao = spOcupada,
     .Bilhete = Com(Vendida, [](TBilhete &b) { b.Tipo = T::tpAgFederal; }),
     .Habilitadas = {"Cancelar", "Mapa", "Devolver", "InformarPassageiro", "EmitirPassagem", "EmitirOfp",
                     "ExcessoBagagem", "MaisInformacoes"}},
    {.Nome = "sold on a blocked service: no lap child",
     .Bloqueado = true,
     .Situacao = spOcupada,
     .Bilhete = Vendida,
     .Habilitadas = {"Cancelar", "Mapa", "Devolver", "Remarcar", "AlterarPoltrona", "InformarPassageiro",
                     "EmitirPassagem", "EmitirOfp", "ExcessoBagagem", "MaisInformacoes"}},
    {.Nome = "elderly reservation keeps the seat free",
     .Situacao = spLivre,
     .Bilhete = Com(Reservada, [](TBilhete &b) { b.Tipo = T::tpIdoso; }),
     .Habilitadas = {"Vender", "Cancelar", "Reservar", "Mapa", "AlterarPoltrona"}},
    {.Nome = "integration reservation on a blocked seat",
     .Situacao = spBloqueada,
     .Bilhete = Com(Reservada, [](TBilhete &b) { b.Situacao = S::spReservadaIntegracao; }),
     .Habilitadas = {"Cancelar", "Mapa"}},
    {.Nome = "cancelled ticket on a free seat is no ticket to act on",
     .Situacao = spLivre,
     .Bilhete = Com(Vendida,
                    [](TBilhete &b) {
                        // A cancelled ticket carrying a cancellation operation, on a free seat.
                        // The expected list is exactly the plain free seat's list.
                        b.Situacao = S::spCancelada;
                        b.Operacao = O::topCancelamento;
                    }),
     .Habilitadas = {"Vender", "Reservar", "Mapa"}},
    {.Nome = "unsaved ticket left by a cancelled form",
     .Situacao = spLivre,
     .Bilhete = Com(Vendida, [](TBilhete &b) { b.Salva = false; }),
     .Habilitadas = {"Vender", "Reservar", "Mapa"}},
    {.Nome = "rebooking: a free seat can be confirmed", .Situacao = spLivre, .Remarcando = true,
     .Habilitadas = {"Vender", "Reservar", "Mapa", "ConfirmarRemarcacao"}},
    {.Nome = "rebooking: an occupied seat cannot", .Situacao = spOcupada, .Remarcando = true,
     .Habilitadas = {"Cancelar", "Mapa", "Devolver", "Remarcar", "AlterarPoltrona"}},
    {.Nome = "rebooking without a seat", .Poltrona = false, .Remarcando = true,
     .Habilitadas = {"Mapa", "InformarPassageiro?"}},
};

// Runs once per element of Casos. The fixture keeps no state between cases.
class AcoesMapaTest : public ::testing::TestWithParam<TCaso> {};

TEST_P(AcoesMapaTest, EnabledActions)
{
    const TCaso &caso = GetParam();
    // passagem and both operations live on the stack for the whole test, so the addresses handed
    // to the Operacoes list stay valid until the Clear at the end.
    TPassagem passagem;
    TOperacaoPassagem operacao;
    // Builds the ticket only when the case has one. Otherwise passagem stays untouched and is not
    // passed on (see the Passagem assignment below).
    if (caso.Bilhete.Situacao) {
        if (caso.Bilhete.Salva)
            passagem.SetId(QUuid::createUuid());
        passagem.SetSituacao(*caso.Bilhete.Situacao);
        passagem.SetTipo(caso.Bilhete.Tipo);
        passagem.SetEmitida(caso.Bilhete.Emitida);
        passagem.SetEmbarcada(caso.Bilhete.Embarcada);
        passagem.SetPassageiroInformado(caso.Bilhete.PassageiroInformado);
        if (caso.Bilhete.Operacao) {
            operacao.SetTipo(*caso.Bilhete.Operacao);
            // Adds the address of the local operacao. Without the final Clear, anything the list
            // did with its items at destruction would touch a stack object.
            passagem.Operacoes()->Add(&operacao);
        }
    }
    // Declared outside the ticket branch, so it outlives the Add below. With no ticket, passagem
    // never reaches the state, so this operation has no effect there.
    TOperacaoPassagem excesso;
    if (caso.Bilhete.ExcessoCobrado) {
        excesso.SetTipo(O::topCobrancaExcessoBag);
        passagem.Operacoes()->Add(&excesso);
    }

    TEstadoAcoesMapa estado;
    estado.ServicoAberto = caso.Aberto;
    estado.ServicoBloqueado = caso.Bloqueado;
    estado.PoltronaSelecionada = caso.Poltrona;
    estado.Situacao = caso.Situacao;
    estado.PoltronaReservadaUnidade = caso.ReservadaUnidade;
    estado.TemCriancaColo = caso.CriancaColoNaPoltrona;
    // Null when the case has no ticket; CalcularAcoesMapa then sees only the seat and the service.
    estado.Passagem = caso.Bilhete.Situacao ? &passagem : nullptr;
    estado.EmModoDeRemarcacao = caso.Remarcando;
    estado.TemPassagemRemarcacao = caso.Remarcando;

    // The only call under test: the whole result comes from this one state value.
    const TAcoesMapa obtido = CalcularAcoesMapa(estado);
    // The name strings make a failure readable. The second check compares whole structures with
    // TAcoesMapa's own operator==, so it covers whatever that operator compares.
    EXPECT_EQ(Habilitadas(obtido), Habilitadas(Esperado(caso)));
    EXPECT_TRUE(obtido == Esperado(caso));
    // The list does not own them.
    passagem.Operacoes()->Clear();
}

// Instances are named Guardas/AcoesMapaTest.EnabledActions/<index>; PrintTo adds the case name to
// the output.
INSTANTIATE_TEST_SUITE_P(Guardas, AcoesMapaTest, ::testing::ValuesIn(Casos));

} // namespace
