/*
 * Builds the messages of the exceptions that take arguments by filling a name into a resource
 * text.
 */
#include "Core.Common.Exceptions.h"
#include "Core.Common.ResourceStrings.h"

EEmptyFieldValue::EEmptyFieldValue(const QString &AFieldName, const QString &)
    : tarsel::Exception(ResourceStrings::MsgEmptyFieldValue().arg(AFieldName))
{
}

EMissingArgument::EMissingArgument(const QString &AArgName)
    : tarsel::Exception(ResourceStrings::MsgMissingArgument().arg(AArgName))
{
}
