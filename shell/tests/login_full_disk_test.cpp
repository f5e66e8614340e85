// The remembered logins on a disk that fills up: users.dll keeps every login it had,
// and the login itself goes on.

#include "Domain.Common.Sessao.h"
#include "Domain.Model.Usuario.h"
#include "Framework.Common.Utils.h"
#include "FullDisk.h"
#include "Modules.Kova.Login.h"
#include "WindowTest.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <memory>

namespace {

class LoginOnAFullDisk : public WindowTest {};

TEST_F(LoginOnAFullDisk, AUsersFileThatDoesNotFitKeepsItsLoginsAndTheLoginGoesOn)
{
    QStringList antigos;
    QByteArray conteudo;
    for (int i = 0; i < 60; ++i) {
        antigos << TUtils::Encrypt(QStringLiteral("AGENTE%1").arg(i));
        conteudo += antigos.last().toLatin1() + "\r\n";
    }
    {
        QFile file(TFrmLogin::ArquivoUsuarios());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(conteudo);
    }

    // Room for the file as it is, not for one more login.
    FullDisk disk(FullDisk::SizeLimit, conteudo.size() + 2);
    ASSERT_TRUE(disk.ready()) << disk.why().toStdString();
    std::unique_ptr<TFrmLogin> dialog(TFrmBase::CreateForm<TFrmLogin>());
    QuandoModal<TFrmLogin>([](TFrmLogin *d) {
        Digitar(d->CmbLogin->lineEdit(), QStringLiteral("ANA"));
        Digitar(d->EdtSenha, QStringLiteral("ana123"));
        QTest::keyClick(d->EdtSenha, Qt::Key_Return);
        if (d->isVisible())
            d->reject();
    });
    const int resultado = dialog->exec();
    disk.suspend();

    EXPECT_EQ(resultado, QDialog::Accepted);
    ASSERT_NE(Sessao()->UsuarioLogado(), nullptr);
    EXPECT_EQ(Sessao()->UsuarioLogado()->Login(), QStringLiteral("ANA"));
    EXPECT_EQ(linhasUsuarios(), antigos);
    ASSERT_EQ(mensagens.size(), 1u) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mensagens[0].Message.contains(QStringLiteral("users.dll"))) << mensagens[0].Message.toStdString();
}

} // namespace
