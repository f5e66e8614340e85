/*
 * Declares searches over XData entity sets and runs them. The Add methods forward to the base's Do
 * hooks. Execute resolves field types from the entity's meta-object, runs a TFrmSearchOld modally
 * over the search, frees it, then stores a clone under the entity's class name. The dialog's
 * RunQuery fetches the set, reads the JSON into an EntityGraph and shows its roots. TakeResult
 * answers the chosen root as a pointer sharing that graph.
 */
#include "Core.Views.Search.h"

#include "EntityErrors.h"
#include "EntityGraph.h"
#include "EntityReader.h"
#include "XDataClient.h"
#include "XDataErrors.h"

#include <utility>

namespace Core::Views::Search {

// --- TSearch ------------------------------------------------------------------------

TSearch::TSearch(tarsel::xdata::XDataClient *AXDataClient) : FXDataClient(AXDataClient)
{
}

TSearch::TSearch() = default;
TSearch::~TSearch() = default;

void TSearch::AddFilterField(const QString &AName, const QString &ACaption, bool ADefault, const QString &AMask)
{
    DoAddFilterField(AName, ACaption, ADefault, AMask);
}

void TSearch::AddGridField(const QString &AName, const QString &ACaption, qint16 AColumnWidth)
{
    // Grid fields declared here always pass an empty string as the fourth argument.
    DoAddGridField(AName, ACaption, AColumnWidth, QString());
}

void TSearch::AddOrderByField(const QString &AName, TOrderByOption AOrderBy)
{
    DoAddOrderByField(AName, AOrderBy);
}

void TSearch::AddFilterExpression(const QString &AField, TRelationalOperator ARelationalOperator,
                                  const QVariant &AValue, TLogicalOperator ALogicalOperator)
{
    DoAddFilterExpression(AField, ARelationalOperator, AValue, ALogicalOperator);
}

QString TSearch::GetXDataRelationalOperatorByType(TRelationalOperator AOperator)
{
    return TSearchQuery::RelationalOperatorText(TSearchDialect::XData, AOperator);
}

QString TSearch::GetXDataValueByType(const QVariant &AValue, TFieldType AType, TRelationalOperator AOperatorLike,
                                     bool ARemoveMask)
{
    return TSearchQuery::ValueText(TSearchDialect::XData, AValue, AType, AOperatorLike, ARemoveMask);
}

QString TSearch::GetXDataValueByType(const QUuid &AValue)
{
    // QUuid's braced form wraps the 36 characters in braces; removing brackets as well leaves only
    // the bare text.
    QString text = AValue.toString(QUuid::WithBraces);
    for (const QChar c : {QLatin1Char('{'), QLatin1Char('}'), QLatin1Char('['), QLatin1Char(']')})
        text.remove(c);
    return text;
}

std::unique_ptr<TSearch> TSearch::Clone() const
{
    // The default constructor leaves the copy's client null; CopyContentTo fills in the rest.
    auto copy = std::make_unique<TSearch>();
    CopyContentTo(*copy);
    return copy;
}

std::shared_ptr<QObject> TSearch::Execute(const QMetaObject &AClass)
{
    ResolveFieldTypes(AClass);
    // The unique_ptr frees the dialog even when Execute throws; StoreSearch is then skipped, so
    // only searches that returned are stored.
    std::unique_ptr<TFrmSearchOld> dialog(TFrmBase::CreateForm<TFrmSearchOld>(FXDataClient));
    SetEntity(&AClass);
    std::shared_ptr<QObject> result = dialog->Execute(*this);
    // Freeing the dialog before storing leaves the result valid, since it shares ownership of the
    // answer's graph.
    dialog.reset();
    StoreSearch();
    return result;
}

void TSearch::StoreSearch()
{
    TStoredSearchList &list = ViewApi()->StoredSearchsOld();
    // Keyed by the entity's class name with its T prefix kept; Store takes over the clone.
    list.Store<TSearch>(QString::fromLatin1(Entity()->className()), Clone());
}

// --- TFrmSearchOld --------------------------------------------------------------------

TFrmSearchOld::TFrmSearchOld(tarsel::xdata::XDataClient *AXDataClient) : TFrmSearchDialog(AXDataClient)
{
    setObjectName(QStringLiteral("FrmSearchOld"));
}

TFrmSearchOld::~TFrmSearchOld()
{
    FormDestroy();
    ReleaseResults();
}

QList<QObject *> TFrmSearchOld::ResultObjects() const
{
    // Empty before the first query and after FreeResultList.
    return FListEntity ? FListEntity->roots() : QList<QObject *>();
}

const TSearchDefinition *TFrmSearchOld::StoredSearch(const QString &AEntityClass) const
{
    return ViewApi()->StoredSearchsOld().Find<TSearch>(AEntityClass);
}

void TFrmSearchOld::RunQuery(const QString &AQuery)
{
    tarsel::xdata::XDataClient *client = GetXDataClient();
    const QMetaObject *entity = SearchObj()->Entity();
    QString entitySet = QString::fromLatin1(entity->className());
    // The entity set drops one leading T: class TPessoa queries Pessoa.
    if (entitySet.startsWith(QLatin1Char('T')))
        entitySet.remove(0, 1);
    // The query text carries its values encoded already: the client keeps %XX as it is.
    const QByteArray body = client->Get(AQuery.isEmpty() ? entitySet : entitySet + QLatin1Char('?') + AQuery);
    tarsel::entity::ReadOptions options;
    options.loader = client->entityLoader();
    std::shared_ptr<tarsel::entity::EntityGraph> graph;
    try {
        // If the reader throws, FListEntity is left untouched and the previous results stay shown.
        graph = std::make_shared<tarsel::entity::EntityGraph>(tarsel::entity::EntityReader(options).readList(body, *entity));
    } catch (const tarsel::entity::EEntityJsonError &E) {
        // Status 200 is passed because the GET itself succeeded and only its body was refused; the
        // URL carries the set without the query.
        throw tarsel::xdata::EXDataInvalidResponse(E.message(), 200, client->rootUrl() + QLatin1Char('/') + entitySet, body);
    }
    // The new graph is installed before the old one goes to RetireAnswer, so ShowResults reads the
    // answer just fetched.
    RetireAnswer(std::exchange(FListEntity, std::move(graph)));
    ShowResults(FListEntity->roots());
}

void TFrmSearchOld::FreeResultList()
{
    // Drops only the dialog's share; entities handed out by TakeResult still keep the graph alive.
    FListEntity.reset();
}

std::shared_ptr<QObject> TFrmSearchOld::TakeResult(QObject *AChosen)
{
    // Null when nothing was chosen or no answer is held; otherwise an aliasing pointer to AChosen
    // that shares FListEntity's ownership.
    if (!AChosen || !FListEntity)
        return nullptr;
    // The chosen entity keeps the whole answer alive (its associations are in it).
    return std::shared_ptr<QObject>(FListEntity, AChosen);
}

} // namespace Core::Views::Search
