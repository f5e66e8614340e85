#pragma once

// Entity-set queries as the main server answers them: "$filter", "$orderby",
// "$top", "$skip" and "$expand" over the in-memory store. Besides the XData
// operators and functions, the filter knows the server's own "unaccent(x)"
// (accents folded) and "a ilike b" (case-insensitive SQL pattern with % and
// _); an enumerated property compares as its database code ("Situacao eq
// unaccent('A')"), and also matches its JSON name.

#include "EntityStore.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace standin {

struct QueryNode;

class EntityQuery {
public:
    EntityQuery(const EntityStore &store, const EntityType &type);
    ~EntityQuery();
    EntityQuery(const EntityQuery &) = delete;
    EntityQuery &operator=(const EntityQuery &) = delete;

    // The decoded query pairs of the request; false with a Portuguese message on a bad option.
    bool parse(const QList<QPair<QString, QString>> &options, QString *error);

    // Filter, order, skip and top over the given keys, in their order; false with a
    // Portuguese message when the filter cannot be evaluated (a type mismatch).
    bool run(const QStringList &keys, QStringList *result, QString *error) const;
    QStringList expandPaths() const { return m_expand; }

    // Helpers also used on their own.
    static QString unaccent(const QString &text);
    static bool ilike(const QString &text, const QString &pattern);

private:
    struct OrderKey {
        std::shared_ptr<QueryNode> expr;
        bool descending = false;
    };

    const EntityStore &m_store;
    const EntityType &m_type;
    std::shared_ptr<QueryNode> m_filter;
    QList<OrderKey> m_order;
    qint64 m_top = -1;
    qint64 m_skip = 0;
    QStringList m_expand;
};

} // namespace standin
