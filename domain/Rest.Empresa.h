/*
 * Declares six proxies derived from ServiceProxy, each built from an optional XDataClient that
 * defaults to null. The plain classes never take a company identifier, while the Adm ones take the
 * company by code, key or IdEmpresa. Entities go in as pointers, and results come back as
 * EntityResult, as EntityListResult or as nothing.
 */
#pragma once
// The company, its units and its contracted system services: IEmpresaRest,
// IUnidadeEmpresaRest and IServicoEmpresaRest (model Tarsel), IEmpresaAdmRest,
// IUnidadeEmpresaAdmRest and IServicoEmpresaAdmRest (model TarselAdmin, reached
// through a "tarseladmin" client).

#include "XDataService.h"

#include "Domain.Model.Empresa.h"

#include <QList>
#include <QString>
#include <QUuid>

class IEmpresaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IEmpresaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // Takes no argument, so the caller cannot choose which company is read.
    tarsel::xdata::EntityResult<TEmpresa> Buscar();
    tarsel::xdata::EntityResult<TEmpresa> Salvar(const TEmpresa *Empresa);
};

class IUnidadeEmpresaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IUnidadeEmpresaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // The unit of the caller's company with that code, or none.
    tarsel::xdata::EntityResult<TUnidadeEmpresa> BuscarPorCodigo(const QString &Codigo);
    tarsel::xdata::EntityResult<TUnidadeEmpresa> BuscarPorId(const QUuid &Id);
    tarsel::xdata::EntityListResult<TUnidadeEmpresa> BuscarAtivas();
    // Active units less those listed; the list is sent whole in the request body.
    tarsel::xdata::EntityListResult<TUnidadeEmpresa>
    BuscarAtivasListaDesconsiderar(const QList<TUnidadeEmpresa *> &UnidadesDesconsiderar);
    // Answers the unit that the service returns after saving.
    tarsel::xdata::EntityResult<TUnidadeEmpresa> Salvar(const TUnidadeEmpresa *Unidade);
    void Cancelar(const QUuid &Id);
    void Ativar(const QUuid &Id);
};

class IServicoEmpresaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IServicoEmpresaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // The system services the caller's company has contracted.
    tarsel::xdata::EntityListResult<TServicoEmpresa> Buscar();
};

class IEmpresaAdmRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IEmpresaAdmRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // The company code is an int here, while unit codes are text.
    tarsel::xdata::EntityResult<TEmpresa> BuscarPorCodigo(int Codigo);
    tarsel::xdata::EntityResult<TEmpresa> BuscarPorId(const QUuid &Id);
    tarsel::xdata::EntityResult<TEmpresa> Salvar(const TEmpresa *Empresa);
    void Cancelar(const QUuid &Id);
};

class IUnidadeEmpresaAdmRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IUnidadeEmpresaAdmRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // Needs the company key as well as the text code, unlike the look-up in the plain proxy.
    tarsel::xdata::EntityResult<TUnidadeEmpresa> BuscarPorCodigo(const QUuid &IdEmpresa, const QString &Codigo);
    tarsel::xdata::EntityResult<TUnidadeEmpresa> BuscarPorId(const QUuid &Id);
    tarsel::xdata::EntityResult<TUnidadeEmpresa> Salvar(const TUnidadeEmpresa *Unidade);
    void Cancelar(const QUuid &Id);
    void Ativar(const QUuid &Id);
};

class IServicoEmpresaAdmRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IServicoEmpresaAdmRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TServicoEmpresa> Buscar(const QUuid &IdEmpresa);
    // Answers the resulting TServicoEmpresa; Remover takes a single Id, not this pair of keys.
    tarsel::xdata::EntityResult<TServicoEmpresa> Adicionar(const QUuid &IdEmpresa, const QUuid &IdServicoSistema);
    void Remover(const QUuid &Id);
};
