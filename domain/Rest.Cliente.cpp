/*
 * Client proxy for ClienteRest: four look-ups that are each a GET with a single query value, a
 * save that answers the stored client, and a cancel by key.
 */
#include "Rest.Cliente.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

IClienteRest::IClienteRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("ClienteRest")) {}

EntityResult<TCliente> IClienteRest::BuscarPorRgIe(const QString &RgIe)
{
    // Text keys go through UriLiteral::text, the key through UriLiteral::guid and the code through
    // UriLiteral::integer, so each query value is written for its type.
    return callObject<TCliente>(Get(QStringLiteral("rgie")).query(QStringLiteral("RgIe"), UriLiteral::text(RgIe)));
}

EntityResult<TCliente> IClienteRest::BuscarPorCpfCnpj(const QString &CpfCnpj)
{
    return callObject<TCliente>(Get(QStringLiteral("cpfcnpj")).query(QStringLiteral("CpfCnpj"), UriLiteral::text(CpfCnpj)));
}

EntityResult<TCliente> IClienteRest::BuscarPorId(const QUuid &Id)
{
    return callObject<TCliente>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id)));
}

EntityResult<TCliente> IClienteRest::BuscarPorCodigo(int Codigo)
{
    return callObject<TCliente>(Get(QStringLiteral("codigo")).query(QStringLiteral("Codigo"), UriLiteral::integer(Codigo)));
}

EntityResult<TCliente> IClienteRest::Salvar(const TCliente *Cliente)
{
    return callObject<TCliente>(Post(QStringLiteral("Salvar")).bodyEntity(QStringLiteral("Cliente"), Cliente));
}

void IClienteRest::Cancelar(const QUuid &Id)
{
    // Cancelar carries the key in the body of a POST, not in the query.
    callVoid(Post(QStringLiteral("Cancelar")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}
