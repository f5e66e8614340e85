#pragma once
// The steps every test program shares: waiting on a condition, typing as the agent
// types, a port nobody listens on and the folder of the pictures for review.

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <functional>

class QWidget;

// Runs the events until the condition holds, looking every APassoMs. Once ATimeoutMs has
// passed it is a failure that names ADescricao (for EXPECT_TRUE/ASSERT_TRUE); as a bool
// it tells a wait whose end the test handles itself. The bound only keeps a fault from
// hanging the test.
::testing::AssertionResult EsperarAte(const std::function<bool()> &ACondicao, int ATimeoutMs = 10000,
                                      const char *ADescricao = nullptr, int APassoMs = 10);

// The same wait on an expression, which names itself in the failure:
//   ASSERT_TRUE(TARSEL_WAIT_UNTIL(dialog->isVisible()));
#define TARSEL_WAIT_UNTIL(cond) ::EsperarAte([&] { return bool(cond); }, 10000, #cond)
#define TARSEL_WAIT_UNTIL_MS(cond, ms) ::EsperarAte([&] { return bool(cond); }, (ms), #cond)

// Runs what the last step left for the next turns of the event loop (the check of a
// field the focus left, the selection of the one it came to, a window's activation),
// until nothing is left, with no fixed time.
void RodarPendentes();

// The agent's typing step: the control gets the focus (when it has not got it), then
// each character arrives as its key press and release, accented letters included.
void Digitar(QWidget *AControl, const QString &AText);

// A port of the local machine on which nothing listens: a connection there is refused.
quint16 closedPort();

// The folder TARSEL_SCREENSHOT_DIR names, where the refresh of the committed pictures
// wants them (created); empty when no refresh asked for them. Pictures a test always
// takes go to TestScreenshotFolder() (TestMain.h).
QString ReviewScreenshotFolder();
