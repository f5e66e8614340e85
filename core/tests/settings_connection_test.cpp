/*
 * Checks LoadClientConnectionData and SaveClientConnectionData against config.dll in a temporary
 * installation folder. Values in section Client are stored scrambled by TUtils::Encrypt, and the
 * loader reads them back plain. A missing key gives its default. An optional number that cannot be
 * read falls back to its default, and standard error names the key, the file and the word
 * "ignorada". Saving writes only the keys given, keeps the others, and refuses to take the file
 * past 1 MiB, so the old file stays readable.
 */
#include "Core.Common.SetupConnection.h"

#include "Core.Common.AppPaths.h"
#include "Exception.h"
#include "Framework.Common.Utils.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <typeinfo>

#include <unistd.h>

namespace {

class ConnectionDataTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("config.dll"));

    void SetUp() override { SetInstallationFolderForTests(dir.path()); }
    void TearDown() override { SetInstallationFolderForTests(QString()); }

    void put(const QByteArray &bytes)
    {
        // Opening for writing truncates, so each put replaces the whole file.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray line(const char *key, const QString &plain)
    {
        // Gives "key=<scrambled value>\r\n", the form the loader reads from the file.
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
        // Comparing typeid shows the loader throws the base Exception itself and not a subclass
        // such as EInOutError.
        EXPECT_EQ(typeid(e), typeid(tarsel::Exception));
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo informado não existe"));
    }
}

TEST_F(ConnectionDataTest, MissingKeysGiveTheDefaults)
{
    // The file exists but has no section Client. Every field, even one holding a stale value, is
    // reset: the addresses become empty, UpdateInterval becomes 3600000 ms, the probe gets its
    // default address, DownloadMaxTime becomes 30 min (1800000 ms) and DownloadMinRate becomes 8
    // KiB (8192).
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
    // UpdateInterval "-5" is read as it stands, whereas download bounds of zero or less are
    // replaced by their defaults.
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

// What a call writes on standard error.
QString standardErrorOf(const std::function<void()> &call)
{
    QTemporaryFile capture;
    // Without a temporary file the marker string is returned, so the checks that look for key
    // names in the text fail.
    if (!capture.open())
        return QStringLiteral("no capture");
    // Flushing first sends output already buffered to the real standard error; flushing after the
    // call puts the call's output into the capture before descriptor 2 is restored from the saved
    // duplicate.
    fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(capture.handle(), 2);
    call();
    fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    capture.seek(0);
    return QString::fromUtf8(capture.readAll());
}

TEST_F(ConnectionDataTest, AnOptionalNumberThatCannotBeReadTakesItsDefaultAndIsNamedOnStandardError)
{
    struct Key {
        const char *name;
        // A pointer to member lets one loop check each of the three fields.
        qint64 TClientConnectionData::*field;
        qint64 fallback;
    };
    const Key keys[] = {
        {"UpdateInterval", &TClientConnectionData::UpdateInterval, 3600000},
        {"DownloadMaxTime", &TClientConnectionData::DownloadMaxTime, TClientConnectionData::DefaultDownloadMaxTime},
        {"DownloadMinRate", &TClientConnectionData::DownloadMinRate, TClientConnectionData::DefaultDownloadMinRate},
    };
    // "2147483648" does not fit the 32 bits the values are read as; the last one is the
    // plain digits of a hand edit, not the stored form.
    const char *const values[] = {"abc", "", "1.5", "2147483648", "10 min"};
    for (const Key &key : keys) {
        for (const char *value : values) {
            // The file also holds a valid ServiceUri, to show that the bad number does not stop
            // the rest of the section from loading.
            put("[Client]\r\n" + line("ServiceUri", "http://srv") + line(key.name, QString::fromUtf8(value)));
            TClientConnectionData data;
            const QString said = standardErrorOf([&] { EXPECT_NO_THROW(LoadClientConnectionData(data)); });
            EXPECT_EQ(data.*key.field, key.fallback) << key.name << " = " << value;
            EXPECT_EQ(data.ServiceUri, QStringLiteral("http://srv")) << key.name << " = " << value;
            EXPECT_TRUE(said.contains(QLatin1String(key.name))) << said.toStdString();
            EXPECT_TRUE(said.contains(path)) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("ignorada"))) << said.toStdString();
        }
        // Plain digits, of a value no key has by default: not the stored form.
        put("[Client]\r\n" + QByteArray(key.name) + "=900000\r\n");
        TClientConnectionData data;
        const QString said = standardErrorOf([&] { LoadClientConnectionData(data); });
        EXPECT_EQ(data.*key.field, key.fallback) << key.name << " unscrambled";
        EXPECT_TRUE(said.contains(QLatin1String(key.name))) << said.toStdString();
    }
}

