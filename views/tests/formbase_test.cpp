/*
 * Tests TFrmBase and the pieces around it. These cover the creation step and its order, Enter
 * moving the focus and Esc closing through the close checks, and the styling pass that forces
 * upper case and colours the focused edit. They also cover embedded frames, maximizing in two
 * modes, placement below a main-window strip, scrolling for windows taller than their area,
 * dragging by the title strip, the per-window object bin, the view service's active-window record,
 * and a web-client window's client ownership. The sample windows are built as application windows
 * are, mostly through TFrmBase::CreateForm. FormBaseTest provides the shared components and
 * helpers that show a window active, press keys at the focus, and move the focus. Placement tests
 * open a QMainWindow strip across the top of the screen first.
 */
#include "Core.Client.AppClient.h"
#include "Core.Common.AppPaths.h"
#include "Core.Common.Application.h"
#include "Core.Common.Components.h"
#include "Core.Common.Consts.h"
#include "Core.Common.SetupConnection.h"
#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "Core.Views.FrameBase.h"
#include "Core.Views.WebClientBase.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "TestMain.h"
#include "WindowTest.h"
#include "Theme.h"
#include "XDataClient.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Makes the run use TApplication instead of a plain QApplication. The assignment happens during
// static initialization, before main.
QApplication *makeApplication(int &argc, char **argv)
{
    return new TApplication(argc, argv);
}
const bool kApplicationChosen = (tarselTestApplicationFactory = &makeApplication, true);

// A window as the Parts' windows are built: controls made in the constructor, its own
// creation step after the base's, and close checks.
class TFrmAmostra : public TFrmBase {
public:
    // Controls are made in the constructor, before any creation step runs. LblObs and EdtEmail are
    // marked TagKeepAsDesigned, which keeps them out of the styling. EdtInativo is disabled, so
    // Enter skips it. EdtCpf and CmbTipo are line edits of other kinds.
    explicit TFrmAmostra(QWidget *AOwner = nullptr) : TFrmBase(AOwner)
    {
        setWindowTitle(QStringLiteral("Cadastro de Amostra"));
        resize(420, 260);
        auto *form = new QFormLayout(ClientArea());
        form->setContentsMargins(16, 12, 16, 12);
        LblNome = new QLabel(QStringLiteral("Nome"));
        LblNome->setAutoFillBackground(true);
        LblObs = new QLabel(QStringLiteral("E-mail"));
        LblObs->setAutoFillBackground(true);
        SetControlTag(LblObs, TagKeepAsDesigned);
        EdtNome = new QLineEdit;
        EdtEmail = new QLineEdit;
        SetControlTag(EdtEmail, TagKeepAsDesigned);
        EdtInativo = new QLineEdit(QStringLiteral("INATIVO"));
        EdtInativo->setEnabled(false);
        EdtCpf = new QLineEdit;
        EdtCpf->setInputMask(QStringLiteral("AAA-999"));
        CmbTipo = new QComboBox;
        CmbTipo->setEditable(true);
        SpnQtde = new QSpinBox;
        BtnSalvar = new QPushButton(QStringLiteral("Salvar"));
        form->addRow(LblNome, EdtNome);
        form->addRow(LblObs, EdtEmail);
        form->addRow(QStringLiteral("Inativo"), EdtInativo);
        form->addRow(QStringLiteral("Código"), EdtCpf);
        form->addRow(QStringLiteral("Tipo"), CmbTipo);
        form->addRow(QStringLiteral("Quantidade"), SpnQtde);
        form->addRow(BtnSalvar);
        // Saved counts clicks, so the Enter test can tell whether Enter pressed the button or only
        // moved past it.
        connect(BtnSalvar, &QPushButton::clicked, this, [this] { ++Saved; });
    }

    QLabel *LblNome;
    QLabel *LblObs;
    QLineEdit *EdtNome;
    QLineEdit *EdtEmail;
    QLineEdit *EdtInativo;
    QLineEdit *EdtCpf;
    QComboBox *CmbTipo;
    QSpinBox *SpnQtde;
    QPushButton *BtnSalvar;

    // Created counts runs of FormCreate. TitleInCreate and NomeUpperInCreate record what the base
    // step had already done by the time this window's own step runs.
    int Created = 0;
    QString TitleInCreate;
    bool NomeUpperInCreate = false;
    // CloseQueries counts close checks, and AllowClose decides their answer. Together they let the
    // close tests refuse one attempt and accept the next.
    int CloseQueries = 0;
    bool AllowClose = true;
    int Saved = 0;

protected:
    void FormCreate() override
    {
        // The base step runs first. EdtNome reading as upper case just after this call shows that
        // the base's styling has run before the derived step.
        TFrmBase::FormCreate();
        ++Created;
        TitleInCreate = Title();
        NomeUpperInCreate = tarsel::views::IsUpperCase(EdtNome);
    }
    void FormCloseQuery(bool &ACanClose) override
    {
        ++CloseQueries;
        // Every close path is expected to reach this method exactly once per attempt.
        ACanClose = AllowClose;
    }
};

class FormBaseTest : public ::testing::Test {
protected:
    // CommonComponents is made once per suite and parented to qApp. The if keeps a value that
    // already exists from being replaced.
    static void SetUpTestSuite()
    {
        if (!CommonComponents)
            CommonComponents = new TCommonComponents(qApp);
    }

