#pragma once
// Moves a ticket to another free seat of the same service. The change is recorded on
// the server before the dialog ends with OK; the ticket then holds its new seat.

#include "Core.Views.Gravacao.h"
#include "Core.Views.WebClientBase.h"

#include <QList>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class IParametroEmpresaRest;
class IPassagemRest;
class TPassagem;

class TFrmAlterarPoltrona : public TFrmWebClientBase {
    Q_OBJECT
public:
    explicit TFrmAlterarPoltrona(QWidget *AOwner = nullptr);
    ~TFrmAlterarPoltrona() override;

    // Offers the given free seats in their order; true when the seat was changed (the
    // ticket's NumAssento then holds it). No ticket: false at once. Incerta(): the change's
    // outcome is unknown and the caller reloads.
    static kova::TRetornoJanela Executar(TPassagem *Passagem, const QList<int> &PoltronasDisponiveis);

    void BtnOkClick();

    QLabel *LblPoltronaAtual = nullptr;
    QComboBox *CmbPoltrona = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void Preencher(TPassagem *APassagem, const QList<int> &APoltronas);

    TPassagem *FPassagem = nullptr;
    std::unique_ptr<IPassagemRest> FWebServicePassagem;
    std::unique_ptr<IParametroEmpresaRest> FWebServiceParametroEmpresa;
};
