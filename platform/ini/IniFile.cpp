#include "IniFile.h"

#include "Exception.h"
#include "LocalFile.h"

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QHash>

// Only the narrow UTF-8 accessor is used, so no wide-character converter is needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <climits>
#include <cstring>
#include <memory>

namespace tarsel {

namespace {

// SimpleIni folds only ASCII letters; names are compared the same way here so that
// the line we edit is the one it reads.
char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a.at(i)) != asciiLower(b.at(i)))
            return false;
    }
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray trimBlanks(const QByteArray &text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text.at(b)))
        ++b;
    while (e > b && isBlank(text.at(e - 1)))
        --e;
    return text.mid(b, e - b);
}

QString readError(const QString &fileName)
{
    return QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(QFileInfo(fileName).fileName());
}

QString sizeText(qint64 bytes)
{
    if (bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// The file's bytes, or at most limit + 1 of them (the caller checks); empty when it
// does not exist.
QByteArray loadUpTo(const QString &fileName, qint64 limit)
{
    QFile file(fileName);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(readError(fileName));
    QByteArray data = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(readError(fileName));
    return data;
}

QByteArray loadBytes(const QString &fileName, qint64 maxBytes)
{
    QByteArray data = loadUpTo(fileName, maxBytes);
    if (data.size() > maxBytes)
        throw EInOutError(QStringLiteral("O arquivo \"%1\" é grande demais (mais de %2).")
                              .arg(QFileInfo(fileName).fileName(), sizeText(maxBytes)));
    return data;
}

// A file this much larger than its cap is not read even to be repaired.
constexpr qint64 kRepairReadFactor = 64;

std::unique_ptr<CSimpleIniA> parse(const QByteArray &data, const QString &fileName)
{
    // UTF-8, one value per key (the last one wins), no multi-line values, no quotes.
    auto ini = std::make_unique<CSimpleIniA>(true, false, false);
    ini->SetQuotes(false);
    ini->SetAllowKeyOnly(false);
    if (!data.isEmpty() && ini->LoadData(data.constData(), size_t(data.size())) < 0)
        throw EInOutError(readError(fileName));
    return ini;
}

// What a parse yields: sections in load order, each with its keys and values.
struct KeyValue {
    QByteArray key;
    QByteArray value;
};
struct SectionData {
    QByteArray name;
    QList<KeyValue> values;
};
using Model = QList<SectionData>;

Model modelOf(const CSimpleIniA &ini)
{
    Model model;
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto &s : sections) {
        SectionData data;
        data.name = QByteArray(s.pItem);
        CSimpleIniA::TNamesDepend keys;
        ini.GetAllKeys(s.pItem, keys);
        keys.sort(CSimpleIniA::Entry::LoadOrder());
        data.values.reserve(qsizetype(keys.size()));
        for (const auto &k : keys) {
            const char *v = ini.GetValue(s.pItem, k.pItem, "");
            data.values.append({QByteArray(k.pItem), QByteArray(v)});
        }
        model.append(std::move(data));
    }
    return model;
}

QByteArray foldedName(const QByteArray &name)
{
    QByteArray folded = name;
    for (char &c : folded)
        c = asciiLower(c);
    return folded;
}

bool sameModel(const Model &a, const Model &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameName(a[i].name, b[i].name) || a[i].values.size() != b[i].values.size())
            return false;
        // By hash: a section of many keys must not make the check quadratic.
        QHash<QByteArray, const QByteArray *> others;
        others.reserve(b[i].values.size());
        for (const auto &kv : b[i].values)
            others.insert(foldedName(kv.key), &kv.value);
        for (const auto &kv : a[i].values) {
            const auto it = others.constFind(foldedName(kv.key));
            if (it == others.constEnd() || **it != kv.value)
                return false;
        }
    }
    return true;
}

void applyToModel(Model &model, const QByteArray &section, const QByteArray &key, const QByteArray &value)
{
    SectionData *target = nullptr;
    for (auto &s : model) {
        if (sameName(s.name, section)) {
            target = &s;
            break;
        }
    }
    if (!target) {
        model.append({section, {}});
        target = &model.last();
    }
    for (auto &kv : target->values) {
        if (sameName(kv.key, key)) {
            kv.value = trimBlanks(value);
            return;
        }
    }
    target->values.append({key, trimBlanks(value)});
}

