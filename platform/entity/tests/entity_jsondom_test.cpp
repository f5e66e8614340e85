// Texts of the JSON tree: what the reader sees of a string whatever its length and
// wherever an escape, a multi-byte character or a fault sits in it.

#include "EntityErrors.h"
#include "EntityJsonDom.h"

#include <gtest/gtest.h>

using tarsel::entity::EEntityJsonError;
using tarsel::entity::json::Document;
using tarsel::entity::json::Type;

namespace {

// One piece placed inside a string: a valid one must read as value, an invalid one must throw
// EEntityJsonError.
struct Insert {
    const char *why;
    QByteArray raw;        // as written inside the quotes
    QString value;         // what it reads as
    bool valid;
};

// Reads ["<text>"] and answers the string's value; throws as the parser does.
QString readText(const QByteArray &inner, bool *escapes)
{
    // The array is node 0, so node 1 is its only element, the string under test.
    const Document doc = Document::parse("[\"" + inner + "\"]", 10);
    const auto &n = doc.node(1);
    EXPECT_EQ(n.type(), Type::String);
    *escapes = n.hasEscapes();
    return doc.text(n);
}

TEST(EntityJsonText, EveryLengthAndPlace)
{
    const Insert inserts[] = {
        {"escaped quote", "\\\"", QStringLiteral("\""), true},
        {"escaped backslash", "\\\\", QStringLiteral("\\"), true},
        {"escaped line feed", "\\n", QStringLiteral("\n"), true},
        {"unicode escape", "\\u00e9", QStringLiteral("é"), true},
        {"two-byte character", "\xC3\xA7", QStringLiteral("ç"), true},
        {"three-byte character", "\xE2\x82\xAC", QStringLiteral("€"), true},
        {"four-byte character", "\xF0\x9F\x9A\x8C", QString::fromUtf8("\xF0\x9F\x9A\x8C"), true},
        {"delete character", "\x7F", QString(QChar(0x7F)), true},
        {"blank", " ", QStringLiteral(" "), true},
        {"tab", "\t", QString(), false},
        {"line feed", "\n", QString(), false},
        {"nul", QByteArray("\0", 1), QString(), false},
        {"unit separator", "\x1F", QString(), false},
        {"lone continuation byte", "\x80", QString(), false},
        {"cut two-byte character", "\xC3", QString(), false},
        {"overlong form", "\xC0\xAF", QString(), false},
        {"byte FF", "\xFF", QString(), false},
        {"lone surrogate", "\\ud800", QString(), false},
        {"bad escape", "\\x", QString(), false},
    };
    for (const Insert &c : inserts) {
        // Heads of 0 to 20 bytes and tails of several lengths put the insert and the closing quote
        // at many different offsets in the string.
        for (int before = 0; before <= 20; ++before) {
            for (int after : {0, 1, 7, 8, 9, 17}) {
                const QByteArray head(before, 'a'), tail(after, 'Z');
                const QByteArray inner = head + c.raw + tail;
                const QString where = QStringLiteral("%1 after %2, before %3").arg(QLatin1String(c.why)).arg(before).arg(after);
                if (!c.valid) {
                    bool escapes = false;
                    EXPECT_THROW(readText(inner, &escapes), EEntityJsonError) << where.toStdString();
                    continue;
                }
                bool escapes = false;
                const QString got = readText(inner, &escapes);
                EXPECT_EQ(got, QString::fromLatin1(head) + c.value + QString::fromLatin1(tail)) << where.toStdString();
                // hasEscapes is true only for inserts written with a backslash; raw multi-byte
                // characters and 0x7F are not escapes.
                EXPECT_EQ(escapes, c.raw.startsWith('\\')) << where.toStdString();
            }
        }
    }
}

TEST(EntityJsonText, AStringThatNeverEndsIsRefusedWhateverItsLength)
{
    // Strings cut off at lengths 0 to 24, with or without a trailing backslash, must be refused,
    // not read past the input's end.
    for (int length = 0; length <= 24; ++length) {
        const QByteArray json = "[\"" + QByteArray(length, 'x');
        EXPECT_THROW(Document::parse(json, 10), EEntityJsonError) << length;
        EXPECT_THROW(Document::parse(json + "\\", 10), EEntityJsonError) << length;
    }
}

// A member name is read by the same scanner: names of any length find their members.
TEST(EntityJsonText, MemberNamesOfEveryLength)
{
    for (int length = 1; length <= 20; ++length) {
        const QByteArray name(length, 'k');
        const Document doc = Document::parse("{\"" + name + "\":\"v\",\"" + name + "\\u0041\":1}", 10);
        // key() may decode an escaped name into this buffer.
        QByteArray scratch;
        EXPECT_EQ(doc.key(doc.node(1), scratch), name) << length;
        EXPECT_EQ(doc.key(doc.node(2), scratch), name + "A") << length;
        EXPECT_TRUE(doc.node(2).keyHasEscapes()) << length;
    }
}

} // namespace
