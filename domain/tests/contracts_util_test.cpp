// The server clock through its typed proxy, and how every proxy meets a server that
// answers something it cannot read.

#include "Rest.Util.h"
#include "StandinSession.h"

#include <gtest/gtest.h>

using testing_support::StandinSession;

namespace {

// Each test starts logged in with its request log emptied, so requests() holds only the calls the
// test itself makes.
class UtilRestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT inside SetUp ends the test before login if the session could not start, and
        // prints the session's own error text.
        ASSERT_TRUE(session.ok()) << session.error().toStdString();
        session.login(QStringLiteral("ANA"), QStringLiteral("ana123"));
        // Clearing after login keeps the login request out of the log, so the first recorded
        // request is the first proxy call.
        session.server().clearRequests();
    }
    StandinSession session;
};

} // namespace

TEST_F(UtilRestTest, ClockCallsAreGetsOfTheirSegmentsAndReadTheServersTime)
{
    // The 999 milliseconds make the full-value comparison show that BuscarDataHora keeps
    // sub-second precision; the time check formats to seconds only.
    const QDateTime now(QDate(2026, 12, 16), QTime(9, 59, 59, 999));
    session.server().setClock(now);
    IUtilRest util;
    EXPECT_EQ(util.BuscarDataHora(), now);
    EXPECT_EQ(util.BuscarData(), now.date());
    EXPECT_EQ(util.BuscarHora().toString("HH:mm:ss"), QStringLiteral("09:59:59"));

    const auto seen = session.server().requests();
    // Three requests for three calls: no answer is cached or retried.
    ASSERT_EQ(seen.size(), 3);
    const char *paths[] = {"/tarsel/UtilRest/datahora", "/tarsel/UtilRest/data", "/tarsel/UtilRest/hora"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].method, QByteArray("GET"));
        EXPECT_EQ(seen[i].path, QString::fromLatin1(paths[i]));
        EXPECT_TRUE(seen[i].rawQuery.isEmpty());
        EXPECT_TRUE(seen[i].header("authorization").startsWith("Bearer "));
    }
}

TEST_F(UtilRestTest, UnreadableAnswersAreRefusedWithTheirReason)
{
    struct Case {
        QByteArray contentType;
        QByteArray body;
    };
    // An HTML page, truncated JSON, and well-formed JSON whose member is "valor" instead of
    // "value" must each raise EXDataInvalidResponse rather than yield a default time.
    const Case cases[] = {
        {"text/html", "<html><body>Bad gateway</body></html>"},
        {"application/json", R"({"value": "2026-12-1)"},
        {"application/json", R"({"valor": "2026-12-16T10:00:00"})"},
    };
    IUtilRest util;
    for (const Case &c : cases) {
        // Status 200 is scripted, so the refusal can only come from the body or its content type.
        session.server().failWithRaw(QStringLiteral("/tarsel/UtilRest/datahora"), 200, c.contentType, c.body, 1);
        EXPECT_THROW(util.BuscarDataHora(), tarsel::xdata::EXDataInvalidResponse) << c.body.constData();
    }
}
