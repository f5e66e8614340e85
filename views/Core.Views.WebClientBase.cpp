/*
 * Keeps the window's XData client. The owner constructor leaves it null and owned. The other
 * constructor borrows a non-null client. GetXDataClient makes and owns one on first call. The
 * destructor deletes only an owned client.
 */
#include "Core.Views.WebClientBase.h"

#include "Core.Client.AppClient.h"
#include "XDataClient.h"

TFrmWebClientBase::TFrmWebClientBase(QWidget *AOwner) : TFrmBase(AOwner)
{
}

TFrmWebClientBase::TFrmWebClientBase(tarsel::xdata::XDataClient *AXDataClient)
    : TFrmBase(nullptr), FXDataClientControl(AXDataClient == nullptr), FXDataClient(AXDataClient)
{
}

TFrmWebClientBase::~TFrmWebClientBase()
{
    if (FXDataClientControl && FXDataClient)
        delete FXDataClient;
    FXDataClient = nullptr;
}

tarsel::xdata::XDataClient *TFrmWebClientBase::GetXDataClient()
{
    if (!FXDataClient) {
        FXDataClient = TAppClient::GetInstance()->GetNewXDataClient().release();
        FXDataClientControl = true;
    }
    return FXDataClient;
}
