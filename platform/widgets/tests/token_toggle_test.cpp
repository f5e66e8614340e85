// Token edit (tokens chosen from a fixed list, their joined values) and toggle switch.

#include "TokenEdit.h"
#include "ToggleSwitch.h"
#include "WidgetTesting.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tarsel::widgets;

namespace {

// The cash-flow report's categories.
const QList<TokenItem> Categories = {
    {QStringLiteral("Passagens - Todas"), QStringLiteral("0;1;2;3;4")},
    {QStringLiteral("Venda de Passagens"), QStringLiteral("0")},
    {QStringLiteral("Cancelamento de Passagens"), QStringLiteral("1")},
    {QStringLiteral("Encomendas - Todas"), QStringLiteral("5;6")},
};

// Each test starts with a token edit over the four categories and a line edit after it that can
// take the focus, with the window shown and the token edit focused.
class TokenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tokens = window.add(new TokenEdit);
        tokens->setItems(Categories);
        other = window.add(new LineEdit);
        window.showActive();
        widgettest::focus(tokens);
    }

    widgettest::Window window;
    TokenEdit *tokens = nullptr;
    LineEdit *other = nullptr;
};

// Matching ignores case, so "passagens - todas" becomes the listed token. The value joins the
// tokens' values with ";" in order: "0;1;2;3;4" and "0" give "0;1;2;3;4;0". Each added token emits
// changed once, so two tokens give two signals.
TEST_F(TokenTest, TypedTokensJoinTheirValues)
{
    QSignalSpy changed(tokens, &TokenEdit::changed);
    QTest::keyClicks(tokens->inputEdit(), QStringLiteral("passagens - todas"));
    QTest::keyClick(tokens->inputEdit(), Qt::Key_Return);
    QTest::keyClicks(tokens->inputEdit(), QStringLiteral("Venda de Passagens"));
    QTest::keyClick(tokens->inputEdit(), Qt::Key_Return);
    EXPECT_EQ(tokens->tokens(), QStringList({QStringLiteral("Passagens - Todas"), QStringLiteral("Venda de Passagens")}));
    EXPECT_EQ(tokens->value(), QStringLiteral("0;1;2;3;4;0"));
    EXPECT_EQ(tokens->inputEdit()->text(), QString());
    EXPECT_EQ(changed.count(), 2);
}

// A match chosen in the list with the arrows and Enter, as the agent does, becomes a
// token and leaves the edit empty, so the next token is typed from scratch.
TEST_F(TokenTest, TokensChosenInTheListOfMatches)
{
    QSignalSpy unknown(tokens, &TokenEdit::unknownToken);
    QAbstractItemView *matches = tokens->inputEdit()->completer()->popup();
    // Each typed text fits a single category, so Down selects the one match and Return takes it.
    for (const QString &typed : {QStringLiteral("Enc"), QStringLiteral("Venda")}) {
        QTest::keyClicks(tokens->inputEdit(), typed);
        ASSERT_TRUE(QTest::qWaitFor([&] { return matches->isVisible(); })) << typed.toStdString();
        QTest::keyClick(matches, Qt::Key_Down);
        QTest::keyClick(matches, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !matches->isVisible(); })) << typed.toStdString();
        // Runs pending events so that whatever choosing in the popup queued has happened before
        // the edit is checked.
        QApplication::processEvents();
        EXPECT_EQ(tokens->inputEdit()->text(), QString()) << typed.toStdString();
    }
    EXPECT_EQ(tokens->tokens(), QStringList({QStringLiteral("Encomendas - Todas"), QStringLiteral("Venda de Passagens")}));
    EXPECT_EQ(tokens->value(), QStringLiteral("5;6;0"));
    EXPECT_EQ(unknown.count(), 0);
}

// A text that matches no category emits unknownToken with that text, adds no token and stays in
// the edit to be corrected.
TEST_F(TokenTest, TextOutsideTheListIsReportedAndKept)
{
    QSignalSpy unknown(tokens, &TokenEdit::unknownToken);
    QTest::keyClicks(tokens->inputEdit(), QStringLiteral("Vendas"));
    QTest::keyClick(tokens->inputEdit(), Qt::Key_Return);
    ASSERT_EQ(unknown.count(), 1);
    EXPECT_EQ(unknown.at(0).at(0).toString(), QStringLiteral("Vendas"));
    EXPECT_EQ(tokens->tokenCount(), 0);
    EXPECT_EQ(tokens->inputEdit()->text(), QStringLiteral("Vendas"));
}

