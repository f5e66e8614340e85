/*
 * Declares a management block: an Id, the unit it is switched on for and its kind, with the unit
 * held behind a lazy association.
 */
#pragma once
// Management blocks switched on for a unit.

#include "EntityLazy.h"

#include <QObject>
#include <QString>
#include <QUuid>

class TUnidadeEmpresa;

// Keep new values at the end or update the code list in RegisterBloqueioGerencial, since
// EnumDbCode looks codes up by ordinal.
enum class TTipoBloqueioGerencial : quint8 { tbgOrigemEstadoDiferente, tbgEncomenda };


class TBloqueioGerencial : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Unidade READ UnidadeHolder)
    Q_PROPERTY(TTipoBloqueioGerencial Tipo READ Tipo WRITE SetTipo)
public:
    Q_INVOKABLE TBloqueioGerencial();
    ~TBloqueioGerencial() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TUnidadeEmpresa *Unidade() const;
    void SetUnidade(TUnidadeEmpresa *AValue);
    TTipoBloqueioGerencial Tipo() const { return FTipo; }
    void SetTipo(TTipoBloqueioGerencial AValue) { FTipo = AValue; }

private:
    // Private: the Unidade property reaches the holder itself, while C++ callers use the typed
    // Unidade and SetUnidade.
    tarsel::LazyHolder *UnidadeHolder() { return &FUnidade; }
    QUuid FId;
    tarsel::Lazy<TUnidadeEmpresa> FUnidade;
    TTipoBloqueioGerencial FTipo = TTipoBloqueioGerencial::tbgOrigemEstadoDiferente;
};

// Registers the class and the enumeration (JSON names, database codes); idempotent.
void RegisterBloqueioGerencial();
