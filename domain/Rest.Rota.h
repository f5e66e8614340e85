#pragma once
// Routes of the parcel network on the main server (model Tarsel): the routes, their
// cities in sequence and the stretches between them.

#include "Domain.Model.Endereco.h"
#include "Domain.Model.Rota.h"
#include "XDataService.h"

#include <QList>
#include <QUuid>

class IRotaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IRotaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityResult<TRota> BuscarPorCodigo(int Codigo);
    tarsel::xdata::EntityResult<TRota> Salvar(const TRota *Rota, const QList<TCidadeRota *> &Cidades, const QList<TTrajetoRota *> &Trajetos);
    void Cancelar(const QUuid &Id);
};

class ICidadeRotaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit ICidadeRotaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TCidadeRota> Buscar(const QUuid &IdRota);
    // Every city on some route: the origins and destinations the parcel windows offer.
    tarsel::xdata::EntityListResult<TCidade> BuscarTodasCidades();
    tarsel::xdata::EntityResult<TCidadeRota> BuscarPrimeira(const QUuid &IdRota);
    tarsel::xdata::EntityResult<TCidadeRota> BuscarUltima(const QUuid &IdRota);
};

class ITrajetoRotaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit ITrajetoRotaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TTrajetoRota> Buscar(const QUuid &IdRota);
};
