#pragma once
// Criteria of the users search: the statuses sought.

#include "Dto.FiltroSituacaoPadrao.h"
#include "EntityList.h"

#include <QObject>

class TFiltroUsuario : public QObject {
    Q_OBJECT
    Q_PROPERTY(TObjectList<TFiltroSituacaoPadrao> *Situacoes READ Situacoes)
public:
    Q_INVOKABLE TFiltroUsuario();
    ~TFiltroUsuario() override;

    // Owns its elements.
    TObjectList<TFiltroSituacaoPadrao> *Situacoes() { return &FSituacoes; }

private:
    TObjectList<TFiltroSituacaoPadrao> FSituacoes;
};

// Registers TFiltroUsuario (idempotent).
void RegisterFiltroUsuario();
