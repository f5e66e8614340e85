#pragma once
// ICMS, PIS and COFINS rates of the company, from which the client computes the taxes of
// a ticket operation before sending it.

#include "EntityLazy.h"
#include "Money.h"

#include <QObject>
#include <QString>
#include <QUuid>

// One destination state's ICMS rate of a state of origin; keyed by (Icms, Estado).
class TAliquotaIcms : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Icms READ Icms WRITE SetIcms)
    Q_PROPERTY(QString Estado READ Estado WRITE SetEstado)
    Q_PROPERTY(double Aliquota READ Aliquota WRITE SetAliquota)
public:
    Q_INVOKABLE TAliquotaIcms();
    ~TAliquotaIcms() override;

    // Id of the owning TIcms.
    QUuid Icms() const { return FIcms; }
    void SetIcms(const QUuid &AValue) { FIcms = AValue; }
    // Destination state (abbreviation).
    QString Estado() const { return FEstado; }
    void SetEstado(const QString &AValue) { FEstado = AValue; }
    // Percent.
    double Aliquota() const { return FAliquota; }
    void SetAliquota(double AValue) { FAliquota = AValue; }

private:
    QUuid FIcms;
    QString FEstado;
    double FAliquota = 0;
};

// The ICMS rates that apply from one state of origin.
class TIcms : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(QString Estado READ Estado WRITE SetEstado)
    Q_PROPERTY(tarsel::LazyHolder *Aliquotas READ AliquotasHolder)
public:
    Q_INVOKABLE TIcms();
    ~TIcms() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    // State of origin (abbreviation).
    QString Estado() const { return FEstado; }
    void SetEstado(const QString &AValue) { FEstado = AValue; }
    TList<TAliquotaIcms> *Aliquotas() const;

    // The rate of the first element whose Estado equals the text exactly (case counts); 0 when none.
    double ObterAliquota(const QString &EstadoDestino) const;
    // Valor times the rate for EstadoDestino, rounded to cents half away from zero.
    tarsel::Money CalcularValor(tarsel::Money Valor, const QString &EstadoDestino) const;

private:
    tarsel::LazyHolder *AliquotasHolder() { return &FAliquotas; }
    QUuid FId;
    QString FEstado;
    tarsel::LazyList<TAliquotaIcms> FAliquotas;
};

// PIS rate. BaseCalculo is set by the caller and never travels.
class TPis : public QObject {
    Q_OBJECT
    Q_CLASSINFO("XDataExcludeProperty", "BaseCalculo")
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(double Aliquota READ Aliquota WRITE SetAliquota)
    Q_PROPERTY(tarsel::Money BaseCalculo READ BaseCalculo WRITE SetBaseCalculo)
    Q_PROPERTY(tarsel::Money Valor READ Valor)
public:
    Q_INVOKABLE TPis();
    ~TPis() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    double Aliquota() const { return FAliquota; }
    void SetAliquota(double AValue) { FAliquota = AValue; }
    tarsel::Money BaseCalculo() const { return FBaseCalculo; }
    void SetBaseCalculo(tarsel::Money AValue) { FBaseCalculo = AValue; }
    // BaseCalculo times Aliquota percent, rounded to cents half away from zero.
    tarsel::Money Valor() const;

private:
    QUuid FId;
    double FAliquota = 0;
    tarsel::Money FBaseCalculo;
};

// COFINS rate. BaseCalculo is set by the caller and never travels.
class TCofins : public QObject {
    Q_OBJECT
    Q_CLASSINFO("XDataExcludeProperty", "BaseCalculo")
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(double Aliquota READ Aliquota WRITE SetAliquota)
    Q_PROPERTY(tarsel::Money BaseCalculo READ BaseCalculo WRITE SetBaseCalculo)
    Q_PROPERTY(tarsel::Money Valor READ Valor)
public:
    Q_INVOKABLE TCofins();
    ~TCofins() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    double Aliquota() const { return FAliquota; }
    void SetAliquota(double AValue) { FAliquota = AValue; }
    tarsel::Money BaseCalculo() const { return FBaseCalculo; }
    void SetBaseCalculo(tarsel::Money AValue) { FBaseCalculo = AValue; }
    tarsel::Money Valor() const;

private:
    QUuid FId;
    double FAliquota = 0;
    tarsel::Money FBaseCalculo;
};

// Registers the classes (idempotent).
void RegisterImposto();
