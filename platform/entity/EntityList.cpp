/*
 * Keeps a process-wide map from the metatype id of a TList<T>* or TObjectList<T>* to its cast to
 * TListBase*, filled on each list type's first construction and read by the reflection under a
 * read-write lock.
 */
#include "EntityList.h"

#include <QHash>
#include <QReadWriteLock>

namespace tarsel::entity {

namespace {

struct ListRegistry {
    QReadWriteLock lock;
    QHash<int, ListCaster> casters;
};

ListRegistry &listRegistry()
{
    static ListRegistry r;
    return r;
}

} // namespace

void registerListType(QMetaType pointerType, ListCaster caster)
{
    ListRegistry &r = listRegistry();
    QWriteLocker locker(&r.lock);
    r.casters.insert(pointerType.id(), caster);
}

// An invalid type, or one never registered, answers nullptr.
ListCaster listCaster(QMetaType pointerType)
{
    if (!pointerType.isValid())
        return nullptr;
    ListRegistry &r = listRegistry();
    QReadLocker locker(&r.lock);
    return r.casters.value(pointerType.id(), nullptr);
}

} // namespace tarsel::entity
