/*
 * The newer-API search: a fluent declaration whose builder methods forward to the definition's Do
 * helpers and return the search for chaining, and the dialog TFrmSearch that lists through the
 * repository. Execute resolves field types, runs the dialog modally, frees it, then stores a clone
 * of the search under the entity's class name. The dialog keeps the current answer in FListEntity
 * and hands out the chosen object by extracting it from that list.
 */
#include "Framework.View.Search.h"

#include "EntityList.h"
#include "Framework.Common.SearchRepository.h"
#include "XDataValues.h"

#include <utility>

namespace Framework::View::Search {

// --- TSearch ------------------------------------------------------------------------

TSearch::TSearch(TSearchRepository *Repository) : FRepository(Repository)
{
}

TSearch::TSearch() = default;
TSearch::~TSearch() = default;

std::unique_ptr<TSearch> TSearch::Initialize(TSearchRepository *Repository)
{
    return std::make_unique<TSearch>(Repository);
}

TSearch &TSearch::WithTitle(const QString &Title)
{
    SetTitle(Title);
    return *this;
}

TSearch &TSearch::WithFilterField(const QString &Name, const QString &Caption, bool Default, const QString &Mask)
{
    DoAddFilterField(Name, Caption, Default, Mask);
    return *this;
}

TSearch &TSearch::WithGridField(const QString &Name, const QString &Caption, quint16 ColumnWidth, const QString &Mask)
{
    // Stored signed: 32768 and above read as negative, an automatic width.
    DoAddGridField(Name, Caption, qint16(ColumnWidth), Mask);
    return *this;
}

TSearch &TSearch::WithFixedFilter(const QString &FieldName, TRelationalOperator RelationalOperator,
                                  const QVariant &Value, TLogicalOperator LogicalOperator)
{
    DoAddFilterExpression(FieldName, RelationalOperator, Value, LogicalOperator);
    return *this;
}

TSearch &TSearch::OrderedBy(const QString &Name, TOrderByOption OrderOption)
{
    DoAddOrderByField(Name, OrderOption);
    return *this;
}

TSearch &TSearch::PreloadingData()
{
    SetPreloadData(true);
    return *this;
}

QString TSearch::GetRestRelationalOperatorByType(TRelationalOperator AOperator)
{
    // Operator text in the Rest dialect, the one TFrmSearch reports.
    return TSearchQuery::RelationalOperatorText(TSearchDialect::Rest, AOperator);
}

QString TSearch::GetRestValueByType(const QVariant &AValue, TFieldType AType, bool ARemoveMask)
{
    // The value is written as for an equality comparison, since roEqual is passed as the operator.
    return TSearchQuery::ValueText(TSearchDialect::Rest, AValue, AType, roEqual, ARemoveMask);
}

std::unique_ptr<TSearch> TSearch::Clone() const
{
    auto copy = std::make_unique<TSearch>();
    CopyContentTo(*copy);
    return copy;
}

std::shared_ptr<QObject> TSearch::Execute(const QMetaObject &AClass)
{
    ResolveFieldTypes(AClass);
    std::unique_ptr<TFrmSearch> dialog(TFrmBase::CreateForm<TFrmSearch>(FRepository));
    // This must come before the dialog runs, because RunQuery lists by SearchObj()->Entity().
    SetEntity(&AClass);
    std::shared_ptr<QObject> result = dialog->Execute(*this);
    // The dialog goes first; its destructor releases the grid's objects and the answer.
    dialog.reset();
    // Stored after the window closes, so the criteria the agent left in the search are what
    // StoredSearch finds next time for this class.
    StoreSearch();
    return result;
}

void TSearch::StoreSearch()
{
    ViewApi()->StoredSearchs().Store<TSearch>(QString::fromLatin1(Entity()->className()), Clone());
}

// --- TFrmSearch -----------------------------------------------------------------------

TFrmSearch::TFrmSearch(TSearchRepository *Repository) : TFrmSearchDialog(nullptr), FRepository(Repository)
{
    setObjectName(QStringLiteral("FrmSearch"));
}

TFrmSearch::~TFrmSearch()
{
    // FormDestroy runs before the grid lets go of the answer's objects and they are freed.
    FormDestroy();
    ReleaseResults();
}

QList<QObject *> TFrmSearch::ResultObjects() const
{
    // Empty before the first query has run.
    return FListEntity ? FListEntity->Objects() : QList<QObject *>();
}

const TSearchDefinition *TFrmSearch::StoredSearch(const QString &AEntityClass) const
{
    return ViewApi()->StoredSearchs().Find<TSearch>(AEntityClass);
}

void TFrmSearch::RunQuery(const QString &AQuery)
{
    // The values are encoded by the query text already; what it leaves as typed
    // (blanks, accents, quotes) is encoded here, existing %XX kept.
    const QString encoded = QString::fromLatin1(tarsel::xdata::encodeTolerant(AQuery));
    std::unique_ptr<TObjectList<QObject>> answer = FRepository->List(*SearchObj()->Entity(), encoded);
    // The old answer is swapped out and retired rather than destroyed here, so freeing it does not
    // hold up the new results.
    RetireAnswer(std::shared_ptr<TObjectList<QObject>>(std::exchange(FListEntity, std::move(answer))));
    ShowResults(FListEntity->Objects());
}

void TFrmSearch::FreeResultList()
{
    FListEntity.reset();
}

std::shared_ptr<QObject> TFrmSearch::TakeResult(QObject *AChosen)
{
    // Answers null when nothing is chosen, no answer exists, or the object is not in the current
    // answer.
    if (!AChosen || !FListEntity || !FListEntity->Objects().contains(AChosen))
        return nullptr;
    // From here on the caller owns it; the window frees the others.
    auto &list = static_cast<TListOf<QObject> &>(*FListEntity);
    return std::shared_ptr<QObject>(list.Extract(AChosen));
}

} // namespace Framework::View::Search
