/*
 * Reads projection rows from a JSON answer and answers lookups on them by name. ReadList accepts a
 * bare array, or an object whose "value" member holds the array or null. It turns each flat object
 * into one TCriteriaResult by calling Add per member in document order, and refuses nested values.
 * The typed readers go through find and prefer a number's original text over its QVariant.
 */
#include "XDataCriteria.h"

#include "EntityJsonDom.h"
#include "Exception.h"

namespace tarsel::xdata {

namespace dom = tarsel::entity::json;

QStringList TCriteriaResult::Names() const
{
    QStringList out;
    for (const Item &i : m_items)
        out.append(i.name);
    return out;
}

// Linear case-insensitive scan in insertion order, so when two names differ only in case the first
// one sent wins.
const TCriteriaResult::Item *TCriteriaResult::find(const QString &AName) const
{
    for (const Item &i : m_items)
        if (i.name.compare(AName, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

QVariant TCriteriaResult::Value(const QString &AName) const
{
    const Item *i = find(AName);
    return i ? i->value : QVariant();
}

QString TCriteriaResult::AsString(const QString &AName) const
{
    const Item *i = find(AName);
    if (!i || i->value.isNull())
        return QString();
    // A number's text is returned as sent, so 150.50 reads back as "150.50" rather than the
    // double's "150.5".
    if (!i->number.isEmpty())
        return QString::fromLatin1(i->number);
    return i->value.toString();
}

qint64 TCriteriaResult::AsInteger(const QString &AName) const
{
    const Item *i = find(AName);
    if (!i || i->value.isNull())
        return 0;
    // Whole numbers stored as qint64 are returned directly; anything else (a double, or a string
    // such as "42") is parsed from its AsString text by strToInt64.
    if (i->value.typeId() == QMetaType::LongLong)
        return i->value.toLongLong();
    return tarsel::strToInt64(AsString(AName));
}

tarsel::Money TCriteriaResult::AsMoney(const QString &AName) const
{
    const Item *i = find(AName);
    if (!i || i->value.isNull())
        return tarsel::Money();
    // Parsed from the number's text so a decimal amount never passes through double; a string
    // value is parsed from its own text.
    if (!i->number.isEmpty())
        return tarsel::Money::parse(QByteArrayView(i->number));
    return tarsel::Money::parse(QStringView(i->value.toString()));
}

void TCriteriaResult::Add(const QString &AName, const QVariant &AValue, const QByteArray &ANumberText)
{
    m_items.append({AName, AValue, ANumberText});
}

QList<TCriteriaResult> TCriteriaResult::ReadList(const QByteArray &AJson)
{
    QList<TCriteriaResult> rows;
    if (AJson.trimmed().isEmpty() || AJson.trimmed() == "null")
        return rows;
    const dom::Document doc = dom::Document::parse(AJson, 8);
    // Stays 0 when the root is the array itself, node 0.
    quint32 list = 0;
    if (doc.node(0).type() == dom::Type::Object) {
        QByteArray scratch;
        bool found = false;
        // Children are walked from firstChild up to the parent's len, stepping with next; rows and
        // members below use the same pattern.
        for (quint32 i = dom::Document::firstChild(0); i < doc.node(0).len; i = doc.next(i)) {
            if (doc.key(doc.node(i), scratch) == QByteArrayView("value")) {
                list = i;
                found = true;
                break;
            }
        }
        if (!found)
            throw tarsel::Exception(QStringLiteral("esperava uma lista"));
        if (doc.node(list).type() == dom::Type::Null)
            return rows;
    }
    if (doc.node(list).type() != dom::Type::Array)
        throw tarsel::Exception(QStringLiteral("esperava uma lista"));
    QByteArray scratch;
    for (quint32 r = dom::Document::firstChild(list); r < doc.node(list).len; r = doc.next(r)) {
        const dom::Node &row = doc.node(r);
        if (row.type() != dom::Type::Object)
            throw tarsel::Exception(QStringLiteral("esperava uma lista de objetos"));
        TCriteriaResult out;
        for (quint32 m = dom::Document::firstChild(r); m < row.len; m = doc.next(m)) {
            const dom::Node &member = doc.node(m);
            const QString name = QString::fromUtf8(doc.key(member, scratch));
            switch (member.type()) {
            case dom::Type::Null: out.Add(name, QVariant()); break;
            case dom::Type::True: out.Add(name, true); break;
            case dom::Type::False: out.Add(name, false); break;
            case dom::Type::String: out.Add(name, doc.text(member)); break;
            case dom::Type::Number: {
                const QByteArray text = doc.raw(member).toByteArray();
                bool ok = false;
                // Integers go to qint64. When toLongLong fails, for example on a value beyond the
                // 64-bit range, ok stays false and the double is stored instead, while the text
                // keeps the exact digits either way.
                const qint64 whole = member.isInteger() ? text.toLongLong(&ok) : 0;
                out.Add(name, ok ? QVariant(whole) : QVariant(text.toDouble()), text);
                break;
            }
            // Arrays and objects inside a row are refused, with the member's name in the message.
            default:
                throw tarsel::Exception(QStringLiteral("o valor \"%1\" de uma linha não é simples").arg(name));
            }
        }
        rows.append(std::move(out));
    }
    return rows;
}

} // namespace tarsel::xdata
