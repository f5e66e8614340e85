/*
 * Declares the financial entry entity, its category and operation enumerations, and the functions
 * that turn them into display text. TLanctoFinanceiro exposes its plain fields as Qt properties.
 * Its user, company unit and payment-form references are exposed to the property system as
 * LazyHolder pointers through private getters, while C++ callers use the typed accessors.
 * CategoriaStr and OperacaoStr are read-only derived properties.
 */
#pragma once
// Financial entries: what the server books for every payment of a ticket or parcel.

#include "EntityLazy.h"
#include "Money.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

class TFormaPagto;
class TUnidadeEmpresa;
class TUsuario;

// Underlying type is quint8. RegisterLanctoFinanceiro's JSON name and code lists follow this
// enumerator order.
enum class TCategoriaLancto : quint8 {
    clVendaPassagem,
    clCancelPassagem,
    clDevolPassagem,
    clRemarcacaoPassagem,
    clCobrancaExcessoBag,
    clPostagemEncomenda,
    clCancelEncomenda,
};

// ofCredito is the default Operacao of a new entry.
enum class TOperacaoFinanceira : quint8 { ofCredito, ofDebito };

// The category's display text; any other value gives the empty text.
QString CategoriaLanctoToStr(TCategoriaLancto AValue);
// "CRÉDITO", "DÉBITO", or "C", "D" when abbreviated; any other value gives the empty text.
QString OperacaoFinanceiraToStr(TOperacaoFinanceira AValue, bool AAbreviado);

// One booked entry: a numbered, dated amount with a category and a credit or debit direction, tied
// lazily to a user, a company unit and a payment form.
class TLanctoFinanceiro : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(int NumLancto READ NumLancto WRITE SetNumLancto)
    Q_PROPERTY(TCategoriaLancto Categoria READ Categoria WRITE SetCategoria)
    Q_PROPERTY(QDateTime Data READ Data WRITE SetData)
    Q_PROPERTY(tarsel::LazyHolder *Usuario READ UsuarioHolder)
    Q_PROPERTY(tarsel::LazyHolder *Unidade READ UnidadeHolder)
    Q_PROPERTY(TOperacaoFinanceira Operacao READ Operacao WRITE SetOperacao)
    Q_PROPERTY(tarsel::Money Valor READ Valor WRITE SetValor)
    Q_PROPERTY(QString Historico READ Historico WRITE SetHistorico)
    Q_PROPERTY(tarsel::LazyHolder *FormaPagto READ FormaPagtoHolder)
    Q_PROPERTY(QString CategoriaStr READ CategoriaStr)
    Q_PROPERTY(QString OperacaoStr READ OperacaoStr)
public:
    Q_INVOKABLE TLanctoFinanceiro();
    ~TLanctoFinanceiro() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    int NumLancto() const { return FNumLancto; }
    void SetNumLancto(int AValue) { FNumLancto = AValue; }
    TCategoriaLancto Categoria() const { return FCategoria; }
    void SetCategoria(TCategoriaLancto AValue) { FCategoria = AValue; }
    QDateTime Data() const { return FData; }
    void SetData(const QDateTime &AValue) { FData = AValue; }
    TUsuario *Usuario() const;
    void SetUsuario(TUsuario *AValue);
    TUnidadeEmpresa *Unidade() const;
    void SetUnidade(TUnidadeEmpresa *AValue);
    TOperacaoFinanceira Operacao() const { return FOperacao; }
    void SetOperacao(TOperacaoFinanceira AValue) { FOperacao = AValue; }
    tarsel::Money Valor() const { return FValor; }
    void SetValor(tarsel::Money AValue) { FValor = AValue; }
    QString Historico() const { return FHistorico; }
    void SetHistorico(const QString &AValue) { FHistorico = AValue; }
    TFormaPagto *FormaPagto() const;
    void SetFormaPagto(TFormaPagto *AValue);

    QString CategoriaStr() const;
    // The one-letter form: "C" or "D".
    QString OperacaoStr() const;

private:
    // These getters are private, so only the meta-object property reads reach the Lazy wrappers.
    tarsel::LazyHolder *UsuarioHolder() { return &FUsuario; }
    tarsel::LazyHolder *UnidadeHolder() { return &FUnidade; }
    tarsel::LazyHolder *FormaPagtoHolder() { return &FFormaPagto; }

    QUuid FId;
    // A new entry starts at number 0, category clVendaPassagem and operation ofCredito until these
    // are set.
    int FNumLancto = 0;
    TCategoriaLancto FCategoria = TCategoriaLancto::clVendaPassagem;
    QDateTime FData;
    tarsel::Lazy<TUsuario> FUsuario;
    tarsel::Lazy<TUnidadeEmpresa> FUnidade;
    TOperacaoFinanceira FOperacao = TOperacaoFinanceira::ofCredito;
    tarsel::Money FValor;
    QString FHistorico;
    tarsel::Lazy<TFormaPagto> FFormaPagto;
};

// Registers TLanctoFinanceiro and its enumerations (JSON names, database codes);
// idempotent.
void RegisterLanctoFinanceiro();
