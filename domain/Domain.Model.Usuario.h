/*
 * Declares a user login entity with its company relation and status, a link between a user and a
 * company unit, and a link between a user and a system. All three are QObjects whose values are
 * exposed as Qt properties. Relations are tarsel::Lazy members published as LazyHolder pointers.
 * The XDataExcludeProperty class info names the two password properties, and that list is what
 * keeps them out of the entity JSON.
 */
#pragma once
// Logins of a company, the units they serve in and the systems they may open.

#include "Domain.Common.Tipos.h"
#include "EntityLazy.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QUuid>

class TEmpresa;
class TSistema;
class TUnidadeEmpresa;

// Codigo starts at 0, AlterarSenha at false and Situacao at spAtivo. DtCadastro is a null QDate
// until it is set.
class TUsuario : public QObject {
    Q_OBJECT
    Q_CLASSINFO("XDataExcludeProperty", "Senha,NovaSenha")
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(int Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
    Q_PROPERTY(QString Login READ Login WRITE SetLogin)
    Q_PROPERTY(QString Senha READ Senha WRITE SetSenha)
    Q_PROPERTY(bool AlterarSenha READ AlterarSenha WRITE SetAlterarSenha)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(QString SituacaoStr READ SituacaoStr)
    Q_PROPERTY(QDate DtCadastro READ DtCadastro WRITE SetDtCadastro)
    Q_PROPERTY(QString NovaSenha READ NovaSenha WRITE SetNovaSenha)
public:
    Q_INVOKABLE TUsuario();
    ~TUsuario() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    int Codigo() const { return FCodigo; }
    void SetCodigo(int AValue) { FCodigo = AValue; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }
    // Four characters at most (the server decides).
    QString Login() const { return FLogin; }
    void SetLogin(const QString &AValue) { FLogin = AValue; }
    // Never travels in the entity JSON.
    QString Senha() const { return FSenha; }
    void SetSenha(const QString &AValue) { FSenha = AValue; }
    // A plain flag with no logic in this class. It defaults to false.
    bool AlterarSenha() const { return FAlterarSenha; }
    void SetAlterarSenha(bool AValue) { FAlterarSenha = AValue; }
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }
    // A read-only property derived from Situacao through SituacaoPadraoToStr.
    QString SituacaoStr() const;
    QDate DtCadastro() const { return FDtCadastro; }
    void SetDtCadastro(const QDate &AValue) { FDtCadastro = AValue; }
    // Never travels in the entity JSON.
    QString NovaSenha() const { return FNovaSenha; }
    void SetNovaSenha(const QString &AValue) { FNovaSenha = AValue; }

private:
    // The company relation is published only as its holder, with no WRITE on that property.
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }

    QUuid FId;
    int FCodigo = 0;
    QString FNome;
    QString FLogin;
    QString FSenha;
    bool FAlterarSenha = false;
    tarsel::Lazy<TEmpresa> FEmpresa;
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
    QDate FDtCadastro;
    // Kept separate from FSenha. The class info excludes both by property name, so renaming either
    // property needs the class info string updated in step.
    QString FNovaSenha;
};

// Keyed by the pair (Usuario, Unidade): no Id.
class TUsuarioUnidade : public QObject {
    Q_OBJECT
    Q_PROPERTY(tarsel::LazyHolder *Usuario READ UsuarioHolder)
    Q_PROPERTY(tarsel::LazyHolder *Unidade READ UnidadeHolder)
public:
    // Constructed without arguments, with both relations unset.
    Q_INVOKABLE TUsuarioUnidade();
    ~TUsuarioUnidade() override;

    TUsuario *Usuario() const;
    void SetUsuario(TUsuario *AValue);
    TUnidadeEmpresa *Unidade() const;
    void SetUnidade(TUnidadeEmpresa *AValue);

private:
    tarsel::LazyHolder *UsuarioHolder() { return &FUsuario; }
    tarsel::LazyHolder *UnidadeHolder() { return &FUnidade; }

    tarsel::Lazy<TUsuario> FUsuario;
    tarsel::Lazy<TUnidadeEmpresa> FUnidade;
};

// Unlike TUsuarioUnidade, this link carries its own Id besides its two relations.
class TSistemaUsuario : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Usuario READ UsuarioHolder)
    Q_PROPERTY(tarsel::LazyHolder *Sistema READ SistemaHolder)
public:
    Q_INVOKABLE TSistemaUsuario();
    ~TSistemaUsuario() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TUsuario *Usuario() const;
    void SetUsuario(TUsuario *AValue);
    TSistema *Sistema() const;
    void SetSistema(TSistema *AValue);

private:
    tarsel::LazyHolder *UsuarioHolder() { return &FUsuario; }
    tarsel::LazyHolder *SistemaHolder() { return &FSistema; }

    QUuid FId;
    tarsel::Lazy<TUsuario> FUsuario;
    tarsel::Lazy<TSistema> FSistema;
};

void RegisterUsuario();
