/*
 * Declares the ticket model as QObject classes whose Q_PROPERTY lists drive the entity layer.
 * TPassagem links a service, stretch, company, passenger and paper ticket, holds the money
 * amounts, and lists its operations. Each TOperacaoPassagem points back to its ticket and lists
 * its payments, each pointing back to it. TImpostoPassagem hangs off one operation and fills its
 * amounts from the ticket reached through it. TRemarcacaoPassagem and TPassagemVinculada record a
 * rebooking and a bond between two tickets, while TBilheteEmbarque and TOfp carry printable data
 * without an Id. Totals, ends and descriptions are read-only properties computed on each read.
 */
#pragma once
// Tickets: the ticket, its operations with their payments and taxes, rebookings, lap
// children bound to an adult's ticket, and the printed boarding pass and OFP records.

#include "Domain.Model.TipoPassagem.h"
#include "EntityLazy.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

// Only declared: this header uses them as pointers and Lazy link targets, and the implementation
// file includes their headers.
class TBilheteBloco;
class TCidadeLinha;
class TCofins;
class TEmitenteDocumentoFiscal;
class TEmpresa;
class TFormaPagto;
class TIcms;
class TLanctoFinanceiro;
class TLinha;
class TPassageiro;
class TPassagem;
class TPis;
class TServico;
class TTrajetoLinha;
class TUnidadeEmpresa;
class TUsuario;

// spReservadaIntegracao comes last, after spCancelada, and the JSON names registered for this enum
// follow this order, so inserting an enumerator elsewhere shifts the position of every later one.
enum class TSituacaoPassagem : quint8 { spVendida, spReservada, spCancelada, spReservadaIntegracao };

// Only topVenda, topConfirmacaoReserva, topRemarcacao, topReserva and topCancelamento can become a
// ticket's OperacaoSelecionada; only topVenda, topConfirmacaoReserva, topRemarcacao and
// topDevolucao give TImpostoPassagem a tax base.
enum class TTipoOperacaoPassagem : quint8 {
    topVenda,
    topReserva,
    topRemarcacao,
    topDevolucao,
    topCancelamento,
    topConfirmacaoReserva,
    topCancelamentoAuto,
    topEmissao,
    topAltAssento,
    topCobrancaExcessoBag,
    topInformacaoPassageiro,
    topEmbarque,
    topNaoEmbarque,
};

// "VENDIDA", "RESERVADA", "CANCELADA"; "RESERVADA" also for spReservadaIntegracao; empty outside the list.
QString SituacaoPassagemToStr(TSituacaoPassagem AValue);
// "VENDA", "RESERVA", "REMARCAÇÃO", ...; empty outside the list.
QString TipoOperacaoPassagemToStr(TTipoOperacaoPassagem AValue);

// Declared ahead so TPagtoPassagem can link back to the operation defined after it.
class TOperacaoPassagem;

// One payment kind within an operation.
class TPagtoPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *FormaPagto READ FormaPagtoHolder)
    Q_PROPERTY(tarsel::Money Valor READ Valor WRITE SetValor)
    Q_PROPERTY(tarsel::LazyHolder *Operacao READ OperacaoHolder)
    Q_PROPERTY(tarsel::LazyHolder *LanctoFinanceiro READ LanctoFinanceiroHolder)
public:
    // Q_INVOKABLE constructors let QMetaObject::newInstance build each class in this header from
    // its meta-object.
    Q_INVOKABLE TPagtoPassagem();
    ~TPagtoPassagem() override;

    // A default QUuid is null until SetId runs; the same holds for every Id in this header.
    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TFormaPagto *FormaPagto() const;
    void SetFormaPagto(TFormaPagto *AValue);
    // The amount of this payment kind; one operation can list several such payments.
    tarsel::Money Valor() const { return FValor; }
    void SetValor(tarsel::Money AValue) { FValor = AValue; }
    // Back link to the operation, which also lists this payment in Pagamentos; setting one side
    // does not update the other.
    TOperacaoPassagem *Operacao() const;
    void SetOperacao(TOperacaoPassagem *AValue);
    // The financial entry the server books for the payment.
    TLanctoFinanceiro *LanctoFinanceiro() const;
    void SetLanctoFinanceiro(TLanctoFinanceiro *AValue);

