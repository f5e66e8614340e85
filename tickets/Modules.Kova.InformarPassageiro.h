#pragma once
// Records the passenger of a ticket that was sold with the passenger to be informed
// later: the passenger frame looks the document up, the agent completes the data and
// the server stores it.

#include "Core.Views.Gravacao.h"
#include "Core.Views.WebClientBase.h"

#include <memory>

class QPushButton;
class IPassageiroRest;
class IPassagemRest;
class IPessoaRest;
class TFraPassageiro;
class TPassagem;

class TFrmInformarPassageiro : public TFrmWebClientBase {
    Q_OBJECT
public:
    explicit TFrmInformarPassageiro(QWidget *AOwner = nullptr);
    ~TFrmInformarPassageiro() override;

    // True when the passenger was recorded on the server. No ticket: false at once.
    static kova::TRetornoJanela Informar(TPassagem *APassagem);

    // The ticket whose passenger is informed (not owned); set before the dialog shows.
    void SetPassagem(TPassagem *APassagem) { FPassagem = APassagem; }

    // The ticket the server answered, kept in the dialog's bin (null before OK).
    TPassagem *PassagemRetornada() const { return FPassagemRetornada; }

    void BtnOkClick();

    TFraPassageiro *FraPassageiro = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift) override;

private:
    TPassagem *FPassagem = nullptr;
    TPassagem *FPassagemRetornada = nullptr;
    std::unique_ptr<IPassagemRest> FWebServicePassagem;
    std::unique_ptr<IPassageiroRest> FWebServicePassageiro;
    std::unique_ptr<IPessoaRest> FWebServicePessoa;
};
