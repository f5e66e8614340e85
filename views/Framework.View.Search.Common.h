#pragma once
// What the two search dialects share: the operators and their captions, the field
// classes, the search definition with its five lists, and the query text of both
// servers. The main server's dialect (Core.Views.Search) and the newer API's
// (Framework.View.Search) differ only in how they are declared, where they send the
// query and the words the query text uses; the text itself is built here, once.

#include "EntityFieldType.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace tarsel::search {

enum TOrderByOption { ooAsc = 0, ooDesc = 1 };
enum TLogicalOperator { loAnd = 0, loOr = 1 };

// Ordinals are stored in criteria. Operators 6 to 8 carry the names of both dialects.
enum TRelationalOperator {
    roEqual = 0,
    roDifferent = 1,
    roGreaterThan = 2,
    roLessThan = 3,
    roGreaterEqualTo = 4,
    roLessEqualTo = 5,
    roStartWith = 6,
    roContain = 7,
    roEndWith = 8,
    roStartsWith = roStartWith,
    roContains = roContain,
    roEndsWith = roEndWith,
};
inline constexpr int RelationalOperatorCount = 9;

// The caption the dialogs show ("Igual à", ..., "Termina com").
QString GetRelationalOperatorCaption(TRelationalOperator AOperator);
// Exact comparison (case and accents) in ordinal order; no match gives roEqual.
TRelationalOperator GetRelationalOperatorTypeByCaption(const QString &AOperatorCaption);

class TSearchField {
public:
    virtual ~TSearchField() = default;
    QString Name;                              // property path, "." between components
    TFieldType FieldType = TFieldType::ftUnknown;  // filled by the runner
};

class TFilterField : public TSearchField {
public:
    QString Caption;
    QString Mask;                              // edit mask of the value editor
};

class TGridField : public TFilterField {
public:
    qint16 ColumnWidth = -1;                   // pixels; negative: automatic
};

class TOrderByField : public TSearchField {
public:
    TOrderByOption OrderBy = ooAsc;
};

class TFilterExpression : public TFilterField {
public:
    TRelationalOperator RelationalOperator = roEqual;
    QVariant Value;                            // text, number or date
    TLogicalOperator LogicalOperator = loAnd;  // joins this criterion to the next one
};

// A search definition over one entity class: what may be filtered, shown and sorted,
// the fixed criteria, and the criteria the agent left when the dialog closed.
class TSearchDefinition {
public:
    TSearchDefinition();
    virtual ~TSearchDefinition();
    TSearchDefinition(const TSearchDefinition &) = delete;
    TSearchDefinition &operator=(const TSearchDefinition &) = delete;

    const QMetaObject *Entity() const { return FEntity; }
    void SetEntity(const QMetaObject *AEntity) { FEntity = AEntity; }
    const std::vector<std::unique_ptr<TFilterField>> &FilterFields() const { return FFilterFields; }
    TFilterField *DefaultFilterField() const { return FDefaultFilterField; }
    const std::vector<std::unique_ptr<TGridField>> &GridFields() const { return FGridFields; }
    const std::vector<std::unique_ptr<TOrderByField>> &OrderByFields() const { return FOrderByFields; }
    const std::vector<std::unique_ptr<TFilterExpression>> &DefaultFilters() const { return FDefaultFilters; }
    const std::vector<std::unique_ptr<TFilterExpression>> &StoredFilters() const { return FStoredFilters; }
    bool PreloadData() const { return FPreloadData; }
    void SetPreloadData(bool AValue) { FPreloadData = AValue; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString &AValue) { FTitle = AValue; }

    // The first filter field whose Name equals the name exactly, or null.
    TFilterField *FilterFieldByName(const QString &AName) const;

    void ClearStoredFilters();
    void AddStoredFilter(const QString &AField, TRelationalOperator ARelationalOperator, const QVariant &AValue,
                         TLogicalOperator ALogicalOperator);

    // FieldType of every field, sort key and criterion from the class (TUtils::GetPropType):
    // a name that is no property path raises before anything is shown.
    void ResolveFieldTypes(const QMetaObject &AClass);

protected:
    void DoAddFilterField(const QString &AName, const QString &ACaption, bool ADefault, const QString &AMask);
    void DoAddGridField(const QString &AName, const QString &ACaption, qint16 AColumnWidth, const QString &AMask);
    void DoAddOrderByField(const QString &AName, TOrderByOption AOrderBy);
    void DoAddFilterExpression(const QString &AField, TRelationalOperator ARelationalOperator, const QVariant &AValue,
                               TLogicalOperator ALogicalOperator);
    // The stored copy: entity class, title, preload flag and copies of every list; no
    // client or repository and no default field.
    void CopyContentTo(TSearchDefinition &ATarget) const;

private:
    static std::unique_ptr<TFilterExpression> CreateFilterExpression(const QString &AField,
                                                                     TRelationalOperator ARelationalOperator,
                                                                     const QVariant &AValue,
                                                                     TLogicalOperator ALogicalOperator);

