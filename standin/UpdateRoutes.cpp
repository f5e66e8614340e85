/*
 * Serves the update location and rewrites module version records. The server uses owns to pick the
 * paths that belong here, then handle answers GET requests in one of two ways: a 302 from the
 * redirect prefix to the files prefix, or the bytes of one file from the folder given to
 * setFolder. The folder is held under a mutex, so it can be changed while requests are handled.
 * replaceSistema works on the entity store under the state's mutex: it updates or adds the Sistema
 * record, removes the VersaoSistema records linked to it, then adds one per given version.
 */
#include "UpdateRoutes.h"

#include "ServerState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMutexLocker>
#include <QUrl>

namespace standin {

namespace {

const QString kFiles = QStringLiteral("/update/");
const QString kRedirect = QStringLiteral("/redirect/update/");

// Every refusal gets the same plain-text 404, so a wrong method, no folder, a rejected name and a
// missing file look alike to the client.
Reply notFound()
{
    Reply r;
    r.status = 404;
    r.contentType = "text/plain; charset=utf-8";
    r.body = "Not Found";
    return r;
}

} // namespace

bool UpdateLocation::owns(const QString &path)
{
    return path.startsWith(kFiles, Qt::CaseInsensitive) || path.startsWith(kRedirect, Qt::CaseInsensitive);
}

void UpdateLocation::setFolder(const QString &folder)
{
    QMutexLocker lock(&m_mutex);
    m_folder = folder;
}

Reply UpdateLocation::handle(const RecordedRequest &request) const
{
    // Any other method gets this 404 too, not a 405.
    if (request.method != "GET")
        return notFound();
    if (request.path.startsWith(kRedirect, Qt::CaseInsensitive)) {
        Reply r;
        r.status = 302;
        r.contentType = "text/plain; charset=utf-8";
        // Only the prefix is swapped and the rest keeps its case; "/" stays unencoded, so
        // "/redirect/update/app v2.zip" gives Location "/update/app%20v2.zip".
        r.headers.append({"Location", QUrl::toPercentEncoding(kFiles + request.path.mid(kRedirect.size()), "/")});
        return r;
    }
    // Both prefixes have the same length either way, so "/UPDATE/a.zip" also yields "a.zip".
    const QString name = request.path.mid(kFiles.size());
    QString folder;
    {
        QMutexLocker lock(&m_mutex);
        folder = m_folder;
    }
    // A name containing '/' or equal to ".." is refused here, before any file is looked up.
    if (folder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".."))
        return notFound();
    QFile file(QDir(folder).filePath(name));
    // isFile turns a directory of that name into a 404 before open is tried.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return notFound();
    Reply r;
    r.contentType = "application/octet-stream";
    r.body = file.readAll();
    return r;
}

bool replaceSistema(ServerState &state, const QString &id, const QString &nomeExe, const QStringList &versoes,
                    QString *error)
{
    QMutexLocker lock(&state.mutex());
    EntityStore &store = state.store();
    // The normalized form is the store key, and the version links below are compared in that same
    // form.
    const QString key = EntityStore::normalizeGuid(id, true);
    if (key.isEmpty()) {
        *error = QStringLiteral("invalid module id");
        return false;
    }
    // An existing module keeps its Codigo and Nome; only NomeExe changes.
    if (store.find(QStringLiteral("Sistema"), key)) {
        store.update(QStringLiteral("Sistema"), key, QStringLiteral("NomeExe"), nomeExe);
    } else {
        // A new module gets Codigo 9 and, as Nome, the executable name in upper case.
        QJsonObject sistema{{"Id", key}, {"Codigo", 9}, {"Nome", nomeExe.toUpper()}, {"NomeExe", nomeExe}};
        if (!store.add(QStringLiteral("Sistema"), sistema, error))
            return false;
    }
    // Each side is normalized before comparing, so the same guid written in a different form still
    // matches.
    for (const QJsonObject &v : store.records(QStringLiteral("VersaoSistema"))) {
        if (EntityStore::normalizeGuid(v.value(QLatin1String("Sistema")).toString(), true) == key)
            store.remove(QStringLiteral("VersaoSistema"), EntityStore::normalizeGuid(v.value(QLatin1String("Id")).toString(), true));
    }
    // An empty list leaves the module with no versions. A refused add returns false, and the
    // removals and earlier adds stay applied.
    for (const QString &versao : versoes) {
        QJsonObject v{{"Id", EntityStore::newGuid()}, {"Sistema", key}, {"Versao", versao}, {"Descricao", QString()}};
        if (!store.add(QStringLiteral("VersaoSistema"), v, error))
            return false;
    }
    return true;
}

} // namespace standin
