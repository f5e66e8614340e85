#include "Core.Client.AppClient.h"
#include "Core.Common.AppPaths.h"
#include "Core.Common.Consts.h"
#include "Core.Common.SetupConnection.h"
#include "Framework.Common.AppContext.h"
#include "StandinServer.h"
#include "XDataClient.h"

#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using tarsel::xdata::HttpMethod;
using tarsel::xdata::ServiceRequest;
using tarsel::xdata::XDataClient;

namespace {

QUuid idOf(int entry)
{
    return QUuid::fromString(QString(IdsSistemas[entry]));
}

class AppClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetInstallationFolderForTests(dir.path());
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        writeServiceUri(server.baseUrl());
        SessionToken.clear();
        TAppClient::GetInstance()->SetAppId(idOf(2));
        server.setHandler("POST", "/tarsel/UtilRest/Ping", [](const standin::RecordedRequest &) {
            standin::Reply r;
            r.status = 204;
            return r;
        });
    }

    void TearDown() override
    {
        TAppClient::ReleaseInstance();
        SessionToken.clear();
        SetInstallationFolderForTests(QString());
    }

    void writeServiceUri(const QString &uri)
    {
        TClientConnectionData data;
        data.ServiceUri = uri;
        data.UpdateInterval = 3600000;
        SaveClientConnectionData(dir.path(), data);
    }

    // Sends one call and returns the request as the server saw it.
    standin::RecordedRequest ping(XDataClient &client)
    {
        server.clearRequests();
        client.callVoid(ServiceRequest(HttpMethod::Post, QStringLiteral("IUtilRest"), QStringLiteral("Ping")));
        const auto seen = server.requests();
        return seen.isEmpty() ? standin::RecordedRequest() : seen.last();
    }

    QTemporaryDir dir;
    standin::StandinServer server;
};

} // namespace

TEST_F(AppClientTest, ServiceUriGetsExactlyOneSlashBeforeTheModule)
{
    struct Case { QString serviceUri; QString root; };
    const QString base = server.baseUrl();
    const Case cases[] = {
        {base, base + "/tarsel"},
        {base + "/", base + "/tarsel"},
        {base + "/api", base + "/api/tarsel"},
        {base + "/api/", base + "/api/tarsel"},
    };
    for (const Case &c : cases) {
        writeServiceUri(c.serviceUri);
        auto client = TAppClient::GetInstance()->GetNewXDataClient();
        EXPECT_EQ(client->rootUrl(), c.root) << c.serviceUri.toStdString();
    }
    writeServiceUri(base + "/");
    auto client = TAppClient::GetInstance()->GetNewXDataClient();
    EXPECT_EQ(ping(*client).path, QStringLiteral("/tarsel/UtilRest/Ping"));
}

TEST_F(AppClientTest, ModuleIdentifierChoosesTheDataModel)
{
    struct Case { int entry; const char *model; const char *segment; };
    const Case cases[] = {
        {0, "Tarsel", "/tarsel"},
        {1, "TarselAdmin", "/tarseladmin"},
        {2, "Tarsel", "/tarsel"},
        {3, "Tarsel", "/tarsel"},
    };
    for (const Case &c : cases) {
        TAppClient::GetInstance()->SetAppId(idOf(c.entry));
        auto client = TAppClient::GetInstance()->GetNewXDataClient();
        EXPECT_EQ(client->modelName(), QString::fromLatin1(c.model)) << c.entry;
        EXPECT_EQ(client->rootUrl(), server.baseUrl() + QString::fromLatin1(c.segment)) << c.entry;
    }
}

TEST_F(AppClientTest, ClientsNeedAKnownAppIdAndTheSettingsFile)
{
    TAppClient::GetInstance()->SetAppId(QUuid());
    try {
        TAppClient::GetInstance()->GetNewXDataClient();
        FAIL() << "no exception";
    } catch (const tarsel::EArgumentException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Id da aplicação não informado"));
    }

    TAppClient::GetInstance()->SetAppId(idOf(4));
    EXPECT_THROW(TAppClient::GetInstance()->GetNewXDataClient(), tarsel::EArgumentException);

    TAppClient::GetInstance()->SetAppId(idOf(2));
    QFile::remove(dir.filePath(QString(ArquivoConfig)));
    try {
        TAppClient::GetInstance()->GetNewXDataClient();
        FAIL() << "no exception";
    } catch (const tarsel::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo informado não existe"));
    }
}

