/*
 * Declares Qt entity classes whose scalar fields are plain Q_PROPERTYs. Their related objects are
 * exposed as LazyHolder pointers through private accessors, so the property system reaches the
 * holder itself rather than a loaded object. TServico carries the departure date, time, direction
 * and first section. TServicoTrajeto combines a TServico with a TTrajetoTabela to produce
 * read-only times and fares that are listed as JSON output. TViagem groups services, and
 * TOperacaoViagem records each step of a trip. RegisterServico must run before these classes are
 * used through the entity registry.
 */
#pragma once
// Services (scheduled departures of a line), the seats held for units, trips and their
// operations, free seats, and a service sold on one priced stretch.

#include "Domain.Common.Tipos.h"
#include "Domain.Model.TabelaPreco.h"

#include "EntityLazy.h"
#include "EntityList.h"
#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <QUuid>

// These classes are only forward-declared, because this header handles them through pointers; the
// .cpp includes the headers of the ones it dereferences.
class TEmpresa;
class TLinha;
class TCidadeLinha;
class TCidade;
class TFrete;
class TUnidadeEmpresa;
class TUsuario;
class TViagem;
class TAssentoUnidadeServico;

// Only ssAtivo lets VincularFrete link a freight. The database codes are A, C and B, in this
// order.
enum class TSituacaoServico : quint8 { ssAtivo, ssCancelado, ssBloqueado };
// JSON names are "Iniciada", "Em Embarque" and "Finalizada"; database codes are I, E and F.
enum class TSituacaoViagem : quint8 { svIniciada, svEmEmbarque, svFinalizada };
// The steps of a trip, stored in the database under upper-case codes that follow this order.
enum class TTipoOperacaoViagem : quint8 {
    tovInicioViagem,
    tovInicioEmbarque,
    tovFinalizacaoEmbarque,
    tovFinalizacaoViagem
};

