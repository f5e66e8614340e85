/*
 * Checks TBibliotecaUtils against tables of known cases: CPF and CNPJ check digits, the chained
 * SHA-256 password digest, each state's UTC offset, and the calendar rules behind holidays,
 * business days and the former daylight-saving period. The private calendar helpers are reached
 * through the access struct. expectedDigest rebuilds the digest independently, at builds every
 * moment in UTC, and each table row prints its input when it fails.
 */
#include "Domain.Common.Biblioteca.h"
#include "Exception.h"

#include <QCryptographicHash>
#include <QTimeZone>

#include <gtest/gtest.h>

// Reaches the calendar rules that the class keeps private.
struct TBibliotecaUtilsAccess {
    static QDate pascoa(int ano) { return TBibliotecaUtils::CalcularPascoa(ano); }
    static QDate carnaval(int ano) { return TBibliotecaUtils::CalcularCarnaval(ano); }
    static QDate inicioVerao(int ano) { return TBibliotecaUtils::InicioHorarioVerao(ano); }
    static QDate fimVerao(int ano) { return TBibliotecaUtils::FimHorarioVerao(ano); }
    static QDate primeiroDomingo(int ano, int mes) { return TBibliotecaUtils::PrimeiroDomingo(ano, mes); }
    static QDate terceiroDomingo(int ano, int mes) { return TBibliotecaUtils::TerceiroDomingo(ano, mes); }
};

namespace {

using B = TBibliotecaUtils;
using A = TBibliotecaUtilsAccess;

// Literals pass through UTF-8 so accented characters such as é and Ç reach the code as single
// characters.
QString q(const char *utf8) { return QString::fromUtf8(utf8); }

// UTC keeps the results independent of the machine's time zone; the defaults give midnight, which
// the movable-holiday and end-of-saving cases depend on.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone::utc());
}

// The digest chained by hand, round by round.
QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Hashes login and password apart, hashes the joined hex texts, then rehashes the hex text rounds
// more times; the digest under test must equal this with the exact round count.
QString expectedDigest(const QString &login, const QString &senha, int rounds)
{
    QString h = sha256Hex((sha256Hex(login.toUtf8()) + sha256Hex(senha.toUtf8())).toUtf8());
    for (int i = 0; i < rounds; ++i)
        h = sha256Hex(h.toUtf8());
    return h;
}

} // namespace

// --- CPF and CNPJ ----------------------------------------------------------------

