// Text, mask and input operations of TUtils, and the SHA-256 digest.

#include "Framework.Common.Utils.h"

#include "Exception.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

#include <array>

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// The character set of a key-filter mode; nothing above 255 belongs to any set.
bool inCharModeSet(QChar c, TCharMode mode)
{
    // Comma and period are both accepted as the decimal separator, and nothing limits how many of
    // them appear.
    const bool realSeparator = c == QLatin1Char(',') || c == QLatin1Char('.');
    switch (mode) {
    case TCharMode::cmLettersOnly:
        return isAsciiLetter(c);
    case TCharMode::cmNumbersOnly:
        return isAsciiDigit(c);
    case TCharMode::cmRealNumbersOnly:
        return isAsciiDigit(c) || realSeparator;
    case TCharMode::cmLettersAndNumbersOnly:
        return isAsciiDigit(c) || isAsciiLetter(c);
    case TCharMode::cmLettersAndRealNumbersOnly:
        return isAsciiDigit(c) || isAsciiLetter(c) || realSeparator;
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

// The two tables pair by position: the character at index i of accented() becomes the character at
// index i of plain(), so both strings must keep the same length and order.
const QString &accented()
{
    static const QString s = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
    return s;
}

const QString &plain()
{
    static const QString s = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
    return s;
}

// A version part: a decimal integer, kept in 16 bits as the version numbers are.
quint16 versionPart(const QString &part)
{
    bool ok = false;
    const int v = part.toInt(&ok, 10);
    if (!ok)
        throw tarsel::EConvertError(tarsel::invalidIntegerMessage(part));
    return static_cast<quint16>(v);
}

std::array<quint16, 4> versionParts(const QString &version)
{
    std::array<quint16, 4> parts{0, 0, 0, 0};
    if (version.isEmpty())
        return parts;
    const QStringList texts = version.split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < texts.size(); ++i)
        parts[static_cast<size_t>(i)] = versionPart(texts.at(i));
    return parts;
}

} // namespace

// Each '9' or 'L' takes the next character of AText without checking its kind, and every other
// mask character is copied as is. For example, "12345678" with "99999-999" gives "12345-678". When
// the text runs out, ASaveChars pads with ABlankChar; otherwise those places are dropped. Text
// beyond the last placeholder is lost.
QString TUtils::SetMask(const QString &AText, const QString &AMask, bool ASaveChars, QChar ABlankChar)
{
    QString result;
    result.reserve(AMask.size());
    qsizetype next = 0;
    for (const QChar m : AMask) {
        if (m == QLatin1Char('9') || m == QLatin1Char('L')) {
            if (next < AText.size())
                result += AText.at(next++);
            else if (ASaveChars)
                result += ABlankChar;
        } else {
            result += m;
        }
    }
    return result;
}

QString TUtils::ClearMask(const QString &AText, bool AClearBlankChar)
{
    // Only these punctuation marks, and spaces when AClearBlankChar is set, are removed; letters,
    // digits and any other character are kept.
    static const QString maskChars = QStringLiteral("()-./:_");
    QString result;
    result.reserve(AText.size());
    for (const QChar c : AText) {
        if (maskChars.contains(c) || (AClearBlankChar && c == QLatin1Char(' ')))
            continue;
        result += c;
    }
    return result;
}

QChar TUtils::CharControl(QChar AChar, TCharMode AControlMode)
{
    const ushort code = AChar.unicode();
    // Codes 1 to 26 are the Ctrl+letter control codes, including backspace (8), tab (9) and enter
    // (13). They pass in every mode so that editing keys keep working.
    if ((code >= 1 && code <= 26) || inCharModeSet(AChar, AControlMode))
        return AChar;
    return QChar(0);
}

bool TUtils::IsValidValue(const QString &AValue, TCharMode ACharMode)
{
    // An empty value is valid in every mode.
    for (const QChar c : AValue)
        if (!inCharModeSet(c, ACharMode))
            return false;
    return true;
}

QString TUtils::RemoveAccent(const QString &AText)
{
    QString result = AText;
    for (QChar &c : result) {
        // The match is exact and case-sensitive against the table, and characters not in the table
        // are left unchanged.
        const qsizetype i = accented().indexOf(c);
        if (i >= 0)
            c = plain().at(i);
    }
    return result;
}

