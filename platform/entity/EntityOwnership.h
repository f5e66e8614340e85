#pragma once
// A document that owns a nested document through a plain pointer member: setting it
// frees the previous one and makes the new one a QObject child of the owner. The
// reader may already have made it a child of the document it fills; re-parenting
// keeps one owner either way.

#include <QObject>

namespace tarsel::entity {

template<class T>
void replaceOwned(QObject *owner, T *&field, T *value)
{
    if (field == value)
        return;
    delete field;
    field = value;
    if (value)
        value->setParent(owner);
}

} // namespace tarsel::entity
