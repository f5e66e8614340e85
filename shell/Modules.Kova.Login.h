#pragma once
// The login dialog: authenticates the agent with the login digest, keeps the token
// and the user, and remembers every login that succeeded in users.dll (one scrambled
// line each), whose lines fill the login's drop-down list.

#include "Core.Views.WebClientBase.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmLogin : public TFrmWebClientBase {
    Q_OBJECT
public:
    explicit TFrmLogin(QWidget *AOwner = nullptr);
    ~TFrmLogin() override;

    // OK, and Enter in the password field. Ends the dialog with OK after a successful
    // authentication only.
    void BtnOkClick();

    // users.dll of the installation folder.
    static QString ArquivoUsuarios();
    // The remembered logins, in file order.
    static QStringList LerUsuarios();
    // Fills the drop-down list from users.dll.
    void CarregarUsuarios();
    // Appends the login to users.dll unless a line already holds it.
    void GravarUsuario();
    // The red Caps Lock label follows the keyboard.
    void VerificarCapsLock();

    // Where the Caps Lock state comes from (tests replace it); returns the previous one.
    using TCapsLockProbe = std::function<bool()>;
    static TCapsLockProbe SetCapsLockProbe(TCapsLockProbe AProbe);

    QLabel *LblLogin = nullptr;
    QComboBox *CmbLogin = nullptr;
    QLabel *LblSenha = nullptr;
    QLineEdit *EdtSenha = nullptr;
    QLabel *LblCaps = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;

protected:
    void FormCreate() override;
    void FormActivate() override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void ValidarCampos();
    void Autenticar();

    bool FFocado = false;
};
