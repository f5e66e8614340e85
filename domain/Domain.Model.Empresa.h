/*
 * Declares the company side of the model: TEmpresa with its units, contacts and customer-service
 * numbers, and TUnidadeEmpresa pointing back to its company. TServicoEmpresa links a company to a
 * contracted TServicoSistema. Associations and lists sit behind tarsel lazy holders, each exposed
 * to Qt's meta-object system as a LazyHolder property through a private accessor, while C++
 * callers use typed getters. TSessao reads the contracted services through
 * TServicoEmpresa::Servico and its Codigo.
 */
#pragma once
// The company of a login, its units, contacts, customer-service telephones and the
// system services it has contracted.

#include "Domain.Common.Tipos.h"
#include "Domain.Model.Contato.h"
#include "EntityLazy.h"
#include "EntityList.h"
#include "Nullable.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QUuid>

class TEndereco;
class TServicoSistema;
// Declared ahead because TEmpresa, defined first, refers to it in Unidades and FUnidades.
class TUnidadeEmpresa;

// RegisterEmpresa gives these values the codes G, D, C and L by position, so the order here must
// match that list.
enum class TTipoSAC : quint8 { tsGeral, tsDeficientes, tsCapitais, tsDemaisLocalidades };

// Company contact: TContato plus an optional department.
class TContatoEmpresa : public TContato {
    Q_OBJECT
    Q_PROPERTY(tarsel::Nullable<QString> Departamento MEMBER FDepartamento)
public:
    Q_INVOKABLE TContatoEmpresa();
    ~TContatoEmpresa() override;

    // valueOr flattens an unset department for C++ callers; the Departamento property exposes the
    // Nullable itself.
    QString Departamento() const { return FDepartamento.valueOr(); }
    void SetDepartamento(const QString &AValue) { FDepartamento = AValue; }

private:
    tarsel::Nullable<QString> FDepartamento;
};

// Adds no members; a separate type marks contacts that belong to a unit rather than to the
// company.
class TContatoUnidade : public TContato {
    Q_OBJECT
public:
    Q_INVOKABLE TContatoUnidade();
    ~TContatoUnidade() override;
};

// One customer-service number of the company, classified by TTipoSAC.
class TSACEmpresa : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(TTipoSAC Tipo READ Tipo WRITE SetTipo)
    Q_PROPERTY(QString Numero READ Numero WRITE SetNumero)
public:
    Q_INVOKABLE TSACEmpresa();
    ~TSACEmpresa() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TTipoSAC Tipo() const { return FTipo; }
    void SetTipo(TTipoSAC AValue) { FTipo = AValue; }
    QString Numero() const { return FNumero; }
    void SetNumero(const QString &AValue) { FNumero = AValue; }

private:
    QUuid FId;
    // Defaults to tsGeral, the first value.
    TTipoSAC FTipo = TTipoSAC::tsGeral;
    QString FNumero;
};

// Company record. Cnpj reads and writes through the mask conversion, while CnpjDigitos is bound
// straight to FCnpj and so reads and writes the raw stored form. CnpjDigitos is STORED false, and
// the JsonFields class info pairs the two names.
class TEmpresa : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonFields", "Cnpj=CnpjDigitos")
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(int Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QString NomeFantasia READ NomeFantasia WRITE SetNomeFantasia)
    Q_PROPERTY(QString RazaoSocial READ RazaoSocial WRITE SetRazaoSocial)
    Q_PROPERTY(QString Cnpj READ Cnpj WRITE SetCnpj)
    Q_PROPERTY(QString CnpjDigitos MEMBER FCnpj STORED false)
    Q_PROPERTY(tarsel::Nullable<QString> InscEstadual MEMBER FInscEstadual)
    Q_PROPERTY(tarsel::Nullable<QString> InscMunicipal MEMBER FInscMunicipal)
    Q_PROPERTY(tarsel::LazyHolder *Endereco READ EnderecoHolder)
    Q_PROPERTY(tarsel::LazyHolder *Contatos READ ContatosHolder)
    Q_PROPERTY(tarsel::LazyHolder *Unidades READ UnidadesHolder)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(QDate DtCadastro READ DtCadastro WRITE SetDtCadastro)
    Q_PROPERTY(tarsel::LazyHolder *SACs READ SACsHolder)