private:
    // Holders are private so callers use the typed accessors; moc's generated code is a class
    // member and can still call them for the properties.
    tarsel::LazyHolder *FormaPagtoHolder() { return &FFormaPagto; }
    tarsel::LazyHolder *OperacaoHolder() { return &FOperacao; }
    tarsel::LazyHolder *LanctoFinanceiroHolder() { return &FLanctoFinanceiro; }
    QUuid FId;
    tarsel::Lazy<TFormaPagto> FFormaPagto;
    tarsel::Money FValor;
    tarsel::Lazy<TOperacaoPassagem> FOperacao;
    tarsel::Lazy<TLanctoFinanceiro> FLanctoFinanceiro;
};

// Something that happened to a ticket: sale, reservation, rebooking, refund, ...
class TOperacaoPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Passagem READ PassagemHolder)
    Q_PROPERTY(TTipoOperacaoPassagem Tipo READ Tipo WRITE SetTipo)
    Q_PROPERTY(QString DescricaoTipo READ DescricaoTipo)
    Q_PROPERTY(tarsel::LazyHolder *Usuario READ UsuarioHolder)
    Q_PROPERTY(tarsel::LazyHolder *Unidade READ UnidadeHolder)
    Q_PROPERTY(QDateTime Data READ Data WRITE SetData)
    Q_PROPERTY(QString Obs READ Obs WRITE SetObs)
    Q_PROPERTY(tarsel::Money ValorTaxa READ ValorTaxa WRITE SetValorTaxa)
    Q_PROPERTY(tarsel::LazyHolder *Pagamentos READ PagamentosHolder)
public:
    Q_INVOKABLE TOperacaoPassagem();
    ~TOperacaoPassagem() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    // Back link to the ticket; TImpostoPassagem::Calcular follows it to find the tax base and the
    // destination.
    TPassagem *Passagem() const;
    void SetPassagem(TPassagem *AValue);
    // Tipo drives both OperacaoSelecionada, which matches it against the ticket's Situacao, and
    // TImpostoPassagem::Calcular, which picks the tax base from it.
    TTipoOperacaoPassagem Tipo() const { return FTipo; }
    void SetTipo(TTipoOperacaoPassagem AValue) { FTipo = AValue; }
    // Computed from Tipo on each read; read-only as a property.
    QString DescricaoTipo() const;
    TUsuario *Usuario() const;
    void SetUsuario(TUsuario *AValue);
    TUnidadeEmpresa *Unidade() const;
    void SetUnidade(TUnidadeEmpresa *AValue);
    QDateTime Data() const { return FData; }
    void SetData(const QDateTime &AValue) { FData = AValue; }
    QString Obs() const { return FObs; }
    void SetObs(const QString &AValue) { FObs = AValue; }
    // The fee of a rebooking or refund.
    tarsel::Money ValorTaxa() const { return FValorTaxa; }
    void SetValorTaxa(tarsel::Money AValue) { FValorTaxa = AValue; }
    // The payments of this operation, each a TPagtoPassagem that points back here.
    TList<TPagtoPassagem> *Pagamentos() const;

private:
    tarsel::LazyHolder *PassagemHolder() { return &FPassagem; }
    tarsel::LazyHolder *UsuarioHolder() { return &FUsuario; }
    tarsel::LazyHolder *UnidadeHolder() { return &FUnidade; }
    tarsel::LazyHolder *PagamentosHolder() { return &FPagamentos; }
    QUuid FId;
    tarsel::Lazy<TPassagem> FPassagem;
    // A new operation reads as a sale until SetTipo runs.
    TTipoOperacaoPassagem FTipo = TTipoOperacaoPassagem::topVenda;
    tarsel::Lazy<TUsuario> FUsuario;
    tarsel::Lazy<TUnidadeEmpresa> FUnidade;
    QDateTime FData;
    QString FObs;
    // Calcular uses this as the tax base only for rebookings and refunds; other kinds ignore it
    // there.
    tarsel::Money FValorTaxa;
    tarsel::LazyList<TPagtoPassagem> FPagamentos;
};

