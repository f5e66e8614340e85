/*
 * Declares a client: an Id, the person behind it through a lazy association, a registration date
 * and a situation that starts as spAtivo.
 */
#pragma once
// Clients: the role of a person who sends, receives or hands in parcels.

#include "Domain.Common.Tipos.h"
#include "EntityLazy.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QUuid>

class TPessoa;

class TCliente : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Pessoa READ PessoaHolder)
    Q_PROPERTY(QDate DtCadastro READ DtCadastro WRITE SetDtCadastro)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(QString DescricaoSituacao READ DescricaoSituacao)
public:
    Q_INVOKABLE TCliente();
    ~TCliente() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TPessoa *Pessoa() const;
    void SetPessoa(TPessoa *AValue);
    QDate DtCadastro() const { return FDtCadastro; }
    void SetDtCadastro(const QDate &AValue) { FDtCadastro = AValue; }
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }

    // Read-only and derived from Situacao on every read, so it has no field or setter.
    QString DescricaoSituacao() const;

private:
    // Private holder accessor for the Pessoa property; C++ code uses Pessoa and SetPessoa.
    tarsel::LazyHolder *PessoaHolder() { return &FPessoa; }

    QUuid FId;
    tarsel::Lazy<TPessoa> FPessoa;
    QDate FDtCadastro;
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
};

// Registers TCliente (idempotent).
void RegisterCliente();
