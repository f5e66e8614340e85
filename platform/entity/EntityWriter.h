#pragma once
// Objects to entity JSON for the main server. Associated objects go inline, with "$id"
// on each object and {"$ref": n} where an instance appears again (a cycle included);
// "@xdata.type" is never sent. An association that was never loaded is left out (the
// server would otherwise clear it through its cascades); an unloaded reference is sent
// back as its "X@xdata.ref". Excluded properties and computed members never go out,
// except the computed members a class declares as output members. Classes whose JSON
// leaves default values out (JsonInclude NonDefault, the newer API's style) get no
// "$id" and none of their default members.
//
// Value forms: amounts as numbers with at most four decimals and no exponent; dates
// "yyyy-MM-dd", date-times "yyyy-MM-ddTHH:mm:ss.zzz" in local time, times "HH:mm:ss",
// the zero date for an empty date; GUIDs upper case without braces; enumerations by
// JSON name; sets as arrays of names in value order; 64-bit integers exactly.

#include "EntityList.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

namespace tarsel::entity {

class EntityWriter {
public:
    EntityWriter();

    // One value at the current place: an object (nullptr is null), a list of objects, or
    // a scalar in its entity JSON form (Money, Nullable<X>, enumerations, dates, GUIDs...).
    void writeObject(const QObject *object);
    void writeList(const QList<QObject *> &objects);
    void writeList(const TListBase &list);
    void writeValue(const QVariant &value);
    // A value whose JSON text the caller has already written.
    void writeJsonText(const QByteArray &json);

    // A JSON object built member by member (the body of a service call); the members
    // share one numbering of instances.
    void beginObject();
    void name(const QString &member);
    void endObject();

    // The document written so far; the writer starts over.
    QByteArray take();

    static QByteArray toJson(const QObject *object);
    static QByteArray toJson(const QList<QObject *> &objects);
    // The same as a parsed object, for callers that build their bodies with QJsonObject.
    static QJsonObject toJsonObject(const QObject *object);

private:
    void separator();
    void entity(const QObject *object);
    void key(QByteArrayView jsonName);

    QByteArray m_out;
    QList<bool> m_first;                 // per open object: no member written yet
    bool m_afterName = false;
    QHash<const QObject *, qint64> m_ids;
    QSet<const QObject *> m_inProgress;  // objects without "$id" being written
    qint64 m_nextId = 0;
};

} // namespace tarsel::entity
