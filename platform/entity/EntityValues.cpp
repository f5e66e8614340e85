/*
 * Reads and writes the text forms of dates, times, GUIDs and integers directly from bytes, without
 * building strings. parseParts splits a text into date, optional time and zone, and toLocal turns
 * that into a local QDateTime. The public parsers add the zero-date rule on top: the zero date
 * reads as null, and the formatters write null as the zero date. GUIDs are decoded through a
 * 256-entry table so that one bit test at the end rejects any bad digit.
 */
#include "EntityValues.h"

#include <array>
#include <charconv>

namespace tarsel::entity::values {

namespace {

// Requires exactly n ASCII digits and leaves out untouched on failure; callers pass at most 4
// digits, so the value cannot overflow.
bool digits(const char *p, int n, int &out)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        v = v * 10 + (p[i] - '0');
    }
    out = v;
    return true;
}

// zone stays Local when the text has no suffix, and offsetSeconds is only meaningful for Offset.
struct Parts {
    QDate date;
    QTime time;
    bool hasTime = false;
    enum { Local, Utc, Offset } zone = Local;
    int offsetSeconds = 0;
};

// Reads only the first 10 bytes. A well-formed text with month 13, or a day past the end of its
// month, still fails through QDate::isValid.
bool parseDatePart(const char *p, qsizetype n, QDate &out)
{
    int y = 0, m = 0, d = 0;
    if (n < 10 || p[4] != '-' || p[7] != '-' || !digits(p, 4, y) || !digits(p + 5, 2, m) || !digits(p + 8, 2, d))
        return false;
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    out = date;
    return true;
}

// "HH:mm[:ss[.fff...]]" at p; returns the bytes used, or -1.
qsizetype parseTimePart(const char *p, qsizetype n, QTime &out)
{
    int h = 0, mi = 0, s = 0, ms = 0;
    if (n < 5 || p[2] != ':' || !digits(p, 2, h) || !digits(p + 3, 2, mi))
        return -1;
    // The seconds are optional, and a fraction is looked for only after seconds are present.
    qsizetype used = 5;
    if (used < n && p[used] == ':') {
        if (n - used < 3 || !digits(p + used + 1, 2, s))
            return -1;
        used += 3;
        if (used < n && p[used] == '.') {
            ++used;
            int count = 0;
            // Digits past the third are used up but ignored, and fewer are padded: ".5" gives 5,
            // then 50, then 500 ms; ".12345" gives 123 ms.
            while (used < n && p[used] >= '0' && p[used] <= '9') {
                if (count < 3)
                    ms = ms * 10 + (p[used] - '0');
                ++count;
                ++used;
            }
            if (count == 0)
                return -1;
            for (int i = count; i < 3; ++i)
                ms *= 10;
        }
    }
    // Minutes and hours are only checked here, so "24:00" or "12:60" fails at this point.
    const QTime time(h, mi, s, ms);
    if (!time.isValid())
        return -1;
    out = time;
    return used;
}

// Accepts nothing (local time), "Z", "+HH", "+HHMM" or "+HH:MM". For example "-03:00" gives
// -(3*3600) = -10800 seconds.
bool parseZone(const char *p, qsizetype n, Parts &parts)
{
    if (n == 0)
        return true;
    if (n == 1 && (p[0] == 'Z' || p[0] == 'z')) {
        parts.zone = Parts::Utc;
        return true;
    }
    if (p[0] != '+' && p[0] != '-')
        return false;
    int h = 0, m = 0;
    if (n == 3 && digits(p + 1, 2, h)) {
    } else if (n == 5 && digits(p + 1, 2, h) && digits(p + 3, 2, m)) {
    } else if (n == 6 && p[3] == ':' && digits(p + 1, 2, h) && digits(p + 4, 2, m)) {
    } else {
        return false;
    }
    if (h > 23 || m > 59)
        return false;
    parts.zone = Parts::Offset;
    parts.offsetSeconds = (p[0] == '-' ? -1 : 1) * (h * 3600 + m * 60);
    return true;
}

