#pragma once
// A loader of lazy associations that answers from a table and counts what it was
// asked, for the tests of entity graphs in every layer (they link the entity library).

#include "EntityLazy.h"
#include "Exception.h"

#include <QHash>
#include <QStringList>

class CountingLoader final : public tarsel::IEntityLoader {
public:
    QHash<QString, QByteArray> answers;
    QStringList calls;

    QByteArray LoadRelative(const QString &relativeUrl) override
    {
        calls.append(relativeUrl);
        const auto it = answers.constFind(relativeUrl);
        if (it == answers.constEnd())
            throw tarsel::Exception(QStringLiteral("404 em %1").arg(relativeUrl));
        return *it;
    }
    qsizetype count(const QString &url) const { return calls.count(url); }
};