// One physical line, classified the way SimpleIni reads it.
struct Line {
    enum Kind { Other, Section, Key };
    qsizetype begin = 0; // first byte of the text
    qsizetype end = 0;   // end of the text, before the line break
    qsizetype next = 0;  // first byte of the next line
    Kind kind = Other;
    QByteArray name;     // section name or key
    qsizetype valueBegin = 0;
    qsizetype valueEnd = 0;
};

void classify(const QByteArray &data, Line &line)
{
    qsizetype p = line.begin;
    while (p < line.end && isBlank(data.at(p)))
        ++p;
    if (p == line.end || data.at(p) == ';' || data.at(p) == '#')
        return;
    // Searches stay inside the line: a search to the end of the text made a file of
    // lines without "=" quadratic.
    auto findInLine = [&](char c, qsizetype from) -> qsizetype {
        const void *hit = from < line.end ? memchr(data.constData() + from, c, size_t(line.end - from)) : nullptr;
        return hit ? static_cast<const char *>(hit) - data.constData() : -1;
    };
    if (data.at(p) == '[') {
        const qsizetype close = findInLine(']', p + 1);
        if (close < 0)
            return;
        line.kind = Line::Section;
        line.name = trimBlanks(data.mid(p + 1, close - p - 1));
        return;
    }
    const qsizetype eq = findInLine('=', p);
    if (eq < 0 || eq == p)
        return;
    line.kind = Line::Key;
    line.name = trimBlanks(data.mid(p, eq - p));
    qsizetype vb = eq + 1;
    while (vb < line.end && isBlank(data.at(vb)))
        ++vb;
    qsizetype ve = line.end;
    while (ve > vb && isBlank(data.at(ve - 1)))
        --ve;
    line.valueBegin = vb;
    line.valueEnd = ve;
}

QList<Line> splitLines(const QByteArray &data)
{
    QList<Line> lines;
    lines.reserve(data.count('\n') + 1);
    qsizetype pos = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (pos < data.size()) {
        Line line;
        line.begin = pos;
        qsizetype e = pos;
        while (e < data.size() && data.at(e) != '\r' && data.at(e) != '\n')
            ++e;
        line.end = e;
        if (e < data.size())
            e += (data.at(e) == '\r' && e + 1 < data.size() && data.at(e + 1) == '\n') ? 2 : 1;
        line.next = e;
        classify(data, line);
        lines.append(line);
        pos = e;
    }
    return lines;
}

// The line break the file already uses; CR LF for a new file, as the
// installations carried over from Windows have.
QByteArray lineBreakOf(const QByteArray &data)
{
    const qsizetype i = data.indexOf('\n');
    const qsizetype r = data.indexOf('\r');
    if (r >= 0 && (i < 0 || r < i))
        return (r + 1 < data.size() && data.at(r + 1) == '\n') ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    if (i >= 0)
        return QByteArrayLiteral("\n");
    return QByteArrayLiteral("\r\n");
}

// Sets one key in the text, touching no other line.
QByteArray editText(const QByteArray &data, const QByteArray &section, const QByteArray &key, const QByteArray &value)
{
    const QList<Line> lines = splitLines(data);
    const QByteArray nl = lineBreakOf(data);

    // Every occurrence of the key in every block of the section gets the value, so the
    // reading does not depend on which duplicate wins.
    QByteArray out;
    bool inSection = false;
    bool replaced = false;
    qsizetype firstBlockEnd = -1; // index of the last header or key line of the first block
    bool firstBlockSeen = false;
    bool firstBlockOpen = false;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &l = lines[i];
        if (l.kind == Line::Section) {
            inSection = sameName(l.name, section);
            firstBlockOpen = false;
            if (inSection && !firstBlockSeen) {
                firstBlockSeen = true;
                firstBlockOpen = true;
                firstBlockEnd = i;
            }
        } else if (l.kind == Line::Key && inSection) {
            if (firstBlockOpen)
                firstBlockEnd = i;
            if (sameName(l.name, key)) {
                out += data.mid(copied, l.valueBegin - copied);
                out += value;
                copied = l.valueEnd;
                replaced = true;
            }
        }
    }
    out += data.mid(copied);
    if (replaced)
        return out;

    const QByteArray entry = key + '=' + value;
    if (firstBlockSeen) {
        const Line &after = lines[firstBlockEnd];
        QByteArray result = data.left(after.next);
        if (after.next == after.end) // last line of the file, without a break
            result += nl;
        result += entry + nl;
        result += data.mid(after.next);
        return result;
    }

    QByteArray result = data;
    if (!result.isEmpty() && !result.endsWith('\n') && !result.endsWith('\r'))
        result += nl;
    result += '[' + section + ']' + nl + entry + nl;
    return result;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QChar(0));
}