// Only DataHora and Descricao are read-only properties; every other scalar has a setter, and every
// relation is a holder.
class TServico : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(int Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(QUuid IdCarro READ IdCarro WRITE SetIdCarro)
    Q_PROPERTY(tarsel::LazyHolder *Linha READ LinhaHolder)
    Q_PROPERTY(TSentidoLocomocao SentidoLinha READ SentidoLinha WRITE SetSentidoLinha)
    Q_PROPERTY(QDate Data READ Data WRITE SetData)
    Q_PROPERTY(QTime Hora READ Hora WRITE SetHora)
    Q_PROPERTY(TSituacaoServico Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(bool ReservaAssentoUnidade READ ReservaAssentoUnidade WRITE SetReservaAssentoUnidade)
    Q_PROPERTY(tarsel::LazyHolder *AssentosUnidades READ AssentosUnidadesHolder)
    Q_PROPERTY(bool ViagemExtra READ ViagemExtra WRITE SetViagemExtra)
    Q_PROPERTY(tarsel::LazyHolder *SecaoInicial READ SecaoInicialHolder)
    Q_PROPERTY(tarsel::LazyHolder *SecaoFinal READ SecaoFinalHolder)
    Q_PROPERTY(tarsel::LazyHolder *FreteVinculado READ FreteVinculadoHolder)
    Q_PROPERTY(tarsel::LazyHolder *Viagem READ ViagemHolder)
    Q_PROPERTY(QDateTime DataHora READ DataHora)
    Q_PROPERTY(QString Descricao READ Descricao)
public:
    // Q_INVOKABLE lets the meta-object system create instances. A new service is ssAtivo in the
    // slIda direction, with an invalid date and time.
    Q_INVOKABLE TServico();
    ~TServico() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    // Service number.
    int Codigo() const { return FCodigo; }
    void SetCodigo(int AValue) { FCodigo = AValue; }
    // The relation getters and setters go through the lazy fields' Get and Set.
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    // The coach in the newer API.
    QUuid IdCarro() const { return FIdCarro; }
    void SetIdCarro(const QUuid &AValue) { FIdCarro = AValue; }
    TLinha *Linha() const;
    void SetLinha(TLinha *AValue);
    // slIda and slVolta choose both the section minute counts and the table price in
    // TServicoTrajeto. Any other value yields no stretch to travel.
    TSentidoLocomocao SentidoLinha() const { return FSentidoLinha; }
    void SetSentidoLinha(TSentidoLocomocao AValue) { FSentidoLinha = AValue; }
    // Departure date and time at the first section.
    QDate Data() const { return FData; }
    void SetData(const QDate &AValue) { FData = AValue; }
    // Only the hour and minute are used by DataHora and Descricao.
    QTime Hora() const { return FHora; }
    void SetHora(const QTime &AValue) { FHora = AValue; }
    TSituacaoServico Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoServico AValue) { FSituacao = AValue; }
    // Tells whether seats are held for company units; those holds are listed in AssentosUnidades.
    bool ReservaAssentoUnidade() const { return FReservaAssentoUnidade; }
    void SetReservaAssentoUnidade(bool AValue) { FReservaAssentoUnidade = AValue; }
    TList<TAssentoUnidadeServico> *AssentosUnidades() const;
    bool ViagemExtra() const { return FViagemExtra; }
    void SetViagemExtra(bool AValue) { FViagemExtra = AValue; }
    // The section whose local time Data and Hora are in. TServicoTrajeto measures every boarding
    // and alighting time from it, and yields a null departure and arrival without it.
    TCidadeLinha *SecaoInicial() const;
    void SetSecaoInicial(TCidadeLinha *AValue);
    TCidadeLinha *SecaoFinal() const;
    void SetSecaoFinal(TCidadeLinha *AValue);
    // Changed only through VincularFrete.
    TFrete *FreteVinculado() const;
    // The trip this service belongs to, if any.
    TViagem *Viagem() const;
    void SetViagem(TViagem *AValue);

    // Data with the hour and minute of Hora.
    QDateTime DataHora() const;
    // "Serviço: 1234 | Linha: X | Saída: 05/03/2025 às 07:45".
    QString Descricao() const;

    // Raise EOperationNotAllowed on an inactive service or freight, EMissingArgument without a freight.
    void VincularFrete(TFrete *AFrete);
    // Same as checking that FreteVinculado is not nullptr.
    bool TemFreteVinculado() const;

private:
    // Each holder accessor returns the address of the field, so the property system works on the
    // member itself. These accessors are private and reached only through Q_PROPERTY.
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *LinhaHolder() { return &FLinha; }
    tarsel::LazyHolder *AssentosUnidadesHolder() { return &FAssentosUnidades; }
    tarsel::LazyHolder *SecaoInicialHolder() { return &FSecaoInicial; }
    tarsel::LazyHolder *SecaoFinalHolder() { return &FSecaoFinal; }
    tarsel::LazyHolder *FreteVinculadoHolder() { return &FFreteVinculado; }
    tarsel::LazyHolder *ViagemHolder() { return &FViagem; }

    QUuid FId;
    int FCodigo = 0;
    tarsel::Lazy<TEmpresa> FEmpresa;
    QUuid FIdCarro;
    tarsel::Lazy<TLinha> FLinha;
    // The defaults here match those described for the constructor.
    TSentidoLocomocao FSentidoLinha = TSentidoLocomocao::slIda;
    // Both start invalid, and DataHora and Descricao then fall back to the zero date and midnight.
    QDate FData;
    QTime FHora;
    TSituacaoServico FSituacao = TSituacaoServico::ssAtivo;
    bool FReservaAssentoUnidade = false;
    tarsel::LazyList<TAssentoUnidadeServico> FAssentosUnidades;
    bool FViagemExtra = false;
    tarsel::Lazy<TCidadeLinha> FSecaoInicial;
    tarsel::Lazy<TCidadeLinha> FSecaoFinal;
    // The only setter is VincularFrete, which accepts only an active freight on an active service.
    tarsel::Lazy<TFrete> FFreteVinculado;
    tarsel::Lazy<TViagem> FViagem;
};

// A seat of a service held for a unit.
class TAssentoUnidadeServico : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Unidade READ UnidadeHolder)
    Q_PROPERTY(quint8 NumAssento READ NumAssento WRITE SetNumAssento)