TEST_F(AppClientTest, CachedClientIsOneAndNewClientsAreDistinct)
{
    TAppClient *app = TAppClient::GetInstance();
    EXPECT_EQ(app->XDataClient(), app->XDataClient());
    auto a = app->GetNewXDataClient();
    auto b = app->GetNewXDataClient();
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a.get(), app->XDataClient());
}

TEST_F(AppClientTest, HookSetsTimeOutAndBearerReadAtSendTime)
{
    QNetworkRequest bare;
    TAppClient::RequestHook(bare);
    EXPECT_EQ(bare.transferTimeout(), 600000);
    EXPECT_FALSE(bare.hasRawHeader("Authorization"));

    tarsel::xdata::setMaxEagerFetchDepth(3);
    TAppClient *app = TAppClient::GetInstance();
    XDataClient *cached = app->XDataClient();
    auto madeBeforeLogin = app->GetNewXDataClient();

    for (XDataClient *client : {cached, madeBeforeLogin.get()}) {
        const standin::RecordedRequest r = ping(*client);
        EXPECT_TRUE(r.header("authorization").isEmpty());
        EXPECT_EQ(r.header("xdata-expand-level"), QByteArray("10"));
    }

    SessionToken = QStringLiteral("eyJ.login");   // the login
    auto madeAfterLogin = app->GetNewXDataClient();
    for (XDataClient *client : {cached, madeBeforeLogin.get(), madeAfterLogin.get()})
        EXPECT_EQ(ping(*client).header("authorization"), QByteArray("Bearer eyJ.login"));

    SessionToken = QStringLiteral("eyJ.unidade"); // the unit choice replaces it
    for (XDataClient *client : {cached, madeBeforeLogin.get(), madeAfterLogin.get()})
        EXPECT_EQ(ping(*client).header("authorization"), QByteArray("Bearer eyJ.unidade"));
}

TEST_F(AppClientTest, RequestsFromAnotherThreadCarryNoToken)
{
    SessionToken = QStringLiteral("eyJ.login");
    QByteArray seenAuthorization = "<não enviado>";
    QString failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            auto client = TAppClient::GetInstance()->GetNewXDataClient();
            seenAuthorization = ping(*client).header("authorization");
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }));
    worker->start();
    worker->wait();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_TRUE(seenAuthorization.isEmpty()) << seenAuthorization.toStdString();
    EXPECT_EQ(SessionToken, QStringLiteral("eyJ.login"));
}

TEST(DestroyList, FreesInListOrderAndSkipsObjectsAlreadyGone)
{
    QStringList order;
    struct Probe {
        QStringList *order;
        QString name;
        ~Probe() { order->append(name); }
    };
    auto *parent = new QObject;
    auto *child = new QObject(parent);
    QObject::connect(child, &QObject::destroyed, [&] { order.append(QStringLiteral("child")); });

    TDestroyList list;
    list.Add(new Probe{&order, QStringLiteral("first")});
    list.Add(child);
    list.Add(new QStringList{QStringLiteral("versões")});
    list.Add(new Probe{&order, QStringLiteral("last")});
    EXPECT_EQ(list.Count(), 4);
    delete parent;   // takes the child with it
    order.clear();
    list.Clear();
    EXPECT_EQ(order, (QStringList{QStringLiteral("first"), QStringLiteral("last")}));
    EXPECT_EQ(list.Count(), 0);
}

TEST(AppClientLifetime, ReleaseFreesTheKeptObjects)
{
    bool freed = false;
    auto *kept = new QObject;
    QObject::connect(kept, &QObject::destroyed, [&] { freed = true; });
    TAppClient::GetInstance()->ListDestroyObj().Add(kept);
    TAppClient::ReleaseInstance();
    EXPECT_TRUE(freed);
    EXPECT_EQ(TAppClient::GetInstance()->ListDestroyObj().Count(), 0);
    TAppClient::ReleaseInstance();
}
