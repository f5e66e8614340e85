/*
 * Client proxies for six services on company data, all built through ContractClient. EmpresaRest,
 * UnidadeEmpresaRest and ServicoEmpresaRest never pass a company identifier, while the Adm
 * variants take the company by code, key or IdEmpresa. Reads are GETs with query values, except
 * the unit list that leaves some units out, and changes are POSTs with a body. The plain and Adm
 * unit proxies send the same actions and argument names, apart from IdEmpresa in the Adm code
 * look-up.
 */
#include "Rest.Empresa.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

// IEmpresaRest

IEmpresaRest::IEmpresaRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("EmpresaRest")) {}

EntityResult<TEmpresa> IEmpresaRest::Buscar()
{
    // An empty action name sends the GET to the service root with no arguments at all.
    return callObject<TEmpresa>(Get(QString()));
}

EntityResult<TEmpresa> IEmpresaRest::Salvar(const TEmpresa *Empresa)
{
    // Salvar posts the whole company as the body field Empresa and answers the object the service
    // returns.
    return callObject<TEmpresa>(Post(QStringLiteral("Salvar")).bodyEntity(QStringLiteral("Empresa"), Empresa));
}

// IUnidadeEmpresaRest

IUnidadeEmpresaRest::IUnidadeEmpresaRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("UnidadeEmpresaRest"))
{
}

EntityResult<TUnidadeEmpresa> IUnidadeEmpresaRest::BuscarPorCodigo(const QString &Codigo)
{
    return callObject<TUnidadeEmpresa>(Get(QStringLiteral("codigo")).query(QStringLiteral("Codigo"), UriLiteral::text(Codigo)));
}

EntityResult<TUnidadeEmpresa> IUnidadeEmpresaRest::BuscarPorId(const QUuid &Id)
{
    return callObject<TUnidadeEmpresa>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id)));
}

EntityListResult<TUnidadeEmpresa> IUnidadeEmpresaRest::BuscarAtivas()
{
    return callList<TUnidadeEmpresa>(Get(QStringLiteral("ativas")));
}

EntityListResult<TUnidadeEmpresa>
IUnidadeEmpresaRest::BuscarAtivasListaDesconsiderar(const QList<TUnidadeEmpresa *> &UnidadesDesconsiderar)
{
    // The units to leave out go as a list of whole entities in the body, which is why this read
    // uses PostRead rather than a GET query.
    return callList<TUnidadeEmpresa>(PostRead(QStringLiteral("BuscarAtivasListaDesconsiderar"))
                                         .bodyEntityList(QStringLiteral("UnidadesDesconsiderar"),
                                                       UnidadesDesconsiderar));
}

EntityResult<TUnidadeEmpresa> IUnidadeEmpresaRest::Salvar(const TUnidadeEmpresa *Unidade)
{
    // Same body field name, Unidade, as the Adm proxy's Salvar; only the service name differs.
    return callObject<TUnidadeEmpresa>(
        Post(QStringLiteral("Salvar")).bodyEntity(QStringLiteral("Unidade"), Unidade));
}

void IUnidadeEmpresaRest::Cancelar(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Cancelar")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

void IUnidadeEmpresaRest::Ativar(const QUuid &Id)
{
    // Cancelar and Ativar post the same single Id and differ only by action name.
    callVoid(Post(QStringLiteral("Ativar")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

// IServicoEmpresaRest

IServicoEmpresaRest::IServicoEmpresaRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("ServicoEmpresaRest"))
{
}

EntityListResult<TServicoEmpresa> IServicoEmpresaRest::Buscar()
{
    // Like EmpresaRest's Buscar, this root GET carries no argument.
    return callList<TServicoEmpresa>(Get(QString()));
}

// IEmpresaAdmRest

IEmpresaAdmRest::IEmpresaAdmRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("EmpresaAdmRest"))
{
}

EntityResult<TEmpresa> IEmpresaAdmRest::BuscarPorCodigo(int Codigo)
{
    // The company code is an int here, sent with UriLiteral::integer, while unit codes are text.
    return callObject<TEmpresa>(Get(QStringLiteral("codigo")).query(QStringLiteral("Codigo"), UriLiteral::integer(Codigo)));
}

EntityResult<TEmpresa> IEmpresaAdmRest::BuscarPorId(const QUuid &Id)
{
    return callObject<TEmpresa>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id)));
}

EntityResult<TEmpresa> IEmpresaAdmRest::Salvar(const TEmpresa *Empresa)
{
    return callObject<TEmpresa>(Post(QStringLiteral("Salvar")).bodyEntity(QStringLiteral("Empresa"), Empresa));
}

void IEmpresaAdmRest::Cancelar(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Cancelar")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

// IUnidadeEmpresaAdmRest

IUnidadeEmpresaAdmRest::IUnidadeEmpresaAdmRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("UnidadeEmpresaAdmRest"))
{
}

EntityResult<TUnidadeEmpresa> IUnidadeEmpresaAdmRest::BuscarPorCodigo(const QUuid &IdEmpresa, const QString &Codigo)
{
    // Unlike IUnidadeEmpresaRest::BuscarPorCodigo, the company key is sent too, before the text
    // code.
    return callObject<TUnidadeEmpresa>(Get(QStringLiteral("codigo"))
                                           .query(QStringLiteral("IdEmpresa"), UriLiteral::guid(IdEmpresa))
                                           .query(QStringLiteral("Codigo"), UriLiteral::text(Codigo)));
}

EntityResult<TUnidadeEmpresa> IUnidadeEmpresaAdmRest::BuscarPorId(const QUuid &Id)
{
    return callObject<TUnidadeEmpresa>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id)));
}

EntityResult<TUnidadeEmpresa> IUnidadeEmpresaAdmRest::Salvar(const TUnidadeEmpresa *Unidade)
{
    return callObject<TUnidadeEmpresa>(
        Post(QStringLiteral("Salvar")).bodyEntity(QStringLiteral("Unidade"), Unidade));
}

void IUnidadeEmpresaAdmRest::Cancelar(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Cancelar")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

void IUnidadeEmpresaAdmRest::Ativar(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Ativar")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

// IServicoEmpresaAdmRest

IServicoEmpresaAdmRest::IServicoEmpresaAdmRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("ServicoEmpresaAdmRest"))
{
}

EntityListResult<TServicoEmpresa> IServicoEmpresaAdmRest::Buscar(const QUuid &IdEmpresa)
{
    // The root GET with IdEmpresa in the query lists the services for that company.
    return callList<TServicoEmpresa>(Get(QString()).query(QStringLiteral("IdEmpresa"), UriLiteral::guid(IdEmpresa)));
}

EntityResult<TServicoEmpresa> IServicoEmpresaAdmRest::Adicionar(const QUuid &IdEmpresa, const QUuid &IdServicoSistema)
{
    // Adicionar answers a TServicoEmpresa, while Remover takes a single Id rather than the
    // IdEmpresa and IdServicoSistema pair.
    return callObject<TServicoEmpresa>(Post(QStringLiteral("Adicionar"))
                                           .body(QStringLiteral("IdEmpresa"), json::fromGuid(IdEmpresa))
                                           .body(QStringLiteral("IdServicoSistema"), json::fromGuid(IdServicoSistema)));
}

void IServicoEmpresaAdmRest::Remover(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Remover")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}