TEST_F(ConnectionDataTest, AValueIgnoredIsSaidOnceARun)
{
    put("[Client]\r\n" + line("DownloadMinRate", "lento"));
    TClientConnectionData data;
    // The same bad value is loaded twice: the notice is written the first time only, and the
    // second load writes nothing.
    EXPECT_FALSE(standardErrorOf([&] { LoadClientConnectionData(data); }).isEmpty());
    EXPECT_TRUE(standardErrorOf([&] { LoadClientConnectionData(data); }).isEmpty());
}

TEST_F(ConnectionDataTest, DownloadBoundsOfZeroOrLessAreTheDefaults)
{
    // Bounds of 0 and -1 are not kept; the loader replaces them with the class defaults.
    put("[Client]\r\n" + line("DownloadMaxTime", "0") + line("DownloadMinRate", "-1"));
    TClientConnectionData data;
    LoadClientConnectionData(data);
    EXPECT_EQ(data.DownloadMaxTime, TClientConnectionData::DefaultDownloadMaxTime);
    EXPECT_EQ(data.DownloadMinRate, TClientConnectionData::DefaultDownloadMinRate);
}

TEST_F(ConnectionDataTest, FileIsReadAfreshOnEveryCall)
{
    put("[Client]\r\n" + line("ServiceUri", "http://one"));
    TClientConnectionData data;
    LoadClientConnectionData(data);
    // The second load sees the new address, so nothing read before is cached between calls.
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
    // An empty ProbeUri is not written, so the one already in the file is kept; JavaUri, also
    // empty, is not written either and reads back empty.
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

namespace {

TEST_F(ConnectionDataTest, SaveWritesTheBoundsGivenDefaultsIncluded)
{
    struct Case {
        qint64 maxTime;
        qint64 minRate;
        qint64 expectedMaxTime;
        qint64 expectedMinRate;
    };
    // Every case starts from a file that holds 5000 and 100. Positive bounds are written even when
    // they equal the defaults, while zero or less leaves the stored values untouched.
    const Case cases[] = {
        {TClientConnectionData::DefaultDownloadMaxTime, TClientConnectionData::DefaultDownloadMinRate,
         TClientConnectionData::DefaultDownloadMaxTime, TClientConnectionData::DefaultDownloadMinRate},
        {90000, TClientConnectionData::DefaultDownloadMinRate, 90000, TClientConnectionData::DefaultDownloadMinRate},
        // Not given (zero or less): the file keeps what it held.
        {0, -1, 5000, 100},
    };
    for (const Case &c : cases) {
        // Rewritten on each pass so that every case starts from the same file.
        put("[Client]\r\n" + line("DownloadMaxTime", "5000") + line("DownloadMinRate", "100"));
        TClientConnectionData data;
        data.DownloadMaxTime = c.maxTime;
        data.DownloadMinRate = c.minRate;
        SaveClientConnectionData(dir.path(), data);
        TClientConnectionData read;
        LoadClientConnectionData(read);
        EXPECT_EQ(read.DownloadMaxTime, c.expectedMaxTime) << c.maxTime;
        EXPECT_EQ(read.DownloadMinRate, c.expectedMinRate) << c.minRate;
    }
}

TEST_F(ConnectionDataTest, ASaveThatWouldPassTheReadSizeIsRefusedAndKeepsTheFile)
{
    // Just under the size the programs read: the section Client would take it past.
    QByteArray before = "[Outros]\r\n";
    // Lines of about 70 bytes are added until the file is within 200 bytes of 1 MiB.
    while (before.size() < (1 << 20) - 200)
        before += "Chave" + QByteArray::number(before.size()) + "=" + QByteArray(60, 'x') + "\r\n";
    // "Fim=" and "\r\n" are the 6, so the padding brings the file to exactly 2^20 - 40 bytes, as
    // the assert checks; the Client section's two addresses would pass 1 MiB.
    before += "Fim=" + QByteArray((1 << 20) - 40 - before.size() - 6, 'x') + "\r\n";
    ASSERT_EQ(before.size(), (1 << 20) - 40);
    put(before);
    TClientConnectionData data;
    data.ServiceUri = QStringLiteral("https://s.example.com");
    data.UpdateUri = QStringLiteral("https://u.example.com");
    try {
        SaveClientConnectionData(dir.path(), data);
        FAIL() << "written";
    } catch (const tarsel::EInOutError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("config.dll"))) << e.message().toStdString();
        // The message names both the file and the 1 MiB limit.
        EXPECT_TRUE(e.message().contains(QStringLiteral("1 MiB"))) << e.message().toStdString();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After the refused save the file holds the same bytes and still loads without an exception.
    EXPECT_EQ(f.readAll(), before);
    TClientConnectionData read;
    EXPECT_NO_THROW(LoadClientConnectionData(read));
}

} // namespace
