/*
 * Declares the parcel domain: three quint8-backed enumerations with their display-text functions,
 * and four QObject entity classes that publish every field through Q_PROPERTY. Plain values have
 * inline getters and setters over private F-fields, while references to other entities are
 * tarsel::Lazy fields with out-of-line typed accessors, published as LazyHolder pointers through
 * private Holder methods. TItemEncomenda points back to its TEncomenda and to a TFrete,
 * TOperacaoItemEncomenda points to one item, and TPagtoEncomenda points to the parcel, a payment
 * kind and a financial entry. Computed properties such as ValorTotal and the Descricao texts have
 * no WRITE and are derived from stored fields on each read.
 */
#pragma once
// Parcels: the consignment, its volumes, their movements and the parcel's payments.

#include "Domain.Common.Tipos.h"
#include "EntityLazy.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

// These types are used here only by pointer and as tarsel::Lazy arguments; the .cpp includes their
// headers where the accessors are defined.
class TCidade;
class TCliente;
class TEmpresa;
class TFormaPagto;
class TFrete;
class TLanctoFinanceiro;
class TUnidadeEmpresa;
class TUsuario;

// States of one volume, stored as quint8. The JSON names and database codes registered in
// RegisterEncomenda are listed in this same order.
enum class TSituacaoItemEncomenda : quint8 {
    siePostado,
    sieEmTransito,
    sieAguardandoEntrega,
    sieEntregue,
    sieExtraviado,
    sieCancelado,
};

// Kinds of movement recorded for a volume. oieEstornoEmbarque comes last, so its display text,
// JSON name and database code are the last entries of their lists.
enum class TTipoOperacaoItemEncomenda : quint8 {
    oiePostagem,
    oieEmbarque,
    oieDesembarque,
    oieEntrega,
    oieExtravio,
    oieCancelamento,
    oieEstornoEmbarque,
};

// Payment state of a whole parcel, kept apart from the per-volume state above.
enum class TSituacaoFinanceiraEncomenda : quint8 { sfePaga, sfePagaParcial, sfeAPagar };

// The display texts of the parcel enumerations; each raises tarsel::Exception on a
// value outside its table.
QString SituacaoItemEncomendaToStr(TSituacaoItemEncomenda AValue);
QString TipoOperacaoItemEncomendaToStr(TTipoOperacaoItemEncomenda AValue);
QString SituacaoFinanceiraEncomendaToStr(TSituacaoFinanceiraEncomenda AValue);

// Header record of a parcel, with its company, three client references, two cities, amounts and
// two states. Its volumes and payments point to it rather than the other way round, so it holds no
// list of items.
class TEncomenda : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(qint64 Despacho READ Despacho WRITE SetDespacho)
    Q_PROPERTY(tarsel::LazyHolder *Remetente READ RemetenteHolder)
    Q_PROPERTY(tarsel::LazyHolder *Destinatario READ DestinatarioHolder)
    Q_PROPERTY(tarsel::LazyHolder *Origem READ OrigemHolder)
    Q_PROPERTY(tarsel::LazyHolder *Destino READ DestinoHolder)
    Q_PROPERTY(tarsel::Money Valor READ Valor WRITE SetValor)
    Q_PROPERTY(tarsel::Money ValorAdicional READ ValorAdicional WRITE SetValorAdicional)
    Q_PROPERTY(tarsel::Money ValorDesconto READ ValorDesconto WRITE SetValorDesconto)
    Q_PROPERTY(tarsel::Money ValorPago READ ValorPago WRITE SetValorPago)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(TSituacaoFinanceiraEncomenda SituacaoFinanceira READ SituacaoFinanceira WRITE SetSituacaoFinanceira)
    Q_PROPERTY(QDate DtCadastro READ DtCadastro WRITE SetDtCadastro)
    Q_PROPERTY(tarsel::LazyHolder *Entregador READ EntregadorHolder)
    Q_PROPERTY(tarsel::Money ValorTotal READ ValorTotal)
    Q_PROPERTY(QString DescricaoSituacao READ DescricaoSituacao)
    Q_PROPERTY(QString DescricaoSituacaoFinanceira READ DescricaoSituacaoFinanceira)
