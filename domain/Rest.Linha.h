/*
 * Declares the three line proxies. Each constructor takes an optional client, null by default,
 * which the constructor wraps in the contract client before handing it to ServiceProxy.
 */
#pragma once
// ILinhaRest, ICidadeLinhaRest and ITrajetoLinhaRest (model Tarsel): lines, the cities
// they pass through and their priced stretches.

#include "Domain.Model.Endereco.h"
#include "Domain.Model.Linha.h"
#include "XDataService.h"

#include <QList>
#include <QString>
#include <QUuid>

class ILinhaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit ILinhaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // Cidades and Trajetos are sent as entity lists beside the line within one request.
    tarsel::xdata::EntityResult<TLinha> Incluir(const TLinha *Linha, const QList<TCidadeLinha *> &Cidades,
                                                const QList<TTrajetoLinha *> &Trajetos);
    tarsel::xdata::EntityResult<TLinha> BuscarPorId(const QUuid &Id);
    tarsel::xdata::EntityResult<TLinha> BuscarPorPrefixo(const QString &Prefixo);
    void Atualizar(const TLinha *Linha, const QList<TCidadeLinha *> &CidadesLinha,
                   const QList<TTrajetoLinha *> &Trajetos);
    // Cancelar, VincularRota and DesvincularRota send ids only and return nothing.
    void Cancelar(const QUuid &IdLinha);
    void VincularRota(const QUuid &IdLinha, const QUuid &IdRota);
    void DesvincularRota(const QUuid &IdLinha);
};

class ICidadeLinhaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit ICidadeLinhaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TCidadeLinha> Buscar(const QUuid &IdLinha);
    // Takes no line and answers TCidade, not TCidadeLinha.
    tarsel::xdata::EntityListResult<TCidade> BuscarTodasCidades();
    // The first and the last city of a line, each answered as a single entry.
    tarsel::xdata::EntityResult<TCidadeLinha> BuscarPrimeira(const QUuid &IdLinha);
    tarsel::xdata::EntityResult<TCidadeLinha> BuscarUltima(const QUuid &IdLinha);
};

class ITrajetoLinhaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit ITrajetoLinhaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TTrajetoLinha> Buscar(const QUuid &IdLinha);
};
