#pragma once
// "Alterar Senha": changes a user's password on the main server. With the current
// password requested (routine 9901, and the login when the server demands a new
// password) it sends the login digest of the current password and the new one as
// typed; without it, it resets the password of a known user.

#include "Core.Views.WebClientBase.h"

#include <QString>

#include <memory>

class IUsuarioRest;
class QLabel;
class QLineEdit;
class QPushButton;
class TUsuario;

class TFrmAlterarSenha : public TFrmWebClientBase {
    Q_OBJECT
public:
    // For a known user (borrowed, only read). A null user shows the "Erro" message and
    // raises the silent abort: no dialog exists then.
    TFrmAlterarSenha(TUsuario *Usuario, bool ASolicitarSenhaAtual);
    // For a login name only (before any user was loaded). An empty login: as above.
    TFrmAlterarSenha(const QString &ALogin, bool ASolicitarSenhaAtual);
    ~TFrmAlterarSenha() override;

    // Shows the dialog modally; the new password when it ended with OK, else empty (also
    // after a change whose outcome is unknown: the dialog then closed with kGravacaoIncerta).
    QString AlterarSenha();

    // OK, and Enter in the confirmation field.
    void BtnOkClick();

    QLabel *LblUsuario = nullptr;
    QLineEdit *EdtCodUsuario = nullptr;
    QLineEdit *EdtNomeUsuario = nullptr;
    QLabel *LblSenhaAtual = nullptr;
    QLineEdit *EdtSenhaAtual = nullptr;
    QLabel *LblNovaSenha = nullptr;
    QLineEdit *EdtNovaSenha = nullptr;
    QLabel *LblConfirmarNovaSenha = nullptr;
    QLineEdit *EdtConfirmarNovaSenha = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    void Construir(bool ASolicitarSenhaAtual);
    void ValidarCampos();

    std::unique_ptr<IUsuarioRest> FWebServiceUsuario;
    TUsuario *FUsuario = nullptr;
    QString FLogin;
    bool FSolicitarSenhaAtual = false;
};
