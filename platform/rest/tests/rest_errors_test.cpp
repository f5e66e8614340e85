/*
 * Checks that error bodies are read with their details in order and that missing keys read as
 * empty. It also checks that anything other than a well-formed error document gives none. The last
 * tests check that EWebServerException picks content or status text as its message and cuts large
 * server texts and detail lists to the readable limits.
 */
#include "RestErrors.h"

#include <gtest/gtest.h>

TEST(GeneralError, ReadsMessageTypeAndDetailsInOrder)
{
    const auto err = TGeneralError::FromJson(
        R"({"type":"ValidationError","message":"Dados inválidos",)"
        R"("details":[{"identifier":"placa","message":"Placa obrigatória"},)"
        R"({"identifier":"ano","message":"Ano fora do intervalo"}]})");
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->ErrorType(), QStringLiteral("ValidationError"));
    EXPECT_EQ(err->Message(), QStringLiteral("Dados inválidos"));
    ASSERT_EQ(err->Details().size(), 2);
    EXPECT_EQ(err->Details()[0].Identifier(), QStringLiteral("placa"));
    EXPECT_EQ(err->Details()[0].Message(), QStringLiteral("Placa obrigatória"));
    EXPECT_EQ(err->Details()[1].Message(), QStringLiteral("Ano fora do intervalo"));
}

// Only "message" is present; type and details must come back empty rather than make the read fail.
TEST(GeneralError, MissingMembersReadAsEmpty)
{
    const auto err = TGeneralError::FromJson(R"({"message":"Não encontrado"})");
    ASSERT_TRUE(err.has_value());
    EXPECT_TRUE(err->ErrorType().isEmpty());
    EXPECT_TRUE(err->Details().isEmpty());
}

TEST(GeneralError, BodiesThatAreNoErrorDocumentGiveNone)
{
    // Each body fails for its own reason: HTML, empty input, a JSON array, a bare string, an
    // object with no error key, a number as message, details that are a string, a detail that is a
    // number, a detail message that is a number, and JSON cut off inside a string.
    const char *bodies[] = {
        "<html><body><h1>502 Bad Gateway</h1></body></html>",
        "",
        "[1,2]",
        "\"texto\"",
        R"({"timestamp":"2024-01-01","status":500})",   // no key of the error document
        R"({"message":42})",
        R"({"message":"x","details":"y"})",
        R"({"message":"x","details":[1]})",
        R"({"message":"x","details":[{"message":7}]})",
        R"({"message":"corta)",
    };
    for (const char *body : bodies)
        EXPECT_FALSE(TGeneralError::FromJson(QByteArray(body)).has_value()) << body;
}

TEST(WebServerException, MessageIsContentOrElseStatusText)
{
    const EWebServerException withContent(404, QStringLiteral("Not Found"), QStringLiteral("{\"message\":\"x\"}"),
                                          TGeneralError::FromJson("{\"message\":\"x\"}"));
    EXPECT_EQ(withContent.message(), QStringLiteral("{\"message\":\"x\"}"));
    EXPECT_EQ(withContent.StatusCode(), 404);
    ASSERT_NE(withContent.GeneralError(), nullptr);
    EXPECT_EQ(withContent.GeneralError()->Message(), QStringLiteral("x"));

    // Empty content makes the status text the message, and no error document was passed, so
    // GeneralError() is null.
    const EWebServerException empty(503, QStringLiteral("Service Unavailable"), QString());
    EXPECT_EQ(empty.message(), QStringLiteral("Service Unavailable"));
    EXPECT_EQ(empty.GeneralError(), nullptr);
}

TEST(WebServerException, AServersHugeTextsAreCutToAReadableLength)
{
    // About 8 MiB of message text plus 1000 details of 2000 characters each, far past both limits.
    const QString huge = QStringLiteral("Falha. ") + QString(8 * 1024 * 1024, QLatin1Char('x'));
    QByteArray body = R"({"type":"X","message":")" + huge.toUtf8() + R"(","details":[)";
    for (int i = 0; i < 1000; ++i)
        body += (i ? "," : "") + QByteArray(R"({"identifier":"d","message":")") + QByteArray(2000, 'y') + "\"}";
    body += "]}";
    const EWebServerException e(500, QStringLiteral("Internal Server Error"), QString::fromUtf8(body),
                                TGeneralError::FromJson(body));
    // One above the limit leaves room for the ellipsis appended after the cut.
    EXPECT_LE(e.message().size(), kMaxServerTextChars + 1);
    EXPECT_LE(e.ResponseContent().size(), kMaxServerTextChars + 1);
    ASSERT_NE(e.GeneralError(), nullptr);
    EXPECT_TRUE(e.GeneralError()->Message().startsWith(QStringLiteral("Falha. xxx")));
    // ASCII text has no surrogate to back off from, so exactly 1000 characters are kept and then
    // the ellipsis.
    EXPECT_EQ(e.GeneralError()->Message().size(), kMaxServerTextChars + 1);
    EXPECT_TRUE(e.GeneralError()->Message().endsWith(QChar(0x2026)));
    // Of the 1000 details only kMaxErrorDetails remain, and each message is cut to 1001 characters
    // as well.
    EXPECT_EQ(e.GeneralError()->Details().size(), kMaxErrorDetails);
    for (const TDetailedError &d : e.GeneralError()->Details())
        EXPECT_EQ(d.Message().size(), kMaxServerTextChars + 1);
}
