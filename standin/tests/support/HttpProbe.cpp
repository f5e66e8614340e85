/*
 * Implements HttpProbe's blocking requests. send builds a QNetworkRequest from the base URL plus
 * an already-encoded target, issues it with any verb, and runs a local QEventLoop until the reply
 * finishes. It then copies the status, error, body, Content-Type and announced length into a
 * ProbeReply. get and post only add Accept, an optional bearer token and an optional expand-level
 * header before calling send, and probeDigest computes the password digest the login tests send.
 */
#include "HttpProbe.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

ProbeReply HttpProbe::send(const QByteArray &method, const QByteArray &pathAndQuery, const QByteArray &body,
                           const QList<QPair<QByteArray, QByteArray>> &headers, int timeoutMs)
{
    QNetworkRequest request(QUrl(m_base + QString::fromLatin1(pathAndQuery), QUrl::TolerantMode));
    request.setTransferTimeout(timeoutMs);
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    // A JSON Content-Type is added only for a non-empty body whose caller did not set one, so
    // empty GETs carry none.
    if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json; charset=utf-8"));

    QNetworkReply *reply = m_manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();

    ProbeReply out;
    // With no HTTP answer (refused, dropped, timed out) the attribute is invalid and toInt gives
    // 0, which tests read as no answer.
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.error = reply->error();
    // After some failures the reply is no longer open, so reading is skipped and the body stays
    // empty.
    out.body = reply->isOpen() ? reply->readAll() : QByteArray();
    out.contentType = reply->rawHeader("Content-Type");
    if (reply->hasRawHeader("Content-Length"))
        out.announcedLength = reply->rawHeader("Content-Length").toLongLong();
    reply->deleteLater();
    return out;
}

ProbeReply HttpProbe::get(const QByteArray &pathAndQuery, const QByteArray &token, int expandLevel)
{
    QList<QPair<QByteArray, QByteArray>> headers{{"Accept", "application/json"}};
    if (!token.isEmpty())
        headers.append({"Authorization", "Bearer " + token});
    if (expandLevel >= 0)
        headers.append({"xdata-expand-level", QByteArray::number(expandLevel)});
    return send("GET", pathAndQuery, {}, headers);
}

ProbeReply HttpProbe::post(const QByteArray &path, const QByteArray &jsonBody, const QByteArray &token)
{
    QList<QPair<QByteArray, QByteArray>> headers{{"Accept", "application/json"}};
    if (!token.isEmpty())
        headers.append({"Authorization", "Bearer " + token});
    return send("POST", path, jsonBody, headers);
}

QString probeDigest(const QString &login, const QString &password)
{
    auto sha = [](const QString &text) {
        return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
    };
    QString h = sha(sha(login) + sha(password));
    // One more round than the first character's code: for login "ana" ('a' is 97) the hash is
    // applied 98 more times.
    for (int round = 0; round <= login.at(0).unicode(); ++round)
        h = sha(h);
    return h;
}
