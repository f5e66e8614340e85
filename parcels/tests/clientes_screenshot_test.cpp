// Pictures of the client register (showing a client, and including one) and of the
// client picker for review, written where TARSEL_SCREENSHOT_DIR points
// (docs/screenshots in the repository). The windows keep their designed sizes and
// every field stays inside the window.

#include "Modules.Kova.CadCliente.h"
#include "Modules.Kova.SelecionarCliente.h"

#include "ButtonEdit.h"
#include "FixedListCombo.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "Theme.h"
#include "clientes_fixture.h"
#include "TestToolkit.h"

#include <QDir>
#include <QImage>
#include <QPushButton>

using namespace clientes;

namespace {

// Adds to the client fixture a way to save pictures and a check that the fields fit inside the
// window.
class ClientesLook : public ClientesTest {
protected:
    static QString pasta() { return ReviewScreenshotFolder(); }
    // With no folder set, no picture is written and the test checks only the layout. With a folder
    // set, a failed save counts as a failure.
    static void salvar(const QImage &AShot, const char *ANome)
    {
        if (pasta().isEmpty())
            return;
        EXPECT_TRUE(AShot.save(QDir(pasta()).filePath(QString::fromLatin1(ANome))));
    }
    // Every input control lies wholly inside the window's client area, clear of the
    // action buttons' row.
    static void DentroDaJanela(QWidget *AJanela, QWidget *AArea, int ALimite)
    {
        for (QWidget *w : AArea->findChildren<QWidget *>()) {
            // Only line edits and combo boxes are checked.
            if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w))
                continue;
            // A line edit whose parent is a combo box is that combo's editor, and the combo's own
            // rectangle already covers it.
            if (qobject_cast<QLineEdit *>(w) && qobject_cast<QComboBox *>(w->parentWidget()))
                continue;
            // The control's corner is mapped into window coordinates, so controls nested in panels
            // compare against the window's rect.
            const QRect r(w->mapTo(AJanela, QPoint(0, 0)), w->size());
            EXPECT_TRUE(AJanela->rect().contains(r)) << w->objectName().toStdString();
            EXPECT_LE(r.bottom(), ALimite) << w->objectName().toStdString();
        }
    }
};

TEST_F(ClientesLook, CadastroMostrandoEIncluindo)
{
    // With delete-on-close turned off, closing the window cannot delete it while the unique_ptr
    // still owns it.
    std::unique_ptr<TFrmCadCliente> janela(TFrmBase::CreateForm<TFrmCadCliente>(static_cast<QWidget *>(nullptr)));
    janela->setAttribute(Qt::WA_DeleteOnClose, false);
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    janela->EdtCodigo->setFocus();
    Teclar(QStringLiteral("1"));
    Tecla(Qt::Key_Return);
    // The city name appearing shows that client 1 has finished loading.
    ASSERT_TRUE(EsperarAte([&] { return janela->EdtNomeCidade->text() == QStringLiteral("SAO PAULO"); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(janela->size(), QSize(642, 392));
    // The top of the button row is the lowest point any field may reach.
    DentroDaJanela(janela.get(), janela->ClientArea(), janela->BtnInclude->y());
    QImage shot = janela->grab().toImage();
    // The pixel two rows from the top must have the theme's title strip colour.
    EXPECT_EQ(shot.pixelColor(200, 2), tarsel::theme::TitleStrip());
    salvar(shot, "cadcliente-state-1.png");

    Tecla(Qt::Key_F7);
    ASSERT_EQ(janela->Tag(), 2);
    Tecla(Qt::Key_Down);
    ASSERT_TRUE(EsperarAte([&] { return Foco() == janela->EdtNome; }));
    Teclar(QStringLiteral("ana paula ferreira"));
    // Each Avancar waits for the focus to move and for the left field's exit to run before the
    // next text is typed.
    Avancar();
    Teclar(QString::fromLatin1(kCpfNovo));
    Avancar();
    Avancar();
    Teclar(QStringLiteral("4199887"));
    QCoreApplication::processEvents();
    shot = janela->grab().toImage();
    salvar(shot, "cadcliente-state-2.png");
    EXPECT_EQ(janela->KeyHints(), QStringLiteral("F8 - Salvar | F10 - Voltar | Esc - Fechar"));
    janela->SetTag(0);
}

TEST_F(ClientesLook, Seletor)
{
    std::unique_ptr<TFrmSelecionarCliente> janela(TFrmBase::CreateForm<TFrmSelecionarCliente>());
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    janela->EdtCodigo->setFocus();
    // Client 4 of the demo data is the legal person.
    Teclar(QStringLiteral("4"));
    Avancar();
    ASSERT_FALSE(janela->EdtNome->text().isEmpty());
    // The focus goes back to the code field before the picture, so the picture shows it there.
    janela->EdtCodigo->setFocus();
    QCoreApplication::processEvents();
    // The selector has no button row, so the window's height is the only limit.
    DentroDaJanela(janela.get(), janela->ClientArea(), janela->height());
    const QImage shot = janela->grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 2), tarsel::theme::TitleStrip());
    salvar(shot, "selecionar-cliente.png");
}

} // namespace