// One seat of one service on one stretch for one passenger.
class TPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Servico READ ServicoHolder)
    Q_PROPERTY(tarsel::LazyHolder *Trajeto READ TrajetoHolder)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(qint64 Numero READ Numero WRITE SetNumero)
    Q_PROPERTY(tarsel::Money Valor READ Valor WRITE SetValor)
    Q_PROPERTY(tarsel::Money ValorDesconto READ ValorDesconto WRITE SetValorDesconto)
    Q_PROPERTY(quint8 NumAssento READ NumAssento WRITE SetNumAssento)
    Q_PROPERTY(quint8 NumBox READ NumBox WRITE SetNumBox)
    Q_PROPERTY(TSituacaoPassagem Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(QString DescricaoSituacao READ DescricaoSituacao)
    Q_PROPERTY(TTipoPassagem Tipo READ Tipo WRITE SetTipo)
    Q_PROPERTY(QString DescricaoTipo READ DescricaoTipo)
    Q_PROPERTY(tarsel::Money TaxaEmb READ TaxaEmb WRITE SetTaxaEmb)
    Q_PROPERTY(tarsel::Money ValorSeguro READ ValorSeguro WRITE SetValorSeguro)
    Q_PROPERTY(tarsel::Money ValorPedagio READ ValorPedagio WRITE SetValorPedagio)
    Q_PROPERTY(tarsel::LazyHolder *Operacoes READ OperacoesHolder)
    Q_PROPERTY(bool Emitida READ Emitida WRITE SetEmitida)
    Q_PROPERTY(tarsel::LazyHolder *Bilhete READ BilheteHolder)
    Q_PROPERTY(QDateTime DtEmbarque READ DtEmbarque WRITE SetDtEmbarque)
    Q_PROPERTY(tarsel::Money ValorTarifa READ ValorTarifa WRITE SetValorTarifa)
    Q_PROPERTY(QString Localizador READ Localizador WRITE SetLocalizador)
    Q_PROPERTY(tarsel::LazyHolder *Passageiro READ PassageiroHolder)
    Q_PROPERTY(bool PassageiroInformado READ PassageiroInformado WRITE SetPassageiroInformado)
    Q_PROPERTY(QDate DataValidade READ DataValidade WRITE SetDataValidade)
    Q_PROPERTY(bool Embarcada READ Embarcada WRITE SetEmbarcada)
    Q_PROPERTY(bool EmbarqueFinalizado READ EmbarqueFinalizado WRITE SetEmbarqueFinalizado)
    Q_PROPERTY(tarsel::Money ValorSubTotal READ ValorSubTotal)
    Q_PROPERTY(tarsel::Money ValorTotal READ ValorTotal)
    Q_PROPERTY(TCidadeLinha *Origem READ Origem)
    Q_PROPERTY(TCidadeLinha *Destino READ Destino)
    Q_PROPERTY(TOperacaoPassagem *OperacaoSelecionada READ OperacaoSelecionada)
    Q_PROPERTY(bool ExcessoBagCobrado READ ExcessoBagCobrado)
public:
    Q_INVOKABLE TPassagem();
    ~TPassagem() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    // Servico and Trajeto together give Origem and Destino: the service's SentidoLinha picks which
    // end of the stretch is which, and either one missing makes both nullptr.
    TServico *Servico() const;
    void SetServico(TServico *AValue);
    // The stretch sold.
    TTrajetoLinha *Trajeto() const;
    void SetTrajeto(TTrajetoLinha *AValue);
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    qint64 Numero() const { return FNumero; }
    void SetNumero(qint64 AValue) { FNumero = AValue; }
    // Fare charged before discount.
    tarsel::Money Valor() const { return FValor; }
    void SetValor(tarsel::Money AValue) { FValor = AValue; }
    // The discount that ValorSubTotal subtracts from Valor and that, through it, lowers
    // ValorTotal.
    tarsel::Money ValorDesconto() const { return FValorDesconto; }
    void SetValorDesconto(tarsel::Money AValue) { FValorDesconto = AValue; }
    // Seat and bay numbers are quint8, so 0 to 255; both start at 0.
    quint8 NumAssento() const { return FNumAssento; }
    void SetNumAssento(quint8 AValue) { FNumAssento = AValue; }
    // Boarding bay.
    quint8 NumBox() const { return FNumBox; }
    void SetNumBox(quint8 AValue) { FNumBox = AValue; }
    TSituacaoPassagem Situacao() const { return FSituacao; }
    // Setting Situacao changes which operation OperacaoSelecionada returns without touching
    // Operacoes: moving from spReservada to spVendida turns the answer from the newest reservation
    // to the newest sale, confirmation or rebooking.
    void SetSituacao(TSituacaoPassagem AValue) { FSituacao = AValue; }
    QString DescricaoSituacao() const;
    // TTipoPassagem and its default tpNormal come from the ticket-type header; DescricaoTipo
    // labels it.
    TTipoPassagem Tipo() const { return FTipo; }
    void SetTipo(TTipoPassagem AValue) { FTipo = AValue; }
    QString DescricaoTipo() const;
    // Boarding fee, insurance and toll.
    tarsel::Money TaxaEmb() const { return FTaxaEmb; }
    void SetTaxaEmb(tarsel::Money AValue) { FTaxaEmb = AValue; }
    tarsel::Money ValorSeguro() const { return FValorSeguro; }
    void SetValorSeguro(tarsel::Money AValue) { FValorSeguro = AValue; }
    tarsel::Money ValorPedagio() const { return FValorPedagio; }
    void SetValorPedagio(tarsel::Money AValue) { FValorPedagio = AValue; }
    // Newest first, as the server orders them.
    TList<TOperacaoPassagem> *Operacoes() const;
    // The fiscal document was issued.
    bool Emitida() const { return FEmitida; }
    void SetEmitida(bool AValue) { FEmitida = AValue; }
    // The paper ticket, when one was used.
    TBilheteBloco *Bilhete() const;
    void SetBilhete(TBilheteBloco *AValue);
    // Boarding date and time; a rebooking stores the previous and the new one in
    // TRemarcacaoPassagem.
    QDateTime DtEmbarque() const { return FDtEmbarque; }
    void SetDtEmbarque(const QDateTime &AValue) { FDtEmbarque = AValue; }
    // Base fare of the stretch.
    tarsel::Money ValorTarifa() const { return FValorTarifa; }
    // ValorTarifa enters neither ValorSubTotal nor ValorTotal; both start from Valor.
    void SetValorTarifa(tarsel::Money AValue) { FValorTarifa = AValue; }
    QString Localizador() const { return FLocalizador; }
    void SetLocalizador(const QString &AValue) { FLocalizador = AValue; }
    // PassageiroInformado is a separate stored flag and is not derived from this link.
    TPassageiro *Passageiro() const;
    void SetPassageiro(TPassageiro *AValue);
    bool PassageiroInformado() const { return FPassageiroInformado; }
    void SetPassageiroInformado(bool AValue) { FPassageiroInformado = AValue; }
    // Validity of an open ticket.
    QDate DataValidade() const { return FDataValidade; }
    void SetDataValidade(const QDate &AValue) { FDataValidade = AValue; }
    // Embarcada and EmbarqueFinalizado are independent stored flags, both false by default.
    bool Embarcada() const { return FEmbarcada; }
    void SetEmbarcada(bool AValue) { FEmbarcada = AValue; }
    bool EmbarqueFinalizado() const { return FEmbarqueFinalizado; }
    void SetEmbarqueFinalizado(bool AValue) { FEmbarqueFinalizado = AValue; }

    // Valor and ValorDesconto each rounded half to even, and their difference rounded again.
    tarsel::Money ValorSubTotal() const;
    // ValorSubTotal, TaxaEmb, ValorSeguro and ValorPedagio each rounded half to even, added.
    tarsel::Money ValorTotal() const;
    // The boarding and alighting section in the service's direction; nullptr for any
    // other direction (reads Servico and Trajeto).
    TCidadeLinha *Origem() const;
    // Destino is the alighting end under the same rule; Origem, Destino, OperacaoSelecionada and
    // ExcessoBagCobrado are read-only properties computed on each read.
    TCidadeLinha *Destino() const;
    // The newest operation whose kind fits Situacao; nullptr when none does.
    TOperacaoPassagem *OperacaoSelecionada() const;
    // Some operation charged excess baggage.
    bool ExcessoBagCobrado() const;

private:
    // Private holders, as in TPagtoPassagem.
    tarsel::LazyHolder *ServicoHolder() { return &FServico; }
    tarsel::LazyHolder *TrajetoHolder() { return &FTrajeto; }
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *OperacoesHolder() { return &FOperacoes; }
    tarsel::LazyHolder *BilheteHolder() { return &FBilhete; }
    tarsel::LazyHolder *PassageiroHolder() { return &FPassageiro; }
    // Links are Lazy members and lists LazyList members; plain values are stored directly with
    // in-class defaults.
    QUuid FId;
    tarsel::Lazy<TServico> FServico;
    tarsel::Lazy<TTrajetoLinha> FTrajeto;
    tarsel::Lazy<TEmpresa> FEmpresa;
    qint64 FNumero = 0;
    tarsel::Money FValor;
    tarsel::Money FValorDesconto;
    quint8 FNumAssento = 0;
    quint8 FNumBox = 0;
    // A new ticket reads as sold, of type tpNormal, seat 0, not issued and not boarded until its
    // setters run.
    TSituacaoPassagem FSituacao = TSituacaoPassagem::spVendida;
    TTipoPassagem FTipo = TTipoPassagem::tpNormal;
    tarsel::Money FTaxaEmb;
    tarsel::Money FValorSeguro;
    tarsel::Money FValorPedagio;
    // Keeps the operations in the order received; OperacaoSelecionada relies on newest first.
    tarsel::LazyList<TOperacaoPassagem> FOperacoes;
    bool FEmitida = false;
    tarsel::Lazy<TBilheteBloco> FBilhete;
    QDateTime FDtEmbarque;
    tarsel::Money FValorTarifa;
    QString FLocalizador;
    tarsel::Lazy<TPassageiro> FPassageiro;
    bool FPassageiroInformado = false;
    QDate FDataValidade;
    bool FEmbarcada = false;
    bool FEmbarqueFinalizado = false;
};