    const QMetaObject *FEntity = nullptr;
    std::vector<std::unique_ptr<TFilterField>> FFilterFields;
    TFilterField *FDefaultFilterField = nullptr;
    std::vector<std::unique_ptr<TGridField>> FGridFields;
    std::vector<std::unique_ptr<TOrderByField>> FOrderByFields;
    std::vector<std::unique_ptr<TFilterExpression>> FDefaultFilters;
    bool FPreloadData = true;
    QString FTitle;
    std::vector<std::unique_ptr<TFilterExpression>> FStoredFilters;
};

// --- Query text -------------------------------------------------------------------

enum class TSearchDialect {
    XData, // the main server: $filter, unaccent/ilike, $orderby, $top, $expand
    Rest,  // the newer API: filter= with ==, =sw=..., sort=, size=
};

// One row of the criteria grid, as the dialog keeps it (texts as shown).
struct TCriteriaRow {
    QString DisplayName;
    QString Name;
    QString RelationalOperator; // the caption
    QString SearchValue;        // the editor's text as it was shown
    QString Logical;            // "E" or "OU"
    QString Type;               // "ftString", ...
};

// The criterion of the value editor; no value when the editor is empty.
struct TEditorCriterion {
    const TFilterField *Field = nullptr;
    TRelationalOperator Operator = roEqual;
    QVariant Value; // invalid: the editor holds no value
    bool HasValue() const { return Field && Value.isValid(); }
};

class TSearchQuery {
public:
    TSearchQuery() = delete;

    // "eq" ... "ilike" (XData) or "==" ... "=ew=" (REST).
    static QString RelationalOperatorText(TSearchDialect ADialect, TRelationalOperator AOperator);
    // The value written into the query. Texts given for other types are read under the
    // regional settings first (15/03/2024, 1,5). AOperatorLike matters only to the
    // XData dialect's text matching.
    static QString ValueText(TSearchDialect ADialect, const QVariant &AValue, TFieldType AType,
                             TRelationalOperator AOperatorLike, bool ARemoveMask);
    // Name side, operator and value of one criterion.
    static QString CriterionText(TSearchDialect ADialect, const QString &AName, TFieldType AType,
                                 TRelationalOperator AOperator, const QString &AValueText);

    // "$filter=..." / "filter=...", or empty. The agent's criteria (rows, then the
    // editor's) join the fixed ones by the last fixed criterion's operator; more than
    // one of them go in parentheses so that an "OU" cannot escape the fixed criteria.
    // Rows with an empty editor are the agent's criteria alone.
    static QString BuildFilter(TSearchDialect ADialect, const TSearchDefinition &ASearch, bool AFixedOnly,
                               const QList<TCriteriaRow> &ARows, const TEditorCriterion &AEditor);
    static QString BuildOrderBy(TSearchDialect ADialect, const TSearchDefinition &ASearch);
    // The whole query text: XData "$filter=...&$orderby=...&$top=N&$expand=...", REST
    // "<path>?filter=...&sort=...&size=N".
    static QString BuildQuery(TSearchDialect ADialect, const TSearchDefinition &ASearch, const QString &AFilter,
                              const QString &AOrderBy, qint16 ATop);
    // The same with the expanded paths given (ExpandPaths of the search, found once).
    static QString BuildQuery(TSearchDialect ADialect, const TSearchDefinition &ASearch, const QString &AFilter,
                              const QString &AOrderBy, qint16 ATop, const QStringList &AExpand);
    // The associations the XData query expands, in path form.
    static QStringList ExpandPaths(const TSearchDefinition &ASearch);
    // The REST path segment of a class (Q_CLASSINFO "URIPathSegment"), empty without one.
    static QString EntityPath(const QMetaObject *AClass);

    // Numbers as the query writes them: "." for decimals, at most two, at least one digit.
    static QString FloatText(double AValue);
    // The UTF-8 bytes of the text, percent-encoded but for A-Z a-z 0-9 ! ' ( ) * - . _ ~.
    static QString PercentEncode(const QString &AText);
};

} // namespace tarsel::search
