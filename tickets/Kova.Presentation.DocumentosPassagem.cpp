/*
 * Connects the ticket and service actions to the report templates this object holds. Each action
 * checks its input, fetches data through the REST proxies or the BP-e repository, binds that data
 * to one template, shows the preview through Visualizar, then clears the template's source. The
 * fetched result is a local that dies when the method returns, so the template must not keep
 * pointing at it. The boarding action asks for the print options first and keeps the answer in
 * FImprimeDireitos, which both boarding documents read. OferecerImpressao does not print anything
 * itself: it triggers one of the caller's actions after a Yes.
 */
#include "Kova.Presentation.DocumentosPassagem.h"

#include "Core.Views.Api.h"
#include "Core.Views.Loading.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Servico.h"
#include "Framework.Common.Utils.h"
#include "Kova.Presentation.ImpressaoBilhete.h"
#include "Passagem.Domain.Repository.Bpe.h"
#include "Rest.Passagem.h"
#include "Rest.Servico.h"

#include <QAction>


TDocumentosPassagem::TDocumentosPassagem(QWidget *AOwner, IPassagemRest &APassagemRest, IServicoRest &AServicoRest,
                                         std::shared_ptr<IBpeRepository> ABpeRepository)
    : FOwner(AOwner), FPassagemRest(APassagemRest), FServicoRest(AServicoRest), FBpeRepository(std::move(ABpeRepository))
{
}

TDocumentosPassagem::~TDocumentosPassagem() = default;

void TDocumentosPassagem::Visualizar(tarsel::report::Report &AReport)
{
    ViewApi()->PrintReport(AReport, QString(), TReportOperation::roView);
}

void TDocumentosPassagem::ActBilheteEmbarqueExecute(TPassagem *APassagem)
{
    if (!APassagem || !APassagem->OperacaoSelecionada())
        return;
    // The dialog is shown on every boarding print, and its answer is stored before the branch so
    // that both the paper pass and the DABPE use it.
    FImprimeDireitos = TFrmImpressaoBilhete::SolicitarImprimeDireitosPassageiros(FOwner);
    // A ticket with a paper ticket prints the boarding pass; any other ticket prints the BP-e
    // auxiliary document.
    if (APassagem->Bilhete())
        ImprimirBilheteEmbarque(APassagem);
    else
        ImprimirDabpe(APassagem);
}

void TDocumentosPassagem::ImprimirBilheteEmbarque(TPassagem *APassagem)
{
    const tarsel::xdata::EntityResult<TBilheteEmbarque> bilhete =
        FPassagemRest.BuscarBilheteEmbarque(APassagem->OperacaoSelecionada()->Id());
    FRepBilheteEmbarque.SetDocumento(bilhete.get());
    FRepBilheteEmbarque.SetImprimeDireitos(FImprimeDireitos);
    Visualizar(FRepBilheteEmbarque.Report());
    // Drops the template's pointer to the result, which is destroyed when this method returns.
    FRepBilheteEmbarque.SetDocumento(nullptr);
}

void TDocumentosPassagem::ImprimirDabpe(TPassagem *APassagem)
{
    std::unique_ptr<TBpe> bpe;
    {
        // The loading indicator covers only the repository call and closes at the end of this
        // block, before the warning or the preview appears.
        TLoadingScope carregando(QStringLiteral("Carregando dados do BP-e..."), TLoadingScope::TKind::Form);
        // Without a repository, bpe stays null and the user sees the same warning as for a BP-e
        // that is not found.
        if (FBpeRepository)
            bpe = FBpeRepository->BuscarAutorizadoPorPassagem(TUtils::GetGuidToUuid(APassagem->Id()));
    }
    if (!bpe) {
        // An empty answer is no document to print.
        ViewApi()->ShowMessage(QStringLiteral("BP-e autorizado não encontrado para esta passagem"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, TMessageButton::mbDefault, false);
        return;
    }
    FRptDabpe.SetBpe(bpe.get());
    FRptDabpe.SetImprimeDireitos(FImprimeDireitos);
    try {
        FRptDabpe.PrepararDadosDabpe();
        Visualizar(FRptDabpe.Report());
    } catch (...) {
        FRptDabpe.SetBpe(nullptr);
        throw;
    }
    FRptDabpe.SetBpe(nullptr);
}

void TDocumentosPassagem::ActEmitirOfpExecute(TPassagem *APassagem)
{
    if (!APassagem || !APassagem->OperacaoSelecionada())
        return;
    const tarsel::xdata::EntityResult<TOfp> ofp = FPassagemRest.BuscarOfp(APassagem->OperacaoSelecionada()->Id());
    FRepOfp.SetDocumento(ofp.get());
    Visualizar(FRepOfp.Report());
    FRepOfp.SetDocumento(nullptr);
}

void TDocumentosPassagem::ActMapaExecute(TServico *AServico)
{
    if (!AServico)
        return;
    QList<tarsel::xdata::TCriteriaResult> passagens;
    {
        TLoadingScope carregando(QStringLiteral("Carregando dados para geração do mapa..."));
        passagens = FPassagemRest.BuscarMapa(AServico->Id());
    }
    // The check comes before the free-seat request, so a service with nothing sold costs only one
    // call.
    if (passagens.isEmpty()) {
        ViewApi()->ShowMessage(QStringLiteral("Este serviço não possui passagens vendidas/reservadas"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, TMessageButton::mbDefault, false);
        return;
    }
    QList<int> livres;
    {
        TLoadingScope carregando(QStringLiteral("Carregando assentos livres..."));
        const tarsel::xdata::EntityListResult<TAssentoLivre> assentos = FServicoRest.BuscarAssentosLivres(AServico->Id());
        // Only the seat numbers are kept, because the entity list and the pointers it hands out
        // end with this block.
        for (const TAssentoLivre *a : assentos.items())
            livres.append(a->Numero());
    }
    FRepMapa.SetServico(AServico);
    FRepMapa.SetPassagens(passagens);
    FRepMapa.SetAssentosLivres(livres);
    Visualizar(FRepMapa.Report());
    FRepMapa.SetServico(nullptr);
}

void TDocumentosPassagem::OferecerImpressao(QAction *ActBilheteEmbarque, QAction *ActEmitirOfp)
{
    auto oferecer = [](QAction *AAcao, const QString &APergunta) {
        if (ViewApi()->ShowMessage(APergunta, QStringLiteral("Confirmação"), TMessageType::mstConfirmation,
                                   TMessageButton::mbYesNoFocusYes, false)
            == TMessageReturn::msrYes)
            AAcao->trigger();
    };
    // At most one offer is made, and the boarding document wins when both actions are enabled; a
    // null action is never offered.
    if (ActBilheteEmbarque && ActBilheteEmbarque->isEnabled())
        oferecer(ActBilheteEmbarque, QStringLiteral("Deseja imprimir o bilhete de embarque?"));
    else if (ActEmitirOfp && ActEmitirOfp->isEnabled())
        oferecer(ActEmitirOfp, QStringLiteral("Deseja emitir a OFP?"));
}
