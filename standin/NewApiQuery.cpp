/*
 * Turns the raw query string into decoded name/value pairs, then reads the filter, sort and size
 * parameters from them. A filter is parsed once by a recursive-descent Parser into an immutable
 * tree of shared Nodes, which evaluate then walks against the FieldValues of each document. Sort
 * keys are checked against the same field list as filters, and newApiLess compares two documents
 * key by key. Malformed input is never returned partially: every fault throws a 400 NewApiError
 * naming the parameter at fault.
 */
#include "NewApiQuery.h"

#include <QLocale>
#include <QStringConverter>

#include <algorithm>

namespace standin {

namespace {

// Gives 0..15 for a hexadecimal digit of either case and -1 for any other character, which
// formDecode reads as a broken escape.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes are unescaped first and decoded as UTF-8 only at the end, so a character split over
// several escapes, such as "%C3%A9", becomes one character; `parameter` is only the identifier
// used in a refusal.
QString formDecode(const QByteArray &encoded, const QString &parameter)
{
    QByteArray out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded.at(i);
        if (c == '+') {
            out.append(' ');
        } else if (c == '%') {
            // A '%' near the end gets -1 instead of reading past the data, so "%4" or a trailing
            // "%" is refused.
            const int hi = i + 1 < encoded.size() ? hexDigit(encoded.at(i + 1)) : -1;
            const int lo = i + 2 < encoded.size() ? hexDigit(encoded.at(i + 2)) : -1;
            if (hi < 0 || lo < 0)
                newApiFail(400, QString::fromLatin1(newapi::kBadRequest),
                           QStringLiteral("Parâmetro com codificação inválida na URL."),
                           {{parameter, QStringLiteral("sequência \"%\" sem dois dígitos hexadecimais; codifique \"%\" como %25.")}});
            // For example "%2B" gives 2*16+11 = 43, a literal '+', which is not turned into a
            // blank because escapes are decoded only once; `i += 2` plus the loop's increment
            // steps over both digits.
            out.append(char(hi * 16 + lo));
            i += 2;
        } else {
            out.append(c);
        }
    }
    // hasError reports bytes that are not valid UTF-8 after unescaping, such as "%FF", and leads
    // to a refusal rather than a replacement character.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(out);
    if (decoder.hasError())
        newApiFail(400, QString::fromLatin1(newapi::kBadRequest), QStringLiteral("Parâmetro com codificação inválida na URL."),
                   {{parameter, QStringLiteral("os bytes decodificados não são UTF-8.")}});
    return text;
}

} // namespace

// Pairs keep their order and duplicates, and empty pieces such as those in "a=1&&b=2" are skipped;
// a name without '=' gets a null value. Faults in a name are reported under its raw form, faults
// in a value under the decoded name.
QList<QPair<QString, QString>> newApiDecodeQuery(const QByteArray &rawQuery)
{
    QList<QPair<QString, QString>> result;
    for (const QByteArray &pair : rawQuery.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        // Only the first '=' splits, so "filter=a==1" gives the name "filter" and the value
        // "a==1".
        const QByteArray rawName = eq < 0 ? pair : pair.left(eq);
        const QString name = formDecode(rawName, QString::fromLatin1(rawName));
        result.append({name, eq < 0 ? QString() : formDecode(pair.mid(eq + 1), name)});
    }
    return result;
}

QString newApiFold(const QString &text)
{
    // Decomposition splits "é" into "e" plus a non-spacing accent that the loop drops; case
    // folding then makes "Évora" and "evora" equal.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.toCaseFolded();
}

// ------------------------------------------------------------------ filter

struct NewApiFilter::Node {
    // And and Or nodes use only left and right; Compare nodes use only field, op and value.
    enum Kind { And, Or, Compare };
    Kind kind = Compare;
    std::shared_ptr<const Node> left, right;
    QString field;
    QString op;
    QString value;
};

namespace {

using NodePtr = std::shared_ptr<const NewApiFilter::Node>;

// None of these is a prefix of another, so the first match in comparison() is the only possible
// match.
const QStringList kOperators{QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("=gt="), QStringLiteral("=lt="),
                             QStringLiteral("=ge="), QStringLiteral("=le="), QStringLiteral("=sw="),
                             QStringLiteral("=ct="), QStringLiteral("=ew=")};

// Grammar: orExpr is andExpr joined by "or"/","; andExpr is term joined by "and"/";"; a term is a
// parenthesized orExpr or a comparison. It holds references to the text and field list, so it must
// not outlive them.
class Parser {
public:
    Parser(const QString &text, const QStringList &fields) : m_text(text), m_fields(fields) {}

