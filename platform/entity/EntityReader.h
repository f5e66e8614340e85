#pragma once
// Entity JSON to objects, by the conventions of the main server (TMS XData):
// "$id"/"$ref" for shared instances and cycles (in any member order), "@xdata.type" to
// pick a subclass, "X@xdata.proxy" for lazy associations and lists, "X@xdata.ref" for
// references, enumerations by JSON name, sets as arrays of names, dates and times in the
// ISO forms, GUIDs in either case, amounts read exactly from their decimal text, 64-bit
// codes never through double, nullable texts keeping null apart from "".
//
// Every object created belongs to the returned EntityGraph; hand it to the window's bin
// (TObjectFactory::AddGraph) or keep the graph. A member the class does not know is
// ignored; an excluded property is never read. Anything else that does not fit raises
// EEntityJsonError and leaves nothing behind.

#include "EntityGraph.h"
#include "EntityJsonDom.h"
#include "EntityLazy.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaObject>

#include <memory>

namespace tarsel::entity {

struct ReadOptions {
    // Loads the proxies and references of the graph later; without one, reading an
    // unloaded association raises EEntityLoadError.
    std::shared_ptr<IEntityLoader> loader;
    // Nesting of arrays and objects allowed in a document.
    int maxDepth = 100;
    // Objects (and array elements that are not objects) allowed in a document; more raise
    // EEntityTooManyObjects before any is made. 0: as many as its bytes can hold
    // (json::objectsAllowed).
    quint32 maxObjects = 0;
};

class EntityReader {
public:
    explicit EntityReader(ReadOptions options = {});

    // A document that is one object of the class (or of a subclass named by
    // "@xdata.type"). "No object" (an empty body, null, {"value": null}) gives a graph
    // without root; {"value": {...}} is unwrapped.
    EntityGraph readObject(const QByteArray &json, const QMetaObject &cls) const;
    // A list: [...] or {"value": [...]}; an empty body or null gives an empty list, and
    // sets *isNull (when given) so that "no list" can be told from an empty one.
    EntityGraph readList(const QByteArray &json, const QMetaObject &elementClass, bool *isNull = nullptr) const;

    // The same from documents another layer has already parsed.
    EntityGraph readObject(const QJsonObject &json, const QMetaObject &cls) const;
    EntityGraph readList(const QJsonArray &json, const QMetaObject &elementClass) const;

    template<class T>
    EntityGraph readObject(const QByteArray &json) const { return readObject(json, T::staticMetaObject); }
    template<class T>
    EntityGraph readList(const QByteArray &json) const { return readList(json, T::staticMetaObject); }

    // Fills an existing object from a document holding one object of its class (the load
    // of a reference's stub). The objects this creates become QObject children of the
    // target. Answers the object that stands for the document: the target, a new object
    // of a subclass (also a child of the target), or nullptr for "no object".
    QObject *readInto(QObject *target, const QByteArray &json) const;

private:
    ReadOptions m_options;
};

} // namespace tarsel::entity
