#pragma once
// The passenger block of the ticket form and of the passenger-information dialog: the
// agent types the identity document, the frame looks it up among the registered
// passengers and then among the registered people, attaches what it finds to the
// ticket and fills name, phone and e-mail. The frame writes nothing into the person:
// the host copies the edits when the agent confirms.

#include "Core.Common.Factory.h"
#include "Core.Views.FrameBase.h"

#include <memory>

class QFrame;
class QLabel;
class IPassageiroRest;
class IPessoaRest;
class TPassagem;
class TPessoa;

namespace tarsel::widgets {
class LineEdit;
class MaskedEdit;
} // namespace tarsel::widgets

class TFraPassageiro : public TFrameBase {
    Q_OBJECT
public:
    // Land lines and mobiles with a two-digit area code without a zero.
    static const QString MascaraFone;

    explicit TFraPassageiro(QWidget *AOwner = nullptr);
    ~TFraPassageiro() override;

    // Set by the host: the two proxies (its own, not owned here) when it is created, and
    // the ticket (not owned) before the agent can type.
    IPassageiroRest *WebServicePassageiro() const { return FWebServicePassageiro; }
    void SetWebServicePassageiro(IPassageiroRest *AValue) { FWebServicePassageiro = AValue; }
    IPessoaRest *WebServicePessoa() const { return FWebServicePessoa; }
    void SetWebServicePessoa(IPessoaRest *AValue) { FWebServicePessoa = AValue; }
    TPassagem *Passagem() const { return FPassagem; }
    void SetPassagem(TPassagem *AValue) { FPassagem = AValue; }

    void EdtDocumentoExit();
    void EdtFoneEnter();
    void EdtFoneExit();
    // Whether the phone may leave the edit; warns when it does not satisfy the mask.
    bool EdtFonePropertiesValidate(const QString &AText, bool AComplete);

    QFrame *PnlDocumento = nullptr;
    tarsel::widgets::LineEdit *EdtDocumento = nullptr;
    QFrame *PnlPassageiro = nullptr;
    QLabel *LblNome = nullptr;
    tarsel::widgets::LineEdit *EdtNome = nullptr;
    tarsel::widgets::MaskedEdit *EdtFone = nullptr;
    tarsel::widgets::LineEdit *EdtEmail = nullptr;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void PreencherPessoa(const TPessoa *APessoa);

    std::unique_ptr<TObjectFactory> FFactory;
    IPassageiroRest *FWebServicePassageiro = nullptr;
    IPessoaRest *FWebServicePessoa = nullptr;
    TPassagem *FPassagem = nullptr;
};