// The taxes of one operation; only Calcular sets the amounts and rates.
class TImpostoPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Operacao READ OperacaoHolder)
    Q_PROPERTY(tarsel::Money ValorIcms READ ValorIcms WRITE SetValorIcms)
    Q_PROPERTY(tarsel::Money ValorPis READ ValorPis WRITE SetValorPis)
    Q_PROPERTY(tarsel::Money ValorCofins READ ValorCofins WRITE SetValorCofins)
    Q_PROPERTY(double AliquotaIcms READ AliquotaIcms WRITE SetAliquotaIcms)
    Q_PROPERTY(double AliquotaPis READ AliquotaPis WRITE SetAliquotaPis)
    Q_PROPERTY(double AliquotaCofins READ AliquotaCofins WRITE SetAliquotaCofins)
public:
    Q_INVOKABLE TImpostoPassagem();
    ~TImpostoPassagem() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    // The operation whose ticket and kind Calcular reads.
    TOperacaoPassagem *Operacao() const;
    void SetOperacao(TOperacaoPassagem *AValue);
    tarsel::Money ValorIcms() const { return FValorIcms; }
    tarsel::Money ValorPis() const { return FValorPis; }
    tarsel::Money ValorCofins() const { return FValorCofins; }
    // Percent.
    double AliquotaIcms() const { return FAliquotaIcms; }
    double AliquotaPis() const { return FAliquotaPis; }
    double AliquotaCofins() const { return FAliquotaCofins; }

    // Fills the taxes from the rates given (each may be nullptr); needs the operation's
    // ticket with its Servico and Trajeto.
    void Calcular(TIcms *AIcms, TPis *APis, TCofins *ACofins);

