#pragma once
// A test's connection to a fresh stand-in server, the way the client itself connects:
// config.dll in a temporary installation folder pointing at the server, the running
// module's identifier set on the application client, and the login of a demo agent
// (token on the calling thread), optionally bound to one of their units. The newer
// API (JavaUri) is the same server.

#include "StandinServer.h"

#include <QString>
#include <QTemporaryDir>
#include <QUuid>

namespace tarsel::xdata {
class XDataClient;
}

namespace testing_support {

// Keys of the built-in demo data that tests name.
namespace demo {
inline constexpr char kKova[] = "72B09795-1892-124E-A6A8-4BC1CD537159";
inline constexpr char kEmpresa25[] = "7F2026A1-6C83-954C-D708-AD78CEBB7E34";
inline constexpr char kAna[] = "F74B2C60-BD2D-ADDC-E1E4-8ACE70BD1F0F";
inline constexpr char kBeto[] = "90E7A93C-E2BB-6317-2BC1-1DF34DC7173C";
inline constexpr char kUnidadeSaoPaulo[] = "2E9B0156-4699-C250-23A3-464E495E546D";   // 00001, company 25
inline constexpr char kUnidadeBH[] = "071C8146-A68A-5BD1-7CE1-1D7C96D18C90";         // 00003
inline constexpr char kUnidadeCuritiba[] = "D6CB90CD-7812-12E6-D9EA-85E882C3633F";   // 00004, sells on paper stock
} // namespace demo

// Puts the demo unit 00001 on the session as the unit of the login, with the address
// whose city (SÃO PAULO) the service map's origin starts on.
void SelecionarUnidadeSaoPaulo();

class StandinSession {
public:
    // Starts the server (built-in demo data unless a file is named) and writes the
    // installation folder; a failure is reported by ok()/error().
    explicit StandinSession(const QString &dataFile = QString());
    ~StandinSession();   // releases the application client, clears the token and the folder
    StandinSession(const StandinSession &) = delete;
    StandinSession &operator=(const StandinSession &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }

    standin::StandinServer &server() { return m_server; }
    QString folder() const { return m_dir.path(); }
    // The application client's XData client (what the contract proxies use by default).
    tarsel::xdata::XDataClient &client();

    // Autenticar as the login with that password, then, when a unit is given,
    // SelecionarUnidade: the token ends on this thread's SessionToken. Answers the
    // token, or raises the server's error.
    QString login(const QString &login, const QString &password, const QString &unitId = QString());

private:
    QTemporaryDir m_dir;
    standin::StandinServer m_server;
    QString m_error;
};

} // namespace testing_support
