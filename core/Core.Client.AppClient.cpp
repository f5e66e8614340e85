/*
 * Builds the XData clients the application uses and holds the hook they run on each request.
 * GetNewXDataClient checks the module identifier, loads the connection settings, picks a data
 * model and URL segment from the identifier and installs RequestHook. XDataClient keeps one such
 * client in FXDataClient, made on first use. The destructor frees the destroy list before dropping
 * that client.
 */
#include "Core.Client.AppClient.h"

#include "Core.Common.Consts.h"
#include "Core.Common.SetupConnection.h"
#include "Framework.Common.AppContext.h"
#include "XDataClient.h"

#include <QNetworkRequest>

#include <utility>

namespace {

// The XData global setting that every new client raises (sent as the expand level).
constexpr int MaxEagerFetchDepth = 10;

// Model is the data model name handed to the XData client; Segment is the path piece appended to
// the service root.
struct ModelChoice {
    QString Model;
    QString Segment;
};

// The modules of the main model use "tarsel", the administration module "tarseladmin".
bool ChooseModel(const QString &AAppIdText, ModelChoice &AChoice)
{
    // An identifier equal to IdsSistemas[IdxSistemaKova] gives "Tarsel" and "tarsel". An
    // identifier not listed returns false and leaves AChoice untouched.
    for (int entry : {IdxSistemaModeloPrincipal, IdxSistemaKova, IdxSistemaUpdate}) {
        if (AAppIdText == QString(IdsSistemas[entry])) {
            AChoice = {QStringLiteral("Tarsel"), QStringLiteral("tarsel")};
            return true;
        }
    }
    if (AAppIdText == QString(IdsSistemas[IdxSistemaAdministracao])) {
        AChoice = {QStringLiteral("TarselAdmin"), QStringLiteral("tarseladmin")};
        return true;
    }
    return false;
}

} // namespace

void TDestroyList::Clear()
{
    // Objects freed here may add others; those are freed in the next round.
    while (!FItems.empty()) {
        // Swapping the vector out first means any item added by a free call lands in a fresh
        // FItems, which the while loop then runs in a later round.
        std::vector<std::function<void()>> items = std::exchange(FItems, {});
        for (auto &free : items)
            free();
    }
}

TAppClient::TAppClient() = default;

TAppClient::~TAppClient()
{
    // List objects are freed while the XData client still exists; FListDestroyObj's own destructor
    // later finds the list empty.
    FListDestroyObj.Clear();
    FXDataClient.reset();
}

tarsel::xdata::XDataClient *TAppClient::XDataClient()
{
    // If GetNewXDataClient throws, FXDataClient stays null and the next call tries again.
    if (!FXDataClient)
        FXDataClient = GetNewXDataClient();
    return FXDataClient.get();
}

std::unique_ptr<tarsel::xdata::XDataClient> TAppClient::GetNewXDataClient() const
{
    if (FAppId.isNull())
        throw tarsel::EArgumentException(QStringLiteral("Id da aplicação não informado"));

    TClientConnectionData data;
    LoadClientConnectionData(data);

    // This is a global setting, written again each time a client is made.
    tarsel::xdata::setMaxEagerFetchDepth(MaxEagerFetchDepth);

    // The identifier is compared in braced upper-case text, so the IdsSistemas entries must be in
    // that same form to match.
    const QString idText = FAppId.toString(QUuid::WithBraces).toUpper();
    ModelChoice choice;
    if (!ChooseModel(idText, choice))
        throw tarsel::EArgumentException(
            QStringLiteral("A aplicação %1 não possui modelo de dados neste sistema.").arg(idText));

    // A ServiceUri ending in "api" becomes "api/tarsel"; one ending in "api/" gets no second
    // slash.
    QString root = data.ServiceUri;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    root += choice.Segment;

    auto client = std::make_unique<tarsel::xdata::XDataClient>(root, choice.Model);
    client->setRequestHook(&TAppClient::RequestHook);
    return client;
}

void TAppClient::RequestHook(QNetworkRequest &ARequest)
{
    // The time-out is set even when there is no token.
    ARequest.setTransferTimeout(RequestTimeoutMs);
    if (SessionToken.isEmpty())
        return;
    // Written again only when the token changes (login, unit choice), not on every call.
    thread_local QString headerToken;
    thread_local QByteArray header;
    // The cache is per thread, so threads never share it; with token "abc" the header becomes
    // "Bearer abc".
    if (header.isEmpty() || headerToken != SessionToken) {
        header = QStringLiteral("Bearer %1").arg(SessionToken).toUtf8();
        headerToken = SessionToken;
    }
    ARequest.setRawHeader("Authorization", header);
}