bool hasOuterBlank(const QString &text)
{
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    return blank(text.front()) || blank(text.back());
}

void checkSection(const QString &section)
{
    if (section.isEmpty() || hasLineBreak(section) || hasOuterBlank(section) || section.contains(QLatin1Char(']')))
        throw EArgumentException(QStringLiteral("Nome de seção inválido: \"%1\"").arg(section));
}

void checkKey(const QString &key)
{
    if (key.isEmpty() || hasLineBreak(key) || hasOuterBlank(key) || key.contains(QLatin1Char('='))
        || key.front() == QLatin1Char(';') || key.front() == QLatin1Char('#') || key.front() == QLatin1Char('['))
        throw EArgumentException(QStringLiteral("Nome de chave inválido: \"%1\"").arg(key));
}

void checkValue(const QString &key, const QString &value)
{
    if (hasLineBreak(value))
        throw EArgumentException(
            QStringLiteral("O valor da chave \"%1\" não pode conter quebras de linha").arg(key));
}

bool parseInteger(const QString &text, int &result)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty() || t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))
        return false;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qint64 signedValue = negative ? -v : v;
    if (base == 10 && (signedValue < INT_MIN || signedValue > INT_MAX))
        return false;
    if (base == 16) {
        // Hexadecimal texts name the 32 bits, as "$FFFFFFFF" reads -1.
        if (v > 0xFFFFFFFFLL)
            return false;
        const int bits = int(quint32(v));
        result = negative ? -bits : bits;
        return true;
    }
    result = int(signedValue);
    return true;
}

} // namespace

IniFile::IniFile(QString fileName, qint64 maxBytes) : m_fileName(std::move(fileName)), m_maxBytes(maxBytes) {}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const auto ini = parse(loadBytes(m_fileName, m_maxBytes), m_fileName);
    const char *v = ini->GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return v ? QString::fromUtf8(v) : defaultValue;
}

QStringList IniFile::readStrings(const QString &section, const QStringList &keys) const
{
    const auto ini = parse(loadBytes(m_fileName, m_maxBytes), m_fileName);
    const QByteArray sectionName = section.toUtf8();
    QStringList result;
    result.reserve(keys.size());
    for (const QString &key : keys) {
        const char *v = ini->GetValue(sectionName.constData(), key.toUtf8().constData(), nullptr);
        result.append(v ? QString::fromUtf8(v) : QString());
    }
    return result;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = readString(section, key, QString());
    int value = 0;
    return parseInteger(text, value) ? value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString &section) const
{
    const auto ini = parse(loadBytes(m_fileName, m_maxBytes), m_fileName);
    return ini->GetSection(section.toUtf8().constData()) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const auto ini = parse(loadBytes(m_fileName, m_maxBytes), m_fileName);
    return ini->GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr) != nullptr;
}

QStringList IniFile::sections() const
{
    const auto ini = parse(loadBytes(m_fileName, m_maxBytes), m_fileName);
    QStringList result;
    for (const auto &s : modelOf(*ini)) {
        if (!s.name.isEmpty())
            result.append(QString::fromUtf8(s.name));
    }
    return result;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    writeStrings(section, {{key, value}});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeStrings(const QString &section, const QList<std::pair<QString, QString>> &values)
{
    checkSection(section);
    if (values.isEmpty())
        return;
    for (const auto &[key, value] : values) {
        checkKey(key);
        checkValue(key, value);
    }

    const QByteArray before = loadBytes(m_fileName, m_maxBytes);
    QByteArray after;
    // The edit must read back as exactly the intended change; a file whose lines do
    // not read the way they look is refused rather than rewritten.
    if (!edited(before, section, values, after))
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": o conteúdo atual não está "
                                         "em um formato reconhecido.")
                              .arg(QFileInfo(m_fileName).fileName()));
    if (after == before)
        return;
    if (after.size() > m_maxBytes)
        throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": ele passaria de %2, o tamanho "
                                         "que os programas leem. O arquivo foi mantido como estava.")
                              .arg(QFileInfo(m_fileName).fileName(), sizeText(m_maxBytes)));

    files::writeFile(m_fileName, after);
}

