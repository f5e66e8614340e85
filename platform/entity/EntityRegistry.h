#pragma once
// The classes the entity layer can create by name. Each module of entities registers
// its classes at start-up; the reader picks a subclass by "@xdata.type" through this
// registry, and creation by class name goes through it.
//
// A reflected class is a QObject class (Q_OBJECT) with a parameterless constructor;
// registering it gives the fast factory, and a Q_INVOKABLE constructor is the fallback.

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QVariantList>

namespace tarsel::entity {

using Factory = QObject *(*)();

void registerClass(const QMetaObject *metaObject, Factory factory);

template<class T>
void registerClass()
{
    registerClass(&T::staticMetaObject, []() -> QObject * { return new T(); });
}

// "TContatoEmpresa" (the class name, without namespace); nullptr when unknown.
const QMetaObject *classByName(QStringView className);
// The entity type of XData, the class name without its leading "T" ("ContatoEmpresa").
const QMetaObject *classByEntityType(QStringView entityType);
QString entityTypeName(const QMetaObject *metaObject);

// A new object of the class: the registered factory, else a Q_INVOKABLE constructor
// without parameters. Throws EReflectionError when the class has neither.
QObject *createInstance(const QMetaObject *metaObject);
bool canCreate(const QMetaObject *metaObject);
// The registered factory of exactly this class, or nullptr.
Factory factoryOf(const QMetaObject *metaObject);

// Finds a method of the class by name (ignoring case) and exact argument types: the
// class's own constructors and methods first, then each ancestor's, in declaration
// order; "Create" names the constructors. Invokes it when it is a constructor and
// answers the new object (the caller owns it). Throws tarsel::Exception
// "Method %s not found" when nothing fits.
QObject *invokeConstructor(const QMetaObject &metaObject, const QString &methodName, const QVariantList &args);

} // namespace tarsel::entity
