/*
 * Reads the server's date, time and date-time, each as one scalar GET on UtilRest, converted by
 * the matching json helper.
 */
#include "Rest.Util.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

IUtilRest::IUtilRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("UtilRest")) {}

QDate IUtilRest::BuscarData()
{
    return json::toDate(callScalar(Get(QStringLiteral("data"))));
}

QTime IUtilRest::BuscarHora()
{
    return json::toTime(callScalar(Get(QStringLiteral("hora"))));
}

QDateTime IUtilRest::BuscarDataHora()
{
    return json::toDateTime(callScalar(Get(QStringLiteral("datahora"))));
}