private:
    // Mapped members kept read-only for callers; the reader fills them.
    void SetValorIcms(tarsel::Money AValue) { FValorIcms = AValue; }
    void SetValorPis(tarsel::Money AValue) { FValorPis = AValue; }
    void SetValorCofins(tarsel::Money AValue) { FValorCofins = AValue; }
    void SetAliquotaIcms(double AValue) { FAliquotaIcms = AValue; }
    void SetAliquotaPis(double AValue) { FAliquotaPis = AValue; }
    void SetAliquotaCofins(double AValue) { FAliquotaCofins = AValue; }
    tarsel::LazyHolder *OperacaoHolder() { return &FOperacao; }
    QUuid FId;
    // The one link the tax record needs; Calcular returns at once when Operacao() gives nullptr.
    tarsel::Lazy<TOperacaoPassagem> FOperacao;
    tarsel::Money FValorIcms;
    tarsel::Money FValorPis;
    tarsel::Money FValorCofins;
    // Rates start at 0 and change only through Calcular with the matching tax object, or through
    // the mapped setters.
    double FAliquotaIcms = 0;
    double FAliquotaPis = 0;
    double FAliquotaCofins = 0;
};

// The record of one rebooking.
class TRemarcacaoPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Passagem READ PassagemHolder)
    Q_PROPERTY(tarsel::LazyHolder *ServicoAnterior READ ServicoAnteriorHolder)
    Q_PROPERTY(tarsel::LazyHolder *NovoServico READ NovoServicoHolder)
    Q_PROPERTY(quint8 NumAssentoAnterior READ NumAssentoAnterior WRITE SetNumAssentoAnterior)
    Q_PROPERTY(quint8 NumNovoAssento READ NumNovoAssento WRITE SetNumNovoAssento)
    Q_PROPERTY(tarsel::LazyHolder *BilheteAnterior READ BilheteAnteriorHolder)
    Q_PROPERTY(tarsel::LazyHolder *NovoBilhete READ NovoBilheteHolder)
    Q_PROPERTY(QDateTime DtEmbarqueAnterior READ DtEmbarqueAnterior WRITE SetDtEmbarqueAnterior)
    Q_PROPERTY(QDateTime NovaDtEmbarque READ NovaDtEmbarque WRITE SetNovaDtEmbarque)
