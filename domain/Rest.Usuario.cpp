/*
 * Implements six proxies covering users (search, login, registration, passwords, discount
 * percentage), user-to-unit links, user-to-system links, and admin versions of the user and
 * unit-link services. Each wraps the client in a ContractClient under its service name and builds
 * one request per call. Look-ups use GET with typed query literals, reads that need a body use
 * PostRead, and changes use Post. Autenticar, BuscarToken and SelecionarUnidade read their scalar
 * reply as text; the rest answer entities, entity lists or nothing.
 */
#include "Rest.Usuario.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

// IUsuarioRest

IUsuarioRest::IUsuarioRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("UsuarioRest")) {}

// The filter entity goes in a POST body, but through PostRead, so like Autenticar the call counts
// as a read.
EntityListResult<TUsuario> IUsuarioRest::Buscar(const TFiltroUsuario *Filtro)
{
    return callList<TUsuario>(PostRead(QStringLiteral("Buscar")).bodyEntity(QStringLiteral("Filtro"), Filtro));
}

EntityResult<TUsuario> IUsuarioRest::BuscarPorId(const QUuid &IdUsuario)
{
    return callObject<TUsuario>(Get(QStringLiteral("id")).query(QStringLiteral("IdUsuario"), UriLiteral::guid(IdUsuario)));
}

EntityResult<TUsuario> IUsuarioRest::BuscarPorCodigo(int Codigo)
{
    return callObject<TUsuario>(Get(QStringLiteral("codigo")).query(QStringLiteral("Codigo"), UriLiteral::integer(Codigo)));
}

// The login travels as a text query literal in the URL, unlike Autenticar, which carries it in the
// body beside the password.
EntityResult<TUsuario> IUsuarioRest::BuscarPorLogin(const QString &Login)
{
    return callObject<TUsuario>(Get(QStringLiteral("login")).query(QStringLiteral("Login"), UriLiteral::text(Login)));
}

// Login, password, system id and version go in the body; json::toText turns the scalar reply into
// the returned string.
QString IUsuarioRest::Autenticar(const QString &Login, const QString &Senha, const QUuid &IdSistema, const QString &Versao)
{
    // A login changes nothing on the server: a lost answer is a connection failure.
    return json::toText(callScalar(PostRead(QStringLiteral("Autenticar"))
                                       .body(QStringLiteral("Login"), Login)
                                       .body(QStringLiteral("Senha"), Senha)
                                       .body(QStringLiteral("IdSistema"), json::fromGuid(IdSistema))
                                       .body(QStringLiteral("Versao"), Versao)));
}

// User, unit list and password go in one POST; the password is a body field apart from the user
// entity, and the created user comes back whole.
EntityResult<TUsuario> IUsuarioRest::Incluir(const TUsuario *Usuario, const QList<TUnidadeEmpresa *> &Unidades,
                                             const QString &Senha)
{
    return callObject<TUsuario>(Post(QStringLiteral("Incluir"))
                                    .bodyEntity(QStringLiteral("Usuario"), Usuario)
                                    .bodyEntityList(QStringLiteral("Unidades"), Unidades)
                                    .body(QStringLiteral("Senha"), Senha));
}

// The scalar reply is read as a number and narrowed to float, so digits past float precision are
// dropped: a reply of 12.345678912 returns about 12.345679.
float IUsuarioRest::BuscarPercentualDesconto(const QUuid &Id)
{
    return float(json::toNumber(
        callScalar(PostRead(QStringLiteral("BuscarPercentualDesconto")).body(QStringLiteral("Id"), json::fromGuid(Id)))));
}

// Posts the whole user entity, not a set of changed fields, and answers nothing.
void IUsuarioRest::Atualizar(const TUsuario *Usuario)
{
    callVoid(Post(QStringLiteral("Atualizar")).bodyEntity(QStringLiteral("Usuario"), Usuario));
}

