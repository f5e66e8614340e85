#include "Core.Views.Gravacao.h"

#include "ExceptionGuard.h"
#include "SyncHttp.h"

#include <QDialog>

#include <exception>

namespace kova {

namespace {

void Fechar(QWidget *AJanela)
{
    if (!AJanela)
        return;
    if (auto *dialogo = qobject_cast<QDialog *>(AJanela))
        dialogo->done(kGravacaoIncerta);
    else
        AJanela->close();
}

} // namespace

TDesfechoGravacao Gravar(QWidget *AJanela, const std::function<void()> &AEscrita, const TAposIncerteza &AApos)
{
    try {
        AEscrita();
        return TDesfechoGravacao::dgGravada;
    } catch (const tarsel::net::EHttpTransportError &e) {
        if (!e.outcomeUnknown())
            throw;
        // The handler shows the outcome-unknown text for this error.
        tarsel::handleUnhandledException(std::current_exception());
    }
    if (AApos.Esquecer)
        AApos.Esquecer();
    if (AApos.Recarregar) {
        try {
            AApos.Recarregar();
            return TDesfechoGravacao::dgIncerta;
        } catch (...) {
            // The server's state could not be brought back: the window must not stay on the
            // state it sent from. Its caller reloads; the agent was already told to look.
        }
    }
    Fechar(AJanela);
    return TDesfechoGravacao::dgIncerta;
}

} // namespace kova