QString TUtils::UpperAllFirstLetter(const QString &AText)
{
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    QString result;
    result.reserve(AText.size());
    qsizetype i = 0;
    while (i < AText.size()) {
        // One code point at a time, so that case mapping never splits a surrogate pair.
        const qsizetype len = (AText.at(i).isHighSurrogate() && i + 1 < AText.size()
                               && AText.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QString ch = AText.mid(i, len);
        // A word starts only at the beginning of the text or after a space, so a letter after a
        // hyphen, tab or period is lowered. For example, "JOÃO DA SILVA" becomes "João Da Silva".
        const bool first = i == 0 || AText.at(i - 1) == QLatin1Char(' ');
        result += first ? locale.toUpper(ch) : locale.toLower(ch);
        i += len;
    }
    return result;
}

QString TUtils::ZeroFill(const QString &ANumber, int ALength, bool ALeft)
{
    // This never truncates: a text already at or above ALength comes back unchanged.
    if (ANumber.size() >= ALength)
        return ANumber;
    const QString zeros(ALength - ANumber.size(), QLatin1Char('0'));
    return ALeft ? zeros + ANumber : ANumber + zeros;
}

QString TUtils::ZeroFill(qint64 ANumber, int ALength, bool ALeft)
{
    // The minus sign is part of the text, so left padding goes before it: -5 with length 4 gives
    // "00-5".
    return ZeroFill(QString::number(ANumber), ALength, ALeft);
}

QString TUtils::GetLettersFromNumbers(int ANumber)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString result;
    // A negative number has no letters (the digits below would index outside the alphabet).
    if (ANumber < 0)
        return result;
    // Base-26 digits with A as zero, least significant first: 0 gives "A", 25 gives "Z", 26 gives
    // "AB" and 27 gives "BB".
    do {
        result += letters.at(ANumber % 26);
        ANumber /= 26;
    } while (ANumber != 0);
    return result;
}

QString TUtils::GenerateAlphanumericText(int ALength)
{
    QRandomGenerator *rng = QRandomGenerator::global();
    // A length of zero or less picks a random length from 0 to 254, so the result can be empty.
    const int length = ALength > 0 ? ALength : static_cast<int>(rng->bounded(255));
    QString result;
    result.reserve(length);
    for (int i = 0; i < length; ++i) {
        // A digit and a letter are equally likely at each position, so any single digit appears
        // more often than any single letter.
        if (rng->bounded(2) == 0)
            result += QChar(u'0' + rng->bounded(10));
        else
            result += QChar(u'A' + rng->bounded(26));
    }
    return result;
}

bool TUtils::IsAllCharsNumbers(const QString &Value)
{
    for (const QChar c : Value)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

bool TUtils::IsAllCharsSame(const QString &AText)
{
    // An empty text gives true, and front() is evaluated only inside the loop, so it is never
    // reached for an empty text.
    for (const QChar c : AText)
        if (c != AText.front())
            return false;
    return true;
}

bool TUtils::HasLetter(const QString &AText)
{
    for (const QChar c : AText)
        if (isAsciiLetter(c))
            return true;
    return false;
}

bool TUtils::HasNumber(const QString &AText)
{
    for (const QChar c : AText)
        if (isAsciiDigit(c))
            return true;
    return false;
}

bool TUtils::IsSequencialChars(const QString &AText)
{
    // Each code must be exactly one above the previous one: "abc" and "123" pass, "cba" fails, and
    // empty or one-character texts pass.
    for (qsizetype i = 1; i < AText.size(); ++i)
        if (AText.at(i).unicode() != AText.at(i - 1).unicode() + 1)
            return false;
    return true;
}

bool TUtils::IsValidEmail(const QString &AEmail)
{
    // Only two checks are made: exactly one '@', and a '.' somewhere after it. So "a@b." also
    // passes.
    if (AEmail.count(QLatin1Char('@')) != 1)
        return false;
    return AEmail.lastIndexOf(QLatin1Char('.')) > AEmail.indexOf(QLatin1Char('@'));
}

int TUtils::CompareVersion(const QString &AVersionA, const QString &AVersionB)
{
    const auto a = versionParts(AVersionA);
    const auto b = versionParts(AVersionB);
    // Compares part by part from the first; the first difference decides, as in "1.10" > "1.9".
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] < b[i])
            return -1;
        if (a[i] > b[i])
            return 1;
    }
    return 0;
}

QString TUtils::GetGuidToUuid(const QUuid &AGuid)
{
    return AGuid.toString(QUuid::WithoutBraces).toLower();
}

QUuid TUtils::IfThen(bool AValue, const QUuid &ATrue, const QUuid &AFalse)
{
    return AValue ? ATrue : AFalse;
}

QString TUtils::StringToSHA256(const QString &AText)
{
    // Hashes the UTF-8 bytes and returns 64 lowercase hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(AText.toUtf8(), QCryptographicHash::Sha256).toHex());
}
