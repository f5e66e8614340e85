/*
 * Declares three linked entities. TRota belongs to a company. TCidadeRota places a city on a route
 * at a Sequencia. TTrajetoRota joins two TCidadeRota entries with a Distancia. Each reference is a
 * tarsel::Lazy member exposed to Qt's property system as a LazyHolder pointer through a private
 * getter, while the public getters return the resolved object. Every class has a QUuid Id that
 * drives Equals and a Situacao that starts as spAtivo.
 */
#pragma once
// Routes of the parcel network: their cities and the stretches between them.

#include "Domain.Common.Tipos.h"

#include "EntityLazy.h"

#include <QObject>
#include <QString>
#include <QUuid>

class TEmpresa;
class TCidade;

class TRota : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(int Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
public:
    Q_INVOKABLE TRota();
    ~TRota() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    int Codigo() const { return FCodigo; }
    void SetCodigo(int AValue) { FCodigo = AValue; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }

    // Throws on a null argument; compares Ids only.
    bool Equals(const TRota *ARota) const;

private:
    // Hands the Lazy member itself, not the resolved company, to the Empresa property; callers of
    // Empresa() get the resolved pointer instead.
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }

    QUuid FId;
    int FCodigo = 0;
    QString FNome;
    tarsel::Lazy<TEmpresa> FEmpresa;
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
};

class TCidadeRota : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Cidade READ CidadeHolder)
    Q_PROPERTY(tarsel::LazyHolder *Rota READ RotaHolder)
    Q_PROPERTY(qint16 Sequencia READ Sequencia WRITE SetSequencia)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
public:
    Q_INVOKABLE TCidadeRota();
    ~TCidadeRota() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TCidade *Cidade() const;
    void SetCidade(TCidade *AValue);
    TRota *Rota() const;
    void SetRota(TRota *AValue);
    qint16 Sequencia() const { return FSequencia; }
    void SetSequencia(qint16 AValue) { FSequencia = AValue; }
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }

    bool Equals(const TCidadeRota *ACidadeRota) const;

private:
    tarsel::LazyHolder *CidadeHolder() { return &FCidade; }
    tarsel::LazyHolder *RotaHolder() { return &FRota; }

    QUuid FId;
    tarsel::Lazy<TCidade> FCidade;
    // The owning route, held lazily like the city.
    tarsel::Lazy<TRota> FRota;
    qint16 FSequencia = 0;
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
};

class TTrajetoRota : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *CidadeA READ CidadeAHolder)
    Q_PROPERTY(tarsel::LazyHolder *CidadeB READ CidadeBHolder)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(double Distancia READ Distancia WRITE SetDistancia)
public:
    Q_INVOKABLE TTrajetoRota();
    ~TTrajetoRota() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TCidadeRota *CidadeA() const;
    void SetCidadeA(TCidadeRota *AValue);
    TCidadeRota *CidadeB() const;
    void SetCidadeB(TCidadeRota *AValue);
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }
    double Distancia() const { return FDistancia; }
    void SetDistancia(double AValue) { FDistancia = AValue; }

    bool Equals(const TTrajetoRota *ATrajeto) const;

private:
    // Both holders are private, so outside code reaches the two ends only through CidadeA() and
    // CidadeB() or the property system.
    tarsel::LazyHolder *CidadeAHolder() { return &FCidadeA; }
    tarsel::LazyHolder *CidadeBHolder() { return &FCidadeB; }

    QUuid FId;
    tarsel::Lazy<TCidadeRota> FCidadeA;
    tarsel::Lazy<TCidadeRota> FCidadeB;
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
    double FDistancia = 0;
};

// Classes of this module (idempotent).
void RegisterRota();
