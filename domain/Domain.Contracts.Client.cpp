/*
 * Chooses the XData client a contract proxy uses: the given one, or the application client's.
 */
#include "Domain.Contracts.Client.h"

#include "Core.Client.AppClient.h"

tarsel::xdata::XDataClient &ContractClient(tarsel::xdata::XDataClient *AClient)
{
    return AClient ? *AClient : *TAppClient::GetInstance()->XDataClient();
}
