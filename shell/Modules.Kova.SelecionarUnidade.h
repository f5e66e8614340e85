#pragma once
// The unit picker: any active unit of the company, by its code, over the caller's
// XData client. It asks for no token and touches no session field.

#include "Core.Views.WebClientBase.h"

#include <memory>

namespace Domain::Common::Pesquisa {
class TPesquisa;
}
class IUnidadeEmpresaRest;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TObjectFactory;
class TUnidadeEmpresa;

namespace tarsel::widgets {
class ButtonEdit;
}

class TFrmSelecionarUnidade : public TFrmWebClientBase {
    Q_OBJECT
public:
    // Borrows the client (never freed here).
    explicit TFrmSelecionarUnidade(tarsel::xdata::XDataClient *AXDataClient);
    ~TFrmSelecionarUnidade() override;

    // Shows the picker modally: the unit shown when it ended with OK, else none. The
    // unit's objects move into ADestino, which keeps it alive after the dialog is gone.
    static TUnidadeEmpresa *Selecionar(tarsel::xdata::XDataClient *XDataClient, TObjectFactory &ADestino);

    // The unit shown, or none.
    TUnidadeEmpresa *Unidade() const { return FUnidade; }

    // Looks the code up: fills both fields, or clears them (and the unit) when there is
    // no unit; a unit that is not active is refused with a warning.
    void PesquisarUnidade(const QString &ACodigo);
    // F2 or the field's button: the search of active units; a cancelled search leaves
    // no unit and both fields empty.
    void EdtCodUnidadePesquisar();
    void BtnOkClick();

    QLabel *LblUnidade = nullptr;
    tarsel::widgets::ButtonEdit *EdtCodUnidade = nullptr;
    QLineEdit *EdtNomeUnidade = nullptr;
    QStatusBar *StsPadrao = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancelar = nullptr;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void LimparCampos();
    void EdtCodUnidadeEnter();

    std::unique_ptr<IUnidadeEmpresaRest> FWebServiceUnidade;
    std::unique_ptr<Domain::Common::Pesquisa::TPesquisa> FPesquisa;
    TUnidadeEmpresa *FUnidade = nullptr;
    // The unit chosen in the search lives in the search's answer.
    std::shared_ptr<TUnidadeEmpresa> FUnidadePesquisada;
};
