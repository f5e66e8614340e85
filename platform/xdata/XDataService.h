#pragma once
// The base of the typed proxies of the main server's service contracts, and the
// results they hand back. A proxy method builds one ServiceRequest, sends it through
// the XData client and decodes the answer; entity answers are read straight from the
// body by the entity reader (one parse), with the client's loader for their proxies.
//
// Ownership: an entity result owns the objects its document created until the caller
// moves them into a bin (TObjectFactory::AddGraph(result.takeGraph())) or keeps the
// result; objects read through it die with it otherwise.

#include "EntityEnums.h"
#include "EntityGraph.h"
#include "Money.h"
#include "EntityReader.h"
#include "XDataClient.h"
#include "XDataCriteria.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <utility>

namespace tarsel::xdata {

// One object of a call, or none.
template<class T>
class EntityResult {
public:
    EntityResult() = default;
    explicit EntityResult(entity::EntityGraph graph) : m_graph(std::move(graph)) {}

    // Not on a temporary result: its objects die with it at the end of the statement.
    T *get() const & { return m_graph.rootAs<T>(); }
    T *get() const && = delete;
    T *operator->() const { return m_graph.rootAs<T>(); }
    explicit operator bool() const { return m_graph.root() != nullptr; }

    // Every object of the document; the result keeps its root pointer but owns nothing.
    entity::EntityGraph takeGraph() { return std::move(m_graph); }

private:
    entity::EntityGraph m_graph;
};

// The objects of a list answer, in the server's order.
template<class T>
class EntityListResult {
public:
    EntityListResult() = default;
    explicit EntityListResult(entity::EntityGraph graph, bool isNull = false)
        : m_graph(std::move(graph)), m_null(isNull)
    {
    }

    // The server answered "no list" (null, {"value": null}, 204 or an empty body), which
    // some callers tell apart from an empty list; both have no items.
    bool isNull() const { return m_null; }

    // Not on a temporary result (a range-for over proxy.Buscar().items() would walk
    // freed objects): keep the result in a variable first.
    QList<T *> items() const & { return m_graph.rootsAs<T>(); }
    QList<T *> items() const && = delete;
    qsizetype size() const { return m_graph.roots().size(); }
    bool isEmpty() const { return m_graph.roots().isEmpty(); }
    T *at(qsizetype i) const { return static_cast<T *>(m_graph.roots().at(i)); }

    entity::EntityGraph takeGraph() { return std::move(m_graph); }

private:
    entity::EntityGraph m_graph;
    bool m_null = false;
};

class ServiceProxy {
public:
    XDataClient &client() const { return *m_client; }

protected:
    // contract: the interface name without its leading "I" ("UsuarioRest"), or the
    // contract's own declared segment ("viagens").
    ServiceProxy(XDataClient &client, QString contract) : m_client(&client), m_contract(std::move(contract)) {}

    ServiceRequest Get(const QString &methodSegment) const;
    ServiceRequest Post(const QString &methodSegment) const;
    // A search that travels by POST (its filter record goes in the body) but changes nothing.
    ServiceRequest PostRead(const QString &methodSegment) const { return Post(methodSegment).readOnly(); }
    ServiceRequest Put(const QString &methodSegment) const;

    void callVoid(const ServiceRequest &request) const { m_client->callVoid(request); }
    QJsonValue callScalar(const ServiceRequest &request) const { return m_client->callScalar(request); }
    // An amount {"value": 12.5}, read exactly from its decimal text.
    tarsel::Money callMoney(const ServiceRequest &request) const;

    // Projection rows (lists of TCriteriaResult).
    QList<TCriteriaResult> callCriteria(const ServiceRequest &request) const;

    template<class T>
    EntityResult<T> callObject(const ServiceRequest &request) const
    {
        return EntityResult<T>(readObject(request, T::staticMetaObject));
    }
    template<class T>
    EntityListResult<T> callList(const ServiceRequest &request) const
    {
        bool isNull = false;
        entity::EntityGraph graph = readList(request, T::staticMetaObject, &isNull);
        return EntityListResult<T>(std::move(graph), isNull);
    }

private:
    entity::EntityGraph readObject(const ServiceRequest &request, const QMetaObject &cls) const;
    entity::EntityGraph readList(const ServiceRequest &request, const QMetaObject &cls, bool *isNull) const;

    XDataClient *m_client;
    QString m_contract;
};

// JSON texts of body members (ServiceRequest::bodyJsonText): amounts exact, lists of
// GUIDs. Entities go in with ServiceRequest::bodyEntity.
QByteArray moneyJson(tarsel::Money value);
// An enumeration parameter: the JSON name in a query or as a body member.
template<class E>
UriLiteral enumLiteral(E value)
{
    return UriLiteral::enumeration(tarsel::enumJsonName(value));
}
template<class E>
QJsonValue enumJson(E value)
{
    return tarsel::enumJsonName(value);
}
QByteArray guidListJson(const QList<QUuid> &ids);

} // namespace tarsel::xdata