public:
    Q_INVOKABLE TRemarcacaoPassagem();
    ~TRemarcacaoPassagem() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    // The rebooked ticket; the before-and-after values below are stored in this record, not read
    // from it.
    TPassagem *Passagem() const;
    void SetPassagem(TPassagem *AValue);
    TServico *ServicoAnterior() const;
    void SetServicoAnterior(TServico *AValue);
    TServico *NovoServico() const;
    void SetNovoServico(TServico *AValue);
    // Seat numbers use quint8, like TPassagem::NumAssento.
    quint8 NumAssentoAnterior() const { return FNumAssentoAnterior; }
    void SetNumAssentoAnterior(quint8 AValue) { FNumAssentoAnterior = AValue; }
    quint8 NumNovoAssento() const { return FNumNovoAssento; }
    void SetNumNovoAssento(quint8 AValue) { FNumNovoAssento = AValue; }
    TBilheteBloco *BilheteAnterior() const;
    void SetBilheteAnterior(TBilheteBloco *AValue);
    TBilheteBloco *NovoBilhete() const;
    void SetNovoBilhete(TBilheteBloco *AValue);
    // Previous and new boarding date-times; TPassagem::DtEmbarque holds only one.
    QDateTime DtEmbarqueAnterior() const { return FDtEmbarqueAnterior; }
    void SetDtEmbarqueAnterior(const QDateTime &AValue) { FDtEmbarqueAnterior = AValue; }
    QDateTime NovaDtEmbarque() const { return FNovaDtEmbarque; }
    void SetNovaDtEmbarque(const QDateTime &AValue) { FNovaDtEmbarque = AValue; }

private:
    tarsel::LazyHolder *PassagemHolder() { return &FPassagem; }
    tarsel::LazyHolder *ServicoAnteriorHolder() { return &FServicoAnterior; }
    tarsel::LazyHolder *NovoServicoHolder() { return &FNovoServico; }
    tarsel::LazyHolder *BilheteAnteriorHolder() { return &FBilheteAnterior; }
    tarsel::LazyHolder *NovoBilheteHolder() { return &FNovoBilhete; }
    QUuid FId;
    tarsel::Lazy<TPassagem> FPassagem;
    tarsel::Lazy<TServico> FServicoAnterior;
    tarsel::Lazy<TServico> FNovoServico;
    // Seat numbers start at 0, and a default QDateTime stays null until set.
    quint8 FNumAssentoAnterior = 0;
    quint8 FNumNovoAssento = 0;
    tarsel::Lazy<TBilheteBloco> FBilheteAnterior;
    tarsel::Lazy<TBilheteBloco> FNovoBilhete;
    QDateTime FDtEmbarqueAnterior;
    QDateTime FNovaDtEmbarque;
};

// A lap child's ticket bound to the ticket of the adult who carries it.
class TPassagemVinculada : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Passagem READ PassagemHolder)
    Q_PROPERTY(tarsel::LazyHolder *PassagemPai READ PassagemPaiHolder)
public:
    Q_INVOKABLE TPassagemVinculada();
    ~TPassagemVinculada() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TPassagem *Passagem() const;
    void SetPassagem(TPassagem *AValue);
    TPassagem *PassagemPai() const;
    // Both links are TPassagem, so swapping Passagem and PassagemPai compiles without complaint.
    void SetPassagemPai(TPassagem *AValue);

private:
    tarsel::LazyHolder *PassagemHolder() { return &FPassagem; }
    tarsel::LazyHolder *PassagemPaiHolder() { return &FPassagemPai; }
    // The bond has its own Id, separate from both tickets' Ids.
    QUuid FId;
    tarsel::Lazy<TPassagem> FPassagem;
    tarsel::Lazy<TPassagem> FPassagemPai;
};

