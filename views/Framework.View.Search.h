#pragma once
// The search over the newer API: a fluent declaration that starts with Initialize and
// ends with the runner, the dialog TFrmSearch that lists through TSearchRepository,
// and the query text in that API's syntax (filter=, sort=, size=). The chosen document
// is handed over to the caller; the window frees the others.

#include "Framework.View.Search.Common.h"
#include "Framework.View.Search.Dialog.h"

#include <memory>

class TSearchRepository;
template<class T>
class TObjectList;

namespace Framework::View::Search {

using namespace tarsel::search;

class TSearch : public TSearchDefinition {
public:
    // The repository is borrowed and must outlive the search.
    explicit TSearch(TSearchRepository *Repository);
    TSearch();
    ~TSearch() override;

    // The start of every declaration; the declaration frees it at its end.
    static std::unique_ptr<TSearch> Initialize(TSearchRepository *Repository);

    TSearch &WithTitle(const QString &Title);
    TSearch &WithFilterField(const QString &Name, const QString &Caption, bool Default = false,
                             const QString &Mask = QString());
    // A width of 32768 or more is an automatic width.
    TSearch &WithGridField(const QString &Name, const QString &Caption, quint16 ColumnWidth,
                           const QString &Mask = QString());
    TSearch &WithFixedFilter(const QString &FieldName, TRelationalOperator RelationalOperator, const QVariant &Value,
                             TLogicalOperator LogicalOperator);
    TSearch &OrderedBy(const QString &Name, TOrderByOption OrderOption);
    TSearch &PreloadingData();

    template<class T>
    std::shared_ptr<T> Execute()
    {
        return std::static_pointer_cast<T>(Execute(T::staticMetaObject));
    }
    std::shared_ptr<QObject> Execute(const QMetaObject &AClass);

    TSearchRepository *Repository() const { return FRepository; }
    std::unique_ptr<TSearch> Clone() const;

    static QString GetRestRelationalOperatorByType(TRelationalOperator AOperator);
    static QString GetRestValueByType(const QVariant &AValue, TFieldType AType, bool ARemoveMask);

private:
    void StoreSearch();

    TSearchRepository *FRepository = nullptr;
};

class TFrmSearch : public TFrmSearchDialog {
    Q_OBJECT
public:
    explicit TFrmSearch(TSearchRepository *Repository);
    ~TFrmSearch() override;

    QList<QObject *> ResultObjects() const override;

protected:
    TSearchDialect Dialect() const override { return TSearchDialect::Rest; }
    const TSearchDefinition *StoredSearch(const QString &AEntityClass) const override;
    void RunQuery(const QString &AQuery) override;
    void FreeResultList() override;
    std::shared_ptr<QObject> TakeResult(QObject *AChosen) override;
    int FirstTextOperator() const override { return 1; }
    bool ColumnMasks() const override { return true; }

private:
    TSearchRepository *FRepository = nullptr;
    std::unique_ptr<TObjectList<QObject>> FListEntity;
};

} // namespace Framework::View::Search
