#pragma once
// A window that calls the main server: it takes its typed service proxies from its own
// XData client, made on first use and freed with the window, or from a client borrowed
// from the window that opened it (never freed here).

#include "Core.Views.Base.h"

namespace tarsel::xdata {
class XDataClient;
}

class TFrmWebClientBase : public TFrmBase {
    Q_OBJECT
public:
    // The window will own its client (made on the first server call).
    explicit TFrmWebClientBase(QWidget *AOwner = nullptr);
    // The window borrows the caller's client; with a null client it behaves as above.
    explicit TFrmWebClientBase(tarsel::xdata::XDataClient *AXDataClient);
    ~TFrmWebClientBase() override;

    // The window's client, made with TAppClient::GetNewXDataClient when there is none.
    tarsel::xdata::XDataClient *GetXDataClient();

    bool OwnsXDataClient() const { return FXDataClientControl; }
    bool HasXDataClient() const { return FXDataClient != nullptr; }

private:
    bool FXDataClientControl = true;
    tarsel::xdata::XDataClient *FXDataClient = nullptr;
};