// Data of the printed boarding pass (paper ticket stock), as the server assembles it.
class TBilheteEmbarque : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(tarsel::LazyHolder *Passagem READ PassagemHolder)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(QString Telefone READ Telefone WRITE SetTelefone)
    Q_PROPERTY(tarsel::LazyHolder *Imposto READ ImpostoHolder)
    Q_PROPERTY(QString Pagamentos READ Pagamentos WRITE SetPagamentos)
    Q_PROPERTY(tarsel::LazyHolder *Operacao READ OperacaoHolder)
    Q_PROPERTY(QDateTime Saida READ Saida WRITE SetSaida)
    Q_PROPERTY(QDateTime Chegada READ Chegada WRITE SetChegada)
    Q_PROPERTY(tarsel::LazyHolder *Linha READ LinhaHolder)
    Q_PROPERTY(bool ViagemExtra READ ViagemExtra WRITE SetViagemExtra)
    Q_PROPERTY(tarsel::LazyHolder *Trajeto READ TrajetoHolder)
    Q_PROPERTY(QString SAC READ SAC WRITE SetSAC)
    Q_PROPERTY(tarsel::LazyHolder *Bilhete READ BilheteHolder)
public:
    // Q_CLASSINFO JsonInclude = NonDefault is readable through this class's meta-object; unlike
    // the entities above, neither this class nor TOfp has an Id property.
    Q_INVOKABLE TBilheteEmbarque();
    ~TBilheteEmbarque() override;

    // Links to the ticket, company, tax record, operation, line, stretch and paper ticket all go
    // through Lazy members.
    TPassagem *Passagem() const;
    void SetPassagem(TPassagem *AValue);
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    QString Telefone() const { return FTelefone; }
    void SetTelefone(const QString &AValue) { FTelefone = AValue; }
    // The tax record printed with the pass; its amounts are those stored in the linked
    // TImpostoPassagem, not recomputed here.
    TImpostoPassagem *Imposto() const;
    void SetImposto(TImpostoPassagem *AValue);
    // The payments as the server writes them out.
    QString Pagamentos() const { return FPagamentos; }
    void SetPagamentos(const QString &AValue) { FPagamentos = AValue; }
    TOperacaoPassagem *Operacao() const;
    void SetOperacao(TOperacaoPassagem *AValue);
    // Departure and arrival are stored values, not read from Passagem or Linha.
    QDateTime Saida() const { return FSaida; }
    void SetSaida(const QDateTime &AValue) { FSaida = AValue; }
    QDateTime Chegada() const { return FChegada; }
    void SetChegada(const QDateTime &AValue) { FChegada = AValue; }
    TLinha *Linha() const;
    void SetLinha(TLinha *AValue);
    bool ViagemExtra() const { return FViagemExtra; }
    void SetViagemExtra(bool AValue) { FViagemExtra = AValue; }
    TTrajetoLinha *Trajeto() const;
    void SetTrajeto(TTrajetoLinha *AValue);
    // Customer-service telephone.
    QString SAC() const { return FSAC; }
    void SetSAC(const QString &AValue) { FSAC = AValue; }
    // The paper ticket stock, linked separately and not read from Passagem's own Bilhete.
    TBilheteBloco *Bilhete() const;
    void SetBilhete(TBilheteBloco *AValue);

private:
    tarsel::LazyHolder *PassagemHolder() { return &FPassagem; }
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *ImpostoHolder() { return &FImposto; }
    tarsel::LazyHolder *OperacaoHolder() { return &FOperacao; }
    tarsel::LazyHolder *LinhaHolder() { return &FLinha; }
    tarsel::LazyHolder *TrajetoHolder() { return &FTrajeto; }
    tarsel::LazyHolder *BilheteHolder() { return &FBilhete; }
    tarsel::Lazy<TPassagem> FPassagem;
    tarsel::Lazy<TEmpresa> FEmpresa;
    QString FTelefone;
    tarsel::Lazy<TImpostoPassagem> FImposto;
    QString FPagamentos;
    tarsel::Lazy<TOperacaoPassagem> FOperacao;
    QDateTime FSaida;
    QDateTime FChegada;
    tarsel::Lazy<TLinha> FLinha;
    bool FViagemExtra = false;
    tarsel::Lazy<TTrajetoLinha> FTrajeto;
    QString FSAC;
    tarsel::Lazy<TBilheteBloco> FBilhete;
};

