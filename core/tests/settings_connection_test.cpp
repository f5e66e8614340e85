#include "Core.Common.SetupConnection.h"

#include "Core.Common.AppPaths.h"
#include "Exception.h"
#include "Framework.Common.Utils.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

class ConnectionDataTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("config.dll"));

    void SetUp() override { SetInstallationFolderForTests(dir.path()); }
    void TearDown() override { SetInstallationFolderForTests(QString()); }

    void put(const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray line(const char *key, const QString &plain)
    {
        return QByteArray(key) + '=' + TUtils::Encrypt(plain).toLatin1() + "\r\n";
    }
};

TEST_F(ConnectionDataTest, MissingFileRaisesTheGeneralException)
{
    TClientConnectionData data;
    try {
        LoadClientConnectionData(data);
        FAIL() << "no exception";
    } catch (const tarsel::Exception &e) {
        EXPECT_EQ(typeid(e), typeid(tarsel::Exception));
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo informado não existe"));
    }
}

TEST_F(ConnectionDataTest, MissingKeysGiveTheDefaults)
{
    put("[ConfigLocal]\r\nImpressoraEtqEncomenda=T\r\n");
    TClientConnectionData data;
    data.ServiceUri = QStringLiteral("stale");
    data.UpdateUri = QStringLiteral("stale");
    data.JavaUri = QStringLiteral("stale");
    data.ProbeUri = QStringLiteral("stale");
    data.DownloadMaxTime = 1;
    data.DownloadMinRate = 1;
    LoadClientConnectionData(data);
    EXPECT_EQ(data.ServiceUri, QString());
    EXPECT_EQ(data.UpdateUri, QString());
    EXPECT_EQ(data.UpdateInterval, 3600000);
    EXPECT_EQ(data.JavaUri, QString());
    EXPECT_EQ(data.ProductLabel, QString());
    EXPECT_EQ(data.ApiLabel, QString());
    EXPECT_EQ(data.ProbeUri, QStringLiteral("https://www.google.com"));
    EXPECT_EQ(data.DownloadMaxTime, 30 * 60 * 1000);
    EXPECT_EQ(data.DownloadMinRate, 8 * 1024);
}

TEST_F(ConnectionDataTest, ReadsEveryKeyUnscrambled)
{
    put("[Client]\r\n" + line("ServiceUri", "https://tarsel.example.com:1313/")
        + line("UpdateUri", "https://updates.example.com/kova") + line("UpdateInterval", "-5")
        + line("JavaUri", "https://api.example.com/") + line("ProductLabel", "kova") + line("ApiLabel", "api")
        + line("ProbeUri", "https://probe.example.com") + line("DownloadMaxTime", "90000")
        + line("DownloadMinRate", "2048"));
    TClientConnectionData data;
    LoadClientConnectionData(data);
    EXPECT_EQ(data.DownloadMaxTime, 90000);
    EXPECT_EQ(data.DownloadMinRate, 2048);
    EXPECT_EQ(data.ServiceUri, QStringLiteral("https://tarsel.example.com:1313/"));
    EXPECT_EQ(data.UpdateUri, QStringLiteral("https://updates.example.com/kova"));
    EXPECT_EQ(data.UpdateInterval, -5);
    EXPECT_EQ(data.JavaUri, QStringLiteral("https://api.example.com/"));
    EXPECT_EQ(data.ProductLabel, QStringLiteral("kova"));
    EXPECT_EQ(data.ApiLabel, QStringLiteral("api"));
    EXPECT_EQ(data.ProbeUri, QStringLiteral("https://probe.example.com"));
}

class MalformedIntervalTest : public ConnectionDataTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(MalformedIntervalTest, RaisesConvertError)
{
    put("[Client]\r\n" + line("UpdateInterval", QString::fromUtf8(GetParam())));
    TClientConnectionData data;
    EXPECT_THROW(LoadClientConnectionData(data), tarsel::EConvertError);
}

// "2147483648" does not fit the 32 bits the value is read as.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedIntervalTest, ::testing::Values("abc", "", "1.5", "2147483648", "10 min"));

TEST_F(ConnectionDataTest, DownloadBoundsOfZeroOrLessAreTheDefaults)
{
    put("[Client]\r\n" + line("DownloadMaxTime", "0") + line("DownloadMinRate", "-1"));
    TClientConnectionData data;
    LoadClientConnectionData(data);
    EXPECT_EQ(data.DownloadMaxTime, TClientConnectionData::DefaultDownloadMaxTime);
    EXPECT_EQ(data.DownloadMinRate, TClientConnectionData::DefaultDownloadMinRate);
}

TEST_F(ConnectionDataTest, UnscrambledIntervalIsMalformed)
{
    put("[Client]\r\nUpdateInterval=3600000\r\n"); // plain digits are not the stored form
    TClientConnectionData data;
    EXPECT_THROW(LoadClientConnectionData(data), tarsel::EConvertError);
}

TEST_F(ConnectionDataTest, FileIsReadAfreshOnEveryCall)
{
    put("[Client]\r\n" + line("ServiceUri", "http://one"));
    TClientConnectionData data;
    LoadClientConnectionData(data);
    put("[Client]\r\n" + line("ServiceUri", "http://two"));
    LoadClientConnectionData(data);
    EXPECT_EQ(data.ServiceUri, QStringLiteral("http://two"));
}

TEST_F(ConnectionDataTest, SaveWritesOnlyGivenOptionalKeys)
{
    put("[Client]\r\n" + line("ProbeUri", "https://kept.example.com") + "[ConfigLocal]\r\nImpressoraEtqEncomenda=T\r\n");
    TClientConnectionData data;
    data.ServiceUri = QStringLiteral("https://s.example.com");
    data.UpdateUri = QStringLiteral("https://u.example.com");
    data.UpdateInterval = 60000;
    data.ProbeUri.clear();
    SaveClientConnectionData(dir.path(), data);

    TClientConnectionData read;
    LoadClientConnectionData(read);
    EXPECT_EQ(read.ServiceUri, data.ServiceUri);
    EXPECT_EQ(read.UpdateUri, data.UpdateUri);
    EXPECT_EQ(read.UpdateInterval, 60000);
    EXPECT_EQ(read.JavaUri, QString());
    EXPECT_EQ(read.ProbeUri, QStringLiteral("https://kept.example.com"));
}

} // namespace