    // Shows the window and makes it the active one, so the focus is real.
    static void showActive(QWidget *AWindow)
    {
        AWindow->show();
        AWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(AWindow));
    }

    // The main window's strip: a frameless window AAltura high across the top of the
    // screen's available area. Returns the area below it, where routine windows open.
    static QRect abrirFaixa(QMainWindow &AMain, int AAltura)
    {
        // Worked example: with the available area starting at y 0 and a frameless strip 207 high,
        // the frame's bottom row is 206. The area returned then starts at 207, and its height is
        // available.bottom() - 207 + 1.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        AMain.setCentralWidget(new QWidget);
        AMain.setWindowFlag(Qt::FramelessWindowHint, true);
        AMain.setGeometry(available.left(), available.top(), available.width(), AAltura);
        AMain.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&AMain));
        const int below = AMain.frameGeometry().bottom() + 1;
        return QRect(available.left(), below, available.width(), available.bottom() - below + 1);
    }

    static void press(int AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier)
    {
        // The key goes to whatever holds the focus, as a user's key would. The processEvents after
        // it lets anything the key posted run before the check.
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(AKey), AMods);
        QCoreApplication::processEvents();
    }

    static void focus(QWidget *AControl)
    {
        AControl->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        // A widget with a focus proxy hands the focus to that proxy, so the check accepts the
        // proxy in its place.
        ASSERT_EQ(QApplication::focusWidget(), AControl->focusProxy() ? AControl->focusProxy() : AControl);
    }
};

