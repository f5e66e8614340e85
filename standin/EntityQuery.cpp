/*
 * Parses query options in the style of OData ($filter, $orderby, $top, $skip, $expand) for one
 * entity type and applies them to a list of entity keys held in an EntityStore. Text is first
 * split into tokens. A recursive-descent Parser turns the tokens into a QueryNode tree, checking
 * property paths and function arities against the schema as it goes. EntityQuery::parse stores the
 * filter tree, sort keys, limits and expand paths, so it must run before EntityQuery::run. run
 * uses an Evaluator to compute a Value per key by reading records from the store, then filters,
 * sorts, skips and truncates. Errors travel as QueryError exceptions and are turned into a message
 * string in parse and run.
 */
#include "EntityQuery.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace standin {

namespace {

// Internal exception carrying a Portuguese message. In this file it is caught only in
// EntityQuery::parse and EntityQuery::run, which wrap the message with the type name.
struct QueryError {
    QString message;
};

[[noreturn]] void raise(const QString &message)
{
    throw QueryError{message};
}

// Dynamically typed result of evaluating a node; kind says which field holds the data. Null stands
// for absent data and passes through Not, Negate and function calls. Enum values keep their code
// in text and their name in alternative, so equality and ilike can match either.
struct Value {
    enum Kind { Null, Bool, Number, Text, DateTime, Time };
    Kind kind = Null;
    bool boolean = false;
    double number = 0;
    QString text;
    QString alternative;   // an enumeration's JSON name beside its code
    QDateTime dateTime;
    QTime time;

    static Value ofText(const QString &t, const QString &alt = QString())
    {
        Value v;
        v.kind = Text;
        v.text = t;
        v.alternative = alt;
        return v;
    }
    static Value ofNumber(double n)
    {
        Value v;
        v.kind = Number;
        v.number = n;
        return v;
    }
    static Value ofBool(bool b)
    {
        Value v;
        v.kind = Bool;
        v.boolean = b;
        return v;
    }
    static Value ofDateTime(const QDateTime &dt)
    {
        Value v;
        v.kind = DateTime;
        v.dateTime = dt;
        return v;
    }
    static Value ofTime(const QTime &t)
    {
        Value v;
        v.kind = Time;
        v.time = t;
        return v;
    }
};

// Kind names in Portuguese, used only to build error messages.
QString kindText(Value::Kind k)
{
    switch (k) {
    case Value::Null: return QStringLiteral("nulo");
    case Value::Bool: return QStringLiteral("lógico");
    case Value::Number: return QStringLiteral("número");
    case Value::Text: return QStringLiteral("texto");
    case Value::DateTime: return QStringLiteral("data");
    case Value::Time: return QStringLiteral("hora");
    }
    return {};
}

// Accepts an ISO date-time with optional milliseconds. Failing that, it accepts a bare date only
// when the whole text is exactly ten characters, giving midnight. Anything else yields an invalid
// QDateTime, which callers must check.
QDateTime parseDateTime(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        // The size check keeps a date followed by stray characters from being silently truncated
        // to its first ten characters.
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid() && text.size() == 10)
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

enum class Tok { End, Ident, String, Number, Date, Guid, LParen, RParen, Comma, Slash, Minus };

// begin and end are character offsets into the source text, end exclusive. The comma-decimal rule
// in primary compares them to tell whether tokens touch.
struct Token {
    Tok kind = Tok::End;
    QString text;
    qsizetype begin = 0;
    qsizetype end = 0;
};

// Scans left to right, skipping whitespace. The five punctuation characters become one-character
// tokens, quoted text becomes a String token, and everything else must match one of four regexes
// anchored with \G at the current position. They are tried in the order guid, date, number,
// identifier. A GUID beginning with digits would otherwise lex as a number followed by a minus,
// and a date would lex the same way. The list always ends with an End token.
QList<Token> tokenize(const QString &s)
{
    // The negative lookahead rejects a GUID glued to further letters or digits, so such text falls
    // through to the later patterns.
    static const QRegularExpression guid(QStringLiteral("\\G[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}(?![0-9A-Za-z_])"));
    static const QRegularExpression date(QStringLiteral("\\G\\d{4}-\\d{2}-\\d{2}(T\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?)?(?![0-9A-Za-z_])"));
    // The lookahead rejects a number glued to letters. For example "3x" fails here and then fails
    // the identifier pattern at the digit, so tokenize raises "caractere inesperado" at position
    // 1.
    static const QRegularExpression number(QStringLiteral("\\G\\d+(\\.\\d+)?([eE][-+]?\\d+)?(?![A-Za-z_])"));
    // Dots are part of an identifier, so "Tipo.valor" is one token, while '/' is lexed separately
    // as a path separator.
    static const QRegularExpression ident(QStringLiteral("\\G[A-Za-z_][A-Za-z0-9_.]*"));
    QList<Token> out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.begin = i;
        // Captures t and i by reference: it fills the current token with the single character c
        // and advances past it.
        auto single = [&](Tok k) {
            t.kind = k;
            t.text = c;
            ++i;
        };
        if (c == QLatin1Char('(')) {
            single(Tok::LParen);
        } else if (c == QLatin1Char(')')) {
            single(Tok::RParen);
        } else if (c == QLatin1Char(',')) {
            single(Tok::Comma);
        } else if (c == QLatin1Char('/')) {
            single(Tok::Slash);
        } else if (c == QLatin1Char('-')) {
            single(Tok::Minus);
        } else if (c == QLatin1Char('\'')) {
            // Inside quotes, a doubled apostrophe stands for one apostrophe, so the source 'it''s'
            // yields the text it's.
            QString text;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                if (s.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                text += s.at(i++);
            }
            // The reported position is 1-based and points at the opening apostrophe.
            if (!closed)
                raise(QStringLiteral("texto sem o apóstrofo final na posição %1").arg(t.begin + 1));
            t.kind = Tok::String;
            t.text = text;
        } else {
            QRegularExpressionMatch m;
            if ((m = guid.match(s, i)).hasMatch()) {
                t.kind = Tok::Guid;
            } else if ((m = date.match(s, i)).hasMatch()) {
                t.kind = Tok::Date;
            } else if ((m = number.match(s, i)).hasMatch()) {
                t.kind = Tok::Number;
            } else if ((m = ident.match(s, i)).hasMatch()) {
                t.kind = Tok::Ident;
            } else {
                // The position is reported 1-based, matching the other messages.
                raise(QStringLiteral("caractere inesperado \"%1\" na posição %2").arg(c).arg(i + 1));
            }
            t.text = m.captured(0);
            i += t.text.size();
        }
        t.end = i;
        out.append(t);
    }
    // The End sentinel sits at the text's length, so peek() at the end of input returns End
    // instead of indexing past the list.
    Token end;
    end.begin = end.end = s.size();
    out.append(end);
    return out;
}

} // namespace

