/*
 * Sends a GET with the query, parses the raw answer into documents of the given meta-class, and
 * hands ownership of each document to a new list.
 */
#include "Framework.Common.SearchRepository.h"

TSearchRepository::TSearchRepository(const TBaseUrl &BaseUrl) : TAbstractWebRepository(BaseUrl)
{
}

TSearchRepository::~TSearchRepository() = default;

std::unique_ptr<TObjectList<QObject>> TSearchRepository::List(const QMetaObject &Clazz, const QString &Query)
{
    Get(Query);
    auto result = std::make_unique<TObjectList<QObject>>();
    for (std::unique_ptr<QObject> &object : ReadDocumentList(GetRawContent(), Clazz))
        result->Add(object.release());
    return result;
}
