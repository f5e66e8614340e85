#include "Core.Views.Gravacao.h"

#include "ExceptionGuard.h"
#include "SyncHttp.h"

#include <QDialog>

#include <exception>

namespace kova {

namespace {

void Fechar(QWidget *AJanela, int AResultado)
{
    if (!AJanela)
        return;
    auto *dialogo = qobject_cast<QDialog *>(AJanela);
    if (!dialogo) {
        AJanela->close();
        return;
    }
    if (dialogo->isVisible())
        dialogo->done(AResultado);
    else
        // Closed already by what failed after closing it: its caller still learns to reload.
        dialogo->setResult(AResultado);
}

// The window's record from the server again; false when that failed too (it was shown).
bool Recarregou(const std::function<void()> &ARecarregar)
{
    if (!ARecarregar)
        return false;
    try {
        ARecarregar();
        return true;
    } catch (...) {
        // The window must not stay on the state it sent from. Its caller reloads; the agent
        // was already told.
        return false;
    }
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
    if (!Recarregou(AApos.Recarregar))
        Fechar(AJanela, kGravacaoIncerta);
    return TDesfechoGravacao::dgIncerta;
}

TDesfechoGravacao Gravar(QWidget *AJanela, const std::function<void()> &AEscrita,
                         const std::function<void()> &ASeguimento, const TAposIncerteza &AApos)
{
    const TDesfechoGravacao desfecho = Gravar(AJanela, AEscrita, AApos);
    if (desfecho == TDesfechoGravacao::dgGravada && ASeguimento)
        Seguir(AJanela, ASeguimento, AApos.Recarregar);
    return desfecho;
}

bool Seguir(QWidget *AJanela, const std::function<void()> &ASeguimento, const std::function<void()> &ARecarregar)
{
    try {
        ASeguimento();
        return true;
    } catch (...) {
        // Shown as any failure (a silent abort stays silent); the write itself stands.
        tarsel::handleUnhandledException(std::current_exception());
    }
    if (!Recarregou(ARecarregar))
        Fechar(AJanela, kGravadaInterrompida);
    return false;
}

} // namespace kova
