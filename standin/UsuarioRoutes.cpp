// IUsuarioRest and IUsuarioUnidadeRest: login, the user's units and the unit token.

#include "LoginDigest.h"
#include "ServiceRouter.h"

namespace standin {

namespace {

const QString kUsuario = QStringLiteral("Usuario");
const QString kUsuarioUnidade = QStringLiteral("UsuarioUnidade");
const QString kUnidade = QStringLiteral("UnidadeEmpresa");

// Scans every user in keys() order and compares Login ignoring case. The first match wins, and an
// empty key means none.
QString findUserByLogin(const EntityStore &store, const QString &login)
{
    for (const QString &key : store.keys(kUsuario)) {
        const QJsonObject *u = store.find(kUsuario, key);
        if (u->value(QStringLiteral("Login")).toString().compare(login, Qt::CaseInsensitive) == 0)
            return key;
    }
    return {};
}

// A missing record counts as not active, so an unknown unit is refused the same way as a cancelled
// one.
bool active(const QJsonObject *record)
{
    return record && record->value(QStringLiteral("Situacao")).toString() == QLatin1String("Ativo");
}

[[noreturn]] void loginFailed()
{
    ServiceCall::fail(401, QStringLiteral("LoginFailed"), QStringLiteral("Usuário ou senha inválidos."));
}

// The stored user whose login and digest match, or LoginFailed.
QString checkCredentials(const EntityStore &store, const QString &login, const QString &digest)
{
    // An unknown login and a wrong digest give the same 401, so a caller cannot tell which one
    // failed.
    const QString key = findUserByLogin(store, login);
    if (key.isEmpty())
        loginFailed();
    const QJsonObject *user = store.find(kUsuario, key);
    const QString storedLogin = user->value(QStringLiteral("Login")).toString();
    const QString password = user->value(QStringLiteral("Senha")).toString();
    // The digest is rebuilt from the stored login rather than the one sent, which may differ in
    // case, and from the stored password. It is then compared with what the client sent in its
    // password field.
    if (digest != loginDigest(storedLogin, password))
        loginFailed();
    return key;
}

Reply autenticar(ServiceCall &call)
{
    const QString login = call.text(QStringLiteral("Login"));
    const QString senha = call.text(QStringLiteral("Senha"));
    // IdSistema and Versao are read but not used further; Versao defaults to empty.
    call.guid(QStringLiteral("IdSistema"));
    call.text(QStringLiteral("Versao"), QString());

    const QString key = checkCredentials(call.store(), login, senha);
    const QJsonObject *user = call.store().find(kUsuario, key);
    // The checks run in this order: credentials, then Situacao, then AlterarSenha. A cancelled
    // user who must also change the password gets 401, not 403.
    if (!active(user))
        ServiceCall::fail(401, QStringLiteral("LoginFailed"), QStringLiteral("Usuário cancelado."));
    if (user->value(QStringLiteral("AlterarSenha")).toBool())
        ServiceCall::fail(403, QStringLiteral("ChangePassword"), QStringLiteral("É necessário alterar a senha."));

    // This token carries user and company but no unit; selecionarUnidade adds the unit later.
    Session session;
    session.usuario = key;
    session.empresa = user->value(QStringLiteral("Empresa")).toString();
    return call.value(call.state().issueToken(session));
}

Reply alterarSenha(ServiceCall &call)
{
    const QString login = call.text(QStringLiteral("Login"));
    const QString atual = call.text(QStringLiteral("SenhaAtual"));
    const QString nova = call.text(QStringLiteral("NovaSenha"));
    // AlterarSenha is public and needs no token, so the current password is checked with the same
    // digest as in Autenticar.
    const QString key = checkCredentials(call.store(), login, atual);
    if (nova.isEmpty())
        ServiceCall::fail(400, QStringLiteral("EmptyFieldValue"), QStringLiteral("Informe a nova senha."));
    // Clearing AlterarSenha lets the next Autenticar with the new password get past the 403.
    call.store().update(kUsuario, key, QStringLiteral("Senha"), nova);
    call.store().update(kUsuario, key, QStringLiteral("AlterarSenha"), false);
    return ServiceCall::noContent();
}

Reply buscarPorLogin(ServiceCall &call)
{
    const QString key = findUserByLogin(call.store(), call.text(QStringLiteral("Login")));
    // An unknown login gives an empty key, and the check below treats a null user as not visible.
    const QJsonObject *user = call.store().find(kUsuario, key);
    // Users of other companies are not visible to this token.
    if (!user || user->value(QStringLiteral("Empresa")).toString() != call.session()->empresa)
        return ServiceCall::noContent();
    return call.entity(kUsuario, key);
}

Reply buscarPorUsuario(ServiceCall &call)
{
    const QString idUsuario = call.guid(QStringLiteral("IdUsuario"));
    // With ASomenteAtivas, links whose unit is missing or not "Ativo" are skipped.
    const bool somenteAtivas = call.boolean(QStringLiteral("ASomenteAtivas"));
    QStringList links;
    const QJsonObject *user = call.store().find(kUsuario, idUsuario);
    // A user who is unknown or in another company gives an empty list, not an error.
    if (user && user->value(QStringLiteral("Empresa")).toString() == call.session()->empresa) {
        for (const QString &key : call.store().keys(kUsuarioUnidade)) {
            const QJsonObject *link = call.store().find(kUsuarioUnidade, key);
            if (link->value(QStringLiteral("Usuario")).toString() != idUsuario)
                continue;
            if (somenteAtivas && !active(call.store().find(kUnidade, link->value(QStringLiteral("Unidade")).toString())))
                continue;
            links.append(key);
        }
    }
    return call.list(kUsuarioUnidade, links);
}

Reply selecionarUnidade(ServiceCall &call)
{
    const QString idUnidade = call.guid(QStringLiteral("IdUnidade"));
    const Session current = *call.session();
    // Links are stored under the composite key "<usuario>,<unidade>", so the check is a single
    // lookup.
    const QString link = current.usuario + QLatin1Char(',') + idUnidade;
    if (!call.store().find(kUsuarioUnidade, link))
        ServiceCall::fail(401, QStringLiteral("Unauthorized"), QStringLiteral("Unidade não vinculada ao usuário."));
    // The link is checked before the unit's state, so an unlinked unit is reported as unlinked
    // even when it is inactive.
    if (!active(call.store().find(kUnidade, idUnidade)))
        ServiceCall::fail(401, QStringLiteral("Unauthorized"), QStringLiteral("Esta unidade não está ativa."));
    Session bound = current;
    bound.unidade = idUnidade;
    // The new token is issued before the old one is revoked. It keeps user and company from the
    // current session and adds the unit.
    const QString token = call.state().issueToken(bound);
    // The unit token replaces the one it came from.
    call.state().revokeToken(call.token());
    return call.value(token);
}

} // namespace

// Autenticar and AlterarSenha are public; the other routes need a user token.
void addUsuarioRoutes(ServiceRouter &router)
{
    const QStringList tarsel{QStringLiteral("tarsel")};
    const QString usuario = QStringLiteral("UsuarioRest");
    const QString usuarioUnidade = QStringLiteral("UsuarioUnidadeRest");
    router.add({"POST", tarsel, usuario, QStringLiteral("Autenticar"), Access::Public, autenticar});
    router.add({"POST", tarsel, usuario, QStringLiteral("AlterarSenha"), Access::Public, alterarSenha});
    router.add({"GET", tarsel, usuario, QStringLiteral("login"), Access::User, buscarPorLogin});
    router.add({"GET", tarsel, usuarioUnidade, QStringLiteral("usuario"), Access::User, buscarPorUsuario});
    router.add({"GET", tarsel, usuarioUnidade, QStringLiteral("unidade"), Access::User, selecionarUnidade});
}

} // namespace standin
