// The text forms of GUIDs and date-times as the reader takes them.

#include "EntityReader.h"
#include "EntityValues.h"
#include "SampleEntities.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QUuid>

#include <cstdlib>
#include <ctime>

using namespace tarsel::entity;

namespace {

struct GuidCase {
    const char *why;
    QByteArray text;
    bool valid;
};

TEST(EntityValuesGuid, FormsAndRefusals)
{
    const GuidCase cases[] = {
        {"upper case", "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9", true},
        {"lower case", "0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9", true},
        {"mixed case", "0a1B2c3D-4e5F-4061-8293-A4b5C6d7E8f9", true},
        {"braces", "{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}", true},
        {"all zero", "00000000-0000-0000-0000-000000000000", true},
        {"all f", "FFFFFFFF-ffff-FFFF-ffff-FFFFFFFFFFFF", true},
        {"empty", "", false},
        {"one short", "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F", false},
        {"one long", "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F90", false},
        {"without dashes", "0A1B2C3D4E5F40618293A4B5C6D7E8F9", false},
        {"braces, one short", "{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F}", false},
        {"opening brace only", "{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9", false},
        {"closing brace only", "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}", false},
        {"38 without braces", "00A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9", false},
        {"braces the wrong way", "}0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9{", false},
        {"dash moved", "0A1B2C3-D4E5F-4061-8293-A4B5C6D7E8F9", false},
        {"letter past f", "0A1B2C3G-4E5F-4061-8293-A4B5C6D7E8F9", false},
        {"lower letter past f", "0a1b2c3g-4e5f-4061-8293-a4b5c6d7e8f9", false},
        {"blank", "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F ", false},
        {"accented", "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8\xC3\x89", false},
        {"nul byte", QByteArray("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F\0", 36), false},
    };
    for (const GuidCase &c : cases) {
        const std::optional<QUuid> got = values::parseGuid(c.text);
        ASSERT_EQ(got.has_value(), c.valid) << c.why;
        if (c.valid) {
            EXPECT_EQ(*got, QUuid::fromString(QLatin1String(c.text))) << c.why;
        }
    }
}

// Every byte at every position of a GUID: a digit of either case where a digit goes and
// a dash where a dash goes give the value QUuid reads; anything else is refused.
TEST(EntityValuesGuid, EveryByteAtEveryPosition)
{
    const QByteArray base = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";
    for (int at = 0; at < base.size(); ++at) {
        const bool dashPlace = at == 8 || at == 13 || at == 18 || at == 23;
        for (int byte = 0; byte < 256; ++byte) {
            QByteArray text = base;
            text[at] = char(byte);
            const bool hexDigit = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
            const bool valid = dashPlace ? byte == '-' : hexDigit;
            const std::optional<QUuid> got = values::parseGuid(text);
            ASSERT_EQ(got.has_value(), valid) << "position " << at << " byte " << byte;
            if (valid) {
                ASSERT_EQ(*got, QUuid::fromString(QLatin1String(text))) << "position " << at << " byte " << byte;
            }
        }
    }
}

// The process's zone for the life of a test, given back afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

enum class Wall { Once, Twice, Never };  // how often the local time occurs that day

struct ZoneText {
    const char *text;
    Wall wall;
};

struct ZoneCase {
    const char *zone;
    ZoneText texts[13];
};

// One list whose date-times straddle changes of daylight saving time, texts repeated
// on both sides of them: each reads as a local date-time of its own text, as one read
// alone does, and a text repeated in the document reads the same every time.
TEST(EntityValuesDateTime, AcrossADaylightSavingChangeInOneDocument)
{
    sample::registerSamples();
    const ZoneCase zones[] = {
        // Clocks went from 00:00 to 01:00 on 2018-11-04 and back from 00:00 to 23:00
        // on 2019-02-17.
        {":America/Sao_Paulo",
         {{"2018-11-03T23:30:00", Wall::Once}, {"2018-11-04T01:30:00", Wall::Once}, {"2018-11-03T23:30:00", Wall::Once},
          {"2018-11-04T00:30:00", Wall::Never}, {"2018-11-04T01:30:00", Wall::Once}, {"2019-02-16T23:30:00", Wall::Twice},
          {"2019-02-17T00:30:00", Wall::Once}, {"2019-02-16T22:30:00", Wall::Once}, {"2019-02-16T23:30:00", Wall::Twice},
          {"2018-11-04T03:00:00Z", Wall::Once}, {"2018-11-04T02:00:00Z", Wall::Once},
          {"2019-02-17T01:30:00-02:00", Wall::Once}, {"2019-02-16T23:30:00", Wall::Twice}}},
        // Clocks went from 02:00 to 03:00 on 2024-03-31 and from 03:00 back to 02:00
        // on 2024-10-27.
        {":Europe/Berlin",
         {{"2024-03-31T01:30:00", Wall::Once}, {"2024-03-31T03:30:00", Wall::Once}, {"2024-03-31T01:30:00", Wall::Once},
          {"2024-03-31T02:30:00", Wall::Never}, {"2024-03-31T03:30:00", Wall::Once}, {"2024-10-27T01:30:00", Wall::Once},
          {"2024-10-27T02:30:00", Wall::Twice}, {"2024-10-27T03:30:00", Wall::Once}, {"2024-10-27T02:30:00", Wall::Twice},
          {"2024-10-27T00:30:00Z", Wall::Once}, {"2024-10-27T01:30:00Z", Wall::Once},
          {"2024-03-31T01:30:00+00:00", Wall::Once}, {"2024-10-27T02:30:00.000", Wall::Twice}}},
    };
    for (const ZoneCase &z : zones) {
        const ZoneScope zone(z.zone);
        QByteArray json = "[";
        for (const ZoneText &t : z.texts)
            json += QByteArray(json.size() > 1 ? "," : "") + R"({"DtEmbarque":")" + t.text + "\"}";
        json += "]";
        const EntityGraph graph = EntityReader().readList<sample::TPassagem>(json);
        ASSERT_EQ(graph.roots().size(), qsizetype(std::size(z.texts))) << z.zone;
        QHash<QByteArray, QDateTime> first;
        for (size_t i = 0; i < std::size(z.texts); ++i) {
            const QDateTime got = static_cast<sample::TPassagem *>(graph.roots()[qsizetype(i)])->FDtEmbarque;
            const QByteArray text = z.texts[i].text;
            const std::string where = std::string(z.zone) + " " + text.constData();
            const bool offset = text.endsWith('Z') || text.size() > 23;
            const QDateTime expected = offset
                ? QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toLocalTime()
                : QDateTime(QDate::fromString(QString::fromLatin1(text.left(10)), Qt::ISODate),
                            QTime::fromString(QString::fromLatin1(text.mid(11)), Qt::ISODate));
            EXPECT_EQ(got.timeSpec(), Qt::LocalTime) << where;
            EXPECT_EQ(got.isValid(), expected.isValid()) << where;
            if (z.texts[i].wall == Wall::Never)
                continue;  // no such local time: refused by QDateTime as before
            EXPECT_EQ(got.date(), expected.date()) << where;
            EXPECT_EQ(got.time(), expected.time()) << where;
            if (z.texts[i].wall == Wall::Once) {
                EXPECT_EQ(got.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch()) << where;
                EXPECT_EQ(got.offsetFromUtc(), expected.offsetFromUtc()) << where;
            } else {
                // Either of the two instants that show this time, the same one for
                // every mention in the document.
                const int apart = std::abs(got.offsetFromUtc() - expected.offsetFromUtc());
                EXPECT_TRUE(apart == 0 || apart == 3600) << where;
                if (first.contains(text)) {
                    EXPECT_EQ(got.toMSecsSinceEpoch(), first.value(text).toMSecsSinceEpoch()) << where;
                }
            }
            first.insert(text, got);
        }
    }
}

} // namespace
