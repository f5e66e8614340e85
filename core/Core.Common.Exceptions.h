#pragma once
// The domain's and the core's own rule violations.

#include "Exception.h"

#include <QString>

class EEmptyFieldValue : public tarsel::Exception {
public:
    // AAditionalText has no place in the message; callers pass an empty text.
    EEmptyFieldValue(const QString &AFieldName, const QString &AAditionalText = QString());
    const char *className() const noexcept override { return "EEmptyFieldValue"; }
};

class EMissingArgument : public tarsel::Exception {
public:
    explicit EMissingArgument(const QString &AArgName);
    const char *className() const noexcept override { return "EMissingArgument"; }
};

class EOperationNotAllowed : public tarsel::Exception {
public:
    using tarsel::Exception::Exception;
    const char *className() const noexcept override { return "EOperationNotAllowed"; }
};

class ESomeError : public tarsel::Exception {
public:
    using tarsel::Exception::Exception;
    const char *className() const noexcept override { return "ESomeError"; }
};
