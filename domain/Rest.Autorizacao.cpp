/*
 * Client proxy for AutorizacaoRest: Gerar posts an authorization plus a minute count and returns
 * the scalar answer as text, and BuscarDisponiveisPorUsuario reads the list for one operation.
 */
#include "Rest.Autorizacao.h"

#include "Domain.Contracts.Client.h"

#include <QByteArray>

using namespace tarsel::xdata;

IAutorizacaoRest::IAutorizacaoRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("AutorizacaoRest"))
{
}

QString IAutorizacaoRest::Gerar(const TAutorizacao *Autorizacao, qint64 Minutos)
{
    // A 64-bit count goes as its decimal text, never through double.
    return json::toText(callScalar(Post(QStringLiteral("Gerar"))
                                       .bodyEntity(QStringLiteral("Autorizacao"), Autorizacao)
                                       .bodyJsonText(QStringLiteral("Minutos"), QByteArray::number(Minutos))));
}

EntityListResult<TAutorizacao> IAutorizacaoRest::BuscarDisponiveisPorUsuario(TOperacaoAutorizacao Operacao)
{
    // A read sent through PostRead, with the operation carried in the body as enumJson.
    return callList<TAutorizacao>(
        PostRead(QStringLiteral("BuscarDisponiveisPorUsuario")).body(QStringLiteral("Operacao"), enumJson(Operacao)));
}
