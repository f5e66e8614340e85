#pragma once
// Text forms of scalar values in entity JSON: dates and times in the ISO forms the
// main server writes and reads, GUIDs, and strict integer reading.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QUuid>

#include <optional>

namespace tarsel::entity::values {

// The program's "no date": the zero date of the original platform (30/12/1899). A null
// QDate or QDateTime is written as it and read back as null.
QDate zeroDate();

// "yyyy-MM-dd", also the date part of a date-time; nullopt when the text is not one.
std::optional<QDate> parseDate(QByteArrayView text);
// "yyyy-MM-dd", "yyyy-MM-ddTHH:mm", "...:ss", "...:ss.zzz" (any number of fraction
// digits, kept to milliseconds), optionally ending in "Z" or an offset ("+02:00",
// "-0300"), which converts to local time. The zero date at midnight gives a null value.
std::optional<QDateTime> parseDateTime(QByteArrayView text);
// "HH:mm", "HH:mm:ss", "HH:mm:ss.zzz", or a date-time whose time part is taken.
std::optional<QTime> parseTime(QByteArrayView text);

QByteArray formatDate(const QDate &date);           // null: the zero date
QByteArray formatDateTime(const QDateTime &value);  // "yyyy-MM-ddTHH:mm:ss.zzz", local, no offset
QByteArray formatTime(const QTime &time);           // "HH:mm:ss"; null: "00:00:00"

// 36 characters 8-4-4-4-12, either case, with or without braces.
std::optional<QUuid> parseGuid(QByteArrayView text);
QByteArray formatGuid(const QUuid &value);           // upper case, no braces

// Whole JSON numbers only ("12", "-3"); nullopt for fractions, exponents or overflow.
std::optional<qint64> parseInt64(QByteArrayView text);
std::optional<quint64> parseUInt64(QByteArrayView text);

} // namespace tarsel::entity::values