public:
    // Q_INVOKABLE lets the meta-object system construct instances by class, as
    // QMetaObject::newInstance requires.
    Q_INVOKABLE TEncomenda();
    ~TEncomenda() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    qint64 Despacho() const { return FDespacho; }
    void SetDespacho(qint64 AValue) { FDespacho = AValue; }
    TCliente *Remetente() const;
    void SetRemetente(TCliente *AValue);
    TCliente *Destinatario() const;
    void SetDestinatario(TCliente *AValue);
    TCidade *Origem() const;
    void SetOrigem(TCidade *AValue);
    TCidade *Destino() const;
    void SetDestino(TCidade *AValue);
    tarsel::Money Valor() const { return FValor; }
    void SetValor(tarsel::Money AValue) { FValor = AValue; }
    tarsel::Money ValorAdicional() const { return FValorAdicional; }
    void SetValorAdicional(tarsel::Money AValue) { FValorAdicional = AValue; }
    tarsel::Money ValorDesconto() const { return FValorDesconto; }
    void SetValorDesconto(tarsel::Money AValue) { FValorDesconto = AValue; }
    // ValorPago is stored apart from ValorTotal. Nothing in this class derives SituacaoFinanceira
    // by comparing them, so callers keep the two consistent.
    tarsel::Money ValorPago() const { return FValorPago; }
    void SetValorPago(tarsel::Money AValue) { FValorPago = AValue; }
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }
    TSituacaoFinanceiraEncomenda SituacaoFinanceira() const { return FSituacaoFinanceira; }
    void SetSituacaoFinanceira(TSituacaoFinanceiraEncomenda AValue) { FSituacaoFinanceira = AValue; }
    QDate DtCadastro() const { return FDtCadastro; }
    void SetDtCadastro(const QDate &AValue) { FDtCadastro = AValue; }
    TCliente *Entregador() const;
    void SetEntregador(TCliente *AValue);

    // Valor + ValorAdicional - ValorDesconto, each rounded to cents half to even first;
    // the sum is not rounded again.
    tarsel::Money ValorTotal() const;
    QString DescricaoSituacao() const;
    // Raises on a value outside the table.
    QString DescricaoSituacaoFinanceira() const;

private:
    // These are private so only the property system reaches the Lazy fields through them, while
    // C++ callers use the typed getters and setters. Each returns the address of a member, which
    // stays valid for as long as this object lives.
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *RemetenteHolder() { return &FRemetente; }
    tarsel::LazyHolder *DestinatarioHolder() { return &FDestinatario; }
    tarsel::LazyHolder *OrigemHolder() { return &FOrigem; }
    tarsel::LazyHolder *DestinoHolder() { return &FDestino; }
    tarsel::LazyHolder *EntregadorHolder() { return &FEntregador; }

    QUuid FId;
    tarsel::Lazy<TEmpresa> FEmpresa;
    qint64 FDespacho = 0;
    tarsel::Lazy<TCliente> FRemetente;
    tarsel::Lazy<TCliente> FDestinatario;
    tarsel::Lazy<TCidade> FOrigem;
    tarsel::Lazy<TCidade> FDestino;
    tarsel::Money FValor;
    tarsel::Money FValorAdicional;
    tarsel::Money FValorDesconto;
    tarsel::Money FValorPago;
    // A new parcel starts active and, through the next default, counted as paid until a caller
    // sets otherwise.
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
    TSituacaoFinanceiraEncomenda FSituacaoFinanceira = TSituacaoFinanceiraEncomenda::sfePaga;
    QDate FDtCadastro;
    tarsel::Lazy<TCliente> FEntregador;
};

