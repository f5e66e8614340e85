/*
 * Declares state, city and address entities as QObjects whose fields are Q_PROPERTY values. A city
 * reaches its state, and an address its city, through tarsel::Lazy fields published as LazyHolder
 * pointers. The address also derives a one-line text. Its postal code has two views: Cep, masked
 * on read and stripped on write, and CepDigitos, which is the stored field itself.
 */
#pragma once
// States, cities and addresses.

#include "EntityLazy.h"

#include <QObject>
#include <QString>
#include <QUuid>

// A plain value holder with no reference fields and no Equals.
class TEstado : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
    Q_PROPERTY(QString Uf READ Uf WRITE SetUf)
public:
    Q_INVOKABLE TEstado();
    ~TEstado() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }
    // The two-letter abbreviation (column "SIGLA").
    QString Uf() const { return FUf; }
    void SetUf(const QString &AValue) { FUf = AValue; }

private:
    QUuid FId;
    QString FNome;
    QString FUf;
};

// A city of one state. Codigo is an integer separate from the Id that Equals compares.
class TCidade : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(int Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
    Q_PROPERTY(tarsel::LazyHolder *Estado READ EstadoHolder)
    Q_PROPERTY(QString NomeCompleto READ NomeCompleto)
public:
    Q_INVOKABLE TCidade();
    ~TCidade() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    int Codigo() const { return FCodigo; }
    void SetCodigo(int AValue) { FCodigo = AValue; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }
    TEstado *Estado() const;
    void SetEstado(TEstado *AValue);

    // Nome, "-" and the state's Uf ("Curitiba-PR").
    QString NomeCompleto() const;
    // True when both carry the same Id; ALocalidade must be an object.
    bool Equals(const TCidade *ALocalidade) const;

private:
    // Private so only the property system reaches FEstado; C++ callers use Estado and SetEstado.
    tarsel::LazyHolder *EstadoHolder() { return &FEstado; }

    QUuid FId;
    int FCodigo = 0;
    QString FNome;
    tarsel::Lazy<TEstado> FEstado;
};

// The JsonFields class info pairs Cep with CepDigitos. CepDigitos is a MEMBER property on FCep
// marked STORED false, so it bypasses the masking Cep getter and SetCep.
class TEndereco : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonFields", "Cep=CepDigitos")
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(QString Logradouro READ Logradouro WRITE SetLogradouro)
    Q_PROPERTY(qint16 Numero READ Numero WRITE SetNumero)
    Q_PROPERTY(QString Complemento READ Complemento WRITE SetComplemento)
    Q_PROPERTY(QString Cep READ Cep WRITE SetCep)
    Q_PROPERTY(QString CepDigitos MEMBER FCep STORED false)
    Q_PROPERTY(QString Bairro READ Bairro WRITE SetBairro)
    Q_PROPERTY(tarsel::LazyHolder *Cidade READ CidadeHolder)
    Q_PROPERTY(QString EnderecoCompleto READ EnderecoCompleto)
public:
    Q_INVOKABLE TEndereco();
    ~TEndereco() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    QString Logradouro() const { return FLogradouro; }
    void SetLogradouro(const QString &AValue) { FLogradouro = AValue; }
    qint16 Numero() const { return FNumero; }
    void SetNumero(qint16 AValue) { FNumero = AValue; }
    QString Complemento() const { return FComplemento; }
    void SetComplemento(const QString &AValue) { FComplemento = AValue; }
    // Stored as digits; read with the mask "99999-999".
    QString Cep() const;
    void SetCep(const QString &AValue);
    QString Bairro() const { return FBairro; }
    void SetBairro(const QString &AValue) { FBairro = AValue; }
    TCidade *Cidade() const;
    void SetCidade(TCidade *AValue);

    // Street, number, complement, district and city-state, separated by ", ".
    QString EnderecoCompleto() const;

private:
    tarsel::LazyHolder *CidadeHolder() { return &FCidade; }

    QUuid FId;
    QString FLogradouro;
    // As a qint16, the number is capped at 32767, and EnderecoCompleto omits it when it is 0 or
    // negative.
    qint16 FNumero = 0;
    QString FComplemento;
    QString FCep;
    QString FBairro;
    tarsel::Lazy<TCidade> FCidade;
};

void RegisterEndereco();
