/*
 * Declares a Qt object carrying one TSituacaoPadrao, exposed as the read-write Situacao property
 * so the entity reader can set it after creating the object.
 */
#pragma once
// One status sought by a register search.

#include "Domain.Common.Tipos.h"

#include <QObject>

class TFiltroSituacaoPadrao : public QObject {
    Q_OBJECT
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
public:
    // There is no default constructor.
    Q_INVOKABLE explicit TFiltroSituacaoPadrao(TSituacaoPadrao ASituacao);
    ~TFiltroSituacaoPadrao() override;

    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }

private:
    TSituacaoPadrao FSituacao;
};

// Registers TFiltroSituacaoPadrao (idempotent).
void RegisterFiltroSituacaoPadrao();
