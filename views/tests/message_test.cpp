// The message dialog: its size from the text, where its buttons go, which one has the
// focus, what each way of closing answers, and how texts are shown.

#include "Core.Views.Message.h"
#include "TestToolkit.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// Checks TFrmMessage through its accessors: its size against fractions of the primary screen, its
// button geometry, which buttons show and which one holds focus for each TMessageButton, the
// answer for each way of closing, how text is converted, the title strip and icons, and optional
// screenshots. NewDialog builds and configures a dialog. ShownDialog shows it without a modal loop
// for layout checks. RunModal drives the real ShowMsg loop for answers. The asserted layout puts
// the label at (64,34) with a 40 px right margin and 80 px below it, and 80x30 buttons 16 px above
// the bottom edge.
QRect Screen()
{
    return QGuiApplication::primaryScreen()->geometry();
}

int MaxW()
{
    // The widest the dialog may be, 60% of the screen rounded to nearest: a 1024-wide screen gives
    // 614.4, so 614.
    return int(std::lrint(0.6 * Screen().width()));
}

int MaxH()
{
    // The tallest the dialog may be, 80% of the screen height: a 768-high screen gives 614.4, so
    // 614.
    return int(std::lrint(0.8 * Screen().height()));
}

std::unique_ptr<TFrmMessage> NewDialog(const QString &AText, TMessageType AType = TMessageType::mstInformation,
                                       TMessageButton AButtons = TMessageButton::mbDefault,
                                       const QString &ATitle = QStringLiteral("Aviso"))
{
    // The unique_ptr owns the dialog, so each test deletes it at scope end whether or not it was
    // shown.
    std::unique_ptr<TFrmMessage> dialog(TFrmBase::CreateForm<TFrmMessage>());
    dialog->SetTitle(ATitle);
    dialog->SetMessage(AText);
    dialog->SetMessageType(AType);
    dialog->SetButtons(AButtons);
    return dialog;
}

// Shown without a modal loop, so the test can look at it.
std::unique_ptr<TFrmMessage> ShownDialog(const QString &AText, TMessageType AType, TMessageButton AButtons)
{
    auto dialog = NewDialog(AText, AType, AButtons);
    // PrepareShow alone lays the dialog out, since the text tests read label text and sizes after
    // it without showing. show() then makes visibility and focus checks meaningful without
    // entering ShowMsg's loop.
    dialog->PrepareShow();
    dialog->show();
    return dialog;
}

// Joins ACount copies of AWord: ("a", 3, ' ') gives "a a a"; a count of zero gives an empty
// string.
QString Repeat(const QString &AWord, int ACount, QChar ASeparator)
{
    QStringList words;
    for (int i = 0; i < ACount; ++i)
        words << AWord;
    return words.join(ASeparator);
}

// --- Size --------------------------------------------------------------------------

TEST(MessageDialogSize, ShortTextSizesTheWindowToTheLabel)
{
    auto dialog = ShownDialog(QStringLiteral("Registro salvo."), TMessageType::mstInformation, TMessageButton::mbOk);
    QLabel *label = dialog->LblMessage();
    const QFontMetrics fm(label->font());

    // The label sits at (64,34): the margin left of it leaves room for the 48 px icon at x 8.
    EXPECT_EQ(label->pos(), QPoint(64, 34));
    EXPECT_FALSE(label->wordWrap());
    EXPECT_GE(label->width(), fm.horizontalAdvance(QStringLiteral("Registro salvo.")));
    // The window grows from the label: a 100x17 label gives 64+100+40 = 204 wide and 34+17+80 =
    // 131 high.
    EXPECT_EQ(dialog->width(), 64 + label->width() + 40);
    EXPECT_EQ(dialog->height(), 34 + label->height() + 80);
    EXPECT_LT(dialog->width(), MaxW());
    EXPECT_LT(label->height(), 2 * fm.lineSpacing());
    // Centred on the screen with integer division: on 1024 wide, a 204-wide dialog lands at x 410.
    EXPECT_EQ(dialog->x(), (Screen().width() - dialog->width()) / 2);
    EXPECT_EQ(dialog->y(), (Screen().height() - dialog->height()) / 2);
}

