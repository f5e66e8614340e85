/*
 * Works out each seat's state for one service from that service's tickets and the seats it holds
 * for units, and adds those states up over the floors of a vehicle map. The setters supply the
 * service, the ticket list and the agent's unit before any query is made. ObterSituacaoPoltrona,
 * PoltronaReservadaUnidade and TemPassagem answer for one seat number. BuscarPoltronasLivres and
 * ContarPoltronas walk each floor's positions and ask the map controller which of them are seats.
 * With no service set, no seat is held for a unit and MarcasValidas is false.
 */
#include "Passagem.Application.RegrasPoltronas.h"

#include "Domain.Model.Empresa.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Servico.h"
#include "Passagem.Application.Controller.MapaCarro.h"
#include "Passagem.Domain.Model.Carro.h"

#include <algorithm>

TSituacaoPoltrona TRegrasPoltronas::ObterSituacaoPoltrona(int Numero) const
{
    // Tickets are scanned in list order, and a sold one returns at once. Otherwise each
    // reservation or integration overwrites this value, so [integration, ordinary reservation]
    // gives spReservada and the reverse order gives spBloqueada.
    TSituacaoPoltrona situacao = spLivre;
    for (const TPassagem *passagem : FPassagens) {
        if (passagem->NumAssento() != Numero)
            continue;
        switch (passagem->Situacao()) {
        case TSituacaoPassagem::spVendida:
            return spOcupada;
        case TSituacaoPassagem::spReservada:
            // Elderly and young-ID reservations leave the seat as it was.
            if (passagem->Tipo() != TTipoPassagem::tpIdoso && passagem->Tipo() != TTipoPassagem::tpIdJovem)
                situacao = spReservada;
            break;
        case TSituacaoPassagem::spReservadaIntegracao:
            situacao = spBloqueada;
            break;
        case TSituacaoPassagem::spCancelada:
            break;
        }
    }
    // Unit holds can only turn a seat that is still free into a blocked one. Passing false lets
    // the agent's own unit use the seats held for it.
    if (situacao == spLivre && PoltronaReservadaUnidade(Numero, false))
        situacao = spBloqueada;
    return situacao;
}

bool TRegrasPoltronas::PoltronaReservadaUnidade(int Numero, bool QualquerUnidade) const
{
    if (!FServico || !FServico->ReservaAssentoUnidade())
        return false;
    // Only the first entry with this seat number is looked at; a later entry with the same number
    // is never reached.
    for (const TAssentoUnidadeServico *assento : *FServico->AssentosUnidades()) {
        if (assento->NumAssento() != Numero)
            continue;
        if (QualquerUnidade)
            return true;
        const TUnidadeEmpresa *unidade = assento->Unidade();
        // An entry with no unit is compared as a default QUuid against the agent's unit.
        return (unidade ? unidade->Id() : QUuid()) != FIdUnidade;
    }
    return false;
}

QList<TPassagem *> TRegrasPoltronas::BuscarPassagensPoltrona(int Numero) const
{
    QList<TPassagem *> passagens;
    for (TPassagem *passagem : FPassagens) {
        if (passagem->NumAssento() == Numero)
            passagens.append(passagem);
    }
    return passagens;
}

bool TRegrasPoltronas::TemPassagem(int Numero) const
{
    // A cancelled ticket no longer takes its seat.
    return std::any_of(FPassagens.cbegin(), FPassagens.cend(), [Numero](const TPassagem *p) {
        return p->NumAssento() == Numero && p->Situacao() != TSituacaoPassagem::spCancelada;
    });
}

QList<int> TRegrasPoltronas::BuscarPoltronasLivres(const QList<TPiso *> &APisos,
                                                   const TMapaCarroController &AController) const
{
    QList<int> livres;
    for (const TPiso *piso : APisos) {
        for (const TPosicaoMapa *posicao : *piso->PosicoesMapa()) {
            // Positions the controller does not report as seats are skipped. Each seat rescans the
            // whole ticket list, so the cost is seats times tickets.
            if (AController.ObterElementoPosicao(posicao->Elemento()) == epPoltrona
                && ObterSituacaoPoltrona(posicao->NumeroPoltrona()) == spLivre)
                livres.append(posicao->NumeroPoltrona());
        }
    }
    // Floors are read one after another, so the numbers are sorted at the end. A number that
    // appears on two floors is listed twice.
    std::sort(livres.begin(), livres.end());
    return livres;
}

TRegrasPoltronas::TTotais TRegrasPoltronas::ContarPoltronas(const QList<TPiso *> &APisos,
                                                            const TMapaCarroController &AController) const
{
    TTotais totais;
    for (const TPiso *piso : APisos) {
        for (const TPosicaoMapa *posicao : *piso->PosicoesMapa()) {
            if (AController.ObterElementoPosicao(posicao->Elemento()) != epPoltrona)
                continue;
            // Unlike ObterSituacaoPoltrona, unit holds are ignored here and an elderly reservation
            // counts as taken. For example, one such ticket on seat 5 lists 5 in
            // BuscarPoltronasLivres yet adds to Ocupadas here.
            ++(TemPassagem(posicao->NumeroPoltrona()) ? totais.Ocupadas : totais.Livres);
        }
    }
    return totais;
}

bool TRegrasPoltronas::LinhaConvencional() const
{
    const TLinha *linha = FServico ? FServico->Linha() : nullptr;
    // A missing service or line gives false.
    return linha
           && (linha->TipoServico() == TTipoServicoLinha::tslConvSemSanitario
               || linha->TipoServico() == TTipoServicoLinha::tslConvComSanitario);
}

QDateTime TRegrasPoltronas::LimiteReservaPoltrona(const QDate &AData, const QTime &AHora)
{
    const QTime hora(AHora.hour(), AHora.minute(), AHora.second(), 999);
    // For a 14:30 departure the limit is 11:30:00.999, which is 10800 seconds earlier.
    return QDateTime(AData, hora).addSecs(-60LL * MinutosReservaPoltrona);
}

bool TRegrasPoltronas::MarcasValidas(const QDateTime &AAgora) const
{
    if (!FServico || !LinhaConvencional())
        return false;
    // The comparison is strict: at the limit itself the marks no longer stand. A line that is not
    // conventional gives false at any time.
    return AAgora < LimiteReservaPoltrona(FServico->Data(), FServico->Hora());
}