TEST_F(TokenTest, LeavingWithTypedTextTriesToAddIt)
{
    QSignalSpy unknown(tokens, &TokenEdit::unknownToken);
    QTest::keyClicks(tokens->inputEdit(), QStringLiteral("Encomendas - Todas"));
    // A click elsewhere first closes the list of matches.
    tokens->inputEdit()->completer()->popup()->hide();
    // The window is made active again so that moving the focus to the other edit counts as the
    // token edit losing it.
    window.showActive();
    // Losing the focus adds the typed text. The value "5;6" shows it was matched to "Encomendas -
    // Todas", and the edit is left empty.
    widgettest::leave(tokens->inputEdit(), other);
    EXPECT_EQ(tokens->inputEdit()->text(), QString());
    EXPECT_EQ(tokens->value(), QStringLiteral("5;6"));
    EXPECT_EQ(unknown.count(), 0);
}

TEST_F(TokenTest, ATokenIsChosenOnce)
{
    // The second add names the same category with other letter case and blanks around it; it still
    // returns true but adds no second token.
    EXPECT_TRUE(tokens->addToken(QStringLiteral("Venda de Passagens")));
    EXPECT_TRUE(tokens->addToken(QStringLiteral(" venda de passagens ")));
    EXPECT_EQ(tokens->tokenCount(), 1);
}

TEST_F(TokenTest, RemovingByButtonAndByBackspace)
{
    tokens->addToken(QStringLiteral("Venda de Passagens"));
    tokens->addToken(QStringLiteral("Cancelamento de Passagens"));
    tokens->addToken(QStringLiteral("Encomendas - Todas"));
    // One remove button per token, found by its object name; the first belongs to the first token,
    // "Venda de Passagens" (value 0).
    QList<QToolButton *> removers = tokens->findChildren<QToolButton *>(QStringLiteral("tokenRemove"));
    ASSERT_EQ(removers.size(), 3);
    QTest::mouseClick(removers.at(0), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(tokens->value(), QStringLiteral("1;5;6"));
    // With the edit empty, Backspace removes the last token: "Encomendas - Todas" (5;6) goes and
    // "1" is left.
    QTest::keyClick(tokens->inputEdit(), Qt::Key_Backspace);
    EXPECT_EQ(tokens->value(), QStringLiteral("1"));
    // With text typed, backspace edits the text.
    QTest::keyClicks(tokens->inputEdit(), QStringLiteral("ab"));
    QTest::keyClick(tokens->inputEdit(), Qt::Key_Backspace);
    EXPECT_EQ(tokens->tokenCount(), 1);
    EXPECT_EQ(tokens->inputEdit()->text(), QStringLiteral("a"));
}

// An empty value both before any token is added and after clearTokens removes the added one.
TEST_F(TokenTest, NoTokenGivesAnEmptyValue)
{
    EXPECT_EQ(tokens->value(), QString());
    tokens->addToken(QStringLiteral("Venda de Passagens"));
    tokens->clearTokens();
    EXPECT_EQ(tokens->value(), QString());
}

// Click, Space and setChecked each flip the state and each emits toggled, hence three signals. The
// state text follows the state: "Não" when off, "Sim" when on.
TEST(ToggleSwitch, SwitchesByClickSpaceAndProgram)
{
    widgettest::Window window;
    auto *toggle = window.add(new ToggleSwitch(QStringLiteral("Remetente é o Entregador")));
    window.showActive();
    QSignalSpy toggled(toggle, &ToggleSwitch::toggled);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(toggle->stateText(), QStringLiteral("Não"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(toggle->stateText(), QStringLiteral("Sim"));
    // The switch takes the focus before Space is sent to it.
    widgettest::focus(toggle);
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle->isChecked());
    toggle->setChecked(true);
    EXPECT_EQ(toggled.count(), 3);
}

// Works without a window: longer state texts must make the size hint wider than the default texts
// do.
TEST(ToggleSwitch, OwnStateTextsAndSizeForThem)
{
    ToggleSwitch toggle;
    const int before = toggle.sizeHint().width();
    toggle.setStateTexts(QStringLiteral("Desligado"), QStringLiteral("Ligado"));
    EXPECT_EQ(toggle.offText(), QStringLiteral("Desligado"));
    EXPECT_GT(toggle.sizeHint().width(), before);
}

} // namespace