TEST(MessageDialogSize, WideTextWrapsAtSixtyPercentOfTheScreen)
{
    // About 1,800 characters on one line, far wider than 60% of a usual screen, so the label must
    // wrap.
    const QString text = Repeat(QStringLiteral("passagem"), 200, QLatin1Char(' '));
    auto dialog = ShownDialog(text, TMessageType::mstWarning, TMessageButton::mbOk);
    QLabel *label = dialog->LblMessage();
    const QFontMetrics fm(label->font());

    // The width is clamped to MaxW and the label gets what is left after both margins, MaxW - 104.
    EXPECT_EQ(dialog->width(), MaxW());
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->width(), MaxW() - 64 - 40);
    EXPECT_GT(label->height(), 2 * fm.lineSpacing()); // every wrapped line counts
    EXPECT_EQ(dialog->height(), 34 + label->height() + 80);
    EXPECT_LT(dialog->height(), MaxH());
}

TEST(MessageDialogSize, TallTextIsCutAtEightyPercentOfTheScreen)
{
    // QChar(13) breaks lines in this dialog (see the text test), so 400 lines make the text taller
    // than 80% of the screen.
    const QString text = Repeat(QStringLiteral("linha"), 400, QChar(13));
    auto dialog = ShownDialog(text, TMessageType::mstError, TMessageButton::mbOk);
    QLabel *label = dialog->LblMessage();

    // The height is clamped to MaxH, and the label is cut to MaxH - 114 so the button row still
    // fits.
    EXPECT_EQ(dialog->height(), MaxH());
    EXPECT_EQ(label->height(), MaxH() - 34 - 80);
    EXPECT_LT(dialog->width(), MaxW());
    QPushButton *ok = dialog->BtnOk();
    EXPECT_TRUE(dialog->rect().contains(ok->geometry()));
    // QRect::bottom() is inclusive, so +1 gives the edge just below the button, 16 px above the
    // window bottom.
    EXPECT_EQ(ok->geometry().bottom() + 1, MaxH() - 16);
}

// --- Button places -----------------------------------------------------------------

struct PlaceCase {
    const char *Name;
    QString Text;
    TMessageType Type;
    TMessageButton Buttons;
};

class MessageDialogButtonPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MessageDialogButtonPlaces, CentredOnTheWindowsMiddle)
{
    const PlaceCase &c = GetParam();
    auto dialog = ShownDialog(c.Text, c.Type, c.Buttons);
    const int w = dialog->width();
    const int h = dialog->height();
    QPushButton *ok = dialog->BtnOk();
    QPushButton *yes = dialog->BtnYes();
    QPushButton *no = dialog->BtnNo();
    // All three buttons keep 80x30 whether shown or hidden.
    for (QPushButton *b : {ok, yes, no})
        EXPECT_EQ(b->size(), QSize(80, 30)) << b->objectName().toStdString();

