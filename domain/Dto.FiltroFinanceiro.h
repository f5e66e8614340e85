/*
 * Declares the financial entries search criteria: a date-time period, a unit, a user and a set of
 * entry categories, all exposed as Qt properties.
 */
#pragma once
// Criteria of the financial entries search. Every member travels, defaults included.

#include "Domain.Model.LanctoFinanceiro.h"
#include "EntityEnums.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

// Has no JsonInclude class info, unlike the parcel filters. Null ids, null dates and an empty
// category set are therefore written too.
class TFiltroFinanceiro : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime DtInicial READ DtInicial WRITE SetDtInicial)
    Q_PROPERTY(QDateTime DtFinal READ DtFinal WRITE SetDtFinal)
    Q_PROPERTY(QUuid IdUnidade READ IdUnidade WRITE SetIdUnidade)
    Q_PROPERTY(QUuid IdUsuario READ IdUsuario WRITE SetIdUsuario)
    Q_PROPERTY(tarsel::EnumSet<TCategoriaLancto> Categorias READ Categorias WRITE SetCategorias)
public:
    Q_INVOKABLE TFiltroFinanceiro();
    ~TFiltroFinanceiro() override;

    // The bounds carry a time of day as QDateTime, and both start null.
    QDateTime DtInicial() const { return FDtInicial; }
    void SetDtInicial(const QDateTime &AValue) { FDtInicial = AValue; }
    QDateTime DtFinal() const { return FDtFinal; }
    void SetDtFinal(const QDateTime &AValue) { FDtFinal = AValue; }
    QUuid IdUnidade() const { return FIdUnidade; }
    void SetIdUnidade(const QUuid &AValue) { FIdUnidade = AValue; }
    QUuid IdUsuario() const { return FIdUsuario; }
    void SetIdUsuario(const QUuid &AValue) { FIdUsuario = AValue; }
    // Empty when no category is chosen.
    tarsel::EnumSet<TCategoriaLancto> Categorias() const { return FCategorias; }
    void SetCategorias(tarsel::EnumSet<TCategoriaLancto> AValue) { FCategorias = AValue; }

private:
    QDateTime FDtInicial;
    QDateTime FDtFinal;
    QUuid FIdUnidade;
    QUuid FIdUsuario;
    // Default-constructed, hence empty, until categories are set.
    tarsel::EnumSet<TCategoriaLancto> FCategorias;
};

// Registers TFiltroFinanceiro (idempotent).
void RegisterFiltroFinanceiro();
