#pragma once
// Parcels on the main server (model Tarsel): the consignments with their volumes and
// payments, the volumes' movements along the freights, and the payments themselves.

#include "Domain.Common.Tipos.h"
#include "Domain.Model.Encomenda.h"
#include "Dto.FiltroEncomenda.h"
#include "XDataService.h"

#include <QList>
#include <QUuid>

class IEncomendaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IEncomendaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityResult<TEncomenda> BuscarPorId(const QUuid &Id);
    // Stores a new or changed parcel with its volumes and payments; answers it as
    // stored, with the dispatch number and the volumes' locators.
    tarsel::xdata::EntityResult<TEncomenda> Postar(const TEncomenda *Encomenda, const QList<TItemEncomenda *> &Itens,
                                                   const QList<TPagtoEncomenda *> &Pagtos);
    // The parcels with at least one volume in the state Situacao, under the named
    // restrictions.
    tarsel::xdata::EntityListResult<TEncomenda> BuscarPorSituacaoItem(TSituacaoItemEncomenda Situacao);
    tarsel::xdata::EntityListResult<TEncomenda> BuscarPorSituacaoItemEFrete(const QUuid &IdFrete, TSituacaoItemEncomenda Situacao);
    tarsel::xdata::EntityListResult<TEncomenda> BuscarPorSituacaoItemECidades(const QUuid &IdOrigem, const QUuid &IdDestino,
                                                                               TSituacaoItemEncomenda Situacao);
    tarsel::xdata::EntityListResult<TEncomenda> BuscarPorSituacaoItemEFreteECidades(const QUuid &IdFrete, const QUuid &IdOrigem,
                                                                                     const QUuid &IdDestino,
                                                                                     TSituacaoItemEncomenda Situacao);
    tarsel::xdata::EntityListResult<TEncomenda> BuscarPorSituacaoItemERotaECidades(const QUuid &IdRota, TSentidoLocomocao SentidoRota,
                                                                                    const QUuid &IdOrigem, const QUuid &IdDestino,
                                                                                    TSituacaoItemEncomenda Situacao);
    tarsel::xdata::EntityListResult<TEncomenda> Localizar(const TFiltroEncomenda *Filtro);
    void Cancelar(const QUuid &IdEncomenda);
};

class IItemEncomendaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IItemEncomendaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // The volumes of a parcel; SomenteAtivos leaves out cancelled volumes, EncomendaAtiva
    // answers none for a cancelled parcel.
    tarsel::xdata::EntityListResult<TItemEncomenda> Buscar(const QUuid &IdEncomenda, bool SomenteAtivos, bool EncomendaAtiva);
    tarsel::xdata::EntityListResult<TItemEncomenda> BuscarPorSituacaoEEncomenda(const QUuid &IdEncomenda, TSituacaoItemEncomenda Situacao);
    tarsel::xdata::EntityListResult<TItemEncomenda> BuscarPorSituacaoEFrete(const QUuid &IdFrete, TSituacaoItemEncomenda Situacao);
    tarsel::xdata::EntityListResult<TItemEncomenda> BuscarPorSituacaoECidades(const QUuid &IdOrigem, const QUuid &IdDestino,
                                                                               TSituacaoItemEncomenda Situacao);
    tarsel::xdata::EntityListResult<TItemEncomenda> BuscarPorSituacaoEFreteECidades(const QUuid &IdFrete, const QUuid &IdOrigem,
                                                                                     const QUuid &IdDestino,
                                                                                     TSituacaoItemEncomenda Situacao);
    tarsel::xdata::EntityListResult<TItemEncomenda> BuscarPorSituacaoERotaECidades(const QUuid &IdRota, TSentidoLocomocao SentidoRota,
                                                                                    const QUuid &IdOrigem, const QUuid &IdDestino,
                                                                                    TSituacaoItemEncomenda Situacao);
    // Movements of the volume with that locator; each is recorded on the server.
    void Embarcar(qint64 Localizador, const QUuid &IdFrete);
    void Desembarcar(qint64 Localizador, const QUuid &IdFrete);
    void Entregar(qint64 Localizador, const QUuid &IdRecebedor);
    void EstornarEmbarque(qint64 Localizador);
};

class IOperacaoItemEncomendaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IOperacaoItemEncomendaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // The movements of every volume of a parcel.
    tarsel::xdata::EntityListResult<TOperacaoItemEncomenda> BuscarPorEncomenda(const QUuid &IdEncomenda);
    tarsel::xdata::EntityListResult<TOperacaoItemEncomenda> BuscarPostagens(const TFiltroOperacaoItemEncomenda *Filtros);
    tarsel::xdata::EntityListResult<TOperacaoItemEncomenda> BuscarEntregas(const TFiltroOperacaoItemEncomenda *Filtros);
};

class IPagtoEncomendaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IPagtoEncomendaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TPagtoEncomenda> Buscar(const QUuid &IdEncomenda);
    tarsel::xdata::EntityListResult<TPagtoEncomenda> BuscarPorFiltros(const TFiltroPagtoEncomenda *Filtros);
    // Adds the payments APagtos to the parcel AIdEncomenda.
    void FinalizarPagamentos(const QUuid &AIdEncomenda, const QList<TPagtoEncomenda *> &APagtos);
};
