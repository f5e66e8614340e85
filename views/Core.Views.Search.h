#pragma once
// The search over the main server: its declaration (AddFilterField and siblings), the
// runner Execute<T> and the dialog TFrmSearchOld that queries the entity set through
// the window's XData client. The chosen entity comes back with shared ownership of
// the answer it arrived in, so it stays valid after the dialog is gone.

#include "Framework.View.Search.Common.h"
#include "Framework.View.Search.Dialog.h"

#include <QUuid>

#include <memory>

namespace tarsel::xdata {
class XDataClient;
}
namespace tarsel::entity {
class EntityGraph;
}

namespace Core::Views::Search {

using namespace tarsel::search;

class TSearch : public TSearchDefinition {
public:
    // The client is borrowed from the declaring window and must outlive the search.
    explicit TSearch(tarsel::xdata::XDataClient *AXDataClient);
    TSearch();
    ~TSearch() override;

    tarsel::xdata::XDataClient *XDataClient() const { return FXDataClient; }

    // When ADefault, the new field becomes the default one (the last so declared wins).
    void AddFilterField(const QString &AName, const QString &ACaption, bool ADefault = false,
                        const QString &AMask = QString());
    void AddGridField(const QString &AName, const QString &ACaption, qint16 AColumnWidth);
    void AddOrderByField(const QString &AName, TOrderByOption AOrderBy);
    // A fixed criterion: always applied, never shown.
    void AddFilterExpression(const QString &AField, TRelationalOperator ARelationalOperator, const QVariant &AValue,
                             TLogicalOperator ALogicalOperator);

    static QString GetXDataRelationalOperatorByType(TRelationalOperator AOperator);
    static QString GetXDataValueByType(const QVariant &AValue, TFieldType AType, TRelationalOperator AOperatorLike,
                                       bool ARemoveMask);
    // The GUID's text without braces (36 characters).
    static QString GetXDataValueByType(const QUuid &AValue);
    static QString GetRelationalOperatorCaption(TRelationalOperator AOperator)
    {
        return tarsel::search::GetRelationalOperatorCaption(AOperator);
    }
    static TRelationalOperator GetRelationalOperatorTypeByCaption(const QString &AOperatorCaption)
    {
        return tarsel::search::GetRelationalOperatorTypeByCaption(AOperatorCaption);
    }

    // Resolves the field types from T, shows the dialog modally and keeps a copy with
    // the agent's criteria in the view service. The chosen entity, or null.
    template<class T>
    std::shared_ptr<T> Execute()
    {
        return std::static_pointer_cast<T>(Execute(T::staticMetaObject));
    }
    std::shared_ptr<QObject> Execute(const QMetaObject &AClass);

    // The copy the view service keeps: no client, no default field.
    std::unique_ptr<TSearch> Clone() const;

private:
    void StoreSearch();

    tarsel::xdata::XDataClient *FXDataClient = nullptr;
};

// The dialog over the main server; opened only by TSearch::Execute.
class TFrmSearchOld : public TFrmSearchDialog {
    Q_OBJECT
public:
    explicit TFrmSearchOld(tarsel::xdata::XDataClient *AXDataClient);
    ~TFrmSearchOld() override;

    // The last answer's entities, in the server's order (the grid may sort them).
    QList<QObject *> ResultObjects() const override;

protected:
    TSearchDialect Dialect() const override { return TSearchDialect::XData; }
    const TSearchDefinition *StoredSearch(const QString &AEntityClass) const override;
    void RunQuery(const QString &AQuery) override;
    void FreeResultList() override;
    std::shared_ptr<QObject> TakeResult(QObject *AChosen) override;

private:
    std::shared_ptr<tarsel::entity::EntityGraph> FListEntity;
};

} // namespace Core::Views::Search
