#pragma once
// The fixture of the contract tests: the domain model registered and a fresh stand-in
// with its demo data, the demo agent ANA logged in before each test (at the unit the
// fixture names) and the login's requests forgotten, so that a test sees only its own.

#include "Domain.Model.Registry.h"
#include "StandinSession.h"
#include "XDataErrors.h"

#include <QLatin1String>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

class ContractsTest : public ::testing::Test {
protected:
    // No unit: where the login puts her. With loginFirst false the test logs in itself.
    explicit ContractsTest(QString unit = QString(), bool loginFirst = true)
        : m_unit(std::move(unit)), m_loginFirst(loginFirst)
    {
    }

    void SetUp() override
    {
        RegisterDomainModel();
        ASSERT_TRUE(session.ok()) << session.error().toStdString();
        if (m_loginFirst)
            loginAs("ANA", "ana123", m_unit);
    }

    void loginAs(const char *login, const char *password, const QString &unit = QString())
    {
        session.login(QLatin1String(login), QLatin1String(password), unit);
        session.server().clearRequests();
    }

    // The one request the test sent.
    standin::RecordedRequest onlyRequest()
    {
        const auto seen = session.server().requests();
        EXPECT_EQ(seen.size(), 1);
        return seen.isEmpty() ? standin::RecordedRequest() : seen.last();
    }

    testing_support::StandinSession session;

private:
    QString m_unit;
    bool m_loginFirst;
};

// The server's error code of a call, or nothing when it went through.
inline std::optional<QString> refusal(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EXDataOperationRequestException &e) {
        EXPECT_FALSE(e.ErrorMessage().isEmpty());
        return e.ErrorCode();
    }
    return std::nullopt;
}