public:
    Q_INVOKABLE TEmpresa();
    ~TEmpresa() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    int Codigo() const { return FCodigo; }
    void SetCodigo(int AValue) { FCodigo = AValue; }
    QString NomeFantasia() const { return FNomeFantasia; }
    void SetNomeFantasia(const QString &AValue) { FNomeFantasia = AValue; }
    QString RazaoSocial() const { return FRazaoSocial; }
    void SetRazaoSocial(const QString &AValue) { FRazaoSocial = AValue; }
    // Stored as digits; read with the mask "99.999.999/9999-99".
    QString Cnpj() const;
    // Passes AValue through TUtils::ClearMask before storing it in FCnpj.
    void SetCnpj(const QString &AValue);
    // Returns valueOr of the Nullable. The InscEstadual and InscMunicipal properties expose the
    // Nullable itself, so only they can tell an unset value.
    QString InscEstadual() const { return FInscEstadual.valueOr(); }
    void SetInscEstadual(const QString &AValue) { FInscEstadual = AValue; }
    QString InscMunicipal() const { return FInscMunicipal.valueOr(); }
    void SetInscMunicipal(const QString &AValue) { FInscMunicipal = AValue; }
    // Endereco, Contatos, Unidades and SACs resolve through their lazy holders. The three lists
    // have getters only, so their contents change through the returned TList.
    TEndereco *Endereco() const;
    void SetEndereco(TEndereco *AValue);
    TList<TContatoEmpresa> *Contatos() const;
    TList<TUnidadeEmpresa> *Unidades() const;
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }
    QDate DtCadastro() const { return FDtCadastro; }
    void SetDtCadastro(const QDate &AValue) { FDtCadastro = AValue; }
    // Ordered by Tipo by the server.
    TList<TSACEmpresa> *SACs() const;

    // True when both carry the same Id; AEmpresa must be an object.
    bool Equals(const TEmpresa *AEmpresa) const;

private:
    tarsel::LazyHolder *EnderecoHolder() { return &FEndereco; }
    tarsel::LazyHolder *ContatosHolder() { return &FContatos; }
    tarsel::LazyHolder *UnidadesHolder() { return &FUnidades; }
    tarsel::LazyHolder *SACsHolder() { return &FSACs; }

    QUuid FId;
    int FCodigo = 0;
    QString FNomeFantasia;
    QString FRazaoSocial;
    // Cleared of the mask by SetCnpj; also the storage of the CnpjDigitos property.
    QString FCnpj;
    tarsel::Nullable<QString> FInscEstadual;
    tarsel::Nullable<QString> FInscMunicipal;
    tarsel::Lazy<TEndereco> FEndereco;
    tarsel::LazyList<TContatoEmpresa> FContatos;
    tarsel::LazyList<TUnidadeEmpresa> FUnidades;
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
    QDate FDtCadastro;
    tarsel::LazyList<TSACEmpresa> FSACs;
};

// One unit of a company; Empresa leads back to the owning TEmpresa lazily, the reverse of
// TEmpresa::Unidades.
class TUnidadeEmpresa : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(QString Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
    Q_PROPERTY(tarsel::LazyHolder *Contatos READ ContatosHolder)
    Q_PROPERTY(tarsel::LazyHolder *Endereco READ EnderecoHolder)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(QDate DtCadastro READ DtCadastro WRITE SetDtCadastro)
public:
    Q_INVOKABLE TUnidadeEmpresa();
    ~TUnidadeEmpresa() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    QString Codigo() const { return FCodigo; }
    void SetCodigo(const QString &AValue) { FCodigo = AValue; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }
    // Getter only, like TEmpresa's lists.
    TList<TContatoUnidade> *Contatos() const;
    TEndereco *Endereco() const;
    void SetEndereco(TEndereco *AValue);
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }
    QDate DtCadastro() const { return FDtCadastro; }
    void SetDtCadastro(const QDate &AValue) { FDtCadastro = AValue; }

    // True when both carry the same Id; AUnidade must be an object.
    bool Equals(const TUnidadeEmpresa *AUnidade) const;

private:
    // Private holder accessors behind the LazyHolder properties; C++ callers use Empresa, Contatos
    // and Endereco.
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *ContatosHolder() { return &FContatos; }
    tarsel::LazyHolder *EnderecoHolder() { return &FEndereco; }

    QUuid FId;
    tarsel::Lazy<TEmpresa> FEmpresa;
    QString FCodigo;
    QString FNome;
    tarsel::LazyList<TContatoUnidade> FContatos;
    tarsel::Lazy<TEndereco> FEndereco;
    // New units start as spAtivo, like TEmpresa and TCliente.
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
    QDate FDtCadastro;
};

// Links a company to one contracted TServicoSistema. TSessao::PossuiServico matches
// Servico()->Codigo against its service codes and skips entries whose Servico is null.
class TServicoEmpresa : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(tarsel::LazyHolder *Servico READ ServicoHolder)
public:
    Q_INVOKABLE TServicoEmpresa();
    ~TServicoEmpresa() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    TServicoSistema *Servico() const;
    void SetServico(TServicoSistema *AValue);

private:
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *ServicoHolder() { return &FServico; }

    QUuid FId;
    tarsel::Lazy<TEmpresa> FEmpresa;
    // Read by TSessao through Servico(); a null result makes the entry count as no service.
    tarsel::Lazy<TServicoSistema> FServico;
};

// Registers the six classes of this header and the TTipoSAC names and codes once per process.
void RegisterEmpresa();
