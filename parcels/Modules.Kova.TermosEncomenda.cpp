/*
 * Prints the two counter terms through one helper, and the two differ only in their
 * TRepTermoEncomenda type. The helper fills the report with the parcel, its volumes and the city
 * of the session's selected unit (null when there is no session), sets it to two copies and sends
 * it to the view API as a preview.
 */
#include "Modules.Kova.TermosEncomenda.h"

#include "Core.Common.Types.h"
#include "Core.Views.Api.h"
#include "Domain.Common.Sessao.h"
#include "Kova.Reports.Encomendas.h"

namespace {

void Imprimir(TRepTermoEncomenda::TTipo ATipo, TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AItens)
{
    TRepTermoEncomenda rep(ATipo);
    rep.SetDados(AEncomenda, AItens, KovaReports::CidadeUnidade(Sessao() ? Sessao()->UnidadeSelecionada() : nullptr));
    rep.Report().copies = 2;
    ViewApi()->PrintReport(rep.Report(), QString(), TReportOperation::roView);
}

} // namespace

TDadosTermosEncomenda::TDadosTermosEncomenda() = default;
TDadosTermosEncomenda::~TDadosTermosEncomenda() = default;

void TDadosTermosEncomenda::ImprimirTermoEntrega(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AItens)
{
    Imprimir(TRepTermoEncomenda::TTipo::Entrega, AEncomenda, AItens);
}

void TDadosTermosEncomenda::ImprimirTermoRecebimento(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AItens)
{
    Imprimir(TRepTermoEncomenda::TTipo::Recebimento, AEncomenda, AItens);
}