void IUsuarioRest::Cancelar(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Cancelar")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

// Both passwords are keyed by login, whereas ReiniciarSenha below is keyed by user id and needs no
// current password.
void IUsuarioRest::AlterarSenha(const QString &Login, const QString &SenhaAtual, const QString &NovaSenha)
{
    callVoid(Post(QStringLiteral("AlterarSenha"))
                 .body(QStringLiteral("Login"), Login)
                 .body(QStringLiteral("SenhaAtual"), SenhaAtual)
                 .body(QStringLiteral("NovaSenha"), NovaSenha));
}

void IUsuarioRest::ReiniciarSenha(const QUuid &Id, const QString &NovaSenha)
{
    callVoid(Post(QStringLiteral("ReiniciarSenha"))
                 .body(QStringLiteral("Id"), json::fromGuid(Id))
                 .body(QStringLiteral("NovaSenha"), NovaSenha));
}

void IUsuarioRest::Ativar(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Ativar")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

// The float is widened to double for the body; the widening is exact, so 0.1f goes out as
// 0.100000001490116…, the float's own value, not 0.1.
void IUsuarioRest::InformarPercentual(const QUuid &Id, float Percentual)
{
    callVoid(Post(QStringLiteral("InformarPercentual"))
                 .body(QStringLiteral("Id"), json::fromGuid(Id))
                 .body(QStringLiteral("Percentual"), double(Percentual)));
}

// IUsuarioUnidadeRest

IUsuarioUnidadeRest::IUsuarioUnidadeRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("UsuarioUnidadeRest"))
{
}

// The flag travels under the query key ASomenteAtivas; the key must match the contract's parameter
// name exactly for the flag to take effect.
EntityListResult<TUsuarioUnidade> IUsuarioUnidadeRest::BuscarPorUsuario(const QUuid &IdUsuario, bool ASomenteAtivas)
{
    return callList<TUsuarioUnidade>(Get(QStringLiteral("usuario"))
                                         .query(QStringLiteral("IdUsuario"), UriLiteral::guid(IdUsuario))
                                         .query(QStringLiteral("ASomenteAtivas"), UriLiteral::boolean(ASomenteAtivas)));
}

// The answer is one link, matched by the integer code together with the unit id.
EntityResult<TUsuarioUnidade> IUsuarioUnidadeRest::BuscarPorCodigoEUnidade(int Codigo, const QUuid &IdUnidade)
{
    return callObject<TUsuarioUnidade>(Get(QStringLiteral("codigoeunidade"))
                                           .query(QStringLiteral("Codigo"), UriLiteral::integer(Codigo))
                                           .query(QStringLiteral("IdUnidade"), UriLiteral::guid(IdUnidade)));
}

// A GET whose scalar reply is read with json::toText and returned unchanged.
QString IUsuarioUnidadeRest::SelecionarUnidade(const QUuid &IdUnidade)
{
    return json::toText(
        callScalar(Get(QStringLiteral("unidade")).query(QStringLiteral("IdUnidade"), UriLiteral::guid(IdUnidade))));
}

// Adicionar and Remover post the same two-id body and differ only in the segment; the link itself
// is not returned.
void IUsuarioUnidadeRest::Adicionar(const QUuid &IdUsuario, const QUuid &IdUnidade)
{
    callVoid(Post(QStringLiteral("Adicionar"))
                 .body(QStringLiteral("IdUsuario"), json::fromGuid(IdUsuario))
                 .body(QStringLiteral("IdUnidade"), json::fromGuid(IdUnidade)));
}

void IUsuarioUnidadeRest::Remover(const QUuid &IdUsuario, const QUuid &IdUnidade)
{
    callVoid(Post(QStringLiteral("Remover"))
                 .body(QStringLiteral("IdUsuario"), json::fromGuid(IdUsuario))
                 .body(QStringLiteral("IdUnidade"), json::fromGuid(IdUnidade)));
}

// ISistemaUsuarioRest

ISistemaUsuarioRest::ISistemaUsuarioRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("SistemaUsuarioRest"))
{
}

// An empty segment addresses the service root, with the user id as the only query.
EntityListResult<TSistemaUsuario> ISistemaUsuarioRest::Buscar(const QUuid &IdUsuario)
{
    return callList<TSistemaUsuario>(Get(QString()).query(QStringLiteral("IdUsuario"), UriLiteral::guid(IdUsuario)));
}

// Unlike the unit links, adding a system link answers the created TSistemaUsuario, and Remover
// below takes that link's own Id instead of the user and system pair.
EntityResult<TSistemaUsuario> ISistemaUsuarioRest::Adicionar(const QUuid &IdUsuario, const QUuid &IdSistema)
{
    return callObject<TSistemaUsuario>(Post(QStringLiteral("Adicionar"))
                                           .body(QStringLiteral("IdUsuario"), json::fromGuid(IdUsuario))
                                           .body(QStringLiteral("IdSistema"), json::fromGuid(IdSistema)));
}

void ISistemaUsuarioRest::Remover(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Remover")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

// IUsuarioAdmRest

IUsuarioAdmRest::IUsuarioAdmRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("UsuarioAdmRest"))
{
}

EntityResult<TUsuario> IUsuarioAdmRest::BuscarPorId(const QUuid &Id)
{
    return callObject<TUsuario>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id)));
}

EntityResult<TUsuario> IUsuarioAdmRest::BuscarPorCodigo(int Codigo)
{
    return callObject<TUsuario>(Get(QStringLiteral("codigo")).query(QStringLiteral("Codigo"), UriLiteral::integer(Codigo)));
}

EntityResult<TUsuario> IUsuarioAdmRest::BuscarPorLogin(const QString &Login)
{
    return callObject<TUsuario>(Get(QStringLiteral("login")).query(QStringLiteral("Login"), UriLiteral::text(Login)));
}

