// How windows reach their handlers: an escaping error reaches the application-wide
// handler once, through a real click, with the busy overlay already closed; the silent
// abort shows nothing; the overlay scope closes on every exit; the layout builder's tab
// order follows the screen; the routine table.

#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Routines.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "Exception.h"
#include "ExceptionGuard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// What reached the application-wide handler, and whether an overlay was up then.
struct THandled {
    // Message of the caught std::exception, compared with the text each test throws.
    QString What;
    // True when a loading panel or loading form still existed as the handler ran; the tests expect
    // false because the overlay must close before the error is reported.
    bool OverlayUp = false;
};

class WiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FApi = TViewApi::GetInstance();
        // Replaces the application-wide handler with one that records every error, keeping the old
        // handler so TearDown can put it back. The handler reads the overlay state before
        // rethrowing, so it records what was open at the moment of handling.
        FPrevious = tarsel::setUnhandledExceptionHandler([this](std::exception_ptr AError) {
            THandled h;
            h.OverlayUp = FApi->LoadingPanel() != nullptr || FApi->LoadingForm() != nullptr;
            try {
                // Rethrowing is the only way to reach the exception object held by an
                // exception_ptr.
                std::rethrow_exception(AError);
            } catch (const std::exception &e) {
                h.What = QString::fromUtf8(e.what());
            }
            FHandled.push_back(h);
        });
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(400, 300);
        // The window owns the button through the Qt parent, so FButton does not own it and dies
        // when FWindow is reset.
        FButton = new QPushButton(QStringLiteral("Ir"), FWindow.get());
        FButton->setGeometry(10, 10, 80, 30);
        FWindow->show();
        FWindow->activateWindow();
        // The window must be shown and active for QTest clicks to arrive like real ones; the
        // assert stops the test if activation never happens.
        ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    }
    void TearDown() override
    {
        FWindow.reset();
        // The recording handler captures this and dereferences FApi, so it is uninstalled before
        // the view singleton is released.
        tarsel::setUnhandledExceptionHandler(FPrevious);
        TViewApi::ReleaseInstance();
        // restoreOverrideCursor pops one level, so the loop clears every busy cursor a failed test
        // left behind, keeping it from reaching the next test.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    // Clicks the button's centre through the event loop, as a user click would.
    void Click() { QTest::mouseClick(FButton, Qt::LeftButton); }

    TViewApi *FApi = nullptr;
    tarsel::UnhandledExceptionHandler FPrevious;
    std::vector<THandled> FHandled;
    std::unique_ptr<QWidget> FWindow;
    QPushButton *FButton = nullptr;
};

