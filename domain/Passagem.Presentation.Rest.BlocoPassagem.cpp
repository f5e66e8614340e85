/*
 * Client proxies for two services reached through ContractClient: BilheteBlocoRest finds the next
 * paper ticket for a line and moves a ticket through IniciarUtilizacao, EstornarUtilizacao and
 * Inutilizar, and BlocoPassagemRest registers, reads and deletes blocks and links them to lines.
 * Each method builds one request named after the service action, puts its arguments in the body or
 * the query, and returns the object, list, scalar or nothing that the call answers.
 */
#include "Passagem.Presentation.Rest.BlocoPassagem.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

// IBilheteBlocoRest

IBilheteBlocoRest::IBilheteBlocoRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("BilheteBlocoRest"))
{
}

EntityResult<TBilheteBloco> IBilheteBlocoRest::BuscarProximo(const QUuid &IdLinha, TTipoBlocoPassagem TipoBloco)
{
    // A read sent through PostRead: both arguments travel in the body, the kind encoded by
    // enumJson.
    return callObject<TBilheteBloco>(PostRead(QStringLiteral("BuscarProximo"))
                                         .body(QStringLiteral("IdLinha"), json::fromGuid(IdLinha))
                                         .body(QStringLiteral("TipoBloco"), enumJson(TipoBloco)));
}

void IBilheteBlocoRest::IniciarUtilizacao(const QUuid &Id)
{
    // IniciarUtilizacao and EstornarUtilizacao send the same body, a single Id; only the action
    // name tells them apart.
    callVoid(Post(QStringLiteral("IniciarUtilizacao")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

void IBilheteBlocoRest::EstornarUtilizacao(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("EstornarUtilizacao")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

void IBilheteBlocoRest::Inutilizar(const QUuid &Id, const QString &Motivo)
{
    callVoid(Post(QStringLiteral("Inutilizar"))
                 .body(QStringLiteral("Id"), json::fromGuid(Id))
                 .body(QStringLiteral("Motivo"), Motivo));
}

// IBlocoPassagemRest

IBlocoPassagemRest::IBlocoPassagemRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("BlocoPassagemRest"))
{
}

QUuid IBlocoPassagemRest::Incluir(const TBlocoPassagem *Bloco, const QUuid &IdUnidade)
{
    // The scalar answer is converted with json::toGuid before it is returned.
    return json::toGuid(callScalar(Post(QStringLiteral("Incluir"))
                                       .bodyEntity(QStringLiteral("Bloco"), Bloco)
                                       .body(QStringLiteral("IdUnidade"), json::fromGuid(IdUnidade))));
}

EntityResult<TBlocoPassagem> IBlocoPassagemRest::BuscarPorId(const QUuid &Id)
{
    return callObject<TBlocoPassagem>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id)));
}

EntityListResult<TBlocoPassagem> IBlocoPassagemRest::Buscar(const TFiltroBlocoPassagem *Filtro)
{
    return callList<TBlocoPassagem>(PostRead(QStringLiteral("Buscar")).bodyEntity(QStringLiteral("Filtro"), Filtro));
}

EntityListResult<TVinculoLinhaBlocoDto> IBlocoPassagemRest::BuscarLinhasVinculadas(const QUuid &IdBloco)
{
    return callList<TVinculoLinhaBlocoDto>(
        Get(QStringLiteral("linhasvinculadas")).query(QStringLiteral("IdBloco"), UriLiteral::guid(IdBloco)));
}

void IBlocoPassagemRest::Excluir(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Excluir")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

void IBlocoPassagemRest::VincularLinha(const QUuid &IdLinha, const QUuid &IdBloco)
{
    // Both ids are QUuid, so a call with them swapped still compiles; the body names them IdLinha
    // and IdBloco, in that order, here and in DesvincularLinha.
    callVoid(Post(QStringLiteral("VincularLinha"))
                 .body(QStringLiteral("IdLinha"), json::fromGuid(IdLinha))
                 .body(QStringLiteral("IdBloco"), json::fromGuid(IdBloco)));
}

void IBlocoPassagemRest::DesvincularLinha(const QUuid &IdLinha, const QUuid &IdBloco)
{
    callVoid(Post(QStringLiteral("DesvincularLinha"))
                 .body(QStringLiteral("IdLinha"), json::fromGuid(IdLinha))
                 .body(QStringLiteral("IdBloco"), json::fromGuid(IdBloco)));
}
