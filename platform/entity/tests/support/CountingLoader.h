#pragma once
// A loader that answers from a table and counts what it was asked.

#include "EntityLazy.h"
#include "Exception.h"

#include <QHash>
#include <QStringList>

namespace sample {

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

} // namespace sample
