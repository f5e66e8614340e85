#pragma once
// A ticket write from a modal window. When the connection fails after the request may
// have reached the server, nobody knows whether the write was carried out: the error
// is shown (it says so) and the window closes without OK, so the agent cannot send it
// again from data that may be stale; the caller reloads before anything else is tried.
// Every other error travels on to the handler, and the window stays open.

#include "ExceptionGuard.h"
#include "SyncHttp.h"

#include <QDialog>

#include <exception>
#include <functional>

namespace kova {

// True when the write returned; false when its outcome is unknown (window rejected).
inline bool GravarOuFechar(QDialog *AJanela, const std::function<void()> &AGravacao,
                           const std::function<void()> &AAntesDeFechar = {})
{
    try {
        AGravacao();
        return true;
    } catch (const tarsel::net::EHttpTransportError &e) {
        if (!e.outcomeUnknown())
            throw;
        tarsel::handleUnhandledException(std::current_exception());
        if (AAntesDeFechar)
            AAntesDeFechar();
        AJanela->reject();
        return false;
    }
}

} // namespace kova
