#pragma once
// The documents the service map prints, with the templates it holds for them: the
// boarding document (the boarding pass of a paper ticket or the BP-e auxiliary
// document), the OFP, the service map report, and the print offer after an operation.
// The map owns one and calls it from its actions:
//
//   FDocumentos = std::make_unique<TDocumentosPassagem>(this, *FWebServicePassagem, *FWebServiceServico,
//                                                      FBpeRepository);
//   void ActBilheteEmbarqueExecute() { FDocumentos->ActBilheteEmbarqueExecute(FPassagem); }
//   void ActEmitirOfpExecute()       { FDocumentos->ActEmitirOfpExecute(FPassagem); }
//   void ActMapaExecute()            { FDocumentos->ActMapaExecute(FServico->Servico()); }
//   ...after a sale, once the actions follow the new ticket:
//   FDocumentos->OferecerImpressao(ActBilheteEmbarque, ActEmitirOfp);
//
// Every preview is modal (the view service's PrintReport with roView); the data a
// document shows lives until its preview closes. Server errors reach the caller.

#include "Kova.Reports.BilheteEmbarque.h"
#include "Kova.Reports.Dabpe.h"
#include "Kova.Reports.Mapa.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class IBpeRepository;
class IPassagemRest;
class IServicoRest;
class QAction;
class TPassagem;
class TServico;

class TDocumentosPassagem {
public:
    // AOwner: the window that asks (the print options open over it); the proxies are
    // not owned and must outlive this object.
    TDocumentosPassagem(QWidget *AOwner, IPassagemRest &APassagemRest, IServicoRest &AServicoRest,
                        std::shared_ptr<IBpeRepository> ABpeRepository);
    ~TDocumentosPassagem();
    TDocumentosPassagem(const TDocumentosPassagem &) = delete;
    TDocumentosPassagem &operator=(const TDocumentosPassagem &) = delete;

    // "Bilhete de Embarque": the print options, then the boarding pass when the ticket
    // has a paper ticket, else the BP-e auxiliary document. Nothing without a ticket
    // or without the operation that stands for it.
    void ActBilheteEmbarqueExecute(TPassagem *APassagem);
    // "Emitir OFP": the OFP of the ticket's current operation.
    void ActEmitirOfpExecute(TPassagem *APassagem);
    // "Emitir Mapa": the list of the service's seats; a warning instead when nothing is
    // sold or reserved.
    void ActMapaExecute(TServico *AServico);
    // After a sale, lap child, confirmation, issue or rebooking: offers the boarding
    // document when its action is enabled, else the OFP when that one is; Yes triggers it.
    void OferecerImpressao(QAction *ActBilheteEmbarque, QAction *ActEmitirOfp);

    // The choice of the last print options (read by the boarding documents).
    bool ImprimeDireitos() const { return FImprimeDireitos; }

    TRptDabpe &RptDabpe() { return FRptDabpe; }
    TRepBilheteEmbarque &RepBilheteEmbarque() { return FRepBilheteEmbarque; }
    TRepBilheteEmbarque &RepOfp() { return FRepOfp; }
    TRepMapa &RepMapa() { return FRepMapa; }

private:
    void ImprimirBilheteEmbarque(TPassagem *APassagem);
    void ImprimirDabpe(TPassagem *APassagem);
    void Visualizar(tarsel::report::Report &AReport);

    QPointer<QWidget> FOwner;
    IPassagemRest &FPassagemRest;
    IServicoRest &FServicoRest;
    std::shared_ptr<IBpeRepository> FBpeRepository;
    bool FImprimeDireitos = true;

    TRptDabpe FRptDabpe;
    TRepBilheteEmbarque FRepBilheteEmbarque{TRepBilheteEmbarque::TTipo::BilheteEmbarque};
    TRepBilheteEmbarque FRepOfp{TRepBilheteEmbarque::TTipo::Ofp};
    TRepMapa FRepMapa;
};
