#pragma once
// The program on the counter laptop's screen (1366 x 768) with ANA logged in, and what
// every window must show there: itself whole on the screen, and one round of Tab from
// its first control over every control, each wholly in view while it has the focus.

#include "ButtonEdit.h"
#include "Container.h"
#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "Core.Views.Routines.h"
#include "Framework.Common.WebRepository.h"
#include "Modules.Kova.Login.h"
#include "Modules.Kova.Main.h"
#include "Passagem.Application.Registro.h"
#include "TestMain.h"
#include "WindowTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QScreen>
#include <QToolButton>

#include <functional>
#include <memory>

namespace telas {

// The laptop's screen, chosen before the application starts. Test programs running at
// once share the file: it is replaced whole, never seen half written.
inline bool EscolherTela()
{
    const QString arquivo = QDir::temp().filePath(QStringLiteral("tarsel-tela-1366x768.json"));
    QSaveFile f(arquivo);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(R"({ "screens": [ { "name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })");
        f.commit();
    }
    qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + arquivo).toLocal8Bit());
    return true;
}
inline const bool kTelaEscolhida = EscolherTela();

// The busy overlay of a load is showing (the window takes no keys until it ends).
inline bool Carregando()
{
    const QLabel *painel = TViewApi::GetInstance()->LoadingPanel();
    return painel && painel->isVisible();
}

// Whole on the screen, and a Tab round from its first control over every control, each
// whole in view as it has the focus; its picture at the laptop's size as it opens.
inline void Verificar(TFrmBase *AForm, const QString &ANome)
{
    SCOPED_TRACE(ANome.toStdString());
    ASSERT_NE(AForm, nullptr) << "did not open";
    EXPECT_FALSE(Carregando()) << "looked at while it still loads";
    QCoreApplication::processEvents();
    const QRect tela = AForm->screen()->geometry();
    EXPECT_TRUE(tela.contains(AForm->frameGeometry())) << "the window passes the screen's edge";
    QList<QWidget *> paradas = ParadasDeTab(AForm);
    ASSERT_FALSE(paradas.isEmpty());
    // From the first control of the Tab order.
    QWidget *primeiro = paradas.first();
    for (QWidget *w = AForm->nextInFocusChain(); w && w != AForm; w = w->nextInFocusChain()) {
        if (paradas.contains(w)) {
            primeiro = w;
            break;
        }
    }
    primeiro->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QString arquivo = ANome;
    arquivo.replace(QLatin1Char(' '), QLatin1Char('-'));
    AForm->grab().save(QDir(TestScreenshotFolder()).filePath(QStringLiteral("tela-1366x768-") + arquivo + QStringLiteral(".png")));
    QStringList cortados;
    const QList<QWidget *> volta = VoltaDeTab(AForm, &cortados);
    EXPECT_TRUE(cortados.isEmpty()) << "not whole in view when focused: " << cortados.join(QStringLiteral(", ")).toStdString();
    // Those shown after the round began (a panel a choice opened) are not asked for.
    for (QWidget *w : paradas) {
        if (w->isVisible() && w->isEnabled()) {
            EXPECT_TRUE(Alcancou(volta, w)) << "Tab never reaches " << NomeDoControle(w).toStdString();
        }
    }
}

// Runs AAbrir and checks the first modal form of class AClasse that it shows, once what
// that form loads as it opens has come; then leaves it by its close button (the form
// may ask first). False when no such form showed.
inline bool VerificarModal(const char *AClasse, const QString &ANome, const std::function<void()> &AAbrir)
{
    bool visto = false;
    auto *timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [&visto, timer, AClasse, ANome] {
        // The load may run this very timer from its own wait.
        auto *form = qobject_cast<TFrmBase *>(QApplication::activeModalWidget());
        if (!form || !form->inherits(AClasse) || !form->isVisible() || Carregando())
            return;
        timer->stop();
        timer->deleteLater();
        if (!QTest::qWaitForWindowActive(form, 5000))
            ADD_FAILURE() << ANome.toStdString() << " never became active";
        RodarPendentes();
        visto = true;
        Verificar(form, ANome);
        QTest::mouseClick(form->BtnClose, Qt::LeftButton);
    });
    timer->start();
    AAbrir();
    if (!visto)
        delete timer;
    return visto;
}

class TelasTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The program's container, on the stand-in's address.
        tarsel::TContainer &container = tarsel::GlobalContainer();
        container.RegisterInstance<TBaseUrl>(std::make_shared<TBaseUrl>(server().baseUrl()));
        Registrar(container);
        container.Build();
        tarsel::views::TRoutineRegistry::Instance().Clear();
        RegistrarRotinas();
    }
    void TearDown() override
    {
        janela.reset();
        tarsel::views::TRoutineRegistry::Instance().Clear();
        tarsel::ReleaseGlobalContainer();
        WindowTest::TearDown();
    }

    void entrar()
    {
        QuandoModal<TFrmLogin>([](TFrmLogin *d) {
            Digitar(d->CmbLogin->lineEdit(), QStringLiteral("ANA"));
            Digitar(d->EdtSenha, QStringLiteral("ana123"));
            QTest::keyClick(d->EdtSenha, Qt::Key_Return);
        });
        janela = std::make_unique<TFrmMain>();
        janela->show();
        ASSERT_TRUE(EsperarAte([this] { return !janela->FrmLogin() && janela->Botao(QStringLiteral("Btn9900"))->isVisible(); }))
            << textos().join(QLatin1Char('|')).toStdString();
    }

    // The routine by its code, typed in the main window's code field.
    void rotina(const QString &ACodigo)
    {
        janela->EdtCodRotina->setFocus();
        QTest::keyClicks(janela->EdtCodRotina, ACodigo);
        QTest::keyClick(janela->EdtCodRotina, Qt::Key_Return);
    }

    static TFrmBase *janelaNova(const QList<QWidget *> &AAntes)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TFrmBase *>(w);
            if (form && form->isVisible() && !AAntes.contains(w))
                return form;
        }
        return nullptr;
    }

    std::unique_ptr<TFrmMain> janela;
};

} // namespace telas
