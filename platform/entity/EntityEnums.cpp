/*
 * Keeps one process-wide table of JSON enumeration names behind a read/write lock, reachable by
 * the meta type id of the enumeration and of its set type. Registration builds a new table with
 * UTF-8 copies of the names. Lookups hand out raw pointers, which stay valid because every table
 * ever registered is kept in `all`.
 */
#include "EntityEnums.h"

#include <QHash>
#include <QReadWriteLock>

#include <memory>

namespace tarsel::entity {

namespace {

struct Registry {
    QReadWriteLock lock;
    QHash<int, std::shared_ptr<const EnumNames>> byType;  // enumeration and set type ids
    QList<std::shared_ptr<const EnumNames>> all;          // keeps replaced tables alive
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

// Exact byte comparison; with duplicate names the first, lowest value wins.
int EnumNames::indexOf(QByteArrayView utf8Name) const
{
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8.at(i) == utf8Name)
            return int(i);
    }
    return -1;
}

void registerEnumNames(QMetaType enumType, QMetaType setType, int valueSize, const QStringList &names)
{
    auto table = std::make_shared<EnumNames>();
    table->enumType = enumType;
    table->setType = setType;
    table->texts = names;
    table->valueSize = valueSize;
    for (const QString &n : names)
        table->utf8.append(n.toUtf8());
    Registry &r = registry();
    QWriteLocker locker(&r.lock);
    r.all.append(table);
    r.byType.insert(enumType.id(), table);
    // Either type id then finds the same table.
    if (setType.isValid())
        r.byType.insert(setType.id(), table);
}

const EnumNames *enumNames(QMetaType type)
{
    if (!type.isValid())
        return nullptr;
    Registry &r = registry();
    QReadLocker locker(&r.lock);
    const auto it = r.byType.constFind(type.id());
    return it == r.byType.constEnd() ? nullptr : it->get();
}

} // namespace tarsel::entity
