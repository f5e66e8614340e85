#pragma once
// People: the company's record of a physical or legal person, wrapped by the client
// and passenger roles.

#include "EntityLazy.h"
#include "Nullable.h"

#include <QObject>
#include <QString>
#include <QUuid>

class TEmpresa;
class TEndereco;

enum class TTipoPessoa : quint8 { tpFisica, tpJuridica };

// "FÍSICA", "JURÍDICA"; any other value gives the empty text.
QString TipoPessoaToStr(TTipoPessoa AValue);

class TPessoa : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonFields", "CpfCnpj=CpfCnpjDigitos")
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(int Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
    Q_PROPERTY(TTipoPessoa Tipo READ Tipo WRITE SetTipo)
    Q_PROPERTY(QString CpfCnpj READ CpfCnpj WRITE SetCpfCnpj)
    Q_PROPERTY(tarsel::Nullable<QString> CpfCnpjDigitos MEMBER FCpfCnpj STORED false)
    Q_PROPERTY(tarsel::Nullable<QString> RgIe MEMBER FRgIe)
    Q_PROPERTY(QString Fone READ Fone WRITE SetFone)
    Q_PROPERTY(QString Email READ Email WRITE SetEmail)
    Q_PROPERTY(tarsel::LazyHolder *Endereco READ EnderecoHolder)
    Q_PROPERTY(QString DescricaoTipo READ DescricaoTipo)
public:
    Q_INVOKABLE TPessoa();
    ~TPessoa() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    int Codigo() const { return FCodigo; }
    void SetCodigo(int AValue) { FCodigo = AValue; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }
    TTipoPessoa Tipo() const { return FTipo; }
    void SetTipo(TTipoPessoa AValue) { FTipo = AValue; }
    // The stored digits masked as a CPF (physical) or a CNPJ (legal); empty when null.
    QString CpfCnpj() const;
    // Keeps the digits; a text without any (only mask characters) stores null.
    void SetCpfCnpj(const QString &AValue);
    // Empty when null.
    QString RgIe() const { return FRgIe.valueOr(); }
    // Kept as given (dots and hyphens included); the empty text stores null.
    void SetRgIe(const QString &AValue);
    QString Fone() const { return FFone; }
    void SetFone(const QString &AValue) { FFone = AValue; }
    QString Email() const { return FEmail; }
    void SetEmail(const QString &AValue) { FEmail = AValue; }
    TEndereco *Endereco() const;
    void SetEndereco(TEndereco *AValue);

    QString DescricaoTipo() const;

private:
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *EnderecoHolder() { return &FEndereco; }

    QUuid FId;
    tarsel::Lazy<TEmpresa> FEmpresa;
    int FCodigo = 0;
    QString FNome;
    TTipoPessoa FTipo = TTipoPessoa::tpFisica;
    tarsel::Nullable<QString> FCpfCnpj;
    tarsel::Nullable<QString> FRgIe;
    QString FFone;
    QString FEmail;
    tarsel::Lazy<TEndereco> FEndereco;
};

// Registers TPessoa and TTipoPessoa (JSON names, database codes); idempotent.
void RegisterPessoa();