// ------------------------------------------------------------------ the tree

struct QueryNode {
    // One node of the parsed tree; kind decides which fields matter. Literal uses literal, Path
    // uses path segments, Call uses op and any number of args, Binary uses op and exactly two
    // args, and Not and Negate use a single arg. Shared pointers let EntityQuery keep the tree
    // after the Parser is gone.
    enum Kind { Literal, Path, Call, Binary, Not, Negate };
    Kind kind = Literal;
    Value literal;
    QStringList path;
    QString op;                                   // Call: function name; Binary: operator
    QList<std::shared_ptr<QueryNode>> args;
};

namespace {

using Node = std::shared_ptr<QueryNode>;

// Comparison keywords recognised by Parser::comparison. Evaluator::binary handles eq, ne and ilike
// before it consults this list, so there the list only routes gt, ge, lt and le.
const QStringList kComparisons{QStringLiteral("eq"), QStringLiteral("ne"), QStringLiteral("gt"), QStringLiteral("ge"),
                               QStringLiteral("lt"), QStringLiteral("le"), QStringLiteral("ilike")};

// Recursive descent with precedence from lowest to highest: or, and, comparisons, add and sub,
// mul, div and mod, prefix not and minus, primary. Every binary level folds to the left, so "a sub
// b sub c" becomes (a sub b) sub c, and "a eq b eq c" becomes (a eq b) eq c. Keywords match
// case-insensitively.
class Parser {
public:
    Parser(const QString &text, const EntitySchema &schema, const EntityType &type, bool commaDecimals)
        : m_tokens(tokenize(text)), m_schema(schema), m_type(type), m_commaDecimals(commaDecimals)
    {
    }

    // Stops at the first token it cannot use. Callers must check atEnd() or a separator
    // afterwards.
    Node expression() { return orExpr(); }

