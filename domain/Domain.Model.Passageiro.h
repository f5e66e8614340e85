#pragma once
// Passengers: the role of a person who travels on a ticket.

#include "EntityLazy.h"

#include <QObject>
#include <QUuid>

class TPessoa;

class TPassageiro : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Pessoa READ PessoaHolder)
public:
    Q_INVOKABLE TPassageiro();
    ~TPassageiro() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TPessoa *Pessoa() const;
    void SetPessoa(TPessoa *AValue);

    // True when both carry the same Id; APassageiro must be an object.
    bool Equals(const TPassageiro *APassageiro) const;

private:
    tarsel::LazyHolder *PessoaHolder() { return &FPessoa; }

    QUuid FId;
    tarsel::Lazy<TPessoa> FPessoa;
};

// Registers TPassageiro (idempotent).
void RegisterPassageiro();