public:
    // A new hold has seat 0 and no unit.
    Q_INVOKABLE TAssentoUnidadeServico();
    ~TAssentoUnidadeServico() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TUnidadeEmpresa *Unidade() const;
    void SetUnidade(TUnidadeEmpresa *AValue);
    // A quint8, so seat numbers range from 0 to 255.
    quint8 NumAssento() const { return FNumAssento; }
    void SetNumAssento(quint8 AValue) { FNumAssento = AValue; }

private:
    tarsel::LazyHolder *UnidadeHolder() { return &FUnidade; }

    QUuid FId;
    tarsel::Lazy<TUnidadeEmpresa> FUnidade;
    quint8 FNumAssento = 0;
};

// Services that run together.
class TViagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(int Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(tarsel::LazyHolder *Servicos READ ServicosHolder)
    Q_PROPERTY(TSituacaoViagem Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(QDateTime Data READ Data WRITE SetData)
    Q_PROPERTY(tarsel::LazyHolder *Origem READ OrigemHolder)
    Q_PROPERTY(tarsel::LazyHolder *CidadeEmbarque READ CidadeEmbarqueHolder)
public:
    // A new trip starts as svIniciada with an invalid date-time.
    Q_INVOKABLE TViagem();
    ~TViagem() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    int Codigo() const { return FCodigo; }
    void SetCodigo(int AValue) { FCodigo = AValue; }
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    // The services of the trip, through its lazy list.
    TList<TServico> *Servicos() const;
    TSituacaoViagem Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoViagem AValue) { FSituacao = AValue; }
    // Stored as a single QDateTime, unlike the separate date and time of TServico.
    QDateTime Data() const { return FData; }
    void SetData(const QDateTime &AValue) { FData = AValue; }
    TCidade *Origem() const;
    void SetOrigem(TCidade *AValue);
    TCidade *CidadeEmbarque() const;
    void SetCidadeEmbarque(TCidade *AValue);

private:
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *ServicosHolder() { return &FServicos; }
    tarsel::LazyHolder *OrigemHolder() { return &FOrigem; }
    tarsel::LazyHolder *CidadeEmbarqueHolder() { return &FCidadeEmbarque; }

    QUuid FId;
    int FCodigo = 0;
    tarsel::Lazy<TEmpresa> FEmpresa;
    tarsel::LazyList<TServico> FServicos;
    TSituacaoViagem FSituacao = TSituacaoViagem::svIniciada;
    QDateTime FData;
    tarsel::Lazy<TCidade> FOrigem;
    tarsel::Lazy<TCidade> FCidadeEmbarque;
};

// One recorded step of a trip: which trip, what kind of step, who did it, when, and an optional
// note.
class TOperacaoViagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Viagem READ ViagemHolder)
    Q_PROPERTY(TTipoOperacaoViagem Tipo READ Tipo WRITE SetTipo)
    Q_PROPERTY(tarsel::LazyHolder *Usuario READ UsuarioHolder)
    Q_PROPERTY(QDateTime Data READ Data WRITE SetData)
    Q_PROPERTY(QString Obs READ Obs WRITE SetObs)
public:
    // A new operation defaults to tovInicioViagem.
    Q_INVOKABLE TOperacaoViagem();
    ~TOperacaoViagem() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TViagem *Viagem() const;
    void SetViagem(TViagem *AValue);
    TTipoOperacaoViagem Tipo() const { return FTipo; }
    void SetTipo(TTipoOperacaoViagem AValue) { FTipo = AValue; }
    TUsuario *Usuario() const;
    void SetUsuario(TUsuario *AValue);
    QDateTime Data() const { return FData; }
    void SetData(const QDateTime &AValue) { FData = AValue; }
    QString Obs() const { return FObs; }
    void SetObs(const QString &AValue) { FObs = AValue; }

