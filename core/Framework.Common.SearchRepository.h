#pragma once
// The generic list query of the REST search dialog.

#include "EntityList.h"
#include "Framework.Common.WebRepository.h"

#include <memory>

class TSearchRepository : public TAbstractWebRepository {
public:
    explicit TSearchRepository(const TBaseUrl &BaseUrl);
    ~TSearchRepository() override;

    // The documents of the class the API answers to the query (a resource with its
    // query, already encoded), in the answer's order; never null. The caller owns the
    // list and its documents.
    std::unique_ptr<TObjectList<QObject>> List(const QMetaObject &Clazz, const QString &Query);

    template<class T>
    std::unique_ptr<TObjectList<T>> List(const QString &Query)
    {
        auto result = std::make_unique<TObjectList<T>>();
        std::unique_ptr<TObjectList<QObject>> found = List(T::staticMetaObject, Query);
        while (!found->IsEmpty())
            result->Add(static_cast<T *>(found->Extract(found->First())));
        return result;
    }
};
