/*
 * Declares typed client proxies, each a ServiceProxy whose methods turn their parameters into a
 * request and the answer into an entity, a list, a scalar or nothing. Lookups answer an
 * EntityResult or an EntityListResult. The cadastro tests show that an EntityResult of the same
 * kind tests false when the server sends no object. A session opens with Autenticar, whose token
 * SelecionarUnidade then swaps for a unit-bound one, in that order. StandinSession::login shows it
 * on the wire: a POST to IUsuarioRest/Autenticar with Login, Senha, IdSistema and Versao in the
 * body, then a GET to IUsuarioUnidadeRest/unidade with IdUnidade in the query.
 */
#pragma once
// Logins, the units they serve in and the systems they may open: IUsuarioRest,
// IUsuarioUnidadeRest and ISistemaUsuarioRest (model Tarsel), IUsuarioAdmRest and
// IUsuarioUnidadeAdmRest (model TarselAdmin, reached through a "tarseladmin" client).

#include "XDataService.h"

#include "Domain.Model.Empresa.h"
#include "Domain.Model.Usuario.h"
#include "Dto.FiltroUsuario.h"

#include <QList>
#include <QString>
#include <QUuid>

class IUsuarioRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IUsuarioRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TUsuario> Buscar(const TFiltroUsuario *Filtro);
    tarsel::xdata::EntityResult<TUsuario> BuscarPorId(const QUuid &IdUsuario);
    tarsel::xdata::EntityResult<TUsuario> BuscarPorCodigo(int Codigo);
    tarsel::xdata::EntityResult<TUsuario> BuscarPorLogin(const QString &Login);
    // Senha is the login digest, never the password; answers the user's token.
    QString Autenticar(const QString &Login, const QString &Senha, const QUuid &IdSistema, const QString &Versao);
    // Sends the new user together with the units it will serve in and its first password in one
    // call, and answers a TUsuario result.
    tarsel::xdata::EntityResult<TUsuario> Incluir(const TUsuario *Usuario, const QList<TUnidadeEmpresa *> &Unidades,
                                                  const QString &Senha);
    float BuscarPercentualDesconto(const QUuid &Id);
    void Atualizar(const TUsuario *Usuario);
    void Cancelar(const QUuid &Id);
    void AlterarSenha(const QString &Login, const QString &SenhaAtual, const QString &NovaSenha);
    void ReiniciarSenha(const QUuid &Id, const QString &NovaSenha);
    void Ativar(const QUuid &Id);
    void InformarPercentual(const QUuid &Id, float Percentual);
};

class IUsuarioUnidadeRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IUsuarioUnidadeRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TUsuarioUnidade> BuscarPorUsuario(const QUuid &IdUsuario, bool ASomenteAtivas);
    tarsel::xdata::EntityResult<TUsuarioUnidade> BuscarPorCodigoEUnidade(int Codigo, const QUuid &IdUnidade);
    // A token bound to the unit, which replaces the login's token.
    QString SelecionarUnidade(const QUuid &IdUnidade);
    void Adicionar(const QUuid &IdUsuario, const QUuid &IdUnidade);
    void Remover(const QUuid &IdUsuario, const QUuid &IdUnidade);
};

class ISistemaUsuarioRest : public tarsel::xdata::ServiceProxy {
public:
    explicit ISistemaUsuarioRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TSistemaUsuario> Buscar(const QUuid &IdUsuario);
    tarsel::xdata::EntityResult<TSistemaUsuario> Adicionar(const QUuid &IdUsuario, const QUuid &IdSistema);
    void Remover(const QUuid &Id);
};

class IUsuarioAdmRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IUsuarioAdmRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityResult<TUsuario> BuscarPorId(const QUuid &Id);
    tarsel::xdata::EntityResult<TUsuario> BuscarPorCodigo(int Codigo);
    tarsel::xdata::EntityResult<TUsuario> BuscarPorLogin(const QString &Login);
    // Unlike IUsuarioRest::Autenticar, this takes no Versao.
    QString Autenticar(const QString &Login, const QString &Senha, const QUuid &IdSistema);
    // Asks for a token for a given user and unit with a validity in days, taking no password or
    // login digest.
    QString BuscarToken(const QUuid &IdUsuario, const QUuid &IdUnidade, int DiasValidade);
    tarsel::xdata::EntityResult<TUsuario> Incluir(const TUsuario *Usuario, const QList<TUnidadeEmpresa *> &Unidades,
                                                  const QString &Senha);
    void Atualizar(const TUsuario *Usuario);
    void Cancelar(const QUuid &Id);
    void AlterarSenha(const QString &Login, const QString &SenhaAtual, const QString &NovaSenha);
    void ReiniciarSenha(const QUuid &Id, const QString &NovaSenha);
    void Ativar(const QUuid &Id);
};

class IUsuarioUnidadeAdmRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IUsuarioUnidadeAdmRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TUsuarioUnidade> BuscarPorUsuario(const QUuid &IdUsuario, bool SomenteAtivas);
    void Adicionar(const QUuid &IdUsuario, const QUuid &IdUnidade);
    void Remover(const QUuid &IdUsuario, const QUuid &IdUnidade);
};
