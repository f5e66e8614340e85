/*
 * Declares three proxies over ticket services, each built on an XDataClient that defaults to null.
 * IPassagemRest reads single tickets or ticket lists, and writes through calls that take the
 * ticket with payment lists, authorization text and a free-text note. The other two proxies answer
 * searches driven by one TFiltroPassagem. Their answers are either entities or grouped
 * TCriteriaResult rows.
 */
#pragma once
// IPassagemRest, IOperacaoPassagemRest and IPagtoPassagemRest (model Tarsel): tickets
// and their operations, and the searches of the office reports.

#include "Domain.Model.Autorizacao.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Passagem.h"
#include "Dto.FiltroPassagem.h"
#include "Money.h"
#include "XDataService.h"

#include <QList>
#include <QString>
#include <QUuid>

// Reads answer an EntityResult or EntityListResult of tickets, keyed by service, id, locator,
// passenger name or document, or a city pair on one service; writes answer a QUuid or nothing.
class IPassagemRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IPassagemRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TPassagem> Buscar(const QUuid &IdServico);
    // The rows of the service's passenger list; none when nothing is sold or reserved.
    QList<tarsel::xdata::TCriteriaResult> BuscarMapa(const QUuid &IdServico);
    tarsel::xdata::EntityResult<TPassagem> BuscarPorId(const QUuid &Id);
    tarsel::xdata::EntityResult<TPassagem> BuscarPorLocalizador(const QString &Localizador);
    tarsel::xdata::EntityListResult<TPassagem> BuscarPorNomePassageiro(const QString &Nome);
    tarsel::xdata::EntityListResult<TPassagem> BuscarPorDocumentoPassageiro(const QString &NumDocumento);
    tarsel::xdata::EntityListResult<TPassagem> BuscarPorTrajeto(const QUuid &IdServico, const QUuid &IdCidadeA,
                                                                const QUuid &IdCidadeB);
    tarsel::xdata::EntityResult<TBilheteEmbarque> BuscarBilheteEmbarque(const QUuid &IdOperacao);
    tarsel::xdata::EntityResult<TOfp> BuscarOfp(const QUuid &IdOperacao);

    // Incluir, IncluirCriancaColo, Reservar and Remarcar each answer a QUuid; Reservar alone takes
    // no payments, and IncluirCriancaColo also takes a second ticket id, IdPassagemPai.
    QUuid Incluir(const TPassagem *Passagem, const QList<TPagtoPassagem *> &Pagamentos, const QString &Autorizacao,
                  const QString &Obs);
    QUuid IncluirCriancaColo(const TPassagem *Passagem, const QUuid &IdPassagemPai,
                             const QList<TPagtoPassagem *> &Pagamentos, const QString &Obs);
    QUuid Reservar(const TPassagem *Passagem, const QString &Obs);
    // Remarcar is the only write taking a list of TChaveAutorizacao instead of one authorization
    // string, plus a Money fee.
    QUuid Remarcar(const TPassagem *Passagem, const QList<TPagtoPassagem *> &Pagamentos, tarsel::Money ValorTaxa,
                   const QList<TChaveAutorizacao *> &Autorizacoes, const QString &Obs);
    tarsel::xdata::EntityResult<TPassagem> InformarPassageiro(const QUuid &IdPassagem, const TPassageiro *Passageiro);
    void Cancelar(const QUuid &Id, bool ReutilizaBilhete, const QString &Autorizacao, const QString &Obs);
    void Confirmar(const TPassagem *Passagem, const QList<TPagtoPassagem *> &Pagamentos, const QString &Autorizacao,
                   const QString &Obs);
    // Authorization and note default to empty QStrings here and in AlterarAssento, so callers may
    // leave them out.
    void Devolver(const QUuid &Id, tarsel::Money ValorTaxa, const QString &Autorizacao = QString(),
                  const QString &Obs = QString());
    // NovoAssento is a quint8, so seats run 0 to 255; an int passed in wraps modulo 256, so 300
    // arrives as 44.
    void AlterarAssento(const QUuid &Id, quint8 NovoAssento, const QString &Autorizacao = QString());
    void Emitir(const QUuid &Id, const QUuid &IdBilhete);
    void CobrarExcessoBag(const QUuid &Id, tarsel::Money ValorCobrado, const QList<TPagtoPassagem *> &Pagtos);
    // Embarcar is keyed by locator text and a trip id, not by ticket id.
    void Embarcar(const QString &Localizador, const QUuid &IdViagem);
};

// All eight searches take the same TFiltroPassagem; the plain ones answer TOperacaoPassagem lists,
// the PorUnidade, PorTipo and PorTrajeto ones answer grouped TCriteriaResult rows.
class IOperacaoPassagemRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IOperacaoPassagemRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TOperacaoPassagem> BuscarVendas(const TFiltroPassagem *Params);
    QList<tarsel::xdata::TCriteriaResult> BuscarVendasPorUnidade(const TFiltroPassagem *Params);
    QList<tarsel::xdata::TCriteriaResult> BuscarVendasPorTipo(const TFiltroPassagem *Params);
    QList<tarsel::xdata::TCriteriaResult> BuscarVendasPorTrajeto(const TFiltroPassagem *Params);
    tarsel::xdata::EntityListResult<TOperacaoPassagem> BuscarCancelamentos(const TFiltroPassagem *Params);
    QList<tarsel::xdata::TCriteriaResult> BuscarCancelamentosPorUnidade(const TFiltroPassagem *Params);
    tarsel::xdata::EntityListResult<TOperacaoPassagem> BuscarDevolucoes(const TFiltroPassagem *Params);
    QList<tarsel::xdata::TCriteriaResult> BuscarDevolucoesPorUnidade(const TFiltroPassagem *Params);

private:
    // Private const helper turning a method name and a filter into a ServiceRequest, the one
    // request shape the filtered searches have in common; it reads no proxy state.
    tarsel::xdata::ServiceRequest byFilter(const QString &method, const TFiltroPassagem *Params) const;
};

// Payment searches reuse the ticket filter: one answers payment entities, the other grouped rows.
class IPagtoPassagemRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IPagtoPassagemRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TPagtoPassagem> Buscar(const TFiltroPassagem *Params);
    QList<tarsel::xdata::TCriteriaResult> BuscarPorUnidade(const TFiltroPassagem *Params);
};
