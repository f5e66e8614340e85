#include "Core.Common.AppPaths.h"
#include "Core.Common.Exceptions.h"
#include "Core.Common.SetupConnection.h"
#include "Framework.Common.AppContext.h"
#include "RestErrors.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TClientConnectionData serviceAt(const QString &uri, const QString &javaUri = QString(),
                                const QString &product = QString(), const QString &api = QString())
{
    TClientConnectionData d;
    d.ServiceUri = uri;
    d.JavaUri = javaUri;
    d.ProductLabel = product;
    d.ApiLabel = api;
    return d;
}

} // namespace

TEST(JavaUri, DerivedFromTheServiceAddress)
{
    struct Case { TClientConnectionData data; const char *expected; };
    const Case cases[] = {
        {serviceAt("http://localhost:2001"), "http://localhost:8080"},
        {serviceAt("https://localhost:1313/tarsel/api/"), "http://localhost:8080"},
        {serviceAt("http://localhost"), "http://localhost:8080"},
        // Only the host counts, as hosts compare: in any case, by address too.
        {serviceAt("http://LOCALHOST:2001"), "http://localhost:8080"},
        {serviceAt("http://127.0.0.1:2001/tarsel"), "http://localhost:8080"},
        {serviceAt("http://[::1]:2001"), "http://localhost:8080"},
        {serviceAt("https://srv.empresa.com.br:1313/localhost/x"), "https://srv.empresa.com.br:443/localhost/x"},
        {serviceAt("https://srv.empresa.com.br:1313/x?h=localhost"), "https://srv.empresa.com.br:443/x?h=localhost"},
        {serviceAt("https://localhost.empresa.com.br:1313"), "https://localhost.empresa.com.br:443"},
        {serviceAt("https://user:localhost@srv.empresa.com.br"), "https://user:localhost@srv.empresa.com.br"},
        {serviceAt("https://127.0.0.10:1313"), "https://127.0.0.10:443"},
        {serviceAt("https://srv.empresa.com.br:1313"), "https://srv.empresa.com.br:443"},
        {serviceAt("https://srv.empresa.com.br:1313/x:1313"), "https://srv.empresa.com.br:443/x:443"},
        {serviceAt("https://srv.empresa.com.br:13130"), "https://srv.empresa.com.br:4430"},
        {serviceAt("https://kova.empresa.com.br:1313", {}, "kova", "api"), "https://api.kova.empresa.com.br:443"},
        {serviceAt("https://kova.empresa.com.br:2000", {}, "kova", ""), "https://kova.empresa.com.br:2000"},
        // The direct setting wins over every rule.
        {serviceAt("http://localhost:2001", "https://api.exemplo.com.br"), "https://api.exemplo.com.br"},
        {serviceAt("https://kova.empresa.com.br:1313", "https://outra:9000", "kova", "api"), "https://outra:9000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TAppContext::DeriveJavaUri(c.data), QString::fromLatin1(c.expected)) << c.data.ServiceUri.toStdString();
}

TEST(JavaUri, ReadFromTheSettingsOnceAndKept)
{
    QTemporaryDir dir;
    SetInstallationFolderForTests(dir.path());
    TClientConnectionData data = serviceAt("https://kova.empresa.com.br:1313/tarsel", {}, "kova", "api");
    data.UpdateInterval = 3600000;
    SaveClientConnectionData(dir.path(), data);

    EXPECT_EQ(TAppContext::GetInstance()->JavaUri(), QStringLiteral("https://api.kova.empresa.com.br:443/tarsel"));
    data.ServiceUri = QStringLiteral("http://localhost:1");
    SaveClientConnectionData(dir.path(), data);
    EXPECT_EQ(TAppContext::GetInstance()->JavaUri(), QStringLiteral("https://api.kova.empresa.com.br:443/tarsel"));
    TAppContext::ReleaseInstance();

    EXPECT_EQ(TAppContext::GetInstance()->JavaUri(), QStringLiteral("http://localhost:8080"));
    TAppContext::ReleaseInstance();

    QFile::remove(dir.filePath(QStringLiteral("config.dll")));
    try {
        TAppContext::GetInstance()->JavaUri();
        ADD_FAILURE() << "no exception";
    } catch (const tarsel::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O arquivo informado não existe"));
    }
    TAppContext::ReleaseInstance();
    SetInstallationFolderForTests(QString());
}

TEST(HandleWebException, GeneralErrorBecomesSomeError)
{
    struct Case { const char *body; QString expected; };
    const QChar cr(13);
    const Case cases[] = {
        {R"({"type":"NotFound","message":"Carro não encontrado"})", QStringLiteral("Carro não encontrado")},
        {R"({"type":"NotFound","message":""})", QStringLiteral("NotFound")},
        {R"({"type":"ValidationError","message":"Dados inválidos","details":[)"
         R"({"identifier":"placa","message":"Placa obrigatória"},{"identifier":"ano","message":"Ano inválido"}]})",
         QStringLiteral("Dados inválidos") + cr + QStringLiteral("Detalhes: ") + cr + QStringLiteral(" - Placa obrigatória")
             + cr + QStringLiteral(" - Ano inválido")},
    };
    for (const Case &c : cases) {
        const QByteArray body(c.body);
        const EWebServerException e(400, QStringLiteral("Bad Request"), QString::fromUtf8(body),
                                    TGeneralError::FromJson(body));
        try {
            TAppContext::GetInstance()->HandleWebException(e);
            ADD_FAILURE() << "no exception";
        } catch (const ESomeError &raised) {
            EXPECT_EQ(raised.message(), c.expected);
        }
    }
    TAppContext::ReleaseInstance();
}

TEST(HandleWebException, WithoutGeneralErrorTheSameErrorGoesOn)
{
    const EWebServerException e(500, QStringLiteral("Internal Server Error"), QStringLiteral("<html>x</html>"));
    try {
        TAppContext::GetInstance()->HandleWebException(e);
        ADD_FAILURE() << "no exception";
    } catch (const EWebServerException &again) {
        EXPECT_EQ(again.StatusCode(), 500);
        EXPECT_EQ(again.ResponseContent(), QStringLiteral("<html>x</html>"));
        EXPECT_EQ(again.GeneralError(), nullptr);
    }
    TAppContext::ReleaseInstance();
}

TEST(SessionToken, EachThreadHasItsOwnAndShutDownClearsIt)
{
    SessionToken = QStringLiteral("eyJ.ui");
    QString seen = QStringLiteral("<não lido>");
    std::unique_ptr<QThread> worker(QThread::create([&] { seen = SessionToken; SessionToken = QStringLiteral("outro"); }));
    worker->start();
    worker->wait();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(SessionToken, QStringLiteral("eyJ.ui"));

    TAppContext::GetInstance();
    TAppContext::ReleaseInstance();
    EXPECT_TRUE(SessionToken.isEmpty());
}