private:
    tarsel::LazyHolder *ViagemHolder() { return &FViagem; }
    tarsel::LazyHolder *UsuarioHolder() { return &FUsuario; }

    QUuid FId;
    tarsel::Lazy<TViagem> FViagem;
    TTipoOperacaoViagem FTipo = TTipoOperacaoViagem::tovInicioViagem;
    tarsel::Lazy<TUsuario> FUsuario;
    QDateTime FData;
    QString FObs;
};

// A free seat (not an entity).
class TAssentoLivre : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(quint8 Numero READ Numero WRITE SetNumero)
public:
    // Holds only a seat number, defaulting to 0.
    Q_INVOKABLE TAssentoLivre();
    ~TAssentoLivre() override;

    quint8 Numero() const { return FNumero; }
    void SetNumero(quint8 AValue) { FNumero = AValue; }

private:
    quint8 FNumero = 0;
};

// One service sold on one priced stretch (not an entity). Holds neither the service nor
// the priced stretch; its computed members travel as output only and are recomputed
// from them.
class TServicoTrajeto : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_CLASSINFO("JsonOutput", "DtSaida,DtChegada,Duracao,ValorTarifa,Valor,TipoServico,IdLinha,IdTrajeto")
    Q_PROPERTY(TServico *Servico READ Servico WRITE SetServico)
    Q_PROPERTY(TTrajetoTabela *Trajeto READ Trajeto WRITE SetTrajeto)
    Q_PROPERTY(QString CodigoCarro READ CodigoCarro WRITE SetCodigoCarro)
    Q_PROPERTY(QDateTime DtSaida READ DtSaida)
    Q_PROPERTY(QDateTime DtChegada READ DtChegada)
    Q_PROPERTY(QString Duracao READ Duracao)
    Q_PROPERTY(tarsel::Money ValorTarifa READ ValorTarifa)
    Q_PROPERTY(tarsel::Money Valor READ Valor)
    Q_PROPERTY(QString TipoServico READ TipoServico)
    Q_PROPERTY(QUuid IdLinha READ IdLinha)
    Q_PROPERTY(QUuid IdTrajeto READ IdTrajeto)
public:
    Q_INVOKABLE TServicoTrajeto();
    // Stores the two pointers as given. Every computed member dereferences them, so they must stay
    // alive for as long as this object is read.
    Q_INVOKABLE TServicoTrajeto(TServico *AServico, TTrajetoTabela *ATrajeto, const QString &CodigoCarro);
    ~TServicoTrajeto() override;

    // Read-only from outside; the setters are private and used through the property WRITE entries.
    TServico *Servico() const { return FServico; }
    TTrajetoTabela *Trajeto() const { return FTrajeto; }
    // The coach code.
    QString CodigoCarro() const { return FCodigoCarro; }

    // Boarding and alighting in the local time of the cities' states; the zero
    // date-time (null) without the service or the priced stretch.
    QDateTime DtSaida() const;
    // With a direction other than slIda and slVolta, DtSaida is the service's DataHora and
    // DtChegada is null.
    QDateTime DtChegada() const;
    // "h:mm" between the reference departure and arrival.
    QString Duracao() const;
    // The base fare, without the table's discount.
    tarsel::Money ValorTarifa() const;
    // The fare in the service's direction.
    tarsel::Money Valor() const;
    // Empty without the service or its line.
    QString TipoServico() const;
    // Null UUID without the service or its line.
    QUuid IdLinha() const;
    // Null UUID without the priced stretch or its line stretch.
    QUuid IdTrajeto() const;

private:
    void SetServico(TServico *AValue) { FServico = AValue; }
    void SetTrajeto(TTrajetoTabela *AValue) { FTrajeto = AValue; }
    void SetCodigoCarro(const QString &AValue) { FCodigoCarro = AValue; }
    // Both are in the first section's local time, before any state offset is applied, and Duracao
    // uses them for that reason.
    QDateTime SaidaReferencia() const;
    QDateTime ChegadaReferencia() const;

    // Raw pointers that start as nullptr; every computed member checks them before use.
    TServico *FServico = nullptr;
    TTrajetoTabela *FTrajeto = nullptr;
    QString FCodigoCarro;
};

// Classes, JSON names and database codes of this module (idempotent).
void RegisterServico();