TEST_F(FormBaseTest, CreationStepRunsOnceAfterTheControlsExistBaseFirst)
{
    std::unique_ptr<TFrmAmostra> made(TFrmBase::CreateForm<TFrmAmostra>());
    EXPECT_EQ(made->Created, 1);
    // Title() puts three spaces before the window title. The value was read during FormCreate, so
    // the title was already set when the creation step ran.
    EXPECT_EQ(made->TitleInCreate, QStringLiteral("   Cadastro de Amostra"));
    EXPECT_TRUE(made->NomeUpperInCreate) << "the styling pass ran before the derived window's own step";
    made->show();
    // A window made through CreateForm has already run its creation step, so showing it does not
    // run the step again.
    EXPECT_EQ(made->Created, 1);

    // A window made with plain new runs its creation step on its first show.
    auto late = std::make_unique<TFrmAmostra>();
    EXPECT_EQ(late->Created, 0);
    late->show();
    EXPECT_EQ(late->Created, 1);
    EXPECT_TRUE(tarsel::views::IsUpperCase(late->EdtNome));
    // The base window is frameless and is not kept on top.
    EXPECT_FALSE(late->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(late->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(FormBaseTest, EnterMovesToTheNextFieldSkippingDisabledOnesAndWraps)
{
    std::unique_ptr<TFrmAmostra> form(TFrmBase::CreateForm<TFrmAmostra>());
    showActive(form.get());
    focus(form->EdtNome);
    // This is the order expected after EdtNome. EdtInativo is disabled and the labels take no
    // focus, so none of them appear.
    QWidget *const expected[] = {form->EdtEmail, form->EdtCpf, form->CmbTipo, form->SpnQtde, form->BtnSalvar};
    for (QWidget *next : expected) {
        press(Qt::Key_Return);
        QWidget *now = QApplication::focusWidget();
        // An editable combo or a spin box puts the focus on an inner child, so a focus widget
        // whose parent is the expected control also counts.
        EXPECT_TRUE(now == next || (now && now->parentWidget() == next))
            << "expected " << next->metaObject()->className() << ", got "
            << (now ? now->metaObject()->className() : "nothing");
    }
    EXPECT_EQ(form->Saved, 0) << "Enter in a field never clicks a button";
    // On the last control the focus sits on a push button: Enter clicks it and stays.
    press(Qt::Key_Return);
    EXPECT_EQ(form->Saved, 1);
    EXPECT_EQ(QApplication::focusWidget(), form->BtnSalvar);
    // Tab there, then Enter in the last field wraps round to the first.
    focus(form->SpnQtde);
    // With Salvar disabled, SpnQtde becomes the last control that can take the focus, so Enter has
    // to wrap round.
    form->BtnSalvar->setEnabled(false);
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->EdtNome);
}

TEST_F(FormBaseTest, EnterLetsTheFocusedControlsOwnHandlerRunFirst)
{
    std::unique_ptr<TFrmAmostra> form(TFrmBase::CreateForm<TFrmAmostra>());
    showActive(form.get());

    QWidget *focusInHandler = nullptr;
    auto c1 = QObject::connect(form->EdtNome, &QLineEdit::returnPressed,
                               [&] { focusInHandler = QApplication::focusWidget(); });
    focus(form->EdtNome);
    press(Qt::Key_Return);
    EXPECT_EQ(focusInHandler, form->EdtNome);
    EXPECT_EQ(QApplication::focusWidget(), form->EdtEmail);
    // Disconnecting leaves the second handler as the only one on returnPressed for the next part.
    QObject::disconnect(c1);

    // A handler that sends the focus somewhere itself keeps its choice.
    QObject::connect(form->EdtNome, &QLineEdit::returnPressed, form.get(), [&] { form->SpnQtde->setFocus(); });
    focus(form->EdtNome);
    press(Qt::Key_Return);
    // The base does not override a focus move that the control's own handler has already made.
    EXPECT_EQ(QApplication::focusWidget(), form->SpnQtde->focusProxy() ? form->SpnQtde->focusProxy() : form->SpnQtde);
}

TEST_F(FormBaseTest, EnterInAMultiLineBoxMovesOnWithoutALineBreak)
{
    // Both kinds of multi-line box, plain and rich, and both Enter keys go by the one rule.
    for (const bool rich : {false, true}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(std::string(rich ? "rich edit, " : "plain memo, ") + (key == Qt::Key_Return ? "Return" : "keypad Enter"));
            TFrmBase form;
            form.resize(420, 260);
            auto *layout = new QVBoxLayout(form.ClientArea());
            // The static_cast gives both branches of the conditional one type.
            QWidget *memo = rich ? static_cast<QWidget *>(new QTextEdit) : new QPlainTextEdit;
            auto *next = new QLineEdit;
            layout->addWidget(memo);
            layout->addWidget(next);
            showActive(&form);
            focus(memo);
            Digitar(memo, QStringLiteral("desistencia"));
            // Keypad Enter is sent with KeypadModifier, as a real keypad sends it.
            QTest::keyClick(memo, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // QTRY_COMPARE waits for the focus to move, since the move may happen after the key
            // event returns.
            QTRY_COMPARE(QApplication::focusWidget(), next);
            const QString text = rich ? static_cast<QTextEdit *>(memo)->toPlainText()
                                      : static_cast<QPlainTextEdit *>(memo)->toPlainText();
            // The text is unchanged, so no line break was inserted.
            EXPECT_EQ(text, QStringLiteral("desistencia"));
        }
    }
}

TEST_F(FormBaseTest, EscAndTheCloseButtonCloseThroughTheCloseChecks)
{
    struct Case {
        const char *name;
        std::function<void(TFrmAmostra &)> close;
    };
    const Case cases[] = {
        {"Esc", [](TFrmAmostra &) { press(Qt::Key_Escape); }},
        {"close button", [](TFrmAmostra &f) { QTest::mouseClick(f.BtnClose, Qt::LeftButton); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TFrmAmostra> form(TFrmBase::CreateForm<TFrmAmostra>());
        showActive(form.get());
        focus(form->EdtNome);
        Digitar(form->EdtNome, QStringLiteral("não salvo"));
        // The first attempt is refused: one close check runs and the window stays visible.
        form->AllowClose = false;
        c.close(*form);
        EXPECT_EQ(form->CloseQueries, 1);
        EXPECT_TRUE(form->isVisible()) << "a refused close keeps the window";
        form->AllowClose = true;
        c.close(*form);
        EXPECT_EQ(form->CloseQueries, 2);
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(FormBaseTest, EscEndsAModalRunThroughTheCloseChecks)
{
    std::unique_ptr<TFrmAmostra> form(TFrmBase::CreateForm<TFrmAmostra>());
    // A zero-delay shot runs only once exec has started its event loop, so the Esc reaches a
    // window already running modally.
    QTimer::singleShot(0, form.get(), [&] {
        form->activateWindow();
        if (QTest::qWaitForWindowActive(form.get()))
            form->EdtNome->setFocus();
        // If nothing has the focus, the key goes to the form itself, so it still arrives
        // somewhere.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_Escape);
    });
    // If Esc fails to end the run, done(42) ends it after 5 seconds. The test then fails on the
    // result instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, form.get(), [&] { form->done(42); });
    guard.start(5000);
    const int result = form->exec();
    EXPECT_NE(result, 42) << "Esc did not end the modal run";
    EXPECT_EQ(form->CloseQueries, 1);
}

TEST_F(FormBaseTest, KeyPreviewOffLeavesEnterAndEscWithoutMeaning)
{
    std::unique_ptr<TFrmAmostra> form(TFrmBase::CreateForm<TFrmAmostra>());
    // With key preview off, neither Enter nor Esc should have any effect.
    form->SetKeyPreview(false);
    showActive(form.get());
    focus(form->EdtNome);
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->EdtNome);
    press(Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "the dialog's own Esc must not close it either";
    EXPECT_EQ(form->CloseQueries, 0);
}

TEST_F(FormBaseTest, StylingPassCasesAndFocusedColour)
{
    // The owner takes over deletion of the form. Controls added after the creation step miss the
    // styling, so StyleInputControls is called on them by hand.
    auto *form = TFrmBase::CreateForm<TFrmBase>();
    std::unique_ptr<TFrmBase> owner(form);
    auto *layout = new QVBoxLayout(form->ClientArea());
    // Controls added after the creation step are styled by a later pass.
    auto *plain = new QLineEdit;
    auto *kept = new QLineEdit;
    SetControlTag(kept, TagKeepAsDesigned);
    auto *masked = new QLineEdit;
    masked->setInputMask(QStringLiteral("xxxx"));
    auto *combo = new QComboBox;
    combo->setEditable(true);
    auto *packPlain = new tarsel::widgets::LineEdit;
    auto *packMasked = new tarsel::widgets::MaskedEdit;
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    auto *date = new QDateEdit;
    auto *memo = new QPlainTextEdit;
    for (QWidget *w : std::initializer_list<QWidget *>{plain, kept, masked, combo, packPlain, packMasked, password, date, memo})
        layout->addWidget(w);
    tarsel::views::StyleInputControls(form, tarsel::views::TStylingKind::Form);
    showActive(form);

    struct Case {
        const char *name;
        QWidget *control;
        QLineEdit *edit; // where the text lands
        QString expected;
        bool focusedColour;
    };
    const Case cases[] = {
        {"plain text edit", plain, plain, QStringLiteral("AÇÃO 1"), true},
        {"Tag 99 keeps its case", kept, kept, QStringLiteral("ação 1"), true},
        {"mask edit keeps its case", masked, masked, QStringLiteral("ação"), true},
        {"combo keeps its case", combo, combo->lineEdit(), QStringLiteral("ação 1"), true},
        {"plain edit of the widget pack", packPlain, packPlain, QStringLiteral("AÇÃO 1"), true},
        {"mask edit of the widget pack", packMasked, packMasked, QStringLiteral("ação 1"), true},
        {"a password keeps the case typed", password, password, QStringLiteral("ação 1"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Focusing the memo first means the colour read next is the control's colour without the
        // focus.
        focus(memo);
        const QColor before = c.control->palette().color(QPalette::Base);
        focus(c.control);
        // Digitar types into whatever took the focus, which for the combo is its line edit. That
        // is why the result is read through c.edit.
        Digitar(QApplication::focusWidget(), QStringLiteral("ação 1"));
        EXPECT_EQ(c.edit->text(), c.expected);
        // The Active group's Base colour is compared with the theme's focused-edit colour, and the
        // result must match the case's focusedColour.
        EXPECT_EQ(c.control->palette().color(QPalette::Active, QPalette::Base) == tarsel::theme::FocusedEdit(),
                  c.focusedColour);
        focus(memo);
        EXPECT_EQ(c.control->palette().color(QPalette::Base), before) << "the colour goes with the focus";
    }

    // Text set by the program is forced too, keeping the cursor where it was.
    plain->setText(QStringLiteral("joão da silva"));
    // Text set by the program is forced to upper case, just as typed text is.
    EXPECT_EQ(plain->text(), QStringLiteral("JOÃO DA SILVA"));
    kept->setText(QStringLiteral("joão"));
    EXPECT_EQ(kept->text(), QStringLiteral("joão"));

    // A date edit is a text-type edit; a memo is not.
    focus(date);
    EXPECT_EQ(date->palette().color(QPalette::Active, QPalette::Base), tarsel::theme::FocusedEdit());
    focus(memo);
    EXPECT_NE(memo->palette().color(QPalette::Active, QPalette::Base), tarsel::theme::FocusedEdit());
}

// The styling runs inside CreateForm, so the colours and label fills are checked without the
// window ever being shown.
TEST_F(FormBaseTest, DisabledTextIsBlackAndLabelsTurnTransparentExceptTag99)
{
    std::unique_ptr<TFrmAmostra> form(TFrmBase::CreateForm<TFrmAmostra>());
    EXPECT_EQ(form->EdtInativo->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(form->CmbTipo->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::black));
    // LblNome had autoFillBackground set in the constructor, and the styling cleared it.
    EXPECT_FALSE(form->LblNome->autoFillBackground());
    EXPECT_TRUE(form->LblObs->autoFillBackground()) << "Tag 99 keeps the label as designed";
}

// EdtFixo is both disabled and marked TagKeepAsDesigned, to show that inside a frame the tag wins
// over the disabled colour. LblNome starts with a filled background.
class TFraAmostra : public TFrameBase {
public:
    explicit TFraAmostra(QWidget *AOwner) : TFrameBase(AOwner)
    {
        auto *layout = new QVBoxLayout(this);
        EdtNome = new QLineEdit;
        EdtFixo = new QLineEdit;
        SetControlTag(EdtFixo, TagKeepAsDesigned);
        EdtFixo->setEnabled(false);
        LblNome = new QLabel(QStringLiteral("Passageiro"));
        LblNome->setAutoFillBackground(true);
        layout->addWidget(LblNome);
        layout->addWidget(EdtNome);
        layout->addWidget(EdtFixo);
    }
    QLineEdit *EdtNome;
    QLineEdit *EdtFixo;
    QLabel *LblNome;
};

class TFrmComFrame : public TFrmBase {
public:
    TFrmComFrame()
    {
        auto *layout = new QVBoxLayout(ClientArea());
        EdtFora = new QLineEdit;
        // The frame is created without a parent. addWidget then reparents it into the client area.
        Frame = new TFraAmostra(nullptr);
        layout->addWidget(EdtFora);
        layout->addWidget(Frame);
    }
    QLineEdit *EdtFora;
    TFraAmostra *Frame;
};

TEST_F(FormBaseTest, WindowStylingLeavesEmbeddedFramesToTheirOwnStyling)
{
    std::unique_ptr<TFrmComFrame> form(TFrmBase::CreateForm<TFrmComFrame>());
    EXPECT_TRUE(tarsel::views::IsUpperCase(form->EdtFora));
    // The frame reports itself as styled, by its own styling, though the window's pass left it
    // alone.
    EXPECT_TRUE(form->Frame->IsStyled());
    EXPECT_FALSE(tarsel::views::IsUpperCase(form->Frame->EdtNome)) << "frames force no upper case";
    EXPECT_FALSE(form->Frame->LblNome->autoFillBackground());
    // Tag 99 in a frame skips the control entirely: no disabled colour either.
    EXPECT_NE(form->Frame->EdtFixo->palette().color(QPalette::Disabled, QPalette::Text), QColor(Qt::black));

    showActive(form.get());
    focus(form->Frame->EdtNome);
    Digitar(form->Frame->EdtNome, QStringLiteral("maria"));
    EXPECT_EQ(form->Frame->EdtNome->text(), QStringLiteral("maria"));
    // Inside a frame the focused colour still applies, even though the case is not forced.
    EXPECT_EQ(form->Frame->EdtNome->palette().color(QPalette::Active, QPalette::Base), tarsel::theme::FocusedEdit());

    // A frame on its own styles itself when it first shows.
    QWidget host;
    // The frame sits in a plain QWidget with no styling window around it. It styles itself only
    // once the host shows.
    auto *loose = new TFraAmostra(&host);
    EXPECT_FALSE(loose->IsStyled());
    host.show();
    EXPECT_TRUE(loose->IsStyled());
}

TEST_F(FormBaseTest, MaximizeAndRestoreInBothModes)
{
    // The main window is a strip across the top: its client area is the available
    // area below it.
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    QMainWindow main;
    const QRect mainArea = abrirFaixa(main, 207);
    // The area must be taller than the sample form's 240 pixels, or the maximize comparison would
    // say nothing.
    ASSERT_GT(mainArea.height(), 240);
    // The task bar is taken as the gap between the whole height and the available height. For
    // example, a 1080-high screen with 1040 available gives 40, and the full-screen rectangle is
    // then 1040 high from the screen's top.
    const int taskBar = whole.height() - screen->availableGeometry().height();

    struct Case {
        TMaximizationType type;
        QRect maximized;
    };
    const Case cases[] = {
        {mtMainForm, mainArea},
        {mtFullScreen, QRect(whole.left(), whole.top(), whole.width(), whole.height() - taskBar)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        std::unique_ptr<TFrmAmostra> form(TFrmBase::CreateForm<TFrmAmostra>());
        form->SetMaximizedType(c.type);
        form->setGeometry(120, 290, 380, 240);
        form->show();
        const QRect normal = form->geometry();
        // MaximizePicture is 1 while the window is normal and 2 while it is maximized.
        EXPECT_EQ(form->MaximizePicture(), 1);

        QTest::mouseClick(form->BtnMaximize, Qt::LeftButton);
        EXPECT_EQ(form->State(), Qt::WindowMaximized);
        EXPECT_EQ(form->geometry(), c.maximized);
        EXPECT_EQ(form->MaximizePicture(), 2);
        // The title buttons follow the right edge.
        EXPECT_EQ(form->BtnClose->x(), form->width() - form->BtnClose->width() - 4);
        EXPECT_EQ(form->BtnMaximize->x(), form->BtnClose->x() - form->BtnClose->width());

        QTest::mouseClick(form->BtnMaximize, Qt::LeftButton);
        EXPECT_EQ(form->State(), Qt::WindowNoState);
        EXPECT_EQ(form->geometry(), normal) << "the second click restores exactly the saved bounds";
        EXPECT_EQ(form->MaximizePicture(), 1);
    }
}

TEST_F(FormBaseTest, ARoutineWindowOpensBelowTheMainStripAndIsCutToItsArea)
{
    QMainWindow main;
    const QRect area = abrirFaixa(main, 207);

    std::unique_ptr<TFrmAmostra> small(TFrmBase::CreateForm<TFrmAmostra>());
    small->resize(300, 150);
    small->show();
    EXPECT_TRUE(area.contains(small->geometry())) << "opened over the strip";
    // The gap above equals the gap below, so the window is centred vertically in the area below
    // the strip.
    EXPECT_EQ(small->geometry().top() - area.top(), area.bottom() - small->geometry().bottom()) << "not centred";
    EXPECT_EQ(small->width(), 300);

    // Taller than the area (the service map on a small screen): cut to it, never over the strip.
    std::unique_ptr<TFrmAmostra> tall(TFrmBase::CreateForm<TFrmAmostra>());
    tall->resize(400, area.height() + 200);
    tall->show();
    // A window taller than the area is cut to the area's height and starts at its top. It never
    // covers the strip.
    EXPECT_EQ(tall->geometry().top(), area.top());
    EXPECT_EQ(tall->height(), area.height());
    // Its controls are arranged by a layout that fits the smaller window: no scrolling.
    EXPECT_EQ(tall->width(), 400);
    EXPECT_EQ(tall->ScrollArea(), nullptr);
}

// A window drawn taller than a laptop's screen, its controls at fixed places: some on
// the window itself, some in its client area, the last ones at its bottom.
class TFrmAlta : public TFrmBase {
public:
    // Children are placed at fixed geometries measured from AAltura, so the buttons always sit 50
    // pixels above the bottom. The four edits sit directly on the window, and EdtArea sits in
    // ClientArea.
    explicit TFrmAlta(int AAltura, QWidget *AOwner = nullptr) : TFrmBase(AOwner)
    {
        setWindowTitle(QStringLiteral("Janela Alta"));
        resize(520, AAltura);
        for (int i = 0; i < 4; ++i) {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("EdtTopo%1").arg(i));
            edit->setGeometry(20, 50 + i * 40, 200, 24);
            Edits << edit;
        }
        EdtArea = new QLineEdit(ClientArea());
        EdtArea->setObjectName(QStringLiteral("EdtArea"));
        EdtArea->setGeometry(20, AAltura - 160, 200, 24);
        BtnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
        BtnSalvar->setObjectName(QStringLiteral("BtnSalvar"));
        BtnSalvar->setGeometry(300, AAltura - 50, 95, 30);
        BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
        BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
        BtnCancelar->setGeometry(400, AAltura - 50, 95, 30);
    }
    QList<QLineEdit *> Edits;
    QLineEdit *EdtArea = nullptr;
    QPushButton *BtnSalvar = nullptr;
    QPushButton *BtnCancelar = nullptr;
};

// One that sizes itself as it shows (as the rebooking form lays out its panels).
class TFrmQueSeAjusta : public TFrmBase {
public:
    // The window starts at 200×100, and FormShow changes it to 500×360. That lets the modal test
    // check that centring uses the final size.
    explicit TFrmQueSeAjusta(QWidget *AOwner = nullptr) : TFrmBase(AOwner) { resize(200, 100); }

protected:
    void FormShow() override { resize(500, 360); }
};

TEST_F(FormBaseTest, AWindowLargerThanItsAreaScrollsAndTheFocusIsAlwaysWholeInView)
{
    QMainWindow main;
    // A 120-high strip and a form 300 pixels taller than the area below it together force
    // scrolling.
    const QRect area = abrirFaixa(main, 120);

    const int altura = area.height() + 300;
    std::unique_ptr<TFrmAlta> form(TFrmBase::CreateForm<TFrmAlta>(altura));
    showActive(form.get());
    // The window is cut to fit the area, and a scroll area takes up the difference.
    EXPECT_TRUE(area.contains(form->geometry()));
    ASSERT_NE(form->ScrollArea(), nullptr);
    // The designed layout is kept: every control where it was drawn.
    EXPECT_EQ(form->BtnSalvar->geometry(), QRect(300, altura - 50, 95, 30));
    EXPECT_EQ(form->EdtArea->geometry(), QRect(20, altura - 160, 200, 24));
    EXPECT_EQ(form->EdtArea->parentWidget(), form->ClientArea());
    EXPECT_EQ(form->Edits[0]->mapTo(form.get(), QPoint(0, 0)), QPoint(20, 50))
        << "opens at its top; focus on " << NomeDoControle(QApplication::focusWidget()).toStdString();
    // InteiroNaTela is expected to be false for the bottom button at first.
    EXPECT_FALSE(InteiroNaTela(form->BtnSalvar)) << "the bottom starts out of view";

    // Tab from the first control to the last: each one whole in view when it has the focus.
    focus(form->Edits[0]);
    QStringList cortados;
    // VoltaDeTab adds to cortados the name of each control it reports as cut off. The list must
    // stay empty, and every stop that ParadasDeTab lists must have been reached.
    const QList<QWidget *> volta = VoltaDeTab(form.get(), &cortados);
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char(',')).toStdString();
    for (QWidget *w : ParadasDeTab(form.get()))
        EXPECT_TRUE(Alcancou(volta, w)) << NomeDoControle(w).toStdString();
    EXPECT_TRUE(volta.contains(form->BtnCancelar));

    // Enter moves on the same way; back at the top, the top shows again.
    focus(form->BtnCancelar);
    EXPECT_TRUE(InteiroNaTela(form->BtnCancelar));
    focus(form->Edits[0]);
    EXPECT_TRUE(InteiroNaTela(form->Edits[0]));

    // Maximized it takes the whole area and still scrolls; restored, its bounds again.
    const QRect normal = form->geometry();
    QTest::mouseClick(form->BtnMaximize, Qt::LeftButton);
    // Maximized, the window fills exactly the area below the strip.
    EXPECT_EQ(form->geometry(), area);
    focus(form->BtnSalvar);
    EXPECT_TRUE(InteiroNaTela(form->BtnSalvar));
    QTest::mouseClick(form->BtnMaximize, Qt::LeftButton);
    EXPECT_EQ(form->geometry(), normal);
}

TEST_F(FormBaseTest, ARoutineWindowTallerThanTheAreaBelowTheStripOpensOverItWhole)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow main;
    const QRect area = abrirFaixa(main, 207);

    // Drawn at fixed places, taller than the area below the strip (the service map on
    // the laptop): at the top of the screen, over the strip, nothing to scroll.
    const int altura = area.height() + 60;
    // Precondition: the window fits the available screen height, so placing it over the strip
    // leaves nothing to scroll.
    ASSERT_LE(altura, available.height());
    std::unique_ptr<TFrmAlta> form(TFrmBase::CreateForm<TFrmAlta>(altura));
    showActive(form.get());
    EXPECT_EQ(form->ScrollArea(), nullptr);
    EXPECT_EQ(form->geometry().size(), QSize(520, altura));
    // It starts at the top of the available area and so covers the strip.
    EXPECT_EQ(form->geometry().top(), available.top());
    // It is centred horizontally to within one pixel, to allow for rounding an odd difference.
    EXPECT_LE(qAbs(form->geometry().center().x() - available.center().x()), 1);
    for (QWidget *w : {static_cast<QWidget *>(form->BtnSalvar), static_cast<QWidget *>(form->BtnCancelar),
                       static_cast<QWidget *>(form->EdtArea)})
        EXPECT_TRUE(InteiroNaTela(w)) << NomeDoControle(w).toStdString();

    // Maximized it keeps what it needs: the whole available area, not the shorter one.
    const QRect normal = form->geometry();
    QTest::mouseClick(form->BtnMaximize, Qt::LeftButton);
    // Maximized, it takes the whole available area, because the shorter area below the strip would
    // not hold it.
    EXPECT_EQ(form->geometry(), available);
    EXPECT_TRUE(InteiroNaTela(form->BtnCancelar));
    QTest::mouseClick(form->BtnMaximize, Qt::LeftButton);
    EXPECT_EQ(form->geometry(), normal);
}

TEST_F(FormBaseTest, ModalFormsOpenCentredOnTheWholeScreenAtTheSizeTheyShowWith)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow main;
    abrirFaixa(main, 200);

    // A modal form taller than the area below the strip, but not than the screen: it
    // covers the strip instead of being cut.
    const int altura = available.height() - 40;
    std::unique_ptr<TFrmAlta> form(TFrmBase::CreateForm<TFrmAlta>(altura));
    QRect aberta;
    bool rolava = true;
    // The geometry and the scroll state are read once the modal loop runs, and the window is
    // closed so that exec returns.
    QTimer::singleShot(0, form.get(), [&] {
        aberta = form->geometry();
        rolava = form->ScrollArea() != nullptr;
        form->close();
    });
    form->exec();
    EXPECT_EQ(aberta.size(), QSize(520, altura));
    EXPECT_FALSE(rolava);
    EXPECT_LE(qAbs(aberta.center().x() - available.center().x()), 1);
    // Both centre coordinates are checked against the available area, not the area below the
    // strip.
    EXPECT_LE(qAbs(aberta.center().y() - available.center().y()), 1);

    // One that sizes itself as it shows opens centred at its final size, not grown
    // from the corner where its first size was centred.
    std::unique_ptr<TFrmQueSeAjusta> ajusta(TFrmBase::CreateForm<TFrmQueSeAjusta>());
    QTimer::singleShot(0, ajusta.get(), [&] {
        aberta = ajusta->geometry();
        ajusta->close();
    });
    ajusta->exec();
    // The size read is the one FormShow set, so centring was done after it.
    EXPECT_EQ(aberta.size(), QSize(500, 360));
    EXPECT_LE(qAbs(aberta.center().x() - available.center().x()), 1);
    EXPECT_LE(qAbs(aberta.center().y() - available.center().y()), 1);
}

TEST_F(FormBaseTest, TitleDragOfAMaximizedWindowRestoresItUnderTheMouse)
{
    const QRect whole = QGuiApplication::primaryScreen()->geometry();
    const int width = 300;
    struct Case {
        const char *name;
        int mouseX;
        int expectedLeft;
    };
    // The expected left is the mouse x minus half the width, clamped to the screen. For example, a
    // mouse at left + 40 gives 40 - 150 = -110, which is clamped to the screen's left edge. A
    // mouse 30 pixels from the right edge is clamped so that the right edge stays on the screen.
    const Case cases[] = {
        {"centred under the mouse", whole.left() + 400, whole.left() + 400 - width / 2},
        {"never left of the screen", whole.left() + 40, whole.left()},
        {"never past the right edge", whole.left() + whole.width() - 30, whole.left() + whole.width() - width},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TFrmAmostra> form(TFrmBase::CreateForm<TFrmAmostra>());
        form->SetMaximizedType(mtFullScreen);
        form->setGeometry(whole.left() + 100, whole.top() + 120, width, 280);
        form->show();
        form->ToggleMaximize();
        const int maximizedTop = form->geometry().top();

        // The local x matches the case's mouse x on the screen, and y 12 falls inside the 34-high
        // title strip.
        const QPoint local(c.mouseX - form->geometry().left(), 12);
        QMouseEvent down(QEvent::MouseButtonPress, local, form->PnlTitle->mapToGlobal(local), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        // The events are sent straight to PnlTitle, so the test does not depend on the platform
        // delivering real mouse input.
        QApplication::sendEvent(form->PnlTitle, &down);
        QMouseEvent move(QEvent::MouseMove, local, form->PnlTitle->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form->PnlTitle, &move);

        EXPECT_EQ(form->State(), Qt::WindowNoState);
        EXPECT_EQ(form->size(), QSize(width, 280)) << "back to the saved size";
        // The window keeps the top it had while maximized and moves only sideways, under the
        // mouse.
        EXPECT_EQ(form->geometry().top(), maximizedTop);
        EXPECT_EQ(form->geometry().left(), c.expectedLeft);
        QMouseEvent up(QEvent::MouseButtonRelease, local, form->PnlTitle->mapToGlobal(local), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        // The release ends the drag before the next case makes a new window.
        QApplication::sendEvent(form->PnlTitle, &up);
    }
}

TEST_F(FormBaseTest, TitleDragMovesANormalWindowWithTheMouse)
{
    std::unique_ptr<TFrmAmostra> form(TFrmBase::CreateForm<TFrmAmostra>());
    form->setGeometry(100, 100, 300, 280);
    form->show();
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, local, form->PnlTitle->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(form->PnlTitle, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(50, 10), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(53, 10), Qt::NoButton, Qt::LeftButton);
    const QPoint first = form->geometry().topLeft();
    // Where the platform moves windows itself this is its business; otherwise the
    // window follows the mouse with the grip point kept under it.
    if (first == QPoint(100, 100))
        GTEST_SKIP() << "the platform moves the window itself";
    // Moving from local (50, 10) to (53, 10) moves the window 3 pixels to the right.
    EXPECT_EQ(first, QPoint(103, 100));
    send(QEvent::MouseMove, QPoint(50 + 20, 10 + 5), Qt::NoButton, Qt::LeftButton);
    // Worked example: PnlTitle now starts at x 103, so local (70, 15) is 173 on the screen.
    // Keeping the grip point (50, 10) under the mouse gives a top-left of (123, 105).
    EXPECT_EQ(form->geometry().topLeft(), QPoint(123, 105));
    send(QEvent::MouseButtonRelease, QPoint(70, 15), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(form->State(), Qt::WindowNoState);
}

class TFrmComLixeira : public TFrmBase {
public:
    // The destructor calls FormDestroy itself. Overrides and FactoryAliveInOverride record how
    // often DestroyObjects ran and whether the bin still existed during the call.
    ~TFrmComLixeira() override { FormDestroy(); }
    static inline int Overrides = 0;
    static inline bool FactoryAliveInOverride = false;

protected:
    void DestroyObjects() override
    {
        ++Overrides;
        FactoryAliveInOverride = Factory() != nullptr;
        // The base call is what frees the objects held in the bin.
        TFrmBase::DestroyObjects();
    }
};

TEST_F(FormBaseTest, TheBinFreesItsObjectsWithTheWindow)
{
    QPointer<QObject> entity(new QObject);
    QPointer<QObject> list(new QObject);
    QPointer<QObject> kept(new QObject);
    {
        std::unique_ptr<TFrmBase> form(TFrmBase::CreateForm<TFrmBase>());
        form->Factory()->AddObject(entity.data());
        form->Factory()->AddObject(list.data());
        // The QPointer going null while no crash occurs shows that an object added twice is
        // deleted only once.
        form->Factory()->AddObject(entity.data()); // twice: freed once
        form->Factory()->AddObject(kept.data());
        // After RemoveObject the bin no longer frees kept, so the test deletes it itself.
        form->Factory()->RemoveObject(kept.data()); // handed to a caller
    }
    EXPECT_TRUE(entity.isNull());
    EXPECT_TRUE(list.isNull());
    ASSERT_FALSE(kept.isNull());
    delete kept.data();

    // A window that overrides DestroyObjects has its override run, once.
    TFrmComLixeira::Overrides = 0;
    QPointer<QObject> other(new QObject);
    {
        std::unique_ptr<TFrmComLixeira> form(TFrmBase::CreateForm<TFrmComLixeira>());
        form->Factory()->AddObject(other.data());
    }
    // The override runs exactly once when the form is destroyed, and the bin is still there while
    // it runs.
    EXPECT_EQ(TFrmComLixeira::Overrides, 1);
    EXPECT_TRUE(TFrmComLixeira::FactoryAliveInOverride);
    EXPECT_TRUE(other.isNull());
}

TEST_F(FormBaseTest, KeepsTheViewServicesRecordOfTheActiveWindow)
{
    // ViewApi() is called first so that the service exists before any window becomes active.
    ViewApi(); // made at start-up in the programs
    std::unique_ptr<TFrmAmostra> first(TFrmBase::CreateForm<TFrmAmostra>());
    std::unique_ptr<TFrmAmostra> second(TFrmBase::CreateForm<TFrmAmostra>());
    showActive(first.get());
    EXPECT_EQ(ViewApi()->ActiveForm(), first.get());
    showActive(second.get());
    EXPECT_EQ(ViewApi()->ActiveForm(), second.get());
    first->hide(); // any window's hiding clears the record
    EXPECT_EQ(ViewApi()->ActiveForm(), nullptr);
    showActive(first.get());
    EXPECT_EQ(ViewApi()->ActiveForm(), first.get());
    first.reset(); // destroyed while showing
    // Destroying the window while it shows also clears the record.
    EXPECT_EQ(ViewApi()->ActiveForm(), nullptr);
}

class WebClientBaseTest : public FormBaseTest {
protected:
    // Each test gets a temporary folder as the installation folder, and connection data is saved
    // there. The address points at port 1 on the local host, and UpdateInterval is one hour in
    // milliseconds. TearDown releases the TAppClient instance and clears the folder, so later
    // tests do not see this setup.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetInstallationFolderForTests(dir.path());
        TClientConnectionData data;
        data.ServiceUri = QStringLiteral("http://127.0.0.1:1/");
        data.UpdateInterval = 3600000;
        SaveClientConnectionData(dir.path(), data);
        // The client is given its app id from the IdsSistemas table, and GetNewXDataClient below
        // relies on that.
        TAppClient::GetInstance()->SetAppId(QUuid::fromString(QString(IdsSistemas[IdxSistemaKova])));
    }
    void TearDown() override
    {
        TAppClient::ReleaseInstance();
        SetInstallationFolderForTests(QString());
    }
    QTemporaryDir dir;
};

TEST_F(WebClientBaseTest, OwnClientMadeOnFirstUseOrTheCallersBorrowed)
{
    // Owned: no client until the first server call, then the module's address.
    {
        // The cast picks the constructor that takes a parent widget, which makes the window own
        // its client.
        std::unique_ptr<TFrmWebClientBase> form(TFrmBase::CreateForm<TFrmWebClientBase>(static_cast<QWidget *>(nullptr)));
        EXPECT_TRUE(form->OwnsXDataClient());
        // Before the first GetXDataClient no client exists yet. The call makes one with the saved
        // address plus a path.
        EXPECT_FALSE(form->HasXDataClient());
        tarsel::xdata::XDataClient *client = form->GetXDataClient();
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->rootUrl(), QStringLiteral("http://127.0.0.1:1/tarsel"));
        // A second call returns the same client instead of making another.
        EXPECT_EQ(form->GetXDataClient(), client);
    }
    // A nil client given: the window makes and owns its own.
    {
        std::unique_ptr<TFrmWebClientBase> form(
            TFrmBase::CreateForm<TFrmWebClientBase>(static_cast<tarsel::xdata::XDataClient *>(nullptr)));
        EXPECT_TRUE(form->OwnsXDataClient());
        EXPECT_NE(form->GetXDataClient(), nullptr);
    }
    // Borrowed: the caller's client, left alive.
    auto borrowed = TAppClient::GetInstance()->GetNewXDataClient();
    {
        std::unique_ptr<TFrmWebClientBase> form(TFrmBase::CreateForm<TFrmWebClientBase>(borrowed.get()));
        EXPECT_FALSE(form->OwnsXDataClient());
        EXPECT_EQ(form->GetXDataClient(), borrowed.get());
    }
    // The borrowed client outlives the window and still works, so the window did not delete it.
    EXPECT_EQ(borrowed->rootUrl(), QStringLiteral("http://127.0.0.1:1/tarsel"));
}

// The sample window's picture (scripts/screenshots.sh refreshes the committed one).
QString screenshotFolder()
{
    // The folder comes from the test support code. The test is skipped when that folder does not
    // exist.
    return TestScreenshotFolder();
}

TEST_F(FormBaseTest, ScreenshotOfASampleWindowWithItsTitleStrip)
{
    std::unique_ptr<TFrmAmostra> form(TFrmBase::CreateForm<TFrmAmostra>());
    form->EdtNome->setText(QStringLiteral("maria da conceição"));
    form->EdtEmail->setText(QStringLiteral("maria@exemplo.com.br"));
    form->CmbTipo->addItems({QStringLiteral("PESSOA FÍSICA"), QStringLiteral("PESSOA JURÍDICA")});
    form->SpnQtde->setValue(3);
    showActive(form.get());
    focus(form->EdtEmail);
    QCoreApplication::processEvents();

    const QImage shot = form->grab().toImage();
    // The grab comes out at the device pixel ratio, so the expected 420×260 is scaled by it.
    ASSERT_EQ(shot.size(), QSize(420, 260) * shot.devicePixelRatio());
    // The strip: 34 pixels of the dark blue across the width, white below it.
    const QColor strip = tarsel::theme::TitleStrip();
    // Rows 0 to 33 are the strip colour and row 34 is not, so the strip is exactly 34 rows high.
    EXPECT_EQ(shot.pixelColor(200, 2), strip);
    EXPECT_EQ(shot.pixelColor(200, 33), strip);
    EXPECT_NE(shot.pixelColor(200, 34), strip);
    // The thin outline on the sides and the bottom, below the strip.
    for (const QPoint &edge : {QPoint(0, 150), QPoint(419, 150), QPoint(200, 259)})
        EXPECT_NE(shot.pixelColor(edge), QColor(Qt::white)) << edge.x() << "," << edge.y();
    // Two pixels in from the left edge the window is white again, so the outline is thinner than
    // two pixels.
    EXPECT_EQ(shot.pixelColor(2, 150), QColor(Qt::white));
    EXPECT_EQ(form->PnlTitle->geometry(), QRect(0, 0, 420, 34));
    // The buttons are 22 square, 4 from the right edge, and at y 6, which centres them in the
    // 34-high strip since (34 - 22) / 2 = 6.
    EXPECT_EQ(form->BtnClose->geometry(), QRect(420 - 22 - 4, 6, 22, 22));
    EXPECT_EQ(form->BtnMaximize->geometry(), QRect(420 - 22 - 4 - 22, 6, 22, 22));
    // Text set by the program was forced to upper case.
    EXPECT_EQ(form->EdtNome->text(), QStringLiteral("MARIA DA CONCEIÇÃO"));

    const QDir folder(screenshotFolder());
    if (!folder.exists())
        GTEST_SKIP() << "no screenshot folder";
    EXPECT_TRUE(shot.save(folder.filePath(QStringLiteral("form-base.png"))));
}

} // namespace
