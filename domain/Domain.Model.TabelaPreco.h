/*
 * Declares three QObject entities: a price table tied to a company and a line, the price of one
 * line stretch within a table, and the link that gives a company unit a table for a validity
 * period. Relations are held in tarsel::Lazy members and published as LazyHolder pointer
 * properties, while plain values use ordinary READ/WRITE properties. The stretch price stores only
 * its per-direction discounts. Its fare properties are computed from the stretch's base fare and
 * are marked STORED false, so only the discounts count as stored state.
 */
#pragma once
// Price tables: the discount of each stretch per direction, and which table a unit uses.

#include "Domain.Common.Tipos.h"

#include "EntityLazy.h"
#include "Money.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

class TEmpresa;
class TLinha;
class TTrajetoLinha;
class TUnidadeEmpresa;

// A numbered, named price table. Codigo starts at 0 and Situacao at spAtivo until they are set.
class TTabelaPreco : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(int Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(tarsel::LazyHolder *Linha READ LinhaHolder)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
public:
    // Q_INVOKABLE lets the meta-object system construct an instance with no arguments.
    Q_INVOKABLE TTabelaPreco();
    ~TTabelaPreco() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    int Codigo() const { return FCodigo; }
    void SetCodigo(int AValue) { FCodigo = AValue; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    TLinha *Linha() const;
    void SetLinha(TLinha *AValue);
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }

private:
    // The relation properties expose the holder itself rather than the related object, and they
    // have no WRITE. Property-system users work on the holder, while C++ callers use
    // Empresa/SetEmpresa and Linha/SetLinha.
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *LinhaHolder() { return &FLinha; }

    QUuid FId;
    int FCodigo = 0;
    QString FNome;
    tarsel::Lazy<TEmpresa> FEmpresa;
    tarsel::Lazy<TLinha> FLinha;
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
};

// The price of one stretch in one table.
class TTrajetoTabela : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Tabela READ TabelaHolder)
    Q_PROPERTY(tarsel::LazyHolder *TrajetoLinha READ TrajetoLinhaHolder)
    Q_PROPERTY(tarsel::Money ValorDescontoIda READ ValorDescontoIda WRITE SetValorDescontoIda)
    Q_PROPERTY(tarsel::Money ValorDescontoVolta READ ValorDescontoVolta WRITE SetValorDescontoVolta)
    Q_PROPERTY(tarsel::Money ValorIda READ ValorIda WRITE SetValorIda STORED false)
    Q_PROPERTY(tarsel::Money ValorVolta READ ValorVolta WRITE SetValorVolta STORED false)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
public:
    Q_INVOKABLE TTrajetoTabela();
    ~TTrajetoTabela() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TTabelaPreco *Tabela() const;
    void SetTabela(TTabelaPreco *AValue);
    TTrajetoLinha *TrajetoLinha() const;
    void SetTrajetoLinha(TTrajetoLinha *AValue);
    // Discount off the stretch's base fare, per direction.
    tarsel::Money ValorDescontoIda() const { return FValorDescontoIda; }
    // Setting a discount directly skips the rounding that SetValorIda and SetValorVolta apply, so
    // the value is stored exactly as given.
    void SetValorDescontoIda(tarsel::Money AValue) { FValorDescontoIda = AValue; }
    tarsel::Money ValorDescontoVolta() const { return FValorDescontoVolta; }
    void SetValorDescontoVolta(tarsel::Money AValue) { FValorDescontoVolta = AValue; }
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }

    // The fare charged: base fare minus the discount, in cents half away from zero; 0
    // without the stretch. Writing one stores the discount that gives it.
    tarsel::Money ValorIda() const;
    // TrajetoLinha must be set beforehand. Otherwise this throws EOperationNotAllowed and leaves
    // the discount unchanged. The same holds for SetValorVolta.
    void SetValorIda(tarsel::Money AValue);
    tarsel::Money ValorVolta() const;
    void SetValorVolta(tarsel::Money AValue);

private:
    tarsel::LazyHolder *TabelaHolder() { return &FTabela; }
    tarsel::LazyHolder *TrajetoLinhaHolder() { return &FTrajetoLinha; }
    // Used only by the two fare setters. The getters test for the stretch themselves and return a
    // zero Money instead of throwing.
    tarsel::Money BaseObrigatoria() const;

    QUuid FId;
    tarsel::Lazy<TTabelaPreco> FTabela;
    tarsel::Lazy<TTrajetoLinha> FTrajetoLinha;
    // These two discounts are the only stored form of the fares. They start at Money's default,
    // zero, so a new record charges the full base fare in both directions.
    tarsel::Money FValorDescontoIda;
    tarsel::Money FValorDescontoVolta;
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
};

// Which table a unit uses, and when.
class TTabelaUnidade : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Tabela READ TabelaHolder)
    Q_PROPERTY(tarsel::LazyHolder *Unidade READ UnidadeHolder)
    Q_PROPERTY(QDateTime DtInicialValidade READ DtInicialValidade WRITE SetDtInicialValidade)
    Q_PROPERTY(QDateTime DtFinalValidade READ DtFinalValidade WRITE SetDtFinalValidade)
public:
    // Constructed without arguments, with both relations unset and both validity bounds null.
    Q_INVOKABLE TTabelaUnidade();
    ~TTabelaUnidade() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TTabelaPreco *Tabela() const;
    void SetTabela(TTabelaPreco *AValue);
    TUnidadeEmpresa *Unidade() const;
    void SetUnidade(TUnidadeEmpresa *AValue);
    // Both bounds start as null QDateTime values, and the class sets neither one from the other.
    QDateTime DtInicialValidade() const { return FDtInicialValidade; }
    void SetDtInicialValidade(const QDateTime &AValue) { FDtInicialValidade = AValue; }
    QDateTime DtFinalValidade() const { return FDtFinalValidade; }
    void SetDtFinalValidade(const QDateTime &AValue) { FDtFinalValidade = AValue; }

private:
    tarsel::LazyHolder *TabelaHolder() { return &FTabela; }
    tarsel::LazyHolder *UnidadeHolder() { return &FUnidade; }

    QUuid FId;
    // Published only through the holder properties, like the relations of the other two classes.
    tarsel::Lazy<TTabelaPreco> FTabela;
    tarsel::Lazy<TUnidadeEmpresa> FUnidade;
    QDateTime FDtInicialValidade;
    QDateTime FDtFinalValidade;
};

// Classes of this module (idempotent).
void RegisterTabelaPreco();
