#pragma once
// Accessor of one INI file, in the manner of the original platform's INI class:
// every call reads the file afresh and every write goes to disk at once. A write
// changes only the lines of the keys it sets (or adds them), so unrelated sections,
// keys, comments, blank lines and line ends stay byte for byte. The new text goes
// through a temporary file and a rename, so a failed or interrupted write leaves
// the previous file whole. Section and key names compare ignoring ASCII case.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tarsel {

class IniFile {
public:
    // The size a settings file may have when nothing else is said: a few keys.
    static constexpr qint64 kDefaultMaxBytes = qint64(1) << 20;

    // maxBytes bounds both what is read and what is written: no write makes a file
    // that a reading would refuse.
    explicit IniFile(QString fileName, qint64 maxBytes = kDefaultMaxBytes);

    const QString &fileName() const { return m_fileName; }
    qint64 maxBytes() const { return m_maxBytes; }

    // A missing file or key gives the default; an existing file that cannot be
    // read, or larger than maxBytes, raises EInOutError.
    QString readString(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // Decimal, or hexadecimal with "$" or "0x"; anything else gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // The integer reading of the value, non-zero meaning true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Section names in file order (keys before the first section are not listed).
    QStringList sections() const;
    // Several keys of one section from one reading of the file, in the order asked: a
    // missing key gives a null string (an empty value an empty, non-null one).
    QStringList readStrings(const QString &section, const QStringList &keys) const;

    // Writes raise EArgumentException for a name or value that the file cannot hold
    // (line breaks, an empty name, "=" in a key, "]" in a section) and EInOutError when
    // the file cannot be read or written, or would grow past maxBytes; the file on disk
    // is then unchanged.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    // "1" or "0".
    void writeBool(const QString &section, const QString &key, bool value);
    // Several keys of one section in one write, so they land together or not at all.
    void writeStrings(const QString &section, const QList<std::pair<QString, QString>> &values);

    // For a repair of the file: the text writeStrings would write, made to fit maxBytes
    // when the file is already past it or would be. Then other sections are left out,
    // the largest first (the lines before the first section count as one, named ""),
    // until the rest fits; when the section itself is too large for that, it is written
    // anew with the keys given alone, and the others left out as needed again. A file
    // that does not read as it looks, or that is far too large to be read at all,
    // becomes the section with the keys given. Nothing is written.
    struct Fitted {
        QByteArray text;
        QStringList leftOut;            // other sections left out, in file order
        bool sectionRewritten = false;  // the section's other keys were left out
        bool rebuilt = false;           // nothing of the previous text was kept
        bool changed = false;           // text differs from the file
    };
    Fitted fitted(const QString &section, const QList<std::pair<QString, QString>> &values) const;

private:
    // before with the keys set; false when the result does not read as that change.
    bool edited(const QByteArray &before, const QString &section, const QList<std::pair<QString, QString>> &values,
                QByteArray &after) const;

    QString m_fileName;
    qint64 m_maxBytes;
};

} // namespace tarsel
