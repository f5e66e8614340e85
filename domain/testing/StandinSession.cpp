/*
 * Sets up and tears down a test's client connection to the test server. The constructor starts the
 * server, writes connection data into a temporary installation folder and sets the module
 * identifier on the application client. It records any failure in m_error instead of throwing.
 * login authenticates through the application client and can then bind the token to a unit,
 * leaving the result in SessionToken. The destructor releases the application client and context
 * singletons and clears the token and the folder, so the next session starts fresh.
 */
#include "StandinSession.h"

#include "Core.Client.AppClient.h"
#include "Core.Common.AppPaths.h"
#include "Core.Common.Consts.h"
#include "Core.Common.SetupConnection.h"
#include "Domain.Common.Biblioteca.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Framework.Common.Utils.h"
#include "Framework.Common.AppContext.h"
#include "XDataClient.h"
#include "XDataValues.h"

namespace testing_support {

using tarsel::xdata::HttpMethod;
using tarsel::xdata::ServiceRequest;
using tarsel::xdata::UriLiteral;

StandinSession::StandinSession(const QString &dataFile) : m_server(dataFile)
{
    // Cleared first so a token left by an earlier test never reaches the new server.
    SessionToken.clear();
    // Each failure returns at once. ok() is then false and the folder and application client stay
    // untouched.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    if (!m_server.start()) {
        m_error = m_server.errorString();
        return;
    }
    SetInstallationFolderForTests(m_dir.path());
    TClientConnectionData data;
    data.ServiceUri = m_server.baseUrl();
    data.JavaUri = m_server.baseUrl();   // the newer API answers on the same port
    data.UpdateInterval = 3600000;
    SaveClientConnectionData(m_dir.path(), data);
    TAppClient::GetInstance()->SetAppId(QUuid::fromString(QString(IdsSistemas[IdxSistemaKova])));
}

StandinSession::~StandinSession()
{
    TAppClient::ReleaseInstance();
    TAppContext::ReleaseInstance();
    SessionToken.clear();
    SetInstallationFolderForTests(QString());
}

tarsel::xdata::XDataClient &StandinSession::client()
{
    return *TAppClient::GetInstance()->XDataClient();
}

QString StandinSession::login(const QString &login, const QString &password, const QString &unitId)
{
    // If Autenticar throws, SessionToken stays empty instead of keeping an earlier login's token.
    SessionToken.clear();
    const QJsonValue token = client().callScalar(
        ServiceRequest(HttpMethod::Post, QStringLiteral("IUsuarioRest"), QStringLiteral("Autenticar"))
            .body(QStringLiteral("Login"), login)
            .body(QStringLiteral("Senha"), TBibliotecaUtils::GerarSenhaCripto(login, password))
            .body(QStringLiteral("IdSistema"), tarsel::xdata::json::fromGuid(QUuid::fromString(QString(IdsSistemas[IdxSistemaKova]))))
            .body(QStringLiteral("Versao"), QStringLiteral("1.0.0.0")));
    SessionToken = token.toString();
    if (!unitId.isEmpty()) {
        const QJsonValue bound = client().callScalar(
            ServiceRequest(HttpMethod::Get, QStringLiteral("IUsuarioUnidadeRest"), QStringLiteral("unidade"))
                .query(QStringLiteral("IdUnidade"), UriLiteral::guid(QUuid::fromString(unitId))));
        // Assigned only after the unit call succeeds, so a refused unit leaves the login's token
        // in place.
        SessionToken = bound.toString();
    }
    return SessionToken;
}

void SelecionarUnidadeSaoPaulo()
{
    TObjectFactory bin;
    auto *cidade = new TCidade;
    cidade->SetNome(QStringLiteral("SÃO PAULO"));
    auto *endereco = new TEndereco;
    endereco->SetCidade(cidade);
    auto *unidade = new TUnidadeEmpresa;
    unidade->SetId(QUuid::fromString(QString::fromLatin1(demo::kUnidadeSaoPaulo)));
    unidade->SetEndereco(endereco);
    bin.AddObject(cidade);
    bin.AddObject(endereco);
    bin.AddObject(unidade);
    Sessao()->SetUnidadeSelecionada(unidade, bin);
}

} // namespace testing_support