    // Either OK shows alone or Yes and No show together; no case mixes them.
    if (ok->isVisible()) {
        EXPECT_FALSE(yes->isVisible());
        EXPECT_FALSE(no->isVisible());
        // OK is centred on the window's middle: w 300 and h 150 put it at (110,104).
        EXPECT_EQ(ok->pos(), QPoint(w / 2 - 40, h - 30 - 16));
    } else {
        ASSERT_TRUE(yes->isVisible());
        ASSERT_TRUE(no->isVisible());
        // An 8 px gap is split around the middle: with w 300, Yes starts at 66 and No at 154.
        EXPECT_EQ(yes->pos(), QPoint(w / 2 - 80 - 4, h - 30 - 16));
        EXPECT_EQ(no->pos(), QPoint(w / 2 + 4, h - 30 - 16));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MessageDialogButtonPlaces,
    ::testing::Values(
        PlaceCase{"OneWordQuestion", QStringLiteral("Sair?"), TMessageType::mstConfirmation, TMessageButton::mbDefault},
        PlaceCase{"ShortInformation", QStringLiteral("Registro salvo."), TMessageType::mstInformation,
                  TMessageButton::mbDefault},
        PlaceCase{"WideQuestion", Repeat(QStringLiteral("confirmar"), 150, QLatin1Char(' ')),
                  TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusYes},
        PlaceCase{"TallWarning", Repeat(QStringLiteral("linha"), 400, QChar(13)), TMessageType::mstWarning,
                  TMessageButton::mbOkWithoutFocus}),
    [](const ::testing::TestParamInfo<PlaceCase> &AInfo) { return AInfo.param.Name; });

// The pair keeps its centring even when the window is narrower than its 168 px (80 + 8 + 80).
TEST(MessageDialogButtonPlaces, OneWordWindowIsNarrowerThanTheYesNoPair)
{
    auto dialog = ShownDialog(QStringLiteral("Sair?"), TMessageType::mstConfirmation, TMessageButton::mbDefault);
    EXPECT_LT(dialog->width(), 80 + 8 + 80);
    // right()+1 is Yes's exclusive right edge, which lies 4 px left of the middle.
    EXPECT_EQ(dialog->BtnYes()->geometry().right() + 1 + 4, dialog->width() / 2);
    EXPECT_EQ(dialog->BtnNo()->x() - 4, dialog->width() / 2);
}

// --- Button sets and focus ---------------------------------------------------------

struct FocusCase {
    const char *Name;
    TMessageType Type;
    TMessageButton Buttons;
    bool Ok;
    bool YesNo;
    // Null means no push button may hold the focus, and none can take it.
    const char *Focused; // object name, or null
};

class MessageDialogButtonSet : public ::testing::TestWithParam<FocusCase> {};

TEST_P(MessageDialogButtonSet, ShowsItsButtonsAndFocusesTheRightOne)
{
    const FocusCase &c = GetParam();
    auto dialog = ShownDialog(QStringLiteral("Texto"), c.Type, c.Buttons);
    // Focus is only meaningful once the dialog is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));

    EXPECT_EQ(dialog->BtnOk()->isVisible(), c.Ok);
    EXPECT_EQ(dialog->BtnYes()->isVisible(), c.YesNo);
    EXPECT_EQ(dialog->BtnNo()->isVisible(), c.YesNo);

    QWidget *focus = QApplication::focusWidget();
    if (c.Focused) {
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName().toStdString(), c.Focused);
        // Drawn as focused before any key: the agent sees what Enter answers.
        QStyleOption option;
        option.initFrom(focus);
        EXPECT_TRUE(option.state & QStyle::State_HasFocus);
        // initFrom sets State_KeyboardFocusChange from the window's WA_KeyboardFocusChange
        // attribute, so the focus frame is drawn before any key is pressed.
        EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange) << "the focused button is not drawn as focused";
    } else {
        // Only push buttons are excluded; another widget, or none, may hold the focus.
        EXPECT_EQ(qobject_cast<QPushButton *>(focus), nullptr);
        for (QPushButton *b : {dialog->BtnOk(), dialog->BtnYes(), dialog->BtnNo()})
            EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        // Tab finds nothing to focus either.
        QTest::keyClick(dialog.get(), Qt::Key_Tab);
        // After Tab, focus still lands on no button, because each has Qt::NoFocus.
        EXPECT_EQ(qobject_cast<QPushButton *>(QApplication::focusWidget()), nullptr);
    }
}

// mbDefault depends on the type: a confirmation gets Yes and No with focus on No, while every
// other type gets OK with focus on it.
INSTANTIATE_TEST_SUITE_P(
    EverySet, MessageDialogButtonSet,
    ::testing::Values(
        FocusCase{"Ok", TMessageType::mstInformation, TMessageButton::mbOk, true, false, "BtnOk"},
        FocusCase{"OkWithoutFocus", TMessageType::mstWarning, TMessageButton::mbOkWithoutFocus, true, false, nullptr},
        FocusCase{"YesNoFocusNo", TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusNo, false, true, "BtnNo"},
        FocusCase{"YesNoFocusYes", TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusYes, false, true,
                  "BtnYes"},
        FocusCase{"YesNoWithoutFocus", TMessageType::mstError, TMessageButton::mbYesNoWithoutFocus, false, true,
                  nullptr},
        FocusCase{"DefaultInformation", TMessageType::mstInformation, TMessageButton::mbDefault, true, false, "BtnOk"},
        FocusCase{"DefaultWarning", TMessageType::mstWarning, TMessageButton::mbDefault, true, false, "BtnOk"},
        FocusCase{"DefaultError", TMessageType::mstError, TMessageButton::mbDefault, true, false, "BtnOk"},
        FocusCase{"DefaultConfirmation", TMessageType::mstConfirmation, TMessageButton::mbDefault, false, true,
                  "BtnNo"}),
    [](const ::testing::TestParamInfo<FocusCase> &AInfo) { return AInfo.param.Name; });

// --- Answers -----------------------------------------------------------------------

// Runs the dialog modally; the action runs once it shows. A dialog the action left open
// is closed, so a fault fails the test instead of hanging it.
TMessageReturn RunModal(TFrmMessage &ADialog, std::function<void(TFrmMessage &)> AAction)
{
    // The timer is parented to the dialog and fires from inside ShowMsg's loop. The nested timer
    // runs after the action's events, and done(0) ends a dialog still open so a broken case fails
    // instead of hanging.
    QTimer::singleShot(0, &ADialog, [&ADialog, AAction] {
        AAction(ADialog);
        QTimer::singleShot(0, &ADialog, [&ADialog] {
            if (ADialog.isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                ADialog.done(0);
            }
        });
    });
    // ShowMsg runs the modal loop and returns the answer the closing chose.
    return ADialog.ShowMsg();
}