    NodePtr run()
    {
        skipBlanks();
        // An empty or all-blank filter gives a null root, which matches every document.
        if (atEnd())
            return nullptr;
        NodePtr root = orExpr();
        skipBlanks();
        // Leftover text is refused with its 1-based position and up to 20 characters, e.g. "a==1)"
        // faults at position 5.
        if (!atEnd())
            fault(QStringLiteral("texto inesperado na posição %1: \"%2\".").arg(m_pos + 1).arg(m_text.mid(m_pos, 20)));
        return root;
    }

private:
    [[noreturn]] void fault(const QString &why) const
    {
        newApiFail(400, QString::fromLatin1(newapi::kBadRequest), QStringLiteral("Filtro inválido."),
                   {{QStringLiteral("filter"), why}});
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipBlanks()
    {
        while (!atEnd() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // " and " / " or " as words (blanks around them), or ";" / ",".
    bool joiner(const QString &word, QChar symbol)
    {
        // The word form needs blanks before it (m_pos > start) and one after, so "orange" is not
        // read as "or"; on failure m_pos is restored so the skipped blanks are left for the
        // caller.
        const qsizetype start = m_pos;
        skipBlanks();
        if (!atEnd() && m_text.at(m_pos) == symbol) {
            ++m_pos;
            return true;
        }
        if (m_pos > start && m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
            const qsizetype after = m_pos + word.size();
            if (after < m_text.size() && m_text.at(after).isSpace()) {
                m_pos = after;
                return true;
            }
        }
        m_pos = start;
        return false;
    }

    NodePtr orExpr()
    {
        // Each loop step wraps the tree built so far, so "a==1,b==2,c==3" becomes Or(Or(a,b),c);
        // andExpr is called inside, so "a==1,b==2;c==3" becomes Or(a, And(b,c)).
        NodePtr left = andExpr();
        while (joiner(QStringLiteral("or"), QLatin1Char(','))) {
            auto n = std::make_shared<NewApiFilter::Node>();
            n->kind = NewApiFilter::Node::Or;
            n->left = left;
            n->right = andExpr();
            left = n;
        }
        return left;
    }

    NodePtr andExpr()
    {
        NodePtr left = term();
        while (joiner(QStringLiteral("and"), QLatin1Char(';'))) {
            auto n = std::make_shared<NewApiFilter::Node>();
            n->kind = NewApiFilter::Node::And;
            n->left = left;
            n->right = term();
            left = n;
        }
        return left;
    }

    NodePtr term()
    {
        skipBlanks();
        if (atEnd())
            fault(QStringLiteral("critério faltando no fim do filtro."));
        // Parentheses restart at orExpr, which lets "(a==1,b==2);c==3" put the Or under the And.
        if (m_text.at(m_pos) == QLatin1Char('(')) {
            ++m_pos;
            NodePtr inner = orExpr();
            skipBlanks();
            if (atEnd() || m_text.at(m_pos) != QLatin1Char(')'))
                fault(QStringLiteral("parêntese não fechado."));
            ++m_pos;
            return inner;
        }
        return comparison();
    }

    NodePtr comparison()
    {
        const qsizetype start = m_pos;
        // A property name is letters, digits, '.' and '_', so "veiculo.placa" is read whole and
        // the first '=' or '!' ends it.
        while (!atEnd() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('.')
                            || m_text.at(m_pos) == QLatin1Char('_')))
            ++m_pos;
        const QString field = m_text.mid(start, m_pos - start);
        if (field.isEmpty())
            fault(QStringLiteral("esperado o nome de uma propriedade na posição %1.").arg(start + 1));
        // Membership is exact and case-sensitive: "Placa" is refused when only "placa" is listed.
        if (!m_fields.contains(field))
            fault(QStringLiteral("propriedade desconhecida: \"%1\".").arg(field));
        QString op;
        for (const QString &candidate : kOperators) {
            if (m_text.mid(m_pos, candidate.size()) == candidate) {
                op = candidate;
                break;
            }
        }
        if (op.isEmpty())
            fault(QStringLiteral("operador inválido depois de \"%1\".").arg(field));
        m_pos += op.size();
        auto n = std::make_shared<NewApiFilter::Node>();
        n->field = field;
        n->op = op;
        // The value must follow the operator directly; in "a== 1" value() meets the blank and
        // faults.
        n->value = value();
        return n;
    }

    QString value()
    {
        if (atEnd())
            fault(QStringLiteral("valor faltando no fim do filtro."));
        const QChar quote = m_text.at(m_pos);
        // Inside quotes the same quote doubled stands for one ('O''Brien' gives O'Brien), the
        // other quote kind is plain text, and '' is an empty value.
        if (quote == QLatin1Char('\'') || quote == QLatin1Char('"')) {
            QString out;
            ++m_pos;
            while (true) {
                if (atEnd())
                    fault(QStringLiteral("texto entre aspas não fechado."));
                const QChar c = m_text.at(m_pos++);
                if (c == quote) {
                    if (!atEnd() && m_text.at(m_pos) == quote) {   // doubled quote inside the text
                        out.append(c);
                        ++m_pos;
                        continue;
                    }
                    return out;
                }
                out.append(c);
            }
        }
        const qsizetype start = m_pos;
        // An unquoted value ends at a blank, ')', ';' or ',', so values holding those must be
        // quoted.
        while (!atEnd() && !m_text.at(m_pos).isSpace() && m_text.at(m_pos) != QLatin1Char(')')
               && m_text.at(m_pos) != QLatin1Char(';') && m_text.at(m_pos) != QLatin1Char(','))
            ++m_pos;
        if (m_pos == start)
            fault(QStringLiteral("valor faltando na posição %1.").arg(start + 1));
        return m_text.mid(start, m_pos - start);
    }

    const QString &m_text;
    const QStringList &m_fields;
    qsizetype m_pos = 0;
};

// Numbers compare as numbers, everything else as text.
int compareValues(const QString &a, const QString &b)
{
    // The C locale fixes '.' as the decimal point; with both numeric, "10" is above "9", while as
    // text "10" sorts before "9".
    bool okA = false, okB = false;
    const double x = QLocale::c().toDouble(a, &okA);
    const double y = QLocale::c().toDouble(b, &okB);
    if (okA && okB)
        return x < y ? -1 : (x > y ? 1 : 0);
    // If either side is not a number the comparison is case-sensitive by UTF-16 code unit.
    return a.compare(b);
}

bool evaluate(const NewApiFilter::Node &n, const FieldValues &values)
{
    switch (n.kind) {
    case NewApiFilter::Node::And:
        return evaluate(*n.left, values) && evaluate(*n.right, values);
    case NewApiFilter::Node::Or:
        return evaluate(*n.left, values) || evaluate(*n.right, values);
    case NewApiFilter::Node::Compare:
        break;
    }
    // A property absent from the document reads as an empty string.
    const QString v = values.value(n.field);
    // "==" and "!=" compare text exactly, so "1.0" == "1" is false even though =ge= and =le= treat
    // them as equal.
    if (n.op == QLatin1String("=="))
        return v == n.value;
    if (n.op == QLatin1String("!="))
        return v != n.value;
    if (n.op == QLatin1String("=gt="))
        return compareValues(v, n.value) > 0;
    if (n.op == QLatin1String("=lt="))
        return compareValues(v, n.value) < 0;
    if (n.op == QLatin1String("=ge="))
        return compareValues(v, n.value) >= 0;
    if (n.op == QLatin1String("=le="))
        return compareValues(v, n.value) <= 0;
    // Only the three text operators remain here; the parser accepts nothing outside kOperators, so
    // the last case is =ct=.
    const QString folded = newApiFold(v);
    const QString wanted = newApiFold(n.value);
    if (n.op == QLatin1String("=sw="))
        return folded.startsWith(wanted);
    if (n.op == QLatin1String("=ew="))
        return folded.endsWith(wanted);
    return folded.contains(wanted);   // =ct=
}

} // namespace

NewApiFilter NewApiFilter::parse(const QString &text, const QStringList &fields)
{
    NewApiFilter f;
    // The Parser is a temporary, so its references to `text` and `fields` stay valid while it
    // runs.
    f.m_root = Parser(text, fields).run();
    return f;
}

bool NewApiFilter::matches(const FieldValues &values) const
{
    // A null root (empty filter) matches everything.
    return !m_root || evaluate(*m_root, values);
}

// -------------------------------------------------------------- sort, size

QList<SortKey> newApiParseSort(const QStringList &values, const QStringList &fields)
{
    QList<SortKey> keys;
    for (const QString &value : values) {
        // Empty pieces are dropped, and a trailing "asc"/"desc" in any case sets the direction of
        // every property in this value: "a,b,DESC" gives a and b descending; a bare "desc" yields
        // no keys.
        QStringList parts = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        bool descending = false;
        if (!parts.isEmpty()) {
            const QString last = parts.last().trimmed().toLower();
            if (last == QLatin1String("desc") || last == QLatin1String("asc")) {
                descending = last == QLatin1String("desc");
                parts.removeLast();
            }
        }
        // Names are trimmed before the exact check; keys from later "sort" parameters are
        // appended, so the first parameter is the primary key.
        for (QString field : parts) {
            field = field.trimmed();
            if (!fields.contains(field))
                newApiFail(400, QString::fromLatin1(newapi::kBadRequest), QStringLiteral("Ordenação inválida."),
                           {{QStringLiteral("sort"), QStringLiteral("propriedade desconhecida: \"%1\".").arg(field)}});
            keys.append({field, descending});
        }
    }
    return keys;
}

// True only when `a` strictly precedes `b`; ties on every key give false, so std::stable_sort
// keeps the incoming order, and missing values compare as empty strings.
bool newApiLess(const FieldValues &a, const FieldValues &b, const QList<SortKey> &keys)
{
    for (const SortKey &k : keys) {
        const int c = compareValues(a.value(k.field), b.value(k.field));
        if (c != 0)
            return k.descending ? c > 0 : c < 0;
    }
    return false;
}

int newApiPageSize(const QStringList &values)
{
    constexpr int kDefault = 20;
    constexpr int kMax = 2000;
    if (values.isEmpty())
        return kDefault;
    bool ok = false;
    // Only the first "size" counts: "abc" or "0" gives 20, "5000" gives 2000.
    const int n = values.first().trimmed().toInt(&ok);
    if (!ok || n < 1)
        return kDefault;
    return std::min(n, kMax);
}

} // namespace standin
