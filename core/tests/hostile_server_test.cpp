// Servers that answer, but so slowly that only an overall bound ends the call.

#include "Framework.Common.RestModule.h"
#include "Framework.Common.Utils.Download.h"
#include "Framework.Common.Utils.h"

#include "Core.Client.AppClient.h"
#include "SyncHttp.h"
#include "XDataClient.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using tarsel::net::EHttpTransportError;

namespace {

// Reads a request's headers and answers with a complete, valid answer, sent a piece
// every 10 ms: the body a byte at a time, or, with headerLines, that many header lines
// one at a time before the end of the headers.
class TricklingServer {
public:
    explicit TricklingServer(const QByteArray &body, int headerLines = 0)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n";
        if (headerLines == 0) {
            m_pieces.append(head + "\r\n");
            for (char c : body)
                m_pieces.append(QByteArray(1, c));
        } else {
            m_pieces.append(head);
            for (int i = 0; i < headerLines; ++i)
                m_pieces.append("X-Linha-" + QByteArray::number(i) + ": a\r\n");
            m_pieces.append("\r\n" + body);
        }
        m_server.listen(QHostAddress::LocalHost, 0);
        m_port = m_server.serverPort();
        m_server.moveToThread(&m_thread);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                serve(s);
        });
        m_thread.start();
    }
    ~TricklingServer()
    {
        QMetaObject::invokeMethod(&m_server, [this] {
            m_server.close();
            for (QTcpSocket *s : m_server.findChildren<QTcpSocket *>())
                s->abort();
        }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int requests() const { return m_requests.load(); }

private:
    void serve(QTcpSocket *s)
    {
        auto *timer = new QTimer(s);
        auto *request = new QByteArray;
        auto *sent = new qsizetype(0); // pieces
        QObject::connect(s, &QObject::destroyed, [request, sent] {
            delete request;
            delete sent;
        });
        QObject::connect(timer, &QTimer::timeout, s, [this, s, timer, sent] {
            if (*sent >= m_pieces.size()) {
                timer->stop();
                return;
            }
            s->write(m_pieces.at(*sent));
            ++*sent;
        });
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, timer, request] {
            *request += s->readAll();
            if (timer->isActive() || !request->contains("\r\n\r\n"))
                return;
            ++m_requests;
            timer->start(10);
        });
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

    QList<QByteArray> m_pieces;
    QThread m_thread;
    QTcpServer m_server;
    quint16 m_port = 0;
    std::atomic<int> m_requests{0};
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What each kind of call makes of the same trickling server: true when the answer was
// accepted; otherwise the failure is checked to be the plain transport failure.
using Call = std::function<bool(const QString &baseUrl)>;

bool xdataCall(const QString &baseUrl)
{
    tarsel::xdata::XDataClient client(baseUrl + QStringLiteral("/tarsel"), QStringLiteral("Tarsel"));
    client.setRequestHook([](QNetworkRequest &request) {
        TAppClient::RequestHook(request);
        request.setTransferTimeout(200);
    });
    try {
        client.Get(QStringLiteral("Cidade(1)"));
        return true;
    } catch (const EHttpTransportError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("O servidor não respondeu no tempo esperado."))) << e.message().toStdString();
        return false;
    }
}

bool restCall(const QString &baseUrl)
{
    TRestModule::SetRequestTimeout(200);
    TRestModule module(baseUrl);
    const tarsel::net::HttpResult &r = module.Send(QNetworkRequest(QUrl(baseUrl + QStringLiteral("/onibus/1"))), "GET", {});
    TRestModule::SetRequestTimeout(0);
    if (!r.transportFailed)
        return true;
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_FALSE(r.answerRefused);
    EXPECT_EQ(tarsel::net::transportErrorMessage(r.networkError, r.errorString, baseUrl),
              QStringLiteral("O servidor não respondeu no tempo esperado.\n") + baseUrl);
    return false;
}

bool download(const QString &baseUrl, qint64 slowestBytesPerSecond)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("TarselKova.7z"));
    QFile old(target);
    EXPECT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("versão anterior");
    old.close();
    TUtilsFiles::SetDownloadDeadline(200, slowestBytesPerSecond);
    const bool ok = TUtils::FileDownload(baseUrl + QStringLiteral("/upd"), QStringLiteral("TarselKova.7z"), dir.path());
    TUtilsFiles::SetDownloadDeadline(0, 0);
    if (!ok) {
        EXPECT_EQ(readAll(target), QByteArray("versão anterior"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TarselKova.7z")});
    }
    return ok;
}

} // namespace

TEST(HostileServer, AnAnswerThatTricklesInFailsEveryKindOfCallAtItsBound)
{
    const QByteArray body = R"({"value":[],"Id":1,"Nome":"Cidade que demora a chegar","Uf":"SP"})";
    struct Case {
        const char *name;
        Call call;
    };
    const Case calls[] = {
        {"XData", xdataCall},
        {"REST", restCall},
        // A download is given time by its length; this one is short.
        {"download", [](const QString &url) { return download(url, 1024 * 1024); }},
    };
    struct Server {
        const char *name;
        int headerLines;
    };
    const Server servers[] = {{"um byte de cada vez", 0}, {"linhas de cabeçalho sem fim", 100}};
    for (const Server &s : servers) {
        for (const Case &c : calls) {
            TricklingServer server(body, s.headerLines);
            EXPECT_FALSE(c.call(server.baseUrl())) << c.name << ", " << s.name;
            EXPECT_EQ(server.requests(), 1) << c.name << ", " << s.name;
        }
    }
}

TEST(HostileServer, ADownloadsBoundGrowsWithItsAnnouncedLength)
{
    // The same slow answer, announced at a length that, at the slowest accepted rate,
    // takes far longer than it does here: it is accepted.
    const QByteArray body(100, 'x');
    TricklingServer server(body);
    EXPECT_TRUE(download(server.baseUrl(), 1));
}