// Exactly 10 bytes means a date alone; otherwise byte 10 must be 'T'. Anything after the time goes
// to parseZone, so trailing bytes that are not a zone make the whole text fail.
bool parseParts(QByteArrayView text, Parts &parts)
{
    const char *p = text.data();
    const qsizetype n = text.size();
    if (!parseDatePart(p, n, parts.date))
        return false;
    if (n == 10)
        return true;
    if (p[10] != 'T' && p[10] != 't')
        return false;
    const qsizetype used = parseTimePart(p + 11, n - 11, parts.time);
    if (used < 0)
        return false;
    parts.hasTime = true;
    return parseZone(p + 11 + used, n - 11 - used, parts);
}

QDateTime toLocal(const Parts &parts)
{
    // A date with no time is taken at midnight.
    const QTime time = parts.hasTime ? parts.time : QTime(0, 0);
    switch (parts.zone) {
    case Parts::Utc:
        return QDateTime(parts.date, time, Qt::UTC).toLocalTime();
    case Parts::Offset:
        return QDateTime(parts.date, time, Qt::OffsetFromUTC, parts.offsetSeconds).toLocalTime();
    case Parts::Local:
        break;
    }
    return QDateTime(parts.date, time);
}

// The value of a hexadecimal digit of either case; 0xFF for any other byte.
constexpr auto kHexDigit = [] {
    // Every byte starts at 0xFF, so an invalid one sets bit 0x80 when OR-ed in, while digit values
    // 0..15 never do.
    std::array<unsigned char, 256> t{};
    for (auto &v : t)
        v = 0xFF;
    for (int c = 0; c < 10; ++c)
        t['0' + c] = static_cast<unsigned char>(c);
    for (int c = 0; c < 6; ++c) {
        t['a' + c] = static_cast<unsigned char>(10 + c);
        t['A' + c] = static_cast<unsigned char>(10 + c);
    }
    return t;
}();

// Expects v in 0..99, giving two digits with a leading zero (7 gives "07").
void put2(char *out, int v)
{
    out[0] = static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
}

} // namespace

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

std::optional<QDate> parseDate(QByteArrayView text)
{
    Parts parts;
    if (!parseParts(text, parts))
        return std::nullopt;
    // A zoned date-time is converted to local time before its date is taken, so a late-evening UTC
    // time may fall on another local day. The zero-date test is made after that conversion.
    const QDate date = parts.zone == Parts::Local ? parts.date : toLocal(parts).date();
    if (date == zeroDate())
        return QDate();
    return date;
}

std::optional<QDateTime> parseDateTime(QByteArrayView text)
{
    Parts parts;
    if (!parseParts(text, parts))
        return std::nullopt;
    // Only an unzoned text is tested for the zero date; a zoned one converts as usual.
    if (parts.zone == Parts::Local && parts.date == zeroDate() && (!parts.hasTime || parts.time == QTime(0, 0)))
        return QDateTime();
    return toLocal(parts);
}

std::optional<QTime> parseTime(QByteArrayView text)
{
    // A 'T' at byte 10 marks a full date-time, whose local time part is answered.
    if (text.size() > 10 && (text[10] == 'T' || text[10] == 't')) {
        Parts parts;
        if (!parseParts(text, parts))
            return std::nullopt;
        return parts.zone == Parts::Local ? parts.time : toLocal(parts).time();
    }
    QTime time;
    // The whole text must be time: a failure gives -1 and trailing bytes give a count short of the
    // size, and both are rejected.
    if (parseTimePart(text.data(), text.size(), time) != text.size())
        return std::nullopt;
    return time;
}

