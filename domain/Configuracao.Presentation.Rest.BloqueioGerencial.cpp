/*
 * Client-side proxy of the BloqueioGerencialRest service. Each method builds one request naming a
 * server operation and adds its arguments as body or query values. It then hands the request to a
 * call helper that decodes the reply as a GUID, an object, a list or nothing.
 */
#include "Configuracao.Presentation.Rest.BloqueioGerencial.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

// A null AClient makes ContractClient fall back to the application client's XData client.
IBloqueioGerencialRest::IBloqueioGerencialRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("BloqueioGerencialRest"))
{
}

QUuid IBloqueioGerencialRest::Incluir(const TBloqueioGerencial *Bloqueio)
{
    // The server answers with a scalar, and json::toGuid turns it into the QUuid returned.
    return json::toGuid(
        callScalar(Post(QStringLiteral("Incluir")).bodyEntity(QStringLiteral("Bloqueio"), Bloqueio)));
}

EntityResult<TBloqueioGerencial> IBloqueioGerencialRest::Buscar(TTipoBloqueioGerencial Tipo)
{
    return callObject<TBloqueioGerencial>(PostRead(QStringLiteral("Buscar")).body(QStringLiteral("Tipo"), enumJson(Tipo)));
}

EntityListResult<TBloqueioGerencial> IBloqueioGerencialRest::BuscarPorTipo(TTipoBloqueioGerencial Tipo)
{
    return callList<TBloqueioGerencial>(PostRead(QStringLiteral("BuscarPorTipo")).body(QStringLiteral("Tipo"), enumJson(Tipo)));
}

EntityListResult<TBloqueioGerencialLinhaDto> IBloqueioGerencialRest::BuscarBloqueioLinha(const QUuid &IdLinha)
{
    // The only GET here: IdLinha travels in the query string as a GUID literal, not in a body.
    return callList<TBloqueioGerencialLinhaDto>(
        Get(QStringLiteral("linha")).query(QStringLiteral("IdLinha"), UriLiteral::guid(IdLinha)));
}

void IBloqueioGerencialRest::Excluir(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Excluir")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

void IBloqueioGerencialRest::ExcluirBloqueioLinha(const QUuid &IdLinha, const QUuid &IdUnidade)
{
    callVoid(Post(QStringLiteral("ExcluirBloqueioLinha"))
                 .body(QStringLiteral("IdLinha"), json::fromGuid(IdLinha))
                 .body(QStringLiteral("IdUnidade"), json::fromGuid(IdUnidade)));
}

void IBloqueioGerencialRest::IncluirBloqueioLinha(const QUuid &IdLinha, const QUuid &IdUnidade)
{
    callVoid(Post(QStringLiteral("IncluirBloqueioLinha"))
                 .body(QStringLiteral("IdLinha"), json::fromGuid(IdLinha))
                 .body(QStringLiteral("IdUnidade"), json::fromGuid(IdUnidade)));
}