// One volume of a parcel, with its dimensions, declared values and its own state. It refers to its
// parcel, a freight and a client as Recebedor.
class TItemEncomenda : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Encomenda READ EncomendaHolder)
    Q_PROPERTY(qint64 Localizador READ Localizador WRITE SetLocalizador)
    Q_PROPERTY(QString Descricao READ Descricao WRITE SetDescricao)
    Q_PROPERTY(double Altura READ Altura WRITE SetAltura)
    Q_PROPERTY(double Largura READ Largura WRITE SetLargura)
    Q_PROPERTY(double Comprimento READ Comprimento WRITE SetComprimento)
    Q_PROPERTY(double Peso READ Peso WRITE SetPeso)
    Q_PROPERTY(tarsel::Money ValorNf READ ValorNf WRITE SetValorNf)
    Q_PROPERTY(tarsel::Money Valor READ Valor WRITE SetValor)
    Q_PROPERTY(TSituacaoItemEncomenda Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(QString Obs READ Obs WRITE SetObs)
    Q_PROPERTY(int NumNota READ NumNota WRITE SetNumNota)
    Q_PROPERTY(tarsel::LazyHolder *Frete READ FreteHolder)
    Q_PROPERTY(tarsel::LazyHolder *Recebedor READ RecebedorHolder)
    Q_PROPERTY(QString DescricaoSituacao READ DescricaoSituacao)
public:
    Q_INVOKABLE TItemEncomenda();
    ~TItemEncomenda() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TEncomenda *Encomenda() const;
    void SetEncomenda(TEncomenda *AValue);
    // The number printed on the volume's label.
    qint64 Localizador() const { return FLocalizador; }
    void SetLocalizador(qint64 AValue) { FLocalizador = AValue; }
    QString Descricao() const { return FDescricao; }
    void SetDescricao(const QString &AValue) { FDescricao = AValue; }
    // Dimensions and weight are plain doubles with no unit or range check, and each defaults to
    // zero.
    double Altura() const { return FAltura; }
    void SetAltura(double AValue) { FAltura = AValue; }
    double Largura() const { return FLargura; }
    void SetLargura(double AValue) { FLargura = AValue; }
    double Comprimento() const { return FComprimento; }
    void SetComprimento(double AValue) { FComprimento = AValue; }
    double Peso() const { return FPeso; }
    void SetPeso(double AValue) { FPeso = AValue; }
    tarsel::Money ValorNf() const { return FValorNf; }
    void SetValorNf(tarsel::Money AValue) { FValorNf = AValue; }
    tarsel::Money Valor() const { return FValor; }
    void SetValor(tarsel::Money AValue) { FValor = AValue; }
    TSituacaoItemEncomenda Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoItemEncomenda AValue) { FSituacao = AValue; }
    QString Obs() const { return FObs; }
    void SetObs(const QString &AValue) { FObs = AValue; }
    int NumNota() const { return FNumNota; }
    void SetNumNota(int AValue) { FNumNota = AValue; }
    TFrete *Frete() const;
    void SetFrete(TFrete *AValue);
    TCliente *Recebedor() const;
    void SetRecebedor(TCliente *AValue);

    // Raises on a value outside the table.
    QString DescricaoSituacao() const;
    // True when both carry the same Id; AItemEncomenda must be an object.
    bool Equals(const TItemEncomenda *AItemEncomenda) const;

private:
    // Private for the same reason as TEncomenda's holders; C++ callers use Encomenda, Frete and
    // Recebedor.
    tarsel::LazyHolder *EncomendaHolder() { return &FEncomenda; }
    tarsel::LazyHolder *FreteHolder() { return &FFrete; }
    tarsel::LazyHolder *RecebedorHolder() { return &FRecebedor; }

    QUuid FId;
    tarsel::Lazy<TEncomenda> FEncomenda;
    qint64 FLocalizador = 0;
    QString FDescricao;
    double FAltura = 0;
    double FLargura = 0;
    double FComprimento = 0;
    double FPeso = 0;
    tarsel::Money FValorNf;
    tarsel::Money FValor;
    // A new volume starts as siePostado, the first enumerator.
    TSituacaoItemEncomenda FSituacao = TSituacaoItemEncomenda::siePostado;
    QString FObs;
    int FNumNota = 0;
    tarsel::Lazy<TFrete> FFrete;
    tarsel::Lazy<TCliente> FRecebedor;
};

