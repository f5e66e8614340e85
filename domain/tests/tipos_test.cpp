// Enumerations of the shared types and of the company module: display texts with their
// fallbacks, JSON names and database codes.

#include "Domain.Common.Tipos.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Registry.h"
#include "EntityEnums.h"
#include "EntityErrors.h"
#include "Exception.h"

#include <gtest/gtest.h>

namespace {

class Tipos : public ::testing::Test {
protected:
    // RegisterDomainModel runs before every test, so each case sees the model registered no matter
    // which test runs first.
    void SetUp() override { RegisterDomainModel(); }
};

TEST_F(Tipos, DisplayTextsAndTheirFallbacks)
{
    struct Case {
        int ordinal;
        const char *situacao;
        const char *sentido;
    };
    // Ordinals 0 and 1 are the two values of both enumerations. Ordinals 2 and 200 are casts
    // outside both, and the expected empty text shows that the ToStr functions give an empty
    // string instead of throwing.
    const Case cases[] = {
        {0, "ATIVO", "IDA"},
        {1, "CANCELADO", "VOLTA"},
        {2, "", ""},  // outside the table: empty text
        {200, "", ""},
    };
    for (const Case &c : cases) {
        // Each case shows its ordinal on failure, since the loop checks four cases inside one
        // test.
        SCOPED_TRACE(c.ordinal);
        EXPECT_EQ(SituacaoPadraoToStr(static_cast<TSituacaoPadrao>(c.ordinal)), QString::fromUtf8(c.situacao));
        EXPECT_EQ(SentidoLocomocaoToStr(static_cast<TSentidoLocomocao>(c.ordinal)), QString::fromUtf8(c.sentido));
    }
}

TEST_F(Tipos, JsonNamesInValueOrder)
{
    using tarsel::enumFromJsonName;
    using tarsel::enumJsonName;
    // These enumerations carry their own JSON names, which differ from the value names (spAtivo
    // travels as "Ativo").
    EXPECT_EQ(enumJsonName(TSituacaoPadrao::spAtivo), QStringLiteral("Ativo"));
    EXPECT_EQ(enumJsonName(TSituacaoPadrao::spCancelado), QStringLiteral("Cancelado"));
    EXPECT_EQ(enumJsonName(TSentidoLocomocao::slIda), QStringLiteral("Ida"));
    EXPECT_EQ(enumJsonName(TSentidoLocomocao::slVolta), QStringLiteral("Volta"));
    // Without a list of JSON names the value names travel.
    EXPECT_EQ(enumJsonName(TTipoSAC::tsGeral), QStringLiteral("tsGeral"));
    EXPECT_EQ(enumJsonName(TTipoSAC::tsDemaisLocalidades), QStringLiteral("tsDemaisLocalidades"));
    // Reading works in reverse for both kinds: a value name for TTipoSAC, a JSON name for
    // TSituacaoPadrao.
    EXPECT_EQ(enumFromJsonName<TTipoSAC>(QStringLiteral("tsCapitais")), TTipoSAC::tsCapitais);
    EXPECT_EQ(enumFromJsonName<TSituacaoPadrao>(QStringLiteral("Cancelado")), TSituacaoPadrao::spCancelado);
    // The value name, the database code and the display text are not JSON names.
    for (const char *wrong : {"spAtivo", "A", "ATIVO", "ativo"}) {
        SCOPED_TRACE(wrong);
        // The lookup matches the exact JSON name only: the value name, the code "A", the
        // upper-case display text and even the lower-case "ativo" all throw EEntityJsonError.
        EXPECT_THROW(enumFromJsonName<TSituacaoPadrao>(QString::fromLatin1(wrong)),
                     tarsel::entity::EEntityJsonError);
    }
}

TEST_F(Tipos, DatabaseCodes)
{
    struct Case {
        QMetaType type;
        QStringList codes;
    };
    // The codes are listed in ordinal order, so index i of each list is the code of ordinal i.
    const Case cases[] = {
        {QMetaType::fromType<TSituacaoPadrao>(), {"A", "C"}},
        {QMetaType::fromType<TSentidoLocomocao>(), {"I", "V"}},
        {QMetaType::fromType<TTipoSAC>(), {"G", "D", "C", "L"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.name());
        EXPECT_EQ(EnumDbCodes(c.type), c.codes);
        for (int i = 0; i < c.codes.size(); ++i)
            EXPECT_EQ(EnumDbCode(c.type, i), c.codes.at(i));
        // The valid range is 0 to count minus 1. For TSituacaoPadrao, ordinal 2, one past the end,
        // throws, as does -1.
        EXPECT_THROW(EnumDbCode(c.type, int(c.codes.size())), tarsel::EArgumentException);
        EXPECT_THROW(EnumDbCode(c.type, -1), tarsel::EArgumentException);
    }
    // The overload taking the enumerator itself gives the same code as the ordinal lookup.
    EXPECT_EQ(EnumDbCode(TTipoSAC::tsDeficientes), QStringLiteral("D"));
    // A type that is not an enumeration yields an empty list rather than an error.
    EXPECT_TRUE(EnumDbCodes(QMetaType::fromType<QString>()).isEmpty());
}

} // namespace
