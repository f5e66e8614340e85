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

TEST(GeneralError, MissingMembersReadAsEmpty)
{
    const auto err = TGeneralError::FromJson(R"({"message":"Não encontrado"})");
    ASSERT_TRUE(err.has_value());
    EXPECT_TRUE(err->ErrorType().isEmpty());
    EXPECT_TRUE(err->Details().isEmpty());
}

TEST(GeneralError, BodiesThatAreNoErrorDocumentGiveNone)
{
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

    const EWebServerException empty(503, QStringLiteral("Service Unavailable"), QString());
    EXPECT_EQ(empty.message(), QStringLiteral("Service Unavailable"));
    EXPECT_EQ(empty.GeneralError(), nullptr);
}
