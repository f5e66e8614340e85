/*
 * Holds a stock ticket for a counter window. Every server write goes through kova::Gravar, and
 * FBilhete is the only record of the ticket held. Whether FBilhete is cleared before or after a
 * write decides whether a later call can send that ticket again. Failures end the current action
 * by throwing tarsel::EAbort, after the window is queued to close.
 */
#include "Passagem.Application.BilheteBloco.h"

#include "Core.Common.Factory.h"
#include "Core.Views.Api.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"
#include "Passagem.Presentation.Rest.BlocoPassagem.h"
#include "Shared.Views.Texto.h"

#include <QDialog>
#include <QMetaObject>

#include <exception>
#include <utility>

namespace {

const QString kAviso = QStringLiteral("Aviso");
// Longest reason the void prompt accepts.
constexpr int kMaxMotivo = 255;

} // namespace

// FDialogo watches the window, so a queued close finds it null if the window was deleted.
TBilheteEmUso::TBilheteEmUso(IBilheteBlocoRest *AWebService, TObjectFactory *AFactory, TJanelaBilhete AJanela)
    : FWebService(AWebService), FFactory(AFactory), FJanela(std::move(AJanela)), FDialogo(FJanela.Janela)
{
}

void TBilheteEmUso::Configurar(bool AUtilizaBloco, bool AOperacaoComBilhete)
{
    FUtilizaBloco = AUtilizaBloco;
    FOperacaoComBilhete = AOperacaoComBilhete;
}

void TBilheteEmUso::MostrarNumero(const QString &ANumero) const
{
    if (FJanela.MostrarNumero)
        FJanela.MostrarNumero(ANumero);
}

void TBilheteEmUso::FecharIncerta() const
{
    // Queued: the window may be showing, before its modal loop runs.
    if (FDialogo)
        QMetaObject::invokeMethod(
            FDialogo.data(), [d = FDialogo] { if (d) d->done(kova::kGravacaoIncerta); }, Qt::QueuedConnection);
    // Throws even when there is no window, so the caller's action always stops here.
    throw tarsel::EAbort();
}

// Rejects the window on a later event-loop turn, then aborts the action.
void TBilheteEmUso::Desistir() const
{
    if (FDialogo)
        QMetaObject::invokeMethod(FDialogo.data(), &QDialog::reject, Qt::QueuedConnection);
    throw tarsel::EAbort();
}

void TBilheteEmUso::Buscar()
{
    // Without stock nothing is shown or held.
    if (!FUtilizaBloco)
        return;
    // The number reads "0" until a hold is recorded, and stays "0" when the operation takes no
    // ticket.
    MostrarNumero(QStringLiteral("0"));
    if (!FOperacaoComBilhete)
        return;
    const TTipoBlocoPassagem tipo = FJanela.TipoBloco();
    // A null answer means the unit has no ticket left for this line and kind.
    TBilheteBloco *bilhete = FFactory->Adopt(FWebService->BuscarProximo(FJanela.Linha(), tipo));
    if (bilhete) {
        // Held once the server counts it in use: only then is there anything to give back.
        // After a lost answer nobody knows, so it is neither sold on nor given back.
        if (kova::Gravar(nullptr, [&] { FWebService->IniciarUtilizacao(bilhete->Id()); })
            != kova::TDesfechoGravacao::dgGravada)
            FecharIncerta();
        // Set only after a recorded hold, so Estornar never gives back a ticket the server did not
        // count.
        FBilhete = bilhete;
        FTipo = tipo;
        MostrarNumero(QString::number(bilhete->Numero()));
        return;
    }
    const QString semBilhete = QStringLiteral("Não existe bilhete disponível para esta unidade");
    // Later issue is unavailable when the window gave no check or the check says no.
    if (!FJanela.EmissaoPosteriorHabilitada || !FJanela.EmissaoPosteriorHabilitada()) {
        ViewApi()->ShowMessage(semBilhete, kAviso, TMessageType::mstWarning, TMessageButton::mbOk, false);
        if (FJanela.FecharSemBilhete)
            Desistir();
        // Reached when FecharSemBilhete is false: only the action ends and the window stays open.
        throw tarsel::EAbort();
    }
    if (ViewApi()->ShowMessage(semBilhete + QStringLiteral(". Deseja usar a opção de emissão posterior?"),
                               QStringLiteral("Confirmação"), TMessageType::mstConfirmation,
                               TMessageButton::mbYesNoFocusNo, false)
        == TMessageReturn::msrYes) {
        if (FJanela.MarcarEmissaoPosterior)
            FJanela.MarcarEmissaoPosterior();
        return;
    }
    // No: the window is rejected and the action ends.
    Desistir();
}

void TBilheteEmUso::Estornar()
{
    if (!FUtilizaBloco || !FBilhete)
        return;
    const QUuid id = FBilhete->Id();
    kova::TAposIncerteza apos;
    // After a lost answer the ticket is forgotten, so it is not sent back a second time.
    apos.Esquecer = [this] { FBilhete = nullptr; };
    if (kova::Gravar(nullptr, [&] { FWebService->EstornarUtilizacao(id); }, apos) != kova::TDesfechoGravacao::dgGravada)
        FecharIncerta();
    // Cleared only after a recorded give-back; any other outcome threw in FecharIncerta above.
    FBilhete = nullptr;
}

void TBilheteEmUso::Trocar()
{
    Estornar();
    Buscar();
}

void TBilheteEmUso::Inutilizar()
{
    if (!FBilhete)
        ViewApi()->ShowMessage(QStringLiteral("Não existe bilhete informado"), kAviso, TMessageType::mstWarning,
                               TMessageButton::mbOk, true);
    const QString motivo =
        TFrmSolicitarTexto::SolicitarTexto(kMaxMotivo, QStringLiteral("Informe o motivo da inutilização do bilhete"));
    // An empty reason (the prompt dismissed) sends nothing and keeps the ticket held.
    if (motivo.isEmpty())
        return;
    // Voided or perhaps voided: either way the ticket is not held any more; the next one is.
    const QUuid id = FBilhete->Id();
    kova::TAposIncerteza apos;
    apos.Esquecer = [this] { FBilhete = nullptr; };
    // After a lost answer the ticket is forgotten and the next one is fetched.
    apos.Recarregar = [this] { Buscar(); };
    // Any outcome but recorded returns here, with the TAposIncerteza hooks having run as Gravar
    // decides.
    if (kova::Gravar(FDialogo.data(), [&] { FWebService->Inutilizar(id, motivo); }, apos)
        != kova::TDesfechoGravacao::dgGravada)
        return;
    FBilhete = nullptr;
    Buscar();
}

bool TBilheteEmUso::EstornarAoFechar()
{
    if (!FUtilizaBloco || !FBilhete)
        return false;
    const QUuid id = FBilhete->Id();
    // The window goes whatever the answer: nothing is held afterwards, and nothing is sent twice.
    FBilhete = nullptr;
    try {
        // True for every outcome but recorded. An exception escaping Gravar is reported, and the
        // method then answers false.
        return kova::Gravar(nullptr, [&] { FWebService->EstornarUtilizacao(id); }) != kova::TDesfechoGravacao::dgGravada;
    } catch (...) {
        tarsel::handleUnhandledException(std::current_exception());
    }
    return false;
}

void TBilheteEmUso::Liberar()
{
    // No server call: the ticket stays counted as in use.
    FBilhete = nullptr;
}