void Key(TFrmMessage &ADialog, Qt::Key AKey)
{
    // The key goes where a keyboard would send it: the focused widget, or the dialog itself when
    // nothing there has focus.
    QWidget *target = ADialog.focusWidget() ? ADialog.focusWidget() : &ADialog;
    QTest::keyClick(target, AKey);
}

struct AnswerCase {
    const char *Name;
    TMessageButton Buttons;
    std::function<void(TFrmMessage &)> Action;
    TMessageReturn Expected;
};

class MessageDialogAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(MessageDialogAnswer, IsTheButtonThatClosedIt)
{
    const AnswerCase &c = GetParam();
    auto dialog = NewDialog(QStringLiteral("Confirma a venda?"), TMessageType::mstConfirmation, c.Buttons);
    EXPECT_EQ(RunModal(*dialog, c.Action), c.Expected);
    EXPECT_FALSE(dialog->isVisible());
}

// Esc answers msrOk even on a Yes/No question. Enter on the default confirmation answers msrNo,
// because No holds the focus there.
INSTANTIATE_TEST_SUITE_P(
    WaysToClose, MessageDialogAnswer,
    ::testing::Values(
        AnswerCase{"ClickYes", TMessageButton::mbDefault, [](TFrmMessage &d) { QTest::mouseClick(d.BtnYes(), Qt::LeftButton); },
                   TMessageReturn::msrYes},
        AnswerCase{"ClickNo", TMessageButton::mbDefault, [](TFrmMessage &d) { QTest::mouseClick(d.BtnNo(), Qt::LeftButton); },
                   TMessageReturn::msrNo},
        AnswerCase{"EscOnAQuestion", TMessageButton::mbDefault, [](TFrmMessage &d) { Key(d, Qt::Key_Escape); },
                   TMessageReturn::msrOk},
        AnswerCase{"EnterOnTheFocusedNo", TMessageButton::mbDefault, [](TFrmMessage &d) { Key(d, Qt::Key_Return); },
                   TMessageReturn::msrNo},
        AnswerCase{"EnterOnTheFocusedYes", TMessageButton::mbYesNoFocusYes,
                   [](TFrmMessage &d) { Key(d, Qt::Key_Return); }, TMessageReturn::msrYes},
        AnswerCase{"EnterWithoutFocusThenEsc", TMessageButton::mbYesNoWithoutFocus,
                   [](TFrmMessage &d) {
                       Key(d, Qt::Key_Return);
                       // Lets any close queued by Enter happen before visibility is checked.
                       QCoreApplication::processEvents();
                       EXPECT_TRUE(d.isVisible()) << "Enter clicked a button that has no focus";
                       // Esc then closes it, and the answer is msrOk.
                       Key(d, Qt::Key_Escape);
                   },
                   TMessageReturn::msrOk}),
    [](const ::testing::TestParamInfo<AnswerCase> &AInfo) { return AInfo.param.Name; });

// --- Texts, title and icons --------------------------------------------------------

TEST(MessageDialogText, CarriageReturnsBreakLinesAndMarkupStaysText)
{
    struct Case {
        QString Given;
        QString Shown;
    };
    const QString cr = QString(QChar(13));
    // A lone CR becomes \n, CRLF becomes a single \n, "\n\r" gives two line breaks, and markup
    // passes through unchanged.
    const Case cases[] = {
        {QStringLiteral("Erro") + cr + QStringLiteral("Detalhes: ") + cr + QStringLiteral(" - a"),
         QStringLiteral("Erro\nDetalhes: \n - a")},
        {QStringLiteral("um\r\ndois\r\ntrês"), QStringLiteral("um\ndois\ntrês")},
        {QStringLiteral("a\n\rb"), QStringLiteral("a\n\nb")},
        {QStringLiteral("<b>Atenção</b> &amp; 5 < 6"), QStringLiteral("<b>Atenção</b> &amp; 5 < 6")},
    };
    for (const Case &c : cases) {
        auto dialog = NewDialog(c.Given);
        dialog->PrepareShow();
        EXPECT_EQ(dialog->LblMessage()->text(), c.Shown) << c.Given.toStdString();
        // Plain text, so tags and entities show literally instead of being rendered.
        EXPECT_EQ(dialog->LblMessage()->textFormat(), Qt::PlainText);
    }

    // Three lines take three lines of height.
    auto one = NewDialog(QStringLiteral("um"));
    one->PrepareShow();
    auto three = NewDialog(QStringLiteral("um") + cr + QStringLiteral("dois") + cr + QStringLiteral("três"));
    three->PrepareShow();
    // Each CR-separated line adds at least one single-line height.
    EXPECT_GE(three->LblMessage()->height(), 3 * one->LblMessage()->height());
}