// Same body as IUsuarioRest::Autenticar without the version field.
QString IUsuarioAdmRest::Autenticar(const QString &Login, const QString &Senha, const QUuid &IdSistema)
{
    // A login changes nothing on the server: a lost answer is a connection failure.
    return json::toText(callScalar(PostRead(QStringLiteral("Autenticar"))
                                       .body(QStringLiteral("Login"), Login)
                                       .body(QStringLiteral("Senha"), Senha)
                                       .body(QStringLiteral("IdSistema"), json::fromGuid(IdSistema))));
}

// A GET carrying the user id, unit id and validity in days as query literals; DiasValidade goes as
// a plain integer, so zero or negative values reach the server unchanged.
QString IUsuarioAdmRest::BuscarToken(const QUuid &IdUsuario, const QUuid &IdUnidade, int DiasValidade)
{
    return json::toText(callScalar(Get(QStringLiteral("token"))
                                       .query(QStringLiteral("IdUsuario"), UriLiteral::guid(IdUsuario))
                                       .query(QStringLiteral("IdUnidade"), UriLiteral::guid(IdUnidade))
                                       .query(QStringLiteral("DiasValidade"), UriLiteral::integer(DiasValidade))));
}

// Same request as IUsuarioRest::Incluir, sent to the admin service.
EntityResult<TUsuario> IUsuarioAdmRest::Incluir(const TUsuario *Usuario, const QList<TUnidadeEmpresa *> &Unidades,
                                                const QString &Senha)
{
    return callObject<TUsuario>(Post(QStringLiteral("Incluir"))
                                    .bodyEntity(QStringLiteral("Usuario"), Usuario)
                                    .bodyEntityList(QStringLiteral("Unidades"), Unidades)
                                    .body(QStringLiteral("Senha"), Senha));
}

void IUsuarioAdmRest::Atualizar(const TUsuario *Usuario)
{
    callVoid(Post(QStringLiteral("Atualizar")).bodyEntity(QStringLiteral("Usuario"), Usuario));
}

void IUsuarioAdmRest::Cancelar(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Cancelar")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

// Password change and reset mirror the IUsuarioRest ones; this proxy has no discount-percentage
// calls.
void IUsuarioAdmRest::AlterarSenha(const QString &Login, const QString &SenhaAtual, const QString &NovaSenha)
{
    callVoid(Post(QStringLiteral("AlterarSenha"))
                 .body(QStringLiteral("Login"), Login)
                 .body(QStringLiteral("SenhaAtual"), SenhaAtual)
                 .body(QStringLiteral("NovaSenha"), NovaSenha));
}

void IUsuarioAdmRest::ReiniciarSenha(const QUuid &Id, const QString &NovaSenha)
{
    callVoid(Post(QStringLiteral("ReiniciarSenha"))
                 .body(QStringLiteral("Id"), json::fromGuid(Id))
                 .body(QStringLiteral("NovaSenha"), NovaSenha));
}

void IUsuarioAdmRest::Ativar(const QUuid &Id)
{
    callVoid(Post(QStringLiteral("Ativar")).body(QStringLiteral("Id"), json::fromGuid(Id)));
}

// IUsuarioUnidadeAdmRest

IUsuarioUnidadeAdmRest::IUsuarioUnidadeAdmRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("UsuarioUnidadeAdmRest"))
{
}

// Here the flag is sent under the query key SomenteAtivas.
EntityListResult<TUsuarioUnidade> IUsuarioUnidadeAdmRest::BuscarPorUsuario(const QUuid &IdUsuario, bool SomenteAtivas)
{
    return callList<TUsuarioUnidade>(Get(QStringLiteral("usuario"))
                                         .query(QStringLiteral("IdUsuario"), UriLiteral::guid(IdUsuario))
                                         .query(QStringLiteral("SomenteAtivas"), UriLiteral::boolean(SomenteAtivas)));
}

void IUsuarioUnidadeAdmRest::Adicionar(const QUuid &IdUsuario, const QUuid &IdUnidade)
{
    callVoid(Post(QStringLiteral("Adicionar"))
                 .body(QStringLiteral("IdUsuario"), json::fromGuid(IdUsuario))
                 .body(QStringLiteral("IdUnidade"), json::fromGuid(IdUnidade)));
}

// Remover mirrors Adicionar, with the same two ids in the body.
void IUsuarioUnidadeAdmRest::Remover(const QUuid &IdUsuario, const QUuid &IdUnidade)
{
    callVoid(Post(QStringLiteral("Remover"))
                 .body(QStringLiteral("IdUsuario"), json::fromGuid(IdUsuario))
                 .body(QStringLiteral("IdUnidade"), json::fromGuid(IdUnidade)));
}
