/*
 * Keeps one table for the whole program, guarded by a read-write lock, that maps short class names
 * to meta-objects and meta-objects to their factories. Creation tries the registered factory first
 * and then falls back to a Q_INVOKABLE parameterless constructor called through Qt's static
 * metacall. invokeConstructor looks a method up by name and by exact argument types, and it only
 * creates an object when the match is a constructor.
 */
#include "EntityRegistry.h"

#include "EntityErrors.h"

#include <QHash>
#include <QMetaMethod>
#include <QReadWriteLock>

namespace tarsel::entity {

namespace {

// byName is keyed by the short name, so two classes in different namespaces with the same short
// name share one entry, and the later registration replaces the earlier one.
struct ClassRegistry {
    QReadWriteLock lock;
    QHash<QString, const QMetaObject *> byName;  // short class name
    QHash<const QMetaObject *, Factory> factories;
};

// A function-local static, so the table is built on the first call from any registration or
// lookup.
ClassRegistry &classRegistry()
{
    static ClassRegistry r;
    return r;
}

// "tarsel::app::TContatoEmpresa" gives "TContatoEmpresa"; a name without "::" is returned whole.
QString shortName(const QMetaObject *mo)
{
    const QString full = QString::fromLatin1(mo->className());
    const qsizetype at = full.lastIndexOf(QLatin1String("::"));
    return at < 0 ? full : full.mid(at + 2);
}

// Looks only at Q_INVOKABLE constructors; gives the index of the first one with no parameters, or
// -1 when there is none.
int defaultConstructor(const QMetaObject *mo)
{
    for (int i = 0; i < mo->constructorCount(); ++i) {
        if (mo->constructor(i).parameterCount() == 0)
            return i;
    }
    return -1;
}

// argv[0] receives the new object's pointer from CreateInstance, and slots 1 to 10 point at the
// argument data, so more than ten arguments cannot be passed. A null result becomes an
// EReflectionError.
QObject *construct(const QMetaObject &mo, int constructorIndex, const QVariantList &args)
{
    if (args.size() > 10)
        throw EReflectionError(QStringLiteral("Argumentos demais para criar %1").arg(QString::fromLatin1(mo.className())));
    QObject *created = nullptr;
    void *argv[11] = {&created};
    for (qsizetype i = 0; i < args.size() && i < 10; ++i)
        argv[i + 1] = const_cast<void *>(args.at(i).constData());
    mo.static_metacall(QMetaObject::CreateInstance, constructorIndex, argv);
    if (!created)
        throw EReflectionError(QStringLiteral("Não foi possível criar um objeto da classe %1")
                                   .arg(QString::fromLatin1(mo.className())));
    return created;
}

// Types must match exactly, with no conversion: a qint32 argument does not fit a qint64 parameter.
bool argumentsFit(const QMetaMethod &m, const QVariantList &args)
{
    if (m.parameterCount() != args.size())
        return false;
    for (int i = 0; i < m.parameterCount(); ++i) {
        if (m.parameterMetaType(i) != args.at(i).metaType())
            return false;
    }
    return true;
}

} // namespace

// Matches only the exact meta-object; a subclass does not inherit its ancestor's factory.
Factory factoryOf(const QMetaObject *mo)
{
    ClassRegistry &r = classRegistry();
    QReadLocker locker(&r.lock);
    return r.factories.value(mo, nullptr);
}

// Registering the same class again replaces its name entry. A null factory still records the name
// but leaves any earlier factory in place.
void registerClass(const QMetaObject *metaObject, Factory factory)
{
    ClassRegistry &r = classRegistry();
    QWriteLocker locker(&r.lock);
    r.byName.insert(shortName(metaObject), metaObject);
    if (factory)
        r.factories.insert(metaObject, factory);
}

const QMetaObject *classByName(QStringView className)
{
    ClassRegistry &r = classRegistry();
    QReadLocker locker(&r.lock);
    return r.byName.value(className.toString(), nullptr);
}

const QMetaObject *classByEntityType(QStringView entityType)
{
    return classByName(QString(QLatin1Char('T') + entityType.toString()));
}

QString entityTypeName(const QMetaObject *metaObject)
{
    QString name = shortName(metaObject);
    if (name.startsWith(QLatin1Char('T')))
        name.remove(0, 1);
    return name;
}

bool canCreate(const QMetaObject *metaObject)
{
    return factoryOf(metaObject) || defaultConstructor(metaObject) >= 0;
}

QObject *createInstance(const QMetaObject *metaObject)
{
    if (Factory f = factoryOf(metaObject))
        return f();
    const int ctor = defaultConstructor(metaObject);
    if (ctor < 0)
        throw EReflectionError(QStringLiteral("A classe %1 não tem construtor sem parâmetros")
                                   .arg(QString::fromLatin1(metaObject->className())));
    return construct(*metaObject, ctor, {});
}

// The order is: "Create" tries the constructors with fitting arguments; any ordinary method with
// this name and these arguments throws, because it cannot yield an object; only after that does a
// bare "Create" fall back to the factory.
QObject *invokeConstructor(const QMetaObject &metaObject, const QString &methodName, const QVariantList &args)
{
    const bool create = methodName.compare(QLatin1String("Create"), Qt::CaseInsensitive) == 0;
    if (create) {
        for (int i = 0; i < metaObject.constructorCount(); ++i) {
            if (argumentsFit(metaObject.constructor(i), args))
                return construct(metaObject, i, args);
        }
    }
    // Methods of the class itself first, then those of each ancestor.
    for (const QMetaObject *mo = &metaObject; mo; mo = mo->superClass()) {
        // methodOffset..methodCount covers only the methods this class declares, so each
        // ancestor's methods are checked once, on its own pass.
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            if (QString::fromLatin1(m.name()).compare(methodName, Qt::CaseInsensitive) == 0 && argumentsFit(m, args))
                throw EReflectionError(QStringLiteral("O método %1 de %2 não cria objetos")
                                           .arg(methodName, QString::fromLatin1(metaObject.className())));
        }
    }
    if (create && args.isEmpty()) {
        if (Factory f = factoryOf(&metaObject))
            return f();
    }
    throw tarsel::Exception(QStringLiteral("Method %1 not found").arg(methodName));
}

} // namespace tarsel::entity