QByteArray formatDate(const QDate &date)
{
    const QDate d = date.isValid() ? date : zeroDate();
    // Four digits cannot hold these years, so they are written as the zero date.
    if (d.year() < 0 || d.year() > 9999)
        return QByteArray("1899-12-30");
    char buf[10];
    const int y = d.year();
    // The year is written as two pairs: 1987 gives put2(19) and then put2(87).
    put2(buf, y / 100);
    put2(buf + 2, y % 100);
    buf[4] = '-';
    put2(buf + 5, d.month());
    buf[7] = '-';
    put2(buf + 8, d.day());
    return QByteArray(buf, 10);
}

QByteArray formatTime(const QTime &time)
{
    const QTime t = time.isValid() ? time : QTime(0, 0);
    char buf[8];
    put2(buf, t.hour());
    buf[2] = ':';
    put2(buf + 3, t.minute());
    buf[5] = ':';
    put2(buf + 6, t.second());
    return QByteArray(buf, 8);
}

QByteArray formatDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return QByteArray("1899-12-30T00:00:00.000");
    // Any other time spec is converted to local time first, and the offset is not written.
    const QDateTime local = value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime();
    const QTime t = local.time();
    QByteArray out = formatDate(local.date());
    out += 'T';
    out += formatTime(t);
    char ms[4] = {'.', '0', '0', '0'};
    const int z = t.msec();
    // The milliseconds are written as three digits: 7 gives ".007".
    ms[1] = static_cast<char>('0' + z / 100);
    ms[2] = static_cast<char>('0' + (z / 10) % 10);
    ms[3] = static_cast<char>('0' + z % 10);
    out.append(ms, 4);
    return out;
}

std::optional<QUuid> parseGuid(QByteArrayView text)
{
    // Braces are accepted only as a pair around 36 characters.
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}')
            return std::nullopt;
        text = text.sliced(1, 36);
    }
    if (text.size() != 36)
        return std::nullopt;
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    if (p[8] != '-' || p[13] != '-' || p[18] != '-' || p[23] != '-')
        return std::nullopt;
    // One table look-up per digit and one test for the whole text: lists of thousands
    // of objects carry a GUID each.
    unsigned bad = 0;
    auto hex = [&](int from, int count) {
        quint64 out = 0;
        for (int i = 0; i < count; ++i) {
            const unsigned char v = kHexDigit[p[from + i]];
            bad |= v;
            out = (out << 4) | (v & 15u);
        }
        return out;
    };
    // The five groups hold 8, 4, 4, 4 and 12 hex digits; d supplies two bytes and tail supplies
    // six, taken by shifting from the top down.
    const quint64 a = hex(0, 8), b = hex(9, 4), c = hex(14, 4), d = hex(19, 4), tail = hex(24, 12);
    if (bad & 0x80u)
        return std::nullopt;
    return QUuid(uint(a), ushort(b), ushort(c), uchar(d >> 8), uchar(d), uchar(tail >> 40), uchar(tail >> 32),
                 uchar(tail >> 24), uchar(tail >> 16), uchar(tail >> 8), uchar(tail));
}

QByteArray formatGuid(const QUuid &value)
{
    return value.toByteArray(QUuid::WithoutBraces).toUpper();
}

std::optional<qint64> parseInt64(QByteArrayView text)
{
    qint64 v = 0;
    const char *end = text.data() + text.size();
    // from_chars rejects a leading '+' and whitespace, reports overflow through ec, and stops at
    // '.' or 'e', which the end check then refuses.
    const auto r = std::from_chars(text.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end || text.isEmpty())
        return std::nullopt;
    return v;
}

std::optional<quint64> parseUInt64(QByteArrayView text)
{
    quint64 v = 0;
    const char *end = text.data() + text.size();
    // A leading minus is refused before parsing, so even "-0" gives nullopt.
    if (text.isEmpty() || text.front() == '-')
        return std::nullopt;
    const auto r = std::from_chars(text.data(), end, v);
    if (r.ec != std::errc() || r.ptr != end)
        return std::nullopt;
    return v;
}

} // namespace tarsel::entity::values
