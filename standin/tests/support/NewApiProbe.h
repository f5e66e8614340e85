/*
 * Client helpers for the newer REST API's tests. ApiReply holds a status, body and lower-cased
 * headers and reads the error document's type, message and details. ApiProbe sends any verb
 * through QNetworkAccessManager with a blocking local event loop, or writes a raw HTTP/1.1 request
 * over a QTcpSocket when the target or Host must reach the server untouched. Both paths add the
 * bearer token kept by login, which posts to the main server's authentication route and stores the
 * returned value.
 */
#pragma once

// A plain QNetworkAccessManager client for the tests of the newer REST API:
// any verb, the reply's headers, and a login on the main server for the token.

#include "HttpProbe.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QUrl>

struct ApiReply {
    int status = 0;
    QByteArray body;
    // Lower-casing on insert is what makes header() case-blind; callers must pass the name already
    // lower-cased.
    QMap<QByteArray, QByteArray> headers;   // names in lower case

    QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
    QString type() const { return object().value(QStringLiteral("type")).toString(); }
    QString message() const { return object().value(QStringLiteral("message")).toString(); }
    QJsonArray details() const { return object().value(QStringLiteral("details")).toArray(); }
    QString detailIdentifier(int i = 0) const
    {
        return details().at(i).toObject().value(QStringLiteral("identifier")).toString();
    }
    // The error body has exactly "type", "message" and "details" (each detail "identifier", "message").
    bool isErrorBody() const
    {
        const QJsonObject o = object();
        if (o.size() != 3 || !o.value(QStringLiteral("type")).isString() || !o.value(QStringLiteral("message")).isString()
            || !o.value(QStringLiteral("details")).isArray())
            return false;
        for (const QJsonValue &d : o.value(QStringLiteral("details")).toArray()) {
            const QJsonObject detail = d.toObject();
            if (detail.size() != 2 || !detail.value(QStringLiteral("identifier")).isString()
                || !detail.value(QStringLiteral("message")).isString())
                return false;
        }
        // A shape match alone is not enough: an empty top-level message also fails.
        return !o.value(QStringLiteral("message")).toString().isEmpty();
    }
};

class ApiProbe {
public:
    // m_base is the scheme, host and port; raw() parses it again for the socket's host and port.
    explicit ApiProbe(const QString &baseUrl) : m_base(baseUrl) {}

    // The whole answer of the last login attempt, kept so a test can inspect why a login failed.
    ApiReply lastLogin;
    QByteArray token;   // sent as "Authorization: Bearer ..." when not empty

    // pathAndQuery is sent as written (already encoded).
    ApiReply send(const QByteArray &method, const QByteArray &pathAndQuery, const QByteArray &body = {},
                  const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        QNetworkRequest request(QUrl(m_base + QString::fromLatin1(pathAndQuery), QUrl::TolerantMode));
        request.setTransferTimeout(10000);
        request.setRawHeader("Accept", "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token);
        // Content-Type is set only when there is a body, as with HttpProbe.
        if (!body.isEmpty())
            request.setRawHeader("Content-Type", "application/json");
        // Caller headers are set last, so they replace Accept, Authorization or Content-Type set
        // above.
        for (const auto &h : headers)
            request.setRawHeader(h.first, h.second);
        QNetworkReply *reply = m_manager.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        ApiReply out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        for (const auto &pair : reply->rawHeaderPairs())
            out.headers.insert(pair.first.toLower(), pair.second);
        reply->deleteLater();
        return out;
    }

    ApiReply get(const QByteArray &pathAndQuery) { return send("GET", pathAndQuery); }

    // The request line's target and the headers exactly as given (QUrl would mend a
    // lone '%' and choose the Host itself); the token is added, the connection closed.
    ApiReply raw(const QByteArray &method, const QByteArray &target, const QByteArray &host = {})
    {
        const QUrl base(m_base);
        QTcpSocket socket;
        socket.connectToHost(base.host(), quint16(base.port()));
        ApiReply out;
        if (!socket.waitForConnected(5000))
            return out;
        // Host defaults to the base URL's authority (host:port); a non-empty host argument
        // replaces it verbatim.
        QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: "
                             + (host.isEmpty() ? base.authority().toLatin1() : host) + "\r\n";
        if (!token.isEmpty())
            request += "Authorization: Bearer " + token + "\r\n";
        // Connection: close makes the server end the connection after the answer, which ends the
        // read loop below.
        request += "Content-Length: 0\r\nConnection: close\r\n\r\n";
        socket.write(request);
        QByteArray answer;
        // Reading stops when the server closes or after 5 s of silence; the last readAll takes
        // bytes that came with the close.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        answer += socket.readAll();
        const qsizetype headEnd = answer.indexOf("\r\n\r\n");
        // Lines split on '\n'; the trailing '\r' of each is removed by trimmed() for headers, and
        // the status parse ignores it because it is the status line's last token.
        const QList<QByteArray> lines = answer.left(headEnd).split('\n');
        // Second space-separated token of the status line: "HTTP/1.1 404 Not Found" gives 404; no
        // answer leaves status 0.
        out.status = lines.value(0).split(' ').value(1).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                out.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        // Without a blank line the answer had no complete head, so the body is left empty.
        out.body = headEnd < 0 ? QByteArray() : answer.mid(headEnd + 4);
        return out;
    }

    // Logs in on the main server and keeps the token.
    bool login(const QString &login, const QString &password)
    {
        // The password is sent as probeDigest's result, never in plain text.
        const QByteArray body = QStringLiteral(R"({"Login": "%1", "Senha": "%2", "IdSistema": "72B09795-1892-124E-A6A8-4BC1CD537159", "Versao": "1.0.0"})")
                                    .arg(login, probeDigest(login, password))
                                    .toUtf8();
        // The token is cleared so the login request goes without Authorization; on a failed login
        // the previous token is put back.
        const QByteArray saved = token;
        token.clear();
        const ApiReply reply = send("POST", "/tarsel/UsuarioRest/Autenticar", body);
        token = reply.status == 200 ? reply.object().value(QStringLiteral("value")).toString().toLatin1() : saved;
        lastLogin = reply;
        return reply.status == 200;
    }

private:
    QString m_base;
    QNetworkAccessManager m_manager;
};
