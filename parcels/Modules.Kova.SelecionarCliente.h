#pragma once
// The client picker: the small dialog in which the agent names the client who plays a
// role in an operation (today the receiver of delivered volumes), by code or CPF, by
// the client search, or registered on the spot in the client register. Inactive
// clients and legal persons are refused.

#include "Core.Views.WebClientBase.h"

#include <QString>

#include <memory>

namespace Domain::Common::Pesquisa {
class TPesquisa;
}
class IClienteRest;
class QLabel;
class QPushButton;
class QStatusBar;
class TCliente;

namespace tarsel::widgets {
class ButtonEdit;
class LineEdit;
} // namespace tarsel::widgets

enum class TTipoCliente : quint8 { tcRecebedor = 0 };

// "RECEBEDOR".
QString TipoClienteToStr(TTipoCliente AValue);

class TFrmSelecionarCliente : public TFrmWebClientBase {
    Q_OBJECT
public:
    // The dialog owns its server client.
    explicit TFrmSelecionarCliente(QWidget *AOwner = nullptr);
    ~TFrmSelecionarCliente() override;

    // Shows the dialog for that role: the client shown when it ended with OK, else
    // null. The client is shared with the answer it came in and outlives the dialog.
    static std::shared_ptr<TCliente> Selecionar(TTipoCliente ATipo);

    void SetTipoCliente(TTipoCliente AValue);
    TTipoCliente TipoCliente() const { return FTipoCliente; }
    std::shared_ptr<TCliente> Cliente() const { return FCliente; }

    QLabel *LblCliente = nullptr;
    tarsel::widgets::ButtonEdit *EdtCodigo = nullptr;
    tarsel::widgets::LineEdit *EdtNome = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancelar = nullptr;
    QStatusBar *StsPadrao = nullptr;

protected:
    void FormCreate() override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void EdtCodigoEnter();
    void EdtCodigoExit();
    void EdtCodigoReturn();
    void EdtCodUnidadePropertiesButtonClick(int AButtonIndex);
    void BtnOkClick();
    void BtnCancelarClick();
    void ExibirCliente();
    void LimparCliente();
    // The client register in place: alters the client given, or includes one (pre-filled
    // when a client is given with operation 2).
    std::shared_ptr<TCliente> Cadastrar(std::shared_ptr<TCliente> ACliente, int AOperacao);
    QString TextoTipo() const;

    std::unique_ptr<IClienteRest> FWebServiceCliente;
    std::unique_ptr<Domain::Common::Pesquisa::TPesquisa> FPesquisa;
    std::shared_ptr<TCliente> FCliente;
    TTipoCliente FTipoCliente = TTipoCliente::tcRecebedor;
};