TEST(BibliotecaDocumentos, Cpf)
{
    struct Case {
        const char *cpf;
        bool valid;
    };
    // The valid cases follow the usual mod-11 rule. For 529982247, weights 10 down to 2 sum to
    // 295, remainder 9, so the first check digit is 11 - 9 = 2. Adding that digit, weights 11 down
    // to 2 give 347, remainder 6, so the second digit is 5. Empty and mask-only inputs count as
    // valid, and a letter gives false.
    const Case cases[] = {
        {"52998224725", true},
        {"529.982.247-25", true},       // usual mask
        {"529 982 247 25", true},       // blanks removed too
        {"11144477735", true},
        {"12345678909", true},
        {"98765432100", true},          // second check digit 0 (remainder below 2)
        {"00000000191", true},
        {"52998224726", false},         // wrong second digit
        {"52998224715", false},         // wrong first digit
        {"11111111111", false},         // equal digits, though the check digits fit
        {"000.000.000-00", false},
        {"5299822472", false},          // ten digits
        {"529982247250", false},        // twelve
        {"", true},
        {"...-", true},                 // mask characters only
        {"  ", true},
        {"52998A24725", false},         // a letter among the digits
        {"a2998224725", false},
        {"5299822472é", false},
        {"52998224é25", false},
        {"AAAAAAAAAAA", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(B::ECpfValido(q(c.cpf)), c.valid) << c.cpf;
}

TEST(BibliotecaDocumentos, Cnpj)
{
    struct Case {
        const char *cnpj;
        bool valid;
    };
    // For 112223330001, weights 5 4 3 2 9 8 7 6 5 4 3 2 sum to 102, remainder 3, first digit 8.
    // With that digit, weights 6 5 4 3 2 9 8 7 6 5 4 3 2 sum to 120, remainder 10, second digit 1.
    // A wrong length gives false, not an exception.
    const Case cases[] = {
        {"11222333000181", true},
        {"11.222.333/0001-81", true},
        {"04.517.095/0001-76", true},
        {"19131330000144", true},
        {"00000000000191", true},
        {"11222333000182", false},
        {"11222333000191", false},
        {"00000000000000", false},      // equal digits, though the check digits fit
        {"1122233300018", false},
        {"112223330001810", false},
        {"52998224725", false},         // a CPF is not a CNPJ
        {"", true},
        {"../-", true},
        {"11.222.X33/0001-81", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(B::ECnpjValido(q(c.cnpj)), c.valid) << c.cnpj;
}

// Unlike a letter, characters such as *, a comma or + make both checks raise EConvertError instead
// of returning false, whatever the digit count.
TEST(BibliotecaDocumentos, OtherCharacterAmongTheDigitsRaisesConversionError)
{
    EXPECT_THROW(B::ECpfValido(q("5299*224725")), tarsel::EConvertError);
    EXPECT_THROW(B::ECpfValido(q("529,982,247")), tarsel::EConvertError);
    EXPECT_THROW(B::ECnpjValido(q("11+22333000181")), tarsel::EConvertError);
}

// --- Password digest -------------------------------------------------------------

TEST(BibliotecaSenha, DigestChainsRoundsByFirstCharacterOfLogin)
{
    struct Case {
        const char *login;
        const char *senha;
    };
    const Case cases[] = {
        {"a", "x"},                    // 97: 98 further rounds
        {"ADMIN", "1234"},             // 65: 66 further rounds
        {"0", ""},
        {"Ção", "senha"},
    };
    for (const Case &c : cases) {
        const QString login = q(c.login);
        // The round count is the first character's UTF-16 code plus one, so Ç (code 199) takes 200
        // rounds; the inequality against one round fewer shows the count is exact.
        const int rounds = login.front().unicode() + 1;
        const QString digest = B::GerarSenhaCripto(login, q(c.senha));
        EXPECT_EQ(digest, expectedDigest(login, q(c.senha), rounds)) << c.login;
        EXPECT_NE(digest, expectedDigest(login, q(c.senha), rounds - 1)) << c.login;
        // The result is the 32-byte digest written as 64 hex characters.
        EXPECT_EQ(digest.size(), 64);
    }
}

TEST(BibliotecaSenha, DigestKnownValues)
{
    // Computed with another SHA-256 implementation.
    EXPECT_EQ(B::GerarSenhaCripto(q("admin"), q("senha123")),
              QStringLiteral("a00765009957b6c229ebbc1f37d43ca31bf8941e5a3a025588cbfa7c84769cb2"));
    EXPECT_EQ(B::GerarSenhaCripto(q("ADMIN"), q("1234")),
              QStringLiteral("cc4fb74613104ccfd081b56ce901644dbd82a90ecfdd6beed7d255d176f5c661"));
    EXPECT_EQ(B::GerarSenhaCripto(q("Ção"), q("x")),
              QStringLiteral("39cb8bca0ae72ce3c2d24903d1fd14060610684a865a78e34d9d35c5ac6a3191"));
}

TEST(BibliotecaSenha, EmptyLoginIsRefused)
{
    // An empty login has no first character to take the round count from; it raises
    // EArgumentException rather than returning a digest.
    EXPECT_THROW(B::GerarSenhaCripto(QString(), q("1234")), tarsel::EArgumentException);
}

// --- UTC offset of a state ------------------------------------------------------------

TEST(BibliotecaUtc, EveryStateAndTheDistrictCodes)
{
    const QDateTime d = at(2024, 1, 15, 10);
    struct Group {
        const char *states;
        const char *offset;
    };
    // Codes must be upper case and exact: lower or mixed case, unknown codes and stray dots all
    // give an empty string, while no state at all gives -03:00.
    const Group groups[] = {
        {"AM RR RO MT MS", "-04:00"},
        {"AP PA MA PI TO GO CE RN PB PE AL SE BA MG ES RJ SP PR SC RS DF", "-03:00"},
        {"AC", "-05:00"},
        {"90 91", "-03:00"},           // taken as DF
        {"sp ac Sp XX EX A . .. SP.", ""},
    };
    for (const Group &g : groups)
        for (const QString &uf : q(g.states).split(QLatin1Char(' ')))
            EXPECT_EQ(B::BuscarUtc(uf, d), q(g.offset)) << uf.toStdString();
    EXPECT_EQ(B::BuscarUtc(QString(), d), QStringLiteral("-03:00"));
}

TEST(BibliotecaUtc, DateDoesNotChangeTheOffset)
{
    // A date inside the former daylight-saving period gets no extra hour.
    EXPECT_EQ(B::BuscarUtc(q("SP"), at(2018, 12, 25, 12)), QStringLiteral("-03:00"));
    EXPECT_EQ(B::BuscarUtc(q("MS"), at(2019, 1, 10)), QStringLiteral("-04:00"));
    // An invalid moment still yields the state's fixed offset.
    EXPECT_EQ(B::BuscarUtc(q("SP"), QDateTime()), QStringLiteral("-03:00"));
}

// --- Calendar ---------------------------------------------------------------------------

TEST(BibliotecaCalendario, EasterAndCarnival)
{
    struct Case {
        int year;
        QDate easter;
        QDate carnival;
    };
    // Carnival Tuesday is Easter minus 47 days: 2024-03-31 back 31 days is February 29, and back
    // 16 more is February 13.
    const Case cases[] = {
        {2020, QDate(2020, 4, 12), QDate(2020, 2, 25)},
        {2021, QDate(2021, 4, 4), QDate(2021, 2, 16)},
        {2024, QDate(2024, 3, 31), QDate(2024, 2, 13)},
        {2049, QDate(2049, 4, 18), QDate(2049, 3, 2)},
        {2008, QDate(2008, 3, 23), QDate(2008, 2, 5)},
        {2019, QDate(2019, 4, 21), QDate(2019, 3, 5)},
        {2000, QDate(2000, 4, 23), QDate(2000, 3, 7)},
        {2038, QDate(2038, 4, 25), QDate(2038, 3, 9)},
        {1981, QDate(1981, 4, 19), QDate(1981, 3, 3)},   // April 26 becomes April 19
        {1954, QDate(1954, 4, 18), QDate(1954, 3, 2)},   // April 25 becomes April 18
        {2099, QDate(2099, 4, 12), QDate(2099, 2, 24)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(A::pascoa(c.year), c.easter) << c.year;
        EXPECT_EQ(A::carnaval(c.year), c.carnival) << c.year;
    }
}

TEST(BibliotecaCalendario, SundaysAndDaylightSavingLimits)
{
    // The third Sunday is the first plus 14 days: September 1 gives September 15, January 7 gives
    // January 21.
    EXPECT_EQ(A::primeiroDomingo(2024, 9), QDate(2024, 9, 1));   // month starting on a Sunday
    EXPECT_EQ(A::terceiroDomingo(2024, 9), QDate(2024, 9, 15));
    EXPECT_EQ(A::primeiroDomingo(2024, 1), QDate(2024, 1, 7));   // month starting on a Monday
    EXPECT_EQ(A::terceiroDomingo(2024, 1), QDate(2024, 1, 21));

    // Both expected starts are the first Sunday of November.
    EXPECT_EQ(A::inicioVerao(2018), QDate(2018, 11, 4));
    EXPECT_EQ(A::inicioVerao(2017), QDate(2017, 11, 5));

    struct Case {
        int year;
        QDate end;
    };
    // In 2012 Easter falls on April 8, so Carnival Tuesday is February 21 and Carnival Sunday is
    // February 19, the third Sunday of that month.
    const Case ends[] = {
        {2016, QDate(2016, 2, 21)},   // third Sunday
        {2019, QDate(2019, 2, 17)},
        {2012, QDate(2012, 2, 26)},   // third Sunday is Carnival Sunday: one week later
        {2015, QDate(2015, 2, 22)},
    };
    for (const Case &c : ends)
        EXPECT_EQ(A::fimVerao(c.year), c.end) << c.year;
}

TEST(BibliotecaCalendario, Holidays)
{
    struct Case {
        QDate date;
        bool holiday;
    };
    // Movable holidays hang on Easter: 2024's Good Friday is two days before March 31, and Corpus
    // Christi is 60 days after, May 30. Carnival Tuesday counts but its Monday does not, and an
    // invalid date is never a holiday.
    const Case cases[] = {
        {QDate(2024, 1, 1), true},
        {QDate(2023, 4, 21), true},
        {QDate(2031, 4, 21), true},
        {QDate(2024, 5, 1), true},
        {QDate(2024, 9, 7), true},
        {QDate(2024, 10, 12), true},
        {QDate(2024, 11, 2), true},
        {QDate(2024, 11, 15), true},
        {QDate(2024, 12, 25), true},
        {QDate(2024, 2, 13), true},    // Carnival Tuesday
        {QDate(2024, 3, 29), true},    // Good Friday
        {QDate(2024, 3, 31), true},    // Easter Sunday
        {QDate(2024, 5, 30), true},    // Corpus Christi
        {QDate(2020, 4, 10), true},
        {QDate(2024, 2, 12), false},   // Carnival Monday
        {QDate(2024, 3, 28), false},
        {QDate(2024, 4, 1), false},
        {QDate(2024, 11, 20), false},
        {QDate(2024, 12, 24), false},
        {QDate(2025, 3, 31), false},   // last year's Easter date
        {QDate(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(B::EFeriado(c.date), c.holiday) << c.date.toString(Qt::ISODate).toStdString();
}

// Fixed holidays match at any time of day; movable ones match only at exactly midnight, so one
// second past midnight on Carnival Tuesday already fails.
TEST(BibliotecaCalendario, TimeOfDayMatchesOnlyFixedHolidays)
{
    EXPECT_TRUE(B::EFeriado(at(2024, 3, 29)));
    EXPECT_FALSE(B::EFeriado(at(2024, 3, 29, 10, 30)));
    EXPECT_FALSE(B::EFeriado(at(2024, 2, 13, 0, 0, 1)));
    EXPECT_TRUE(B::EFeriado(at(2024, 4, 21, 10, 30)));
    EXPECT_TRUE(B::EFeriado(at(2024, 12, 25, 23, 59)));
}

TEST(BibliotecaCalendario, BusinessDays)
{
    struct Day {
        QDate date;
        bool business;
    };
    // A business day is a valid weekday that is no holiday.
    const Day days[] = {
        {QDate(2024, 3, 12), true},    // Tuesday
        {QDate(2024, 3, 16), false},   // Saturday
        {QDate(2024, 3, 17), false},   // Sunday
        {QDate(2024, 5, 1), false},    // Wednesday holiday
        {QDate(2024, 3, 29), false},   // Good Friday
        {QDate(), false},
    };
    for (const Day &d : days)
        EXPECT_EQ(B::EDiaUtil(d.date), d.business) << d.date.toString(Qt::ISODate).toStdString();

    struct Range {
        QDate from;
        QDate to;
        int count;
    };
    // The count excludes the start date and includes the end, in either direction. 2024-03-25 to
    // 04-01 counts March 26, 27, 28 and April 1, since March 29 is Good Friday and March 30 and 31
    // are the weekend.
    const Range ranges[] = {
        {QDate(2024, 3, 8), QDate(2024, 3, 11), 1},    // Friday to Monday: the Monday
        {QDate(2024, 3, 11), QDate(2024, 3, 11), 0},   // a day to itself
        {QDate(2024, 3, 11), QDate(2024, 3, 8), 1},    // backwards: the Friday
        {QDate(2024, 3, 11), QDate(2024, 3, 12), 1},   // the initial day is not counted
        {QDate(2024, 3, 25), QDate(2024, 4, 1), 4},    // over Good Friday and the weekend
        {QDate(2024, 4, 1), QDate(2024, 3, 25), 4},
        {QDate(2024, 1, 1), QDate(2024, 12, 31), 255},
    };
    for (const Range &r : ranges)
        EXPECT_EQ(B::DiasUteisEntre(r.from, r.to), r.count)
            << r.from.toString(Qt::ISODate).toStdString() << " -> " << r.to.toString(Qt::ISODate).toStdString();
}

TEST(BibliotecaCalendario, DaylightSaving)
{
    struct Case {
        const char *uf;
        QDateTime when;
        bool inSaving;
    };
    // A January or February moment belongs to the period that began the previous November, an
    // October one to that year's period, and the end day counts only at exactly midnight. Of the
    // states here only SP, RS, DF and MT observe it; lower case, an empty state and invalid
    // moments give false.
    const Case cases[] = {
        {"SP", at(2018, 12, 25, 12), true},
        {"SP", at(2019, 1, 15), true},               // start year is the year before
        {"SP", at(2018, 11, 3, 23, 59), false},
        {"SP", at(2018, 11, 4), true},
        {"SP", at(2019, 2, 16, 23, 59), true},
        {"SP", at(2019, 2, 17), true},               // the end day at midnight itself
        {"SP", at(2019, 2, 17, 0, 1), false},
        {"SP", at(2018, 10, 20), false},             // October: start year is this year
        {"SP", at(2019, 7, 1), false},
        {"RS", at(2012, 2, 25, 12), true},           // end moved past Carnival Sunday
        {"RS", at(2012, 2, 26, 1), false},
        {"DF", at(2015, 12, 1), true},
        {"MT", at(2015, 12, 1), true},
        {"AM", at(2018, 12, 25), false},
        {"BA", at(2018, 12, 25), false},
        {"sp", at(2018, 12, 25), false},
        {"", at(2018, 12, 25), false},
        {"SP", QDateTime(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(B::EHorarioDeVerao(q(c.uf), c.when), c.inSaving)
            << c.uf << " " << c.when.toString(Qt::ISODate).toStdString();
}
