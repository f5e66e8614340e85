// The reflection operations of TUtils, over the entity layer's descriptors.

#include "Framework.Common.Utils.h"

#include "EntityReflection.h"
#include "EntityRegistry.h"
#include "Exception.h"

// Backs the QObject branch of InvokeMethod: the entity layer picks the constructor or method by
// name and argument types, and the template casts the returned object to T.
QObject *TUtils::InvokeQObjectMethod(const QMetaObject &AClass, const QString &AMethodName, const QVariantList &AArgs)
{
    return tarsel::entity::invokeConstructor(AClass, AMethodName, AArgs);
}

void TUtils::MethodNotFound(const QString &AMethodName)
{
    // Always throws, so the non-QObject branch of InvokeMethod needs no return after calling this.
    throw tarsel::Exception(QStringLiteral("Method %1 not found").arg(AMethodName));
}

void TUtils::CascadeDestroy(QObject *AObject)
{
    // The object and everything it reaches are freed here, so any pointer the caller still holds
    // is dangling afterwards.
    tarsel::entity::destroyGraph(AObject);
}

TFieldType TUtils::GetPropType(const QMetaObject &AClass, const QString &APropName)
{
    return tarsel::entity::fieldTypeOfPath(AClass, APropName);
}
