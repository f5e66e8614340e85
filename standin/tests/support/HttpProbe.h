#pragma once

// A plain QNetworkAccessManager client for the stand-in's tests: one request,
// answered synchronously through a local event loop (the server runs in its
// own thread).

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QString>

struct ProbeReply {
    int status = 0;                                  // 0 when no HTTP answer came
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    qint64 announcedLength = -1;

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString errorCode() const { return json().value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toString(); }
    QString errorMessage() const { return json().value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString(); }
    QString valueText() const { return json().value(QStringLiteral("value")).toString(); }
};

class HttpProbe {
public:
    explicit HttpProbe(const QString &baseUrl) : m_base(baseUrl) {}

    // pathAndQuery is sent as written (already encoded).
    ProbeReply send(const QByteArray &method, const QByteArray &pathAndQuery, const QByteArray &body = {},
                    const QList<QPair<QByteArray, QByteArray>> &headers = {}, int timeoutMs = 10000);

    ProbeReply get(const QByteArray &pathAndQuery, const QByteArray &token = {}, int expandLevel = -1);
    ProbeReply post(const QByteArray &path, const QByteArray &jsonBody, const QByteArray &token = {});

private:
    QString m_base;
    QNetworkAccessManager m_manager;
};

// The password digest, written here from the algorithm itself and not taken
// from the server's code.
QString probeDigest(const QString &login, const QString &password);