    bool atEnd() const { return peek().kind == Tok::End; }
    const Token &peek() const { return m_tokens.at(m_pos); }
    Token take() { return m_tokens.at(m_pos++); }
    // Consumes the current token only when it is an identifier equal to word, ignoring case.
    bool keyword(const char *word)
    {
        if (peek().kind == Tok::Ident && peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Reports the current token. Callers that have already taken the offending token step m_pos
    // back first so the message names it.
    [[noreturn]] void unexpected() const
    {
        const Token &t = peek();
        if (t.kind == Tok::End)
            raise(QStringLiteral("expressão incompleta"));
        raise(QStringLiteral("\"%1\" inesperado na posição %2").arg(t.text).arg(t.begin + 1));
    }

private:
    static Node binary(const QString &op, Node l, Node r)
    {
        auto n = std::make_shared<QueryNode>();
        n->kind = QueryNode::Binary;
        n->op = op;
        n->args = {std::move(l), std::move(r)};
        return n;
    }

    Node orExpr()
    {
        Node left = andExpr();
        while (keyword("or"))
            left = binary(QStringLiteral("or"), left, andExpr());
        return left;
    }
    Node andExpr()
    {
        Node left = comparison();
        while (keyword("and"))
            left = binary(QStringLiteral("and"), left, comparison());
        return left;
    }
    // Repeats while any comparison keyword follows, folding each new comparison onto the left.
    Node comparison()
    {
        Node left = additive();
        for (;;) {
            bool matched = false;
            for (const QString &op : kComparisons) {
                if (keyword(op.toLatin1().constData())) {
                    left = binary(op, left, additive());
                    matched = true;
                    break;
                }
            }
            if (!matched)
                return left;
        }
    }
    Node additive()
    {
        Node left = multiplicative();
        for (;;) {
            if (keyword("add"))
                left = binary(QStringLiteral("add"), left, multiplicative());
            else if (keyword("sub"))
                left = binary(QStringLiteral("sub"), left, multiplicative());
            else
                return left;
        }
    }
    Node multiplicative()
    {
        Node left = unary();
        for (;;) {
            if (keyword("mul"))
                left = binary(QStringLiteral("mul"), left, unary());
            else if (keyword("div"))
                left = binary(QStringLiteral("div"), left, unary());
            else if (keyword("mod"))
                left = binary(QStringLiteral("mod"), left, unary());
            else
                return left;
        }
    }
    // Prefix operators nest, as in "not not x" or "- - 3", and bind tighter than mul, so "-a mul
    // b" is (-a) mul b. The tokenizer never produces a negative number, so "-5" becomes Negate
    // over 5.
    Node unary()
    {
        if (keyword("not")) {
            auto n = std::make_shared<QueryNode>();
            n->kind = QueryNode::Not;
            n->args = {unary()};
            return n;
        }
        if (peek().kind == Tok::Minus) {
            take();
            auto n = std::make_shared<QueryNode>();
            n->kind = QueryNode::Negate;
            n->args = {unary()};
            return n;
        }
        return primary();
    }

    static Node literal(const Value &v)
    {
        auto n = std::make_shared<QueryNode>();
        n->kind = QueryNode::Literal;
        n->literal = v;
        return n;
    }

    Node primary()
    {
        const Token t = take();
        switch (t.kind) {
        case Tok::LParen: {
            Node inner = orExpr();
            // Steps back so the error names the token found where ')' was required.
            if (take().kind != Tok::RParen) {
                --m_pos;
                unexpected();
            }
            return inner;
        }
        case Tok::String:
            return literal(Value::ofText(t.text));
        case Tok::Guid:
            // Upper-cased so it equals Entity and Guid property values, which Evaluator::scalar
            // upper-cases too.
            return literal(Value::ofText(t.text.toUpper()));
        case Tok::Date: {
            const QDateTime dt = parseDateTime(t.text);
            if (!dt.isValid())
                raise(QStringLiteral("data inválida \"%1\"").arg(t.text));
            return literal(Value::ofDateTime(dt));
        }
        case Tok::Number: {
            QString text = t.text;
            // The search writes decimals with the regional comma ("1,5"); outside a
            // function's arguments a comma glued to two runs of digits is one.
            if (m_commaDecimals && m_calls == 0 && !text.contains(QLatin1Char('.')) && peek().kind == Tok::Comma
                && peek().begin == t.end && m_tokens.at(m_pos + 1).kind == Tok::Number
                && m_tokens.at(m_pos + 1).begin == peek().end) {
                // Merges the tokens "1", "," and "5" into the text "1.5". The merge happens only
                // in $filter, only outside any argument list, only when the first number has no
                // '.', and only when the three tokens touch. Since peek() is a Comma here and not
                // End, the token at m_pos + 1 exists.
                take();
                text += QLatin1Char('.') + take().text;
            }
            bool ok = false;
            // The C locale fixes '.' as the decimal point whatever the system locale. Exponents
            // pass too, so "1e3" gives 1000.
            const double n = QLocale::c().toDouble(text, &ok);
            if (!ok)
                raise(QStringLiteral("número inválido \"%1\"").arg(t.text));
            return literal(Value::ofNumber(n));
        }
        case Tok::Ident:
            return identifier(t);
        default:
            --m_pos;
            unexpected();
        }
    }

    // null, true and false are case-insensitive literals. A name followed by '(' is a function
    // call. Anything else is a property path or an enumeration name.
    Node identifier(const Token &t)
    {
        const QString word = t.text;
        if (word.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            return literal(Value());
        if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return literal(Value::ofBool(true));
        if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return literal(Value::ofBool(false));
        if (peek().kind == Tok::LParen) {
            take();
            auto n = std::make_shared<QueryNode>();
            n->kind = QueryNode::Call;
            // Lower-casing makes function names case-insensitive. checkCall and Evaluator::call
            // compare against lower-case names.
            n->op = word.toLower();
            // m_calls counts the depth of open argument lists, so comma-decimal merging is off
            // anywhere inside a call, even within nested parentheses.
            ++m_calls;
            if (peek().kind != Tok::RParen) {
                n->args.append(orExpr());
                while (peek().kind == Tok::Comma) {
                    take();
                    n->args.append(orExpr());
                }
            }
            --m_calls;
            if (take().kind != Tok::RParen) {
                --m_pos;
                unexpected();
            }
            checkCall(*n);
            return n;
        }
        // A property path, or else an enumeration value by name (optionally with its type).
        QStringList path{word};
        // Each '/' must be followed by an identifier, building a multi-segment path such as
        // "Cliente/Nome".
        while (peek().kind == Tok::Slash) {
            take();
            if (peek().kind != Tok::Ident)
                unexpected();
            path.append(take().text);
        }
        // Only a single word that is not a property of the queried type is tried as an enum name.
        // A dotted word keeps its last section, so "TTipoPassagem.tpNormal" becomes "tpNormal".
        // The literal has no alternative, so it matches an enum property through the property's
        // name in same(). Words that pass neither test go on as paths, and checkPath rejects them.
        if (path.size() == 1 && !m_type.property(word)) {
            // "tpNormal" or "TTipoPassagem.tpNormal": compared with the JSON name.
            if (word.contains(QLatin1Char('.')) || isEnumName(word))
                return literal(Value::ofText(word.section(QLatin1Char('.'), -1)));
        }
        auto n = std::make_shared<QueryNode>();
        n->kind = QueryNode::Path;
        n->path = path;
        checkPath(path);
        return n;
    }

    // Scans every property of every schema type for an enum whose names contain word. The match is
    // exact and case-sensitive.
    bool isEnumName(const QString &word) const
    {
        for (const QString &typeName : m_schema.typeNames()) {
            for (const PropertyDef &p : m_schema.type(typeName)->properties) {
                if (p.kind != PropertyKind::Enum)
                    continue;
                const EnumDef *e = m_schema.enumDef(p.enumName);
                if (e && e->names.contains(word))
                    return true;
            }
        }
        return false;
    }

    // Walks the path from the queried type. Each segment must exist, must not be excluded and must
    // not be a list. Every segment but the last must be an Entity association, whose target
    // becomes the type for the next segment. The last segment may itself be an association,
    // compared by its key. Evaluator::path looks properties up without these checks.
    void checkPath(const QStringList &path) const
    {
        const EntityType *type = &m_type;
        for (qsizetype i = 0; i < path.size(); ++i) {
            const PropertyDef *p = type->property(path.at(i));
            if (!p || p->excluded)
                raise(QStringLiteral("propriedade \"%1\" não existe em %2").arg(path.at(i), type->name));
            if (p->kind == PropertyKind::List)
                raise(QStringLiteral("a lista \"%1\" não pode ser comparada").arg(p->name));
            if (i + 1 < path.size()) {
                if (p->kind != PropertyKind::Entity)
                    raise(QStringLiteral("\"%1\" não é uma associação").arg(p->name));
                type = m_schema.type(p->target);
            }
        }
    }

    // Checks only the name and the argument count. Argument kinds are checked during evaluation.
    // substring accepts two or three arguments, and every other function has a fixed count.
    static void checkCall(const QueryNode &n)
    {
        struct Arity {
            const char *name;
            int min;
            int max;
        };
        static const Arity known[] = {
            {"unaccent", 1, 1}, {"upper", 1, 1},      {"lower", 1, 1},    {"length", 1, 1},   {"trim", 1, 1},
            {"contains", 2, 2}, {"startswith", 2, 2}, {"endswith", 2, 2}, {"concat", 2, 2},   {"position", 2, 2},
            {"substring", 2, 3}, {"year", 1, 1},      {"month", 1, 1},    {"day", 1, 1},      {"hour", 1, 1},
            {"minute", 1, 1},   {"second", 1, 1},
        };
        for (const Arity &a : known) {
            if (n.op == QLatin1String(a.name)) {
                if (n.args.size() < a.min || n.args.size() > a.max)
                    raise(QStringLiteral("número de argumentos inválido em %1()").arg(n.op));
                return;
            }
        }
        raise(QStringLiteral("função desconhecida \"%1\"").arg(n.op));
    }

    // Always ends with the End token from tokenize.
    QList<Token> m_tokens;
    qsizetype m_pos = 0;
    const EntitySchema &m_schema;
    const EntityType &m_type;
    bool m_commaDecimals;
    // Depth of open function argument lists; see identifier().
    int m_calls = 0;
};

// ------------------------------------------------------------- evaluation

class Evaluator {
public:
    // Evaluates a tree for one entity at a time, named by its key in the store. Paths start from
    // m_type.
    Evaluator(const EntityStore &store, const EntityType &type) : m_store(store), m_type(type) {}

    // Null from the operand of Not or Negate is returned unchanged.
    Value eval(const QueryNode &n, const QString &key) const
    {
        switch (n.kind) {
        case QueryNode::Literal:
            return n.literal;
        case QueryNode::Path:
            return path(n.path, key);
        case QueryNode::Not: {
            const Value v = eval(*n.args.at(0), key);
            if (v.kind == Value::Null)
                return v;
            if (v.kind != Value::Bool)
                raise(QStringLiteral("\"not\" pede um valor lógico"));
            return Value::ofBool(!v.boolean);
        }
        case QueryNode::Negate: {
            const Value v = eval(*n.args.at(0), key);
            if (v.kind == Value::Null)
                return v;
            if (v.kind != Value::Number)
                raise(QStringLiteral("\"-\" pede um número"));
            return Value::ofNumber(-v.number);
        }
        case QueryNode::Call:
            return call(n, key);
        case QueryNode::Binary:
            return binary(n, key);
        }
        return {};
    }

    // A Null result counts as false, so a filter over missing data drops the entity. A result of
    // any other non-boolean kind, such as a bare text property used as the whole filter, raises.
    bool truth(const QueryNode &n, const QString &key) const
    {
        const Value v = eval(n, key);
        if (v.kind == Value::Null)
            return false;
        if (v.kind != Value::Bool)
            raise(QStringLiteral("o filtro não é uma condição"));
        return v.boolean;
    }

    // Total order used for sorting. Null sorts before everything. Values of different kinds sort
    // by their position in Kind, so $orderby over mixed kinds still gives a fixed order. The
    // comparison operators call comparable() first, so they only ever compare like kinds. Text
    // compares case-sensitively by UTF-16 code unit.
    static int order(const Value &a, const Value &b)
    {
        if (a.kind == Value::Null || b.kind == Value::Null)
            return a.kind == b.kind ? 0 : (a.kind == Value::Null ? -1 : 1);
        if (a.kind != b.kind)
            return a.kind < b.kind ? -1 : 1;
        switch (a.kind) {
        case Value::Bool: return int(a.boolean) - int(b.boolean);
        case Value::Number: return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
        case Value::Text: return a.text.compare(b.text);
        case Value::DateTime: return a.dateTime < b.dateTime ? -1 : (a.dateTime > b.dateTime ? 1 : 0);
        case Value::Time: return a.time < b.time ? -1 : (a.time > b.time ? 1 : 0);
        case Value::Null: break;
        }
        return 0;
    }

private:
    // JSON null is always Null, and a missing field is Null when the property is nullable. For a
    // non-nullable missing field, numbers read as 0, booleans as false, and plain text as empty.
    // Dates, times, associations and GUIDs give Null when missing either way.
    Value scalar(const PropertyDef &p, const QJsonValue &v) const
    {
        if (v.isNull() || (v.isUndefined() && p.nullable))
            return {};
        switch (p.kind) {
        case PropertyKind::Integer:
        case PropertyKind::Float:
        case PropertyKind::Money:
            return Value::ofNumber(v.toDouble());
        case PropertyKind::Boolean:
            return Value::ofBool(v.toBool());
        case PropertyKind::Date:
        case PropertyKind::DateTime: {
            if (v.isUndefined())
                return {};
            return Value::ofDateTime(parseDateTime(v.toString()));
        }
        case PropertyKind::Time:
            if (v.isUndefined())
                return {};
            return Value::ofTime(QTime::fromString(v.toString(), Qt::ISODate));
        case PropertyKind::Enum: {
            const EnumDef *e = m_store.schema().enumDef(p.enumName);
            // A missing non-nullable enum takes the first declared name. The text becomes the code
            // at the name's index and the alternative keeps the name. If the name is not declared,
            // or the enum definition is missing, both hold the name.
            const QString name = v.isUndefined() && e ? e->names.value(0) : v.toString();
            const qsizetype index = e ? e->names.indexOf(name) : -1;
            return Value::ofText(index >= 0 ? e->codes.at(index) : name, name);
        }
        case PropertyKind::Entity:
        case PropertyKind::Guid:
            if (v.isUndefined())
                return {};
            // Upper-cased so key comparisons ignore the case of hex digits.
            return Value::ofText(v.toString().toUpper());
        default:
            return Value::ofText(v.toString());
        }
    }

    // For "Cliente/Nome" it finds the root record by key and reads Cliente as the next key. It
    // then switches to the association's target type, finds that record and converts Nome with
    // scalar(). A missing record or an empty association key gives Null. The field is read under
    // the property's declared name, not the segment text as written.
    Value path(const QStringList &segments, const QString &key) const
    {
        const EntityType *type = &m_type;
        QString current = key;
        for (qsizetype i = 0; i < segments.size(); ++i) {
            const QJsonObject *record = m_store.find(type->name, current);
            if (!record)
                return {};
            const PropertyDef *p = type->property(segments.at(i));
            const QJsonValue v = record->value(p->name);
            if (i + 1 == segments.size())
                return scalar(*p, v);
            current = v.toString();
            type = m_store.schema().type(p->target);
            if (current.isEmpty())
                return {};
        }
        return {};
    }

    static QString textOf(const Value &v, const QString &function)
    {
        if (v.kind != Value::Text)
            raise(QStringLiteral("%1() pede um texto, recebeu %2").arg(function, kindText(v.kind)));
        return v.text;
    }

    // All arguments are evaluated first, and any Null argument makes the whole call Null. So
    // contains(Nome,'x') on an entity without Nome is Null and a filter drops it.
    Value call(const QueryNode &n, const QString &key) const
    {
        QList<Value> a;
        for (const auto &arg : n.args)
            a.append(eval(*arg, key));
        for (const Value &v : a)
            if (v.kind == Value::Null)
                return {};
        const QString &f = n.op;
        if (f == QLatin1String("unaccent")) {
            // The value is copied rather than rebuilt, so its kind and alternative survive and an
            // enum still matches by name after unaccent. The other text functions return plain
            // Text without an alternative.
            Value v = a.at(0);
            textOf(v, f);
            v.text = EntityQuery::unaccent(v.text);
            v.alternative = EntityQuery::unaccent(v.alternative);
            return v;
        }
        if (f == QLatin1String("upper"))
            return Value::ofText(textOf(a.at(0), f).toUpper());
        if (f == QLatin1String("lower"))
            return Value::ofText(textOf(a.at(0), f).toLower());
        if (f == QLatin1String("trim"))
            return Value::ofText(textOf(a.at(0), f).trimmed());
        if (f == QLatin1String("length"))
            return Value::ofNumber(double(textOf(a.at(0), f).size()));
        if (f == QLatin1String("contains"))
            return Value::ofBool(textOf(a.at(0), f).contains(textOf(a.at(1), f)));
        if (f == QLatin1String("startswith"))
            return Value::ofBool(textOf(a.at(0), f).startsWith(textOf(a.at(1), f)));
        if (f == QLatin1String("endswith"))
            return Value::ofBool(textOf(a.at(0), f).endsWith(textOf(a.at(1), f)));
        if (f == QLatin1String("concat"))
            return Value::ofText(textOf(a.at(0), f) + textOf(a.at(1), f));
        // Arguments are (needle, text) and the result is 1-based, 0 when absent.
        // position('b','abc') gives indexOf 1 plus 1, which is 2; a needle not found gives -1 plus
        // 1, which is 0.
        if (f == QLatin1String("position"))
            return Value::ofNumber(double(textOf(a.at(1), f).indexOf(textOf(a.at(0), f)) + 1));
        if (f == QLatin1String("substring")) {
            const QString s = textOf(a.at(0), f);
            if (a.at(1).kind != Value::Number || (a.size() > 2 && a.at(2).kind != Value::Number))
                raise(QStringLiteral("substring() pede posições numéricas"));
            // 1-based start, truncated toward zero and clamped at the beginning.
            // substring('abcdef',2,3) gives mid(1,3), which is "bcd". Without a third argument the
            // length is -1, which takes the rest.
            const qsizetype start = qsizetype(a.at(1).number) - 1;
            const qsizetype len = a.size() > 2 ? qsizetype(a.at(2).number) : -1;
            return Value::ofText(s.mid(std::max<qsizetype>(start, 0), len));
        }
        // A DateTime supports all six parts, while a Time supports only hour, minute and second.
        // Any other pairing, such as year() on a Time or on a text, falls through to the error.
        const Value &d = a.at(0);
        if (d.kind == Value::DateTime) {
            if (f == QLatin1String("year")) return Value::ofNumber(d.dateTime.date().year());
            if (f == QLatin1String("month")) return Value::ofNumber(d.dateTime.date().month());
            if (f == QLatin1String("day")) return Value::ofNumber(d.dateTime.date().day());
            if (f == QLatin1String("hour")) return Value::ofNumber(d.dateTime.time().hour());
            if (f == QLatin1String("minute")) return Value::ofNumber(d.dateTime.time().minute());
            if (f == QLatin1String("second")) return Value::ofNumber(d.dateTime.time().second());
        }
        if (d.kind == Value::Time) {
            if (f == QLatin1String("hour")) return Value::ofNumber(d.time.hour());
            if (f == QLatin1String("minute")) return Value::ofNumber(d.time.minute());
            if (f == QLatin1String("second")) return Value::ofNumber(d.time.second());
        }
        raise(QStringLiteral("%1() não se aplica a %2").arg(f, kindText(d.kind)));
    }

    // and and or short-circuit through truth(), where Null counts as false. The result of both is
    // always a Bool.
    Value binary(const QueryNode &n, const QString &key) const
    {
        const QString &op = n.op;
        if (op == QLatin1String("and") || op == QLatin1String("or")) {
            const bool left = truth(*n.args.at(0), key);
            if (op == QLatin1String("and") && !left)
                return Value::ofBool(false);
            if (op == QLatin1String("or") && left)
                return Value::ofBool(true);
            return Value::ofBool(truth(*n.args.at(1), key));
        }
        const Value a = eval(*n.args.at(0), key);
        const Value b = eval(*n.args.at(1), key);
        // Null equals only Null, so "Campo eq null" tests for absence and "Campo ne null" holds
        // for any present value. Two non-null values of different kinds raise inside same().
        if (op == QLatin1String("eq") || op == QLatin1String("ne")) {
            bool equal;
            if (a.kind == Value::Null || b.kind == Value::Null)
                equal = a.kind == b.kind;
            else
                equal = same(a, b);
            return Value::ofBool(op == QLatin1String("eq") ? equal : !equal);
        }
        // With either side Null, every remaining operator returns Bool false.
        if (a.kind == Value::Null || b.kind == Value::Null)
            return Value::ofBool(false);
        // Both sides must be text. An enum matches when either its code or its name fits the
        // pattern.
        if (op == QLatin1String("ilike")) {
            const QString pattern = textOf(b, QStringLiteral("ilike"));
            if (a.kind != Value::Text)
                raise(QStringLiteral("ilike pede um texto à esquerda, recebeu %1").arg(kindText(a.kind)));
            return Value::ofBool(EntityQuery::ilike(a.text, pattern)
                                 || (!a.alternative.isEmpty() && EntityQuery::ilike(a.alternative, pattern)));
        }
        // Only gt, ge, lt and le get here. Both sides must be the same kind, then order() decides.
        if (kComparisons.contains(op)) {
            comparable(a, b, op);
            const int c = order(a, b);
            if (op == QLatin1String("gt")) return Value::ofBool(c > 0);
            if (op == QLatin1String("ge")) return Value::ofBool(c >= 0);
            if (op == QLatin1String("lt")) return Value::ofBool(c < 0);
            return Value::ofBool(c <= 0);
        }
        if (a.kind != Value::Number || b.kind != Value::Number)
            raise(QStringLiteral("\"%1\" pede números").arg(op));
        if (op == QLatin1String("add")) return Value::ofNumber(a.number + b.number);
        if (op == QLatin1String("sub")) return Value::ofNumber(a.number - b.number);
        if (op == QLatin1String("mul")) return Value::ofNumber(a.number * b.number);
        // The zero check applies to div and mod only. add, sub and mul have already returned.
        if (b.number == 0)
            raise(QStringLiteral("divisão por zero"));
        if (op == QLatin1String("div")) return Value::ofNumber(a.number / b.number);
        // fmod gives the remainder the dividend's sign: -7 mod 3 gives -1.
        return Value::ofNumber(std::fmod(a.number, b.number));
    }

    static void comparable(const Value &a, const Value &b, const QString &op)
    {
        if (a.kind != b.kind)
            raise(QStringLiteral("não é possível comparar %1 com %2 (%3)").arg(kindText(a.kind), kindText(b.kind), op));
    }

    // Two texts are equal when the texts match or when either side's enum name equals the other's
    // text. An enum property holding a code with the name "tpNormal" equals the literal "tpNormal"
    // through its alternative. Other kinds must match exactly, and mixed kinds raise.
    static bool same(const Value &a, const Value &b)
    {
        if (a.kind == Value::Text && b.kind == Value::Text)
            return a.text == b.text || (!a.alternative.isEmpty() && a.alternative == b.text)
                   || (!b.alternative.isEmpty() && b.alternative == a.text);
        comparable(a, b, QStringLiteral("eq"));
        return order(a, b) == 0;
    }

    const EntityStore &m_store;
    const EntityType &m_type;
};

// Accepts a trimmed, non-negative integer, so "-1" and "1.5" fail. *out is written only on
// success.
bool wholeNumber(const QString &text, qint64 *out)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 0)
        return false;
    *out = n;
    return true;
}

} // namespace

// ---------------------------------------------------------------- EntityQuery

EntityQuery::EntityQuery(const EntityStore &store, const EntityType &type) : m_store(store), m_type(type) {}

EntityQuery::~EntityQuery() = default;

// NFD decomposition splits accented letters into a base letter plus combining marks, and dropping
// the non-spacing marks keeps the base, so "ção" becomes "cao". Characters without a decomposition
// pass through unchanged.
QString EntityQuery::unaccent(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out;
}

// Matches the whole text, ignoring case through case folding. '_' matches exactly one character
// and '%' matches any run, including an empty one. There is no escape character. Example with
// pattern "a%c" on "abcc": after '%' the mismatch at 'b' restarts at index 2. The 'c' there
// matches, but text remains with the pattern spent, so the match restarts at index 3. That 'c'
// matches too, and the result is true.
bool EntityQuery::ilike(const QString &text, const QString &pattern)
{
    const QString s = text.toCaseFolded();
    const QString p = pattern.toCaseFolded();
    // Greedy matching with backtracking to the last '%'.
    qsizetype si = 0, pi = 0, star = -1, mark = 0;
    while (si < s.size()) {
        // The '%' test keeps a '%' in the pattern from ever matching a literal '%' in the text.
        if (pi < p.size() && (p.at(pi) == QLatin1Char('_') || (p.at(pi) != QLatin1Char('%') && p.at(pi) == s.at(si)))) {
            ++si;
            ++pi;
        } else if (pi < p.size() && p.at(pi) == QLatin1Char('%')) {
            star = pi++;
            mark = si;
        } else if (star >= 0) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    // Trailing '%' signs may match nothing, so "ab" ilike "ab%" is true.
    while (pi < p.size() && p.at(pi) == QLatin1Char('%'))
        ++pi;
    return pi == p.size();
}

// Applies options in the given order, and option names match case-insensitively. Names without '$'
// are ignored, while an unknown '$' option is an error. The first error stops processing and
// returns false, but options applied before it stay set. A repeated $filter replaces the earlier
// one, while $orderby and $expand append. A $filter of only whitespace leaves the current filter
// unchanged.
bool EntityQuery::parse(const QList<QPair<QString, QString>> &options, QString *error)
{
    for (const auto &[name, value] : options) {
        const QString option = name.toLower();
        try {
            if (option == QLatin1String("$filter")) {
                // Comma decimals are allowed only here. In $orderby a comma separates sort keys.
                Parser parser(value, m_store.schema(), m_type, true);
                if (parser.atEnd())
                    continue;
                m_filter = parser.expression();
                if (!parser.atEnd())
                    parser.unexpected();
            } else if (option == QLatin1String("$orderby")) {
                // Comma-separated expressions, each optionally followed by asc or desc; ascending
                // is the default. A trailing comma ends the loop without error, because atEnd() is
                // checked at the top.
                Parser parser(value, m_store.schema(), m_type, false);
                while (!parser.atEnd()) {
                    OrderKey k;
                    k.expr = parser.expression();
                    if (parser.keyword("desc"))
                        k.descending = true;
                    else
                        parser.keyword("asc");
                    m_order.append(k);
                    if (parser.atEnd())
                        break;
                    if (parser.peek().kind != Tok::Comma)
                        parser.unexpected();
                    parser.take();
                }
            } else if (option == QLatin1String("$top")) {
                if (!wholeNumber(value, &m_top))
                    raise(QStringLiteral("$top deve ser um número inteiro não negativo"));
            } else if (option == QLatin1String("$skip")) {
                if (!wholeNumber(value, &m_skip))
                    raise(QStringLiteral("$skip deve ser um número inteiro não negativo"));
            } else if (option == QLatin1String("$expand")) {
                // Each comma-separated item is a '/' path checked segment by segment and stored as
                // trimmed text. Lists are allowed here, unlike in filter paths. When a property's
                // target type cannot be found, the next segment fails with an empty type name.
                for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    const QStringList parts = item.trimmed().split(QLatin1Char('/'), Qt::SkipEmptyParts);
                    const EntityType *type = &m_type;
                    for (const QString &part : parts) {
                        const PropertyDef *p = type ? type->property(part) : nullptr;
                        if (!p || p->excluded)
                            raise(QStringLiteral("$expand: propriedade \"%1\" não existe em %2").arg(part, type ? type->name : QString()));
                        type = m_store.schema().type(p->target);
                    }
                    m_expand.append(item.trimmed());
                }
            } else if (option.startsWith(QLatin1Char('$'))) {
                raise(QStringLiteral("opção de consulta desconhecida \"%1\"").arg(name));
            }
        } catch (const QueryError &e) {
            *error = QStringLiteral("Consulta inválida em %1 (%2): %3.").arg(m_type.name, name, e.message);
            return false;
        }
    }
    return true;
}

// Filters, sorts, skips, then truncates, in that order. *result is written only on success.
// Filtering keeps the input order of keys.
bool EntityQuery::run(const QStringList &keys, QStringList *result, QString *error) const
{
    Evaluator evaluator(m_store, m_type);
    try {
        QStringList kept;
        for (const QString &key : keys)
            if (!m_filter || evaluator.truth(*m_filter, key))
                kept.append(key);
        if (!m_order.isEmpty()) {
            // Sort values are computed once per entity.
            QHash<QString, QList<Value>> values;
            // Sort values are stored per key so the comparator never reads the store again.
            for (const QString &key : std::as_const(kept)) {
                QList<Value> row;
                for (const OrderKey &k : m_order)
                    row.append(evaluator.eval(*k.expr, key));
                values.insert(key, row);
            }
            // The stable sort keeps ties in filter order. Since Null sorts lowest, Nulls come
            // first in ascending keys and last in descending ones.
            std::stable_sort(kept.begin(), kept.end(), [&](const QString &a, const QString &b) {
                const QList<Value> &va = values[a];
                const QList<Value> &vb = values[b];
                for (qsizetype i = 0; i < m_order.size(); ++i) {
                    const int c = Evaluator::order(va.at(i), vb.at(i));
                    if (c != 0)
                        return m_order.at(i).descending ? c > 0 : c < 0;
                }
                return false;
            });
        }
        // Skip is clamped to the list size, and top applies to what remains. With 10 keys, skip 3
        // and top 5, the result holds indexes 3 to 7.
        if (m_skip > 0)
            kept = kept.mid(qsizetype(std::min<qint64>(m_skip, kept.size())));
        if (m_top >= 0 && m_top < kept.size())
            kept = kept.mid(0, qsizetype(m_top));
        *result = kept;
        return true;
    } catch (const QueryError &e) {
        *error = QStringLiteral("Consulta inválida em %1: %2.").arg(m_type.name, e.message);
        return false;
    }
}

} // namespace standin
