#pragma once

// The update location of the stand-in: module archives served as files, with the
// 404s, redirects (and, through the server's faults, cut bodies) a real one gives;
// and the module records whose versions the update checks read.

#include "StandinServer.h"

#include <QMutex>
#include <QString>
#include <QStringList>

namespace standin {

class ServerState;

class UpdateLocation {
public:
    // "/update/<name>" answers the file of that name in the folder (404 when there is
    // none or no folder is set); "/redirect/update/<name>" answers 302 to it.
    static bool owns(const QString &path);
    void setFolder(const QString &folder);
    Reply handle(const RecordedRequest &request) const;

private:
    mutable QMutex m_mutex;
    QString m_folder;
};

// Replaces the module's executable name and versions (adding the module when the data
// has none); false with the reason when the store refuses a record.
bool replaceSistema(ServerState &state, const QString &id, const QString &nomeExe, const QStringList &versoes,
                    QString *error);

} // namespace standin