bool IniFile::edited(const QByteArray &before, const QString &section,
                     const QList<std::pair<QString, QString>> &values, QByteArray &after) const
{
    Model expected = modelOf(*parse(before, m_fileName));
    const QByteArray sectionBytes = section.toUtf8();
    after = before;
    for (const auto &[key, value] : values) {
        const QByteArray k = key.toUtf8();
        const QByteArray v = value.toUtf8();
        after = editText(after, sectionBytes, k, v);
        applyToModel(expected, sectionBytes, k, v);
    }
    return sameModel(modelOf(*parse(after, m_fileName)), expected);
}

IniFile::Fitted IniFile::fitted(const QString &section, const QList<std::pair<QString, QString>> &values) const
{
    checkSection(section);
    for (const auto &[key, value] : values) {
        checkKey(key);
        checkValue(key, value);
    }
    Fitted result;
    const QByteArray before = loadUpTo(m_fileName, m_maxBytes * kRepairReadFactor);
    const bool readWhole = before.size() <= m_maxBytes * kRepairReadFactor;
    const QByteArray sectionBytes = section.toUtf8();

    // The text in blocks: the lines before the first section, then each section's
    // header with the lines up to the next header.
    struct Block {
        QByteArray name;
        qsizetype begin;
        qsizetype end;
        bool own;
        bool kept = true;
    };
    QList<Block> blocks;
    if (readWhole) {
        blocks.append({QByteArray(), 0, 0, false});
        for (const Line &l : splitLines(before)) {
            if (l.kind == Line::Section)
                blocks.append({l.name, l.begin, l.begin, sameName(l.name, sectionBytes)});
            blocks.last().end = l.next;
        }
        if (blocks.first().end == 0)
            blocks.removeFirst();
    }
    // The kept blocks; the section's own ones only when it is not written anew.
    auto keptText = [&](bool fresh) {
        QByteArray text;
        for (const Block &b : blocks) {
            if (b.kept && !(fresh && b.own))
                text += before.mid(b.begin, b.end - b.begin);
        }
        return text;
    };
    // Leaves other blocks out, the largest first, until the edit fits.
    QByteArray after;
    auto fit = [&](bool fresh) {
        for (Block &b : blocks)
            b.kept = true;
        QList<qsizetype> largestFirst;
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            if (!blocks[i].own)
                largestFirst.append(i);
        }
        std::stable_sort(largestFirst.begin(), largestFirst.end(), [&](qsizetype a, qsizetype b) {
            return blocks[a].end - blocks[a].begin > blocks[b].end - blocks[b].begin;
        });
        qsizetype next = 0;
        for (;;) {
            try {
                if (!edited(keptText(fresh), section, values, after))
                    return false;
            } catch (const EInOutError &) {
                return false; // a text SimpleIni cannot load
            }
            if (after.size() <= m_maxBytes)
                return true;
            if (next >= largestFirst.size())
                return false;
            // The edit grows the text by the same bytes whatever else is kept: as many of
            // the largest blocks go at once as the excess asks for (a file of thousands of
            // sections is not parsed again for each one).
            qsizetype excess = after.size() - m_maxBytes;
            while (excess > 0 && next < largestFirst.size()) {
                Block &b = blocks[largestFirst[next++]];
                b.kept = false;
                excess -= b.end - b.begin;
            }
        }
    };
    // First the section with its other keys, then the section anew with the keys given.
    if (readWhole && fit(false)) {
    } else if (readWhole && fit(true)) {
        result.sectionRewritten = true;
    } else {
        for (Block &b : blocks)
            b.kept = false;
        after.clear();
        for (const auto &[key, value] : values)
            after = editText(after, sectionBytes, key.toUtf8(), value.toUtf8());
        result.sectionRewritten = true;
        result.rebuilt = true;
        if (after.size() > m_maxBytes)
            throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": a seção %2 sozinha passaria "
                                             "de %3.")
                                  .arg(QFileInfo(m_fileName).fileName(), section, sizeText(m_maxBytes)));
    }
    for (const Block &b : blocks) {
        if (!b.kept && !b.own)
            result.leftOut.append(QString::fromUtf8(b.name));
    }
    result.text = after;
    result.changed = after != before || !readWhole;
    return result;
}

} // namespace tarsel
