#pragma once
// Failures of the entity layer. Messages are the agent's Portuguese; the detail
// (member, position, value) is there for the support team reading the log.

#include "Exception.h"

namespace tarsel::entity {

// A document that cannot be read or written as entity JSON: broken syntax, a value of
// the wrong kind, an unknown enumeration name, a "$ref" to nothing, too deep a nesting.
class EEntityJsonError : public tarsel::Exception {
public:
    using tarsel::Exception::Exception;
    const char *className() const noexcept override { return "EEntityJsonError"; }
};

// A document with more objects than a reader takes: refused before its objects are
// made, since a small answer ({"value":[{},{},...]}) could otherwise build millions.
class EEntityTooManyObjects : public EEntityJsonError {
public:
    explicit EEntityTooManyObjects(quint32 limit);
    quint32 limit() const { return m_limit; }
    const char *className() const noexcept override { return "EEntityTooManyObjects"; }

private:
    quint32 m_limit;
};

// A lazy association that cannot be loaded: no loader, or the connection that
// delivered the object is gone.
class EEntityLoadError : public tarsel::Exception {
public:
    using tarsel::Exception::Exception;
    const char *className() const noexcept override { return "EEntityLoadError"; }
};

// Raised by a lazy association read while loads are switched off (NoLoadScope); the
// path readers of grids and reports turn it into "no value".
class ENotLoaded : public tarsel::Exception {
public:
    ENotLoaded();
    const char *className() const noexcept override { return "ENotLoaded"; }
};

// A class, property or method that the reflection cannot use as asked.
class EReflectionError : public tarsel::Exception {
public:
    using tarsel::Exception::Exception;
    const char *className() const noexcept override { return "EReflectionError"; }
};

} // namespace tarsel::entity
