/*
 * Turns a search definition and the user's criteria into query strings for two dialects. XData is
 * OData-style, using $filter, $orderby, $top and $expand with slash paths, unaccent and ilike.
 * Rest uses filter=, sort= and size= with dotted names and operators such as == and =ct=.
 * TSearchDefinition owns its filter, grid, sort, default-filter and stored-filter lists, and
 * ResolveFieldTypes must fill their types from a QMetaObject before any filter is built, because
 * value and criterion text branch on type. BuildFilter and BuildOrderBy produce the parts that
 * BuildQuery joins. Value parsing tries Brazilian Portuguese number and dd/MM/yyyy formats before
 * C and ISO forms.
 */
#include "Framework.View.Search.Common.h"

#include "Framework.Common.Utils.h"

#include <QLocale>
#include <QMetaClassInfo>
#include <QUrl>

#include <array>
#include <cmath>
#include <optional>

namespace tarsel::search {

namespace {

// Indexed by TRelationalOperator, so its nine entries must stay in enum order, as must the two
// tables in RelationalOperatorText. Criteria rows store these captions, and
// GetRelationalOperatorTypeByCaption maps them back.
const std::array<const char16_t *, RelationalOperatorCount> kCaptions = {
    u"Igual à",      u"Diferente de",     u"Maior que", u"Menor que", u"Maior ou igual à",
    u"Menor ou igual à", u"Começa com", u"Contém",    u"Termina com",
};

// pt-BR number rules use a comma for decimals and a dot for grouping, so "1.234,56" reads as
// 1234.56.
QLocale Regional()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// Only these arithmetic ids count as numbers. Bool, char and every other type go through the text
// path in the converters below.
bool IsNumber(const QVariant &AValue)
{
    switch (AValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Numbers convert directly. Text is trimmed, and empty text gives no value rather than zero.
// Regional parsing comes first, so "3,5" gives 3.5; text it rejects is retried under the C
// locale's dot decimal.
std::optional<double> AsDouble(const QVariant &AValue)
{
    if (IsNumber(AValue))
        return AValue.toDouble();
    const QString text = AValue.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double regional = Regional().toDouble(text, &ok);
    if (ok)
        return regional;
    const double plain = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(plain) : std::nullopt;
}

// Floating values are accepted only when finite and whole: 3.0 gives 3, while 3.5 and infinity
// give no value. Text tries the regional locale first, then QString::toLongLong; empty text fails
// both and gives no value.
std::optional<qint64> AsInteger(const QVariant &AValue)
{
    if (IsNumber(AValue)) {
        const double d = AValue.toDouble();
        if (AValue.typeId() == QMetaType::Double || AValue.typeId() == QMetaType::Float) {
            if (!std::isfinite(d) || std::trunc(d) != d)
                return std::nullopt;
            return qint64(d);
        }
        return AValue.toLongLong();
    }
    const QString text = AValue.toString().trimmed();
    bool ok = false;
    const qint64 regional = Regional().toLongLong(text, &ok);
    if (ok)
        return regional;
    const qint64 plain = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(plain) : std::nullopt;
}

// A QDate value becomes the start of that day. Text is tried against the three Brazilian layouts
// in turn, and the first valid result wins. ISO is the last resort, and text that no format
// accepts gives an invalid QDateTime.
QDateTime AsDateTime(const QVariant &AValue)
{
    if (AValue.typeId() == QMetaType::QDateTime)
        return AValue.toDateTime();
    if (AValue.typeId() == QMetaType::QDate)
        return AValue.toDate().startOfDay();
    const QString text = AValue.toString().trimmed();
    for (const char *format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

// Anything that is not already a QDate goes through AsDateTime and keeps only the date part; a
// failure gives a null QDate.
QDate AsDate(const QVariant &AValue)
{
    if (AValue.typeId() == QMetaType::QDate)
        return AValue.toDate();
    const QDateTime dt = AsDateTime(AValue);
    return dt.isValid() ? dt.date() : QDate();
}

// Single quotes inside the text are doubled before wrapping, so d'agua becomes 'd''agua'.
QString Quoted(QString AText)
{
    AText.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + AText + QLatin1Char('\'');
}

// The newer API reads its query with form rules: these four would change the query.
QString RestEscape(const QString &AText)
{
    QString out;
    out.reserve(AText.size());
    // Every other character, quotes included, passes unchanged, and Quoted then doubles the
    // quotes. Example: a&b becomes a%26b.
    for (const QChar c : AText) {
        switch (c.unicode()) {
        case '%': out += QLatin1String("%25"); break;
        case '&': out += QLatin1String("%26"); break;
        case '#': out += QLatin1String("%23"); break;
        case '+': out += QLatin1String("%2B"); break;
        default: out += c;
        }
    }
    return out;
}

// Member paths in the XData dialect use slashes, so "Estado.Uf" becomes "Estado/Uf".
QString PathOf(const QString &AName)
{
    QString path = AName;
    return path.replace(QLatin1Char('.'), QLatin1Char('/'));
}

} // namespace

// Out-of-range values give an empty caption instead of reading past the table.
QString GetRelationalOperatorCaption(TRelationalOperator AOperator)
{
    const int i = int(AOperator);
    if (i < 0 || i >= RelationalOperatorCount)
        return QString();
    return QString::fromUtf16(kCaptions[size_t(i)]);
}

// Matches the captions exactly and case-sensitively. An unknown caption falls back to roEqual, so
// an unrecognised operator silently becomes equality.
TRelationalOperator GetRelationalOperatorTypeByCaption(const QString &AOperatorCaption)
{
    for (int i = 0; i < RelationalOperatorCount; ++i)
        if (AOperatorCaption == QStringView(kCaptions[size_t(i)]))
            return TRelationalOperator(i);
    return roEqual;
}

// --- Definition -----------------------------------------------------------------------

TSearchDefinition::TSearchDefinition() = default;
TSearchDefinition::~TSearchDefinition() = default;

// Linear scan on the exact name; the first match wins, and the result is null when no field has
// the name. The pointer is owned by FFilterFields and stays valid until that list is cleared, as
// CopyContentTo does on its target.
TFilterField *TSearchDefinition::FilterFieldByName(const QString &AName) const
{
    for (const auto &field : FFilterFields)
        if (field->Name == AName)
            return field.get();
    return nullptr;
}

// Stored filters are kept apart from FDefaultFilters, which is the list BuildFilter reads.
void TSearchDefinition::ClearStoredFilters()
{
    FStoredFilters.clear();
}

void TSearchDefinition::AddStoredFilter(const QString &AField, TRelationalOperator ARelationalOperator,
                                        const QVariant &AValue, TLogicalOperator ALogicalOperator)
{
    FStoredFilters.push_back(CreateFilterExpression(AField, ARelationalOperator, AValue, ALogicalOperator));
}

// Gives every field and expression in all five lists its type, taken from the matching property of
// AClass via TUtils::GetPropType. Types decide quoting, unaccent and number or date formatting, so
// this must run after all fields are added and before any query text is built.
void TSearchDefinition::ResolveFieldTypes(const QMetaObject &AClass)
{
    for (auto &f : FFilterFields)
        f->FieldType = TUtils::GetPropType(AClass, f->Name);
    for (auto &f : FGridFields)
        f->FieldType = TUtils::GetPropType(AClass, f->Name);
    for (auto &f : FOrderByFields)
        f->FieldType = TUtils::GetPropType(AClass, f->Name);
    for (auto &f : FDefaultFilters)
        f->FieldType = TUtils::GetPropType(AClass, f->Name);
    for (auto &f : FStoredFilters)
        f->FieldType = TUtils::GetPropType(AClass, f->Name);
}

// The default pointer targets the heap object, not the unique_ptr, so it stays valid after the
// move into the list. When several fields pass ADefault true, the last one wins.
void TSearchDefinition::DoAddFilterField(const QString &AName, const QString &ACaption, bool ADefault,
                                         const QString &AMask)
{
    auto field = std::make_unique<TFilterField>();
    field->Name = AName;
    field->Caption = ACaption;
    field->Mask = AMask;
    if (ADefault)
        FDefaultFilterField = field.get();
    FFilterFields.push_back(std::move(field));
}

void TSearchDefinition::DoAddGridField(const QString &AName, const QString &ACaption, qint16 AColumnWidth,
                                       const QString &AMask)
{
    auto field = std::make_unique<TGridField>();
    field->Name = AName;
    field->Caption = ACaption;
    field->ColumnWidth = AColumnWidth;
    field->Mask = AMask;
    FGridFields.push_back(std::move(field));
}

void TSearchDefinition::DoAddOrderByField(const QString &AName, TOrderByOption AOrderBy)
{
    auto field = std::make_unique<TOrderByField>();
    field->Name = AName;
    field->OrderBy = AOrderBy;
    FOrderByFields.push_back(std::move(field));
}

// Fixed expressions go to FDefaultFilters, and BuildFilter puts them ahead of the user's criteria
// in every filter it builds.
void TSearchDefinition::DoAddFilterExpression(const QString &AField, TRelationalOperator ARelationalOperator,
                                              const QVariant &AValue, TLogicalOperator ALogicalOperator)
{
    FDefaultFilters.push_back(CreateFilterExpression(AField, ARelationalOperator, AValue, ALogicalOperator));
}

// Builds a detached expression used by both the default and the stored lists. FieldType is not set
// here; ResolveFieldTypes fills it.
std::unique_ptr<TFilterExpression> TSearchDefinition::CreateFilterExpression(const QString &AField,
                                                                             TRelationalOperator ARelationalOperator,
                                                                             const QVariant &AValue,
                                                                             TLogicalOperator ALogicalOperator)
{
    auto expression = std::make_unique<TFilterExpression>();
    expression->Name = AField;
    expression->RelationalOperator = ARelationalOperator;
    expression->Value = AValue;
    expression->LogicalOperator = ALogicalOperator;
    return expression;
}

// Deep copy: each entry is cloned, so source and target own separate objects. The default filter
// field is reset to null rather than copied, because the source pointer refers into the source's
// own list; the target therefore has no default field after the copy. FEntity is copied as the
// same class pointer.
void TSearchDefinition::CopyContentTo(TSearchDefinition &ATarget) const
{
    ATarget.FEntity = FEntity;
    ATarget.FTitle = FTitle;
    ATarget.FPreloadData = FPreloadData;
    ATarget.FDefaultFilterField = nullptr;
    ATarget.FFilterFields.clear();
    for (const auto &f : FFilterFields)
        ATarget.FFilterFields.push_back(std::make_unique<TFilterField>(*f));
    ATarget.FGridFields.clear();
    for (const auto &f : FGridFields)
        ATarget.FGridFields.push_back(std::make_unique<TGridField>(*f));
    ATarget.FOrderByFields.clear();
    for (const auto &f : FOrderByFields)
        ATarget.FOrderByFields.push_back(std::make_unique<TOrderByField>(*f));
    ATarget.FDefaultFilters.clear();
    for (const auto &f : FDefaultFilters)
        ATarget.FDefaultFilters.push_back(std::make_unique<TFilterExpression>(*f));
    ATarget.FStoredFilters.clear();
    for (const auto &f : FStoredFilters)
        ATarget.FStoredFilters.push_back(std::make_unique<TFilterExpression>(*f));
}

// --- Query text -----------------------------------------------------------------------

QString TSearchQuery::RelationalOperatorText(TSearchDialect ADialect, TRelationalOperator AOperator)
{
    // XData maps all three pattern operators to one ilike; which pattern is meant is carried by
    // the wildcards ValueText adds. Rest keeps a distinct operator for each.
    static const std::array<const char *, RelationalOperatorCount> xdata = {
        "eq", "ne", "gt", "lt", "ge", "le", "ilike", "ilike", "ilike"};
    static const std::array<const char *, RelationalOperatorCount> rest = {
        "==", "!=", "=gt=", "=lt=", "=ge=", "=le=", "=sw=", "=ct=", "=ew="};
    const int i = int(AOperator);
    if (i < 0 || i >= RelationalOperatorCount)
        return QString();
    return QString::fromLatin1(ADialect == TSearchDialect::XData ? xdata[size_t(i)] : rest[size_t(i)]);
}

QString TSearchQuery::FloatText(double AValue)
{
    if (!std::isfinite(AValue))
        return QString();
    // Two decimals, the half away from zero, as the picture "#.##" rounds.
    const double cents = std::round(AValue * 100.0);
    if (cents == 0)
        return QStringLiteral("0");
    QString text = QString::number(cents / 100.0, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Encodes everything except the unreserved characters and ! ' ( ) *, so quotes survive for Quoted
// to double. The % wildcards become %25, and non-ASCII text is UTF-8 percent-encoded.
QString TSearchQuery::PercentEncode(const QString &AText)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(AText, QByteArrayLiteral("!'()*")));
}

// Answers empty text when the value is empty after mask removal or fails to convert. For strings
// and unknown types, Rest quotes the escaped text with no wildcards, while XData builds a pattern
// for the like operators and wraps it: roContain on "joão" gives unaccent('%25jo%C3%A3o%25').
// Dates go out as yyyy-MM-dd, and date-times as yyyy-MM-ddTHH:mm, which drops seconds.
QString TSearchQuery::ValueText(TSearchDialect ADialect, const QVariant &AValue, TFieldType AType,
                                TRelationalOperator AOperatorLike, bool ARemoveMask)
{
    switch (AType) {
    case TFieldType::ftString:
    case TFieldType::ftUnknown: {
        QString text = AValue.toString();
        if (ARemoveMask)
            text = TUtils::ClearMask(text, true);
        if (text.isEmpty())
            return QString();
        if (ADialect == TSearchDialect::Rest)
            return Quoted(RestEscape(text));
        QString pattern;
        switch (AOperatorLike) {
        case roStartWith: pattern = text + QLatin1Char('%'); break;
        case roContain: pattern = QLatin1Char('%') + text + QLatin1Char('%'); break;
        case roEndWith: pattern = QLatin1Char('%') + text; break;
        default: pattern = text;
        }
        return QStringLiteral("unaccent(") + Quoted(PercentEncode(pattern)) + QLatin1Char(')');
    }
    case TFieldType::ftInteger: {
        const std::optional<qint64> n = AsInteger(AValue);
        return n ? QString::number(*n) : QString();
    }
    case TFieldType::ftFloat: {
        const std::optional<double> d = AsDouble(AValue);
        return d ? FloatText(*d) : QString();
    }
    case TFieldType::ftDate: {
        const QDate d = AsDate(AValue);
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    case TFieldType::ftDateTime: {
        const QDateTime dt = AsDateTime(AValue);
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm")) : QString();
    }
    default:
        return QString();
    }
}

// Rest joins name, operator and value with no spaces and keeps dotted names. XData uses the slash
// path, wraps ftString names in unaccent to match the value side, and separates the parts with
// spaces: Estado.Uf equal to SP gives "unaccent(Estado/Uf) eq unaccent('SP')".
QString TSearchQuery::CriterionText(TSearchDialect ADialect, const QString &AName, TFieldType AType,
                                    TRelationalOperator AOperator, const QString &AValueText)
{
    const QString op = RelationalOperatorText(ADialect, AOperator);
    if (ADialect == TSearchDialect::Rest)
        return AName + op + AValueText;
    const QString path = PathOf(AName);
    const QString nameSide = AType == TFieldType::ftString ? QStringLiteral("unaccent(") + path + QLatin1Char(')') : path;
    return nameSide + QLatin1Char(' ') + op + QLatin1Char(' ') + AValueText;
}

// Each default filter's logical operator links it to the next one, and the last one's operator
// links the fixed block to the user's block. User rows are joined by their own Logical text, where
// "OU" in any case means or, and the editor criterion takes the connector of the last row. With
// more than one user criterion the block is parenthesised so its or cannot bind across the fixed
// part, e.g. "$filter=A and (B or C)". AFixedOnly keeps only the defaults, and no criteria at all
// gives empty text without a prefix.
QString TSearchQuery::BuildFilter(TSearchDialect ADialect, const TSearchDefinition &ASearch, bool AFixedOnly,
                                  const QList<TCriteriaRow> &ARows, const TEditorCriterion &AEditor)
{
    QString fixed;
    QString pendingFixed;
    for (const auto &f : ASearch.DefaultFilters()) {
        const QString value = ValueText(ADialect, f->Value, f->FieldType, f->RelationalOperator, !f->Mask.isEmpty());
        fixed += pendingFixed + CriterionText(ADialect, f->Name, f->FieldType, f->RelationalOperator, value);
        pendingFixed = f->LogicalOperator == loOr ? QStringLiteral(" or ") : QStringLiteral(" and ");
    }

    QString user;
    int criteria = 0;
    if (!AFixedOnly) {
        QString pendingRow;
        for (const TCriteriaRow &row : ARows) {
            const TFieldType type = FieldTypeByName(row.Type);
            const TRelationalOperator op = GetRelationalOperatorTypeByCaption(row.RelationalOperator);
            const TFilterField *field = ASearch.FilterFieldByName(row.Name);
            // A row whose name matches no filter field is treated as unmasked.
            const bool mask = field && !field->Mask.isEmpty();
            user += pendingRow + CriterionText(ADialect, row.Name, type, op, ValueText(ADialect, row.SearchValue, type, op, mask));
            ++criteria;
            pendingRow = row.Logical.toUpper() == QLatin1String("OU") ? QStringLiteral(" or ") : QStringLiteral(" and ");
        }
        if (AEditor.HasValue()) {
            const TFilterField &field = *AEditor.Field;
            const QString value = ValueText(ADialect, AEditor.Value, field.FieldType, AEditor.Operator, !field.Mask.isEmpty());
            user += pendingRow + CriterionText(ADialect, field.Name, field.FieldType, AEditor.Operator, value);
            ++criteria;
        }
    }

    QString combined = fixed;
    if (!user.isEmpty()) {
        if (fixed.isEmpty())
            combined = user;
        else
            combined = fixed + pendingFixed + (criteria > 1 ? QLatin1Char('(') + user + QLatin1Char(')') : user);
    }
    if (combined.isEmpty())
        return QString();
    return (ADialect == TSearchDialect::XData ? QStringLiteral("$filter=") : QStringLiteral("filter=")) + combined;
}

// XData applies PathOf to the whole key and joins the keys with commas: "$orderby=Nome
// asc,Estado/Uf asc". Rest emits one sort parameter per key, with ascending implied, joined by &:
// "sort=Nome&sort=Estado.Uf". No keys gives empty text.
QString TSearchQuery::BuildOrderBy(TSearchDialect ADialect, const TSearchDefinition &ASearch)
{
    if (ASearch.OrderByFields().empty())
        return QString();
    QStringList keys;
    for (const auto &key : ASearch.OrderByFields()) {
        if (ADialect == TSearchDialect::XData)
            keys << PathOf(key->Name + (key->OrderBy == ooDesc ? QStringLiteral(" desc") : QStringLiteral(" asc")));
        else
            keys << QStringLiteral("sort=") + key->Name + (key->OrderBy == ooDesc ? QStringLiteral(",desc") : QString());
    }
    if (ADialect == TSearchDialect::XData)
        return QStringLiteral("$orderby=") + keys.join(QLatin1Char(','));
    return keys.join(QLatin1Char('&'));
}

// Collects every ancestor path of each dotted grid field once, compared case-insensitively,
// deepest first. "Origem.Cidade.Estado.Uf" adds Origem/Cidade/Estado, Origem/Cidade and Origem,
// and names without a dot add nothing.
QStringList TSearchQuery::ExpandPaths(const TSearchDefinition &ASearch)
{
    QStringList listed;
    for (const auto &field : ASearch.GridFields()) {
        QString name = field->Name;
        while (name.contains(QLatin1Char('.'))) {
            name.truncate(name.lastIndexOf(QLatin1Char('.')));
            if (!listed.contains(name, Qt::CaseInsensitive))
                listed << name;
        }
    }
    for (QString &path : listed)
        path = PathOf(path);
    return listed;
}

// Reads only the URIPathSegment class info declared on this class itself, since the loop starts at
// its own offset. A null class or a missing entry gives empty text.
QString TSearchQuery::EntityPath(const QMetaObject *AClass)
{
    if (!AClass)
        return QString();
    for (int i = AClass->classInfoOffset(); i < AClass->classInfoCount(); ++i)
        if (qstrcmp(AClass->classInfo(i).name(), "URIPathSegment") == 0)
            return QString::fromUtf8(AClass->classInfo(i).value());
    return QString();
}

// Only XData receives expand paths derived from the grid fields; Rest gets an empty list.
QString TSearchQuery::BuildQuery(TSearchDialect ADialect, const TSearchDefinition &ASearch, const QString &AFilter,
                                 const QString &AOrderBy, qint16 ATop)
{
    return BuildQuery(ADialect, ASearch, AFilter, AOrderBy, ATop,
                      ADialect == TSearchDialect::XData ? ExpandPaths(ASearch) : QStringList());
}

// Rest starts from the entity path and adds parts with ? and then &, as in
// path?filter=...&sort=Nome&size=50, and does not use AExpand. XData has no path or leading ? and
// joins filter, order, top and expand with &. In both dialects a part that is only its bare prefix
// is dropped, and an ATop of zero or less adds no limit.
QString TSearchQuery::BuildQuery(TSearchDialect ADialect, const TSearchDefinition &ASearch, const QString &AFilter,
                                 const QString &AOrderBy, qint16 ATop, const QStringList &AExpand)
{
    if (ADialect == TSearchDialect::Rest) {
        QString query = EntityPath(ASearch.Entity());
        QString separator = QStringLiteral("?");
        if (!AFilter.isEmpty() && AFilter != QLatin1String("filter=")) {
            query += separator + AFilter;
            separator = QStringLiteral("&");
        }
        if (!AOrderBy.isEmpty() && AOrderBy != QLatin1String("sort=")) {
            query += separator + AOrderBy;
            separator = QStringLiteral("&");
        }
        if (ATop > 0)
            query += separator + QStringLiteral("size=") + QString::number(ATop);
        return query;
    }

    QString query;
    auto append = [&query](const QString &APart) {
        if (!query.isEmpty())
            query += QLatin1Char('&');
        query += APart;
    };
    if (!AFilter.isEmpty() && AFilter != QLatin1String("$filter="))
        append(AFilter);
    if (!AOrderBy.isEmpty() && AOrderBy != QLatin1String("$orderby="))
        append(AOrderBy);
    if (ATop > 0)
        append(QStringLiteral("$top=") + QString::number(ATop));
    if (!AExpand.isEmpty())
        append(QStringLiteral("$expand=") + AExpand.join(QLatin1Char(',')));
    return query;
}

} // namespace tarsel::search