// One recorded movement of a volume: its kind, the company unit and user involved, a timestamp and
// a note. Unlike the parcel's date-only DtCadastro, Data keeps the time of day.
class TOperacaoItemEncomenda : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Item READ ItemHolder)
    Q_PROPERTY(TTipoOperacaoItemEncomenda Tipo READ Tipo WRITE SetTipo)
    Q_PROPERTY(tarsel::LazyHolder *Unidade READ UnidadeHolder)
    Q_PROPERTY(tarsel::LazyHolder *Usuario READ UsuarioHolder)
    Q_PROPERTY(QDateTime Data READ Data WRITE SetData)
    Q_PROPERTY(QString Obs READ Obs WRITE SetObs)
    Q_PROPERTY(QString DescricaoTipo READ DescricaoTipo)
public:
    Q_INVOKABLE TOperacaoItemEncomenda();
    ~TOperacaoItemEncomenda() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TItemEncomenda *Item() const;
    void SetItem(TItemEncomenda *AValue);
    TTipoOperacaoItemEncomenda Tipo() const { return FTipo; }
    void SetTipo(TTipoOperacaoItemEncomenda AValue) { FTipo = AValue; }
    TUnidadeEmpresa *Unidade() const;
    void SetUnidade(TUnidadeEmpresa *AValue);
    TUsuario *Usuario() const;
    void SetUsuario(TUsuario *AValue);
    QDateTime Data() const { return FData; }
    void SetData(const QDateTime &AValue) { FData = AValue; }
    QString Obs() const { return FObs; }
    void SetObs(const QString &AValue) { FObs = AValue; }

    // Raises on a value outside the table.
    QString DescricaoTipo() const;

private:
    tarsel::LazyHolder *ItemHolder() { return &FItem; }
    tarsel::LazyHolder *UnidadeHolder() { return &FUnidade; }
    tarsel::LazyHolder *UsuarioHolder() { return &FUsuario; }

    QUuid FId;
    tarsel::Lazy<TItemEncomenda> FItem;
    // Defaults to oiePostagem, the first movement kind.
    TTipoOperacaoItemEncomenda FTipo = TTipoOperacaoItemEncomenda::oiePostagem;
    tarsel::Lazy<TUnidadeEmpresa> FUnidade;
    tarsel::Lazy<TUsuario> FUsuario;
    QDateTime FData;
    QString FObs;
};

// One payment toward a parcel: the amount, the payment kind and the linked financial entry. The
// sum of these amounts is not compared with ValorPago or ValorTotal anywhere here.
class TPagtoEncomenda : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Encomenda READ EncomendaHolder)
    Q_PROPERTY(tarsel::LazyHolder *FormaPagto READ FormaPagtoHolder)
    Q_PROPERTY(tarsel::Money Valor READ Valor WRITE SetValor)
    Q_PROPERTY(tarsel::LazyHolder *LanctoFinanceiro READ LanctoFinanceiroHolder)
public:
    Q_INVOKABLE TPagtoEncomenda();
    ~TPagtoEncomenda() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TEncomenda *Encomenda() const;
    void SetEncomenda(TEncomenda *AValue);
    TFormaPagto *FormaPagto() const;
    void SetFormaPagto(TFormaPagto *AValue);
    tarsel::Money Valor() const { return FValor; }
    void SetValor(tarsel::Money AValue) { FValor = AValue; }
    TLanctoFinanceiro *LanctoFinanceiro() const;
    void SetLanctoFinanceiro(TLanctoFinanceiro *AValue);

    // True when both carry the same Id; APagtoEncomenda must be an object.
    bool Equals(const TPagtoEncomenda *APagtoEncomenda) const;

private:
    tarsel::LazyHolder *EncomendaHolder() { return &FEncomenda; }
    tarsel::LazyHolder *FormaPagtoHolder() { return &FFormaPagto; }
    tarsel::LazyHolder *LanctoFinanceiroHolder() { return &FLanctoFinanceiro; }

    QUuid FId;
    tarsel::Lazy<TEncomenda> FEncomenda;
    tarsel::Lazy<TFormaPagto> FFormaPagto;
    tarsel::Money FValor;
    tarsel::Lazy<TLanctoFinanceiro> FLanctoFinanceiro;
};

// Registers the parcel classes and enumerations (JSON names, database codes); idempotent.
void RegisterEncomenda();
