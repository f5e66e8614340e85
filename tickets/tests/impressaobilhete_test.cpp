// The print options before a boarding document: the check box starts from the local
// setting; Ok, or Enter, writes that one setting; Esc writes nothing; the answer is the
// check box's state either way.

#include "Core.Common.AppPaths.h"
#include "Kova.Presentation.ImpressaoBilhete.h"
#include "Shared.Classes.ConfigLocal.h"
#include "WindowTest.h"
#include "TestToolkit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

const QByteArray kConfig = "; configuração da estação\r\n"
                           "[Client]\r\n"
                           "ServiceUri=XYZ123\r\n"
                           "UpdateInterval=3600000\r\n"
                           "\r\n"
                           "[ConfigLocal]\r\n"
                           "ImpressoraEtqEncomenda=T\r\n"
                           "ImprimeDireitosPassageiros=%1\r\n"
                           "\r\n"
                           "[Outra]\r\n"
                           "Chave=valor\r\n";

class ImpressaoBilhete : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder must exist because SetUp makes it the installation folder, and
        // config.dll is written and read there.
        ASSERT_TRUE(dir.isValid());
        // Points the installation folder at the temporary folder, so config.dll is read from and
        // saved into it. The two static TConfigLocal values are saved first, because the tests
        // change them and TearDown puts them back for the next test.
        SetInstallationFolderForTests(dir.path());
        impressora = TConfigLocal::ImpressoraEtqEncomenda;
        direitos = TConfigLocal::ImprimeDireitosPassageiros;
    }
    void TearDown() override
    {
        // Clears the installation folder and restores both statics, so nothing from one test
        // reaches the next.
        SetInstallationFolderForTests(QString());
        TConfigLocal::ImpressoraEtqEncomenda = impressora;
        TConfigLocal::ImprimeDireitosPassageiros = direitos;
    }

    // Replaces the single %1 in a copy of kConfig. For example, Config(false) gives the line
    // "ImprimeDireitosPassageiros=0" with every other byte of kConfig unchanged.
    QByteArray Config(bool ADireitos) const { return QByteArray(kConfig).replace("%1", ADireitos ? "1" : "0"); }
    void Gravar(const QByteArray &AConteudo)
    {
        // The ASSERT only ends this helper, not the test, so a failed open leaves the old file
        // contents in place.
        QFile f(dir.filePath(QStringLiteral("config.dll")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(AConteudo);
    }
    QByteArray Ler() const
    {
        QFile f(dir.filePath(QStringLiteral("config.dll")));
        // A missing or unreadable file reads as an empty array rather than failing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Placeholder values; SetUp overwrites both before any test body runs.
    int impressora = 0;
    bool direitos = true;
};

// A gesture whose name starts with Espaco presses Space first, which flips the check box, and then
// closes the dialog the same way as the plain gesture of the same name.
enum class Gesto { Esc, ClicarOk, EnterNaCaixa, EspacoEsc, EspacoClicarOk, EspacoEnter, TabEnter };

struct Caso {
    const char *caso;
    bool inicial;      // the stored setting
    Gesto gesto;
    bool resposta;     // what the dialog answers
    bool grava;        // whether config.dll changes
};

TEST_F(ImpressaoBilhete, AnswerAndWhatIsStored)
{
    // The answer equals the initial setting unless Space flipped it. Only the Ok and Enter
    // gestures store. For example, EspacoEsc from true answers false and leaves the file as it
    // was.
    const Caso casos[] = {
        {"Esc keeps the stored choice and prints with it", true, Gesto::Esc, true, false},
        {"Esc with the box off", false, Gesto::Esc, false, false},
        {"Esc after unticking prints without the rights, stores nothing", true, Gesto::EspacoEsc, false, false},
        {"Esc after ticking", false, Gesto::EspacoEsc, true, false},
        {"Ok stores the unchanged choice", true, Gesto::ClicarOk, true, true},
        {"Ok after unticking stores off", true, Gesto::EspacoClicarOk, false, true},
        {"Ok after ticking stores on", false, Gesto::EspacoClicarOk, true, true},
        {"Enter on the box is Ok", true, Gesto::EnterNaCaixa, true, true},
        {"Enter after unticking is Ok", true, Gesto::EspacoEnter, false, true},
        {"Enter on the Ok button", false, Gesto::TabEnter, false, true},
    };
    for (const Caso &c : casos) {
        const QByteArray antes = Config(c.inicial);
        Gravar(antes);
        TConfigLocal::Carregar();
        // Starts opposite to the expected value and focoNaCaixa starts false, so if the handler
        // never runs, the checks below fail instead of passing by default.
        bool marcadoAoAbrir = !c.inicial;
        bool focoNaCaixa = false;
        // The handler is registered before the call below, which waits on the dialog. The handler
        // records the dialog's opening state and then performs the gesture.
        QuandoModal<TFrmImpressaoBilhete>([&](TFrmImpressaoBilhete *d) {
            marcadoAoAbrir = d->ChkDireitosPassageiros->isChecked();
            // Every gesture sends its keys to the focused widget, so the check box must already
            // have focus when the dialog opens.
            focoNaCaixa = QApplication::focusWidget() == d->ChkDireitosPassageiros;
            switch (c.gesto) {
            case Gesto::Esc:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                break;
            case Gesto::ClicarOk:
                QTest::mouseClick(d->BtnOk, Qt::LeftButton);
                break;
            case Gesto::EnterNaCaixa:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                break;
            case Gesto::EspacoEsc:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                break;
            case Gesto::EspacoClicarOk:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                QTest::mouseClick(d->BtnOk, Qt::LeftButton);
                break;
            case Gesto::EspacoEnter:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                break;
            case Gesto::TabEnter:
                // Tab must move focus from the box to Ok. Enter then presses that button with the
                // box left unticked, so the stored value is 0.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(QApplication::focusWidget(), d->BtnOk) << c.caso;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                break;
            }
        });
        // Returns only once the handler's gesture has closed the dialog.
        const bool resposta = TFrmImpressaoBilhete::SolicitarImprimeDireitosPassageiros();
        EXPECT_EQ(marcadoAoAbrir, c.inicial) << c.caso;
        EXPECT_TRUE(focoNaCaixa) << c.caso;
        EXPECT_EQ(resposta, c.resposta) << c.caso;
        const QByteArray depois = Ler();
        // Without a save the file must match byte for byte, comment and CRLF line ends included,
        // and the loaded static keeps the initial value.
        if (!c.grava) {
            EXPECT_EQ(depois, antes) << c.caso << ": config.dll byte for byte unchanged";
            EXPECT_EQ(TConfigLocal::ImprimeDireitosPassageiros, c.inicial) << c.caso;
        } else {
            // Only the one value differs, when it differs at all.
            EXPECT_EQ(depois, Config(c.resposta)) << c.caso;
            // Saving must also update the in-memory static to match the answer.
            EXPECT_EQ(TConfigLocal::ImprimeDireitosPassageiros, c.resposta) << c.caso;
        }
        // No modal dialog may stay open, or the next case's handler could drive a leftover dialog.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.caso;
    }
}

TEST_F(ImpressaoBilhete, AMissingFileIsCreatedWithTheSettingAlone)
{
    // Nothing is written here, so config.dll does not exist. Space unticks the true value and Ok
    // saves false.
    TConfigLocal::ImprimeDireitosPassageiros = true;
    QuandoModal<TFrmImpressaoBilhete>([](TFrmImpressaoBilhete *d) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    EXPECT_FALSE(TFrmImpressaoBilhete::SolicitarImprimeDireitosPassageiros());
    const QByteArray gravado = Ler();
    // The created file holds only the section and the one key. The other ConfigLocal value,
    // ImpressoraEtqEncomenda, is not written with it.
    EXPECT_TRUE(gravado.contains("[ConfigLocal]"));
    EXPECT_TRUE(gravado.contains("ImprimeDireitosPassageiros=0"));
    EXPECT_FALSE(gravado.contains("ImpressoraEtqEncomenda"));
}

TEST_F(ImpressaoBilhete, SizeAndTitleStrip)
{
    // The unique_ptr owns the form, so it is destroyed when the test ends.
    std::unique_ptr<TFrmImpressaoBilhete> d(TFrmBase::CreateForm<TFrmImpressaoBilhete>());
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    EXPECT_EQ(d->size(), QSize(TFrmImpressaoBilhete::Largura, TFrmImpressaoBilhete::Altura));
    EXPECT_FALSE(d->BtnClose->isVisible());
    EXPECT_FALSE(d->BtnMaximize->isVisible());
    EXPECT_EQ(d->ChkDireitosPassageiros->text(), QStringLiteral("Imprimir Direitos dos Passageiros"));
    EXPECT_EQ(d->BtnOk->text(), QStringLiteral("&Ok"));
    // Both controls inside the window.
    for (QWidget *w : {static_cast<QWidget *>(d->ChkDireitosPassageiros), static_cast<QWidget *>(d->BtnOk)})
        EXPECT_TRUE(d->rect().contains(QRect(w->mapTo(d.get(), QPoint(0, 0)), w->size()))) << w->objectName().toStdString();

    // The picture for review, when a folder is named.
    const QString pasta = ReviewScreenshotFolder();
    // Without a named folder the test ends after the checks above.
    if (pasta.isEmpty())
        return;
    // Gives the box focus and lets pending events run, so the saved picture shows it focused.
    d->ChkDireitosPassageiros->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(d->grab().toImage().save(QDir(pasta).filePath(QStringLiteral("impressao-bilhete.png"))));
}

} // namespace