// Data of the OFP, as the server assembles it.
class TOfp : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(tarsel::LazyHolder *Passagem READ PassagemHolder)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(QString Telefone READ Telefone WRITE SetTelefone)
    Q_PROPERTY(tarsel::LazyHolder *Imposto READ ImpostoHolder)
    Q_PROPERTY(QString Pagamentos READ Pagamentos WRITE SetPagamentos)
    Q_PROPERTY(tarsel::LazyHolder *Operacao READ OperacaoHolder)
    Q_PROPERTY(QDateTime Saida READ Saida WRITE SetSaida)
    Q_PROPERTY(QDateTime Chegada READ Chegada WRITE SetChegada)
    Q_PROPERTY(tarsel::LazyHolder *Linha READ LinhaHolder)
    Q_PROPERTY(bool ViagemExtra READ ViagemExtra WRITE SetViagemExtra)
    Q_PROPERTY(tarsel::LazyHolder *Trajeto READ TrajetoHolder)
    Q_PROPERTY(QString SAC READ SAC WRITE SetSAC)
    Q_PROPERTY(tarsel::LazyHolder *Unidade READ UnidadeHolder)
    Q_PROPERTY(tarsel::LazyHolder *Emitente READ EmitenteHolder)
public:
    // Holds the same first twelve properties as TBilheteEmbarque, adds Unidade and Emitente, and
    // has no paper-ticket link.
    Q_INVOKABLE TOfp();
    ~TOfp() override;

    // Passagem, Empresa, Imposto, Operacao, Linha and Trajeto are Lazy links, as in
    // TBilheteEmbarque.
    TPassagem *Passagem() const;
    void SetPassagem(TPassagem *AValue);
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    QString Telefone() const { return FTelefone; }
    void SetTelefone(const QString &AValue) { FTelefone = AValue; }
    TImpostoPassagem *Imposto() const;
    void SetImposto(TImpostoPassagem *AValue);
    // The payments as one text, as in TBilheteEmbarque.
    QString Pagamentos() const { return FPagamentos; }
    void SetPagamentos(const QString &AValue) { FPagamentos = AValue; }
    TOperacaoPassagem *Operacao() const;
    void SetOperacao(TOperacaoPassagem *AValue);
    QDateTime Saida() const { return FSaida; }
    void SetSaida(const QDateTime &AValue) { FSaida = AValue; }
    QDateTime Chegada() const { return FChegada; }
    void SetChegada(const QDateTime &AValue) { FChegada = AValue; }
    TLinha *Linha() const;
    void SetLinha(TLinha *AValue);
    bool ViagemExtra() const { return FViagemExtra; }
    void SetViagemExtra(bool AValue) { FViagemExtra = AValue; }
    TTrajetoLinha *Trajeto() const;
    void SetTrajeto(TTrajetoLinha *AValue);
    QString SAC() const { return FSAC; }
    void SetSAC(const QString &AValue) { FSAC = AValue; }
    // The unit and the fiscal document issuer, both Lazy links; TBilheteEmbarque carries neither.
    TUnidadeEmpresa *Unidade() const;
    void SetUnidade(TUnidadeEmpresa *AValue);
    TEmitenteDocumentoFiscal *Emitente() const;
    void SetEmitente(TEmitenteDocumentoFiscal *AValue);

private:
    // Private holders, as in the other classes.
    tarsel::LazyHolder *PassagemHolder() { return &FPassagem; }
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *ImpostoHolder() { return &FImposto; }
    tarsel::LazyHolder *OperacaoHolder() { return &FOperacao; }
    tarsel::LazyHolder *LinhaHolder() { return &FLinha; }
    tarsel::LazyHolder *TrajetoHolder() { return &FTrajeto; }
    tarsel::LazyHolder *UnidadeHolder() { return &FUnidade; }
    tarsel::LazyHolder *EmitenteHolder() { return &FEmitente; }
    // Fields follow the property order; up to FSAC they match TBilheteEmbarque's.
    tarsel::Lazy<TPassagem> FPassagem;
    tarsel::Lazy<TEmpresa> FEmpresa;
    QString FTelefone;
    tarsel::Lazy<TImpostoPassagem> FImposto;
    QString FPagamentos;
    tarsel::Lazy<TOperacaoPassagem> FOperacao;
    QDateTime FSaida;
    QDateTime FChegada;
    tarsel::Lazy<TLinha> FLinha;
    bool FViagemExtra = false;
    tarsel::Lazy<TTrajetoLinha> FTrajeto;
    QString FSAC;
    tarsel::Lazy<TUnidadeEmpresa> FUnidade;
    tarsel::Lazy<TEmitenteDocumentoFiscal> FEmitente;
};

// Registers the classes and enumerations (JSON names, database codes) of the module; idempotent.
void RegisterPassagem();