TEST(MessageDialogLook, TitleStripAndStayOnTop)
{
    auto dialog = ShownDialog(QStringLiteral("Texto"), TMessageType::mstWarning, TMessageButton::mbOk);
    // The title strip is 20 px high across the full width at the top, with a 12 px font.
    EXPECT_EQ(dialog->PnlTitle->height(), 20);
    EXPECT_EQ(dialog->PnlTitle->y(), 0);
    EXPECT_EQ(dialog->PnlTitle->width(), dialog->width());
    EXPECT_EQ(dialog->PnlTitle->font().pixelSize(), 12);
    // The title is prefixed with three spaces; an empty title leaves only those spaces.
    EXPECT_EQ(dialog->Title(), QStringLiteral("   Aviso"));
    EXPECT_FALSE(dialog->BtnMaximize->isVisible());
    EXPECT_FALSE(dialog->BtnClose->isVisible());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    // The icon sits under the 20 px strip at y 28; 8 + 48 + 8 = 64 lines it up with the label's x.
    EXPECT_EQ(dialog->ImgIcon()->geometry(), QRect(8, 28, 48, 48));

    auto untitled = ShownDialog(QStringLiteral("Texto"), TMessageType::mstInformation, TMessageButton::mbOk);
    untitled->SetTitle(QString());
    EXPECT_EQ(untitled->Title(), QStringLiteral("   "));
}

TEST(MessageDialogLook, EachKindHasItsOwnIcon)
{
    QList<QImage> icons;
    for (TMessageType type : {TMessageType::mstInformation, TMessageType::mstConfirmation, TMessageType::mstWarning,
                              TMessageType::mstError}) {
        auto dialog = NewDialog(QStringLiteral("x"), type);
        dialog->PrepareShow();
        const QPixmap pixmap = dialog->ImgIcon()->pixmap();
        // On failure, the message names the resource that gave no picture for this type.
        ASSERT_FALSE(pixmap.isNull()) << TFrmMessage::IconResource(type).toStdString();
        EXPECT_EQ(pixmap.size(), QSize(48, 48));
        icons << pixmap.toImage();
    }
    // Four icons give six pairs, and every pair must differ.
    for (int i = 0; i < icons.size(); ++i)
        for (int j = i + 1; j < icons.size(); ++j)
            EXPECT_NE(icons[i], icons[j]) << i << " and " << j;
}

// Pictures of the four kinds for review; written where TARSEL_SCREENSHOT_DIR points.
TEST(MessageDialogLook, Screenshots)
{
    const QString folder = ReviewScreenshotFolder();
    // With no folder configured, the screenshots are skipped rather than failed.
    if (folder.isEmpty())
        GTEST_SKIP() << "TARSEL_SCREENSHOT_DIR not set";
    ASSERT_TRUE(QDir().mkpath(folder));

    struct Shot {
        const char *File;
        TMessageType Type;
        TMessageButton Buttons;
        QString Title;
        QString Text;
    };
    const QString cr = QString(QChar(13));
    const Shot shots[] = {
        {"message-information.png", TMessageType::mstInformation, TMessageButton::mbDefault, QStringLiteral("Informação"),
         QStringLiteral("Passagem 000123 emitida com sucesso.")},
        {"message-confirmation.png", TMessageType::mstConfirmation, TMessageButton::mbDefault, QStringLiteral("Confirmação"),
         QStringLiteral("Deseja realmente cancelar a passagem 000123?") + cr + QStringLiteral("Esta operação não pode ser desfeita.")},
        {"message-warning.png", TMessageType::mstWarning, TMessageButton::mbOk, QStringLiteral("Atenção"),
         QStringLiteral("Documento inválido") + cr + QStringLiteral("Detalhes: ") + cr + QStringLiteral(" - CPF do passageiro inválido")
             + cr + QStringLiteral(" - Data de nascimento não informada")},
        {"message-error.png", TMessageType::mstError, TMessageButton::mbOk, QStringLiteral("Erro"),
         QStringLiteral("Não foi possível concluir a operação. Erro: '12a' não é um valor inteiro válido")},
    };
    // Each dialog is shown until exposed, grabbed into an image and saved under its file name; it
    // is deleted at the end of its iteration.
    for (const Shot &s : shots) {
        auto dialog = NewDialog(s.Text, s.Type, s.Buttons, s.Title);
        dialog->PrepareShow();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const QImage image = dialog->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QDir(folder).filePath(QString::fromLatin1(s.File)))) << s.File;
    }
}

} // namespace