TEST_F(WiringTest, AnErrorOfAClickedHandlerReachesTheHandlerOnceWithTheOverlayClosed)
{
    // Counts runs to prove one click runs the handler exactly once.
    int runs = 0;
    tarsel::views::Connect(FButton, &QPushButton::clicked, FWindow.get(), [&] {
        ++runs;
        TLoadingScope carregando(QStringLiteral("Carregando dados. Aguarde..."));
        // The panel is up inside the scope; the throw then unwinds the scope, which must close the
        // panel before the error reaches the handler.
        EXPECT_NE(FApi->LoadingPanel(), nullptr);
        throw std::runtime_error("falhou");
    });
    Click();
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(FHandled.size(), 1u);
    EXPECT_EQ(FHandled[0].What, QStringLiteral("falhou"));
    EXPECT_FALSE(FHandled[0].OverlayUp);
    EXPECT_EQ(FApi->LoadingPanel(), nullptr);
    // The scope's busy cursor is gone as well once the error has been handled.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WiringTest, TheSilentAbortOfAHandlerShowsNothing)
{
    // Wired to the real handler chain: the abort is swallowed before any handler runs.
    tarsel::views::Connect(FButton, &QPushButton::clicked, FWindow.get(), [] { throw tarsel::EAbort(); });
    Click();
    // The abort reaches no handler, so nothing is recorded.
    EXPECT_TRUE(FHandled.empty());
}

TEST_F(WiringTest, HandlersTakeTheSignalsArgumentsOrNone)
{
    auto *edit = new QLineEdit(FWindow.get());
    QString seen;
    int bare = 0;
    // The same signal is wired twice, once taking its QString argument and once taking none.
    // Typing "ab" emits textChanged twice, first "a" and then "ab", so bare ends at 2 and seen
    // keeps the last text.
    tarsel::views::Connect(edit, &QLineEdit::textChanged, FWindow.get(), [&](const QString &AText) { seen = AText; });
    tarsel::views::Connect(edit, &QLineEdit::textChanged, FWindow.get(), [&] { ++bare; });
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(seen, QStringLiteral("ab"));
    EXPECT_EQ(bare, 2);
}

TEST_F(WiringTest, AMessageShownInsideTheScopeClosesTheOverlayFirst)
{
    std::vector<bool> overlayAtMessage;
    // Answers each message without a visible dialog and records whether an overlay was open when
    // the message arrived.
    FApi->SetDialogResponder([&](const TMessageRequest &) {
        overlayAtMessage.push_back(FApi->LoadingPanel() != nullptr || FApi->LoadingForm() != nullptr);
        return TMessageReturn::msrOk;
    });
    // One pass per overlay kind; each scope ends at the close of the loop body.
    for (auto kind : {TLoadingScope::TKind::Window, TLoadingScope::TKind::Form}) {
        TLoadingScope carregando(QStringLiteral("Carregando..."), kind);
        FApi->ShowMessage(QStringLiteral("Não há serviços"), QStringLiteral("Aviso"), TMessageType::mstWarning,
                          TMessageButton::mbOk, false);
    }
    EXPECT_EQ(overlayAtMessage, (std::vector<bool>{false, false}));
    EXPECT_EQ(FApi->LoadingForm(), nullptr);
}

TEST_F(WiringTest, GuardRoutesWhatEscapesACallbackOfOurOwn)
{
    // Guard sends errors from callbacks not wired through Connect to the same handler; the second
    // call's EAbort is dropped, which leaves one entry.
    tarsel::views::Guard([] { throw std::runtime_error("no filtro"); });
    tarsel::views::Guard([] { throw tarsel::EAbort(); });
    ASSERT_EQ(FHandled.size(), 1u);
    EXPECT_EQ(FHandled[0].What, QStringLiteral("no filtro"));
}

// --- Layout --------------------------------------------------------------------------

TEST(FormLayoutTest, TabOrderFollowsTheScreenWhateverTheCreationOrder)
{
    QWidget window;
    tarsel::views::TFormLayout layout(&window);
    // Created out of screen order: the swap button sits between the two cities.
    auto *destino = layout.Add<QLineEdit>("CmbCidadeDestino", {436, 58, 260, 24});
    auto *data = layout.Add<QLineEdit>("EdtData", {16, 58, 110, 24});
    auto *grade = layout.Add<QLineEdit>("GrdServicos", {16, 200, 600, 200});
    auto *origem = layout.Add<QLineEdit>("CmbCidadeOrigem", {136, 60, 260, 24});
    auto *inverter = layout.Button("BtnInverterTrajetos", QStringLiteral("⇄"), {402, 58, 28, 24});
    QLabel *rotulo = layout.Label(QStringLiteral("&Data"), {16, 42, 110, 16}, data);
    layout.FinishTabOrder();

    // Order is by row, then by x: origem at y 60 still sorts into the y 58 row, after data at x 16
    // and before the button at x 402 and destino at x 436; grade at y 200 comes last, and the
    // label is never a tab stop.
    EXPECT_EQ(layout.TabOrder(), (QList<QWidget *>{data, origem, inverter, destino, grade}));
    EXPECT_EQ(data->nextInFocusChain(), origem);
    EXPECT_EQ(origem->nextInFocusChain(), inverter);
    EXPECT_EQ(inverter->objectName(), QStringLiteral("BtnInverterTrajetos"));
    EXPECT_EQ(inverter->geometry(), QRect(402, 58, 28, 24));
    EXPECT_FALSE(qobject_cast<QPushButton *>(inverter)->autoDefault());
    EXPECT_EQ(rotulo->textFormat(), Qt::PlainText);
    EXPECT_EQ(rotulo->buddy(), data);
}

TEST(FormLayoutTest, APanelThatTakesNoFocusStandsForItsOwnControlsInItsPlace)
{
    QWidget window;
    tarsel::views::TFormLayout layout(&window);
    auto *cobrado = layout.Add<QLineEdit>("EdtValorExcesso", {16, 64, 120, 24});
    // The panel takes no focus, so the outer order puts its inner controls in its place, in their
    // own screen order: forma at x 8 before valor at x 170.
    auto *painel = layout.Add<QWidget>("PnlPagamento", {16, 96, 360, 196});
    tarsel::views::TFormLayout dentro(painel);
    auto *valor = dentro.Add<QLineEdit>("EdtValorPagamento", {170, 20, 90, 24});
    auto *forma = dentro.Add<QLineEdit>("CmbFormaPagto", {8, 20, 150, 24});
    dentro.FinishTabOrder();
    // A panel with no controls contributes nothing to the order.
    auto *vazio = layout.Add<QWidget>("PnlVazio", {16, 250, 100, 20});
    auto *ok = layout.Button("BtnOk", QStringLiteral("&Ok"), {182, 296, 95, 30});
    auto *cancelar = layout.Button("BtnCancel", QStringLiteral("&Cancelar"), {281, 296, 95, 30});
    layout.FinishTabOrder();

    EXPECT_EQ(layout.TabOrder(), (QList<QWidget *>{cobrado, forma, valor, ok, cancelar}));
    // Where Tab goes: the next in the chain that takes the focus by Tab.
    auto tab = [](QWidget *w) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    EXPECT_EQ(tab(cobrado), forma);
    // From valor, the last control in the panel, Tab leaves the panel for ok.
    EXPECT_EQ(tab(valor), ok);
    EXPECT_FALSE(layout.TabOrder().contains(vazio));
}

// --- Routine table -------------------------------------------------------------------

TEST(RoutineRegistryTest, FindsByTheExactCodeAndReplacesARoutineOfTheSameCode)
{
    tarsel::views::TRoutineRegistry registry;
    // Registering code "002" again replaces the first entry in place at index 0 instead of
    // appending, so two routines remain.
    registry.Register({.Code = QStringLiteral("002"), .Caption = QStringLiteral("002 - Primeiro")});
    registry.Register({.Code = QStringLiteral("303"), .Caption = QStringLiteral("303 - Mapa")});
    registry.Register({.Code = QStringLiteral("002"), .Caption = QStringLiteral("002 - Segundo")});
    ASSERT_EQ(registry.Routines().size(), 2);
    EXPECT_EQ(registry.Routines().at(0).Caption, QStringLiteral("002 - Segundo"));
    // Find matches only the exact code: "2" and "0002" miss "002", "30" is not taken as a prefix
    // of "303", and the empty code finds nothing.
    for (const char *code : {"2", "0002", "30", ""})
        EXPECT_EQ(registry.Find(QString::fromLatin1(code)), nullptr) << code;
    ASSERT_NE(registry.Find(QStringLiteral("303")), nullptr);
    EXPECT_EQ(registry.Find(QStringLiteral("303"))->Caption, QStringLiteral("303 - Mapa"));
}

} // namespace
