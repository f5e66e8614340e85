/*
 * Declares three criteria records: one over parcels by name, numbers, places, route and item
 * status, one over item operations in a period, and one over parcel payments in a period. Each is
 * a QObject whose Qt properties are its wire fields, and each carries the NonDefault JsonInclude
 * class info. The initial values set below are therefore the ones a reader sees as absent.
 */
#pragma once
// Criteria of the parcel searches. Default values are left out of their JSON: what is
// not set is no restriction for the server.

#include "Domain.Common.Tipos.h"
#include "Domain.Model.Encomenda.h"
#include "EntityEnums.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QUuid>

// Searches parcels. Numbers start at 0, ids null, text empty, the item status set empty and both
// flags false.
class TFiltroEncomenda : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
    Q_PROPERTY(int NumNota READ NumNota WRITE SetNumNota)
    Q_PROPERTY(qint64 Despacho READ Despacho WRITE SetDespacho)
    Q_PROPERTY(qint64 Localizador READ Localizador WRITE SetLocalizador)
    Q_PROPERTY(QString NumDocumento READ NumDocumento WRITE SetNumDocumento)
    Q_PROPERTY(QUuid IdFrete READ IdFrete WRITE SetIdFrete)
    Q_PROPERTY(QUuid IdOrigem READ IdOrigem WRITE SetIdOrigem)
    Q_PROPERTY(QUuid IdDestino READ IdDestino WRITE SetIdDestino)
    Q_PROPERTY(tarsel::EnumSet<TSituacaoItemEncomenda> SituacoesItem READ SituacoesItem WRITE SetSituacoesItem)
    Q_PROPERTY(bool EncomendaAtiva READ EncomendaAtiva WRITE SetEncomendaAtiva)
    Q_PROPERTY(bool LimitarResultados READ LimitarResultados WRITE SetLimitarResultados)
    Q_PROPERTY(QUuid IdRota READ IdRota WRITE SetIdRota)
    Q_PROPERTY(TSentidoLocomocao SentidoRota READ SentidoRota WRITE SetSentidoRota)
public:
    Q_INVOKABLE TFiltroEncomenda();
    ~TFiltroEncomenda() override;

    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }
    int NumNota() const { return FNumNota; }
    void SetNumNota(int AValue) { FNumNota = AValue; }
    // Despacho and Localizador are 64-bit, unlike NumNota, so numbers beyond the int range fit.
    qint64 Despacho() const { return FDespacho; }
    void SetDespacho(qint64 AValue) { FDespacho = AValue; }
    qint64 Localizador() const { return FLocalizador; }
    void SetLocalizador(qint64 AValue) { FLocalizador = AValue; }
    QString NumDocumento() const { return FNumDocumento; }
    void SetNumDocumento(const QString &AValue) { FNumDocumento = AValue; }
    QUuid IdFrete() const { return FIdFrete; }
    void SetIdFrete(const QUuid &AValue) { FIdFrete = AValue; }
    QUuid IdOrigem() const { return FIdOrigem; }
    void SetIdOrigem(const QUuid &AValue) { FIdOrigem = AValue; }
    QUuid IdDestino() const { return FIdDestino; }
    void SetIdDestino(const QUuid &AValue) { FIdDestino = AValue; }
    // A set of item states. The empty set is the initial value and is left out of the JSON.
    tarsel::EnumSet<TSituacaoItemEncomenda> SituacoesItem() const { return FSituacoesItem; }
    void SetSituacoesItem(tarsel::EnumSet<TSituacaoItemEncomenda> AValue) { FSituacoesItem = AValue; }
    // Both flags start false. Under NonDefault only true is written, so for the reader false and
    // omitted mean the same.
    bool EncomendaAtiva() const { return FEncomendaAtiva; }
    void SetEncomendaAtiva(bool AValue) { FEncomendaAtiva = AValue; }
    bool LimitarResultados() const { return FLimitarResultados; }
    void SetLimitarResultados(bool AValue) { FLimitarResultados = AValue; }
    QUuid IdRota() const { return FIdRota; }
    void SetIdRota(const QUuid &AValue) { FIdRota = AValue; }
    // Typed as TSentidoLocomocao here, while the operations filter carries its direction as a raw
    // ordinal.
    TSentidoLocomocao SentidoRota() const { return FSentidoRota; }
    void SetSentidoRota(TSentidoLocomocao AValue) { FSentidoRota = AValue; }

private:
    QString FNome;
    int FNumNota = 0;
    qint64 FDespacho = 0;
    qint64 FLocalizador = 0;
    QString FNumDocumento;
    QUuid FIdFrete;
    QUuid FIdOrigem;
    QUuid FIdDestino;
    tarsel::EnumSet<TSituacaoItemEncomenda> FSituacoesItem;
    bool FEncomendaAtiva = false;
    bool FLimitarResultados = false;
    QUuid FIdRota;
    TSentidoLocomocao FSentidoRota = TSentidoLocomocao::slIda;
};

// Searches item operations by period, unit, user, route and freight. MostrarCanceladas starts
// false.
class TFiltroOperacaoItemEncomenda : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QDate DtInicial READ DtInicial WRITE SetDtInicial)
    Q_PROPERTY(QDate DtFinal READ DtFinal WRITE SetDtFinal)
    Q_PROPERTY(QUuid IdUnidade READ IdUnidade WRITE SetIdUnidade)
    Q_PROPERTY(QUuid IdUsuario READ IdUsuario WRITE SetIdUsuario)
    Q_PROPERTY(QUuid IdRota READ IdRota WRITE SetIdRota)
    Q_PROPERTY(QUuid IdFrete READ IdFrete WRITE SetIdFrete)
    Q_PROPERTY(quint8 SentidoRota READ SentidoRota WRITE SetSentidoRota)
    Q_PROPERTY(bool MostrarCanceladas READ MostrarCanceladas WRITE SetMostrarCanceladas)
public:
    Q_INVOKABLE TFiltroOperacaoItemEncomenda();
    ~TFiltroOperacaoItemEncomenda() override;

    QDate DtInicial() const { return FDtInicial; }
    void SetDtInicial(const QDate &AValue) { FDtInicial = AValue; }
    QDate DtFinal() const { return FDtFinal; }
    void SetDtFinal(const QDate &AValue) { FDtFinal = AValue; }
    QUuid IdUnidade() const { return FIdUnidade; }
    void SetIdUnidade(const QUuid &AValue) { FIdUnidade = AValue; }
    QUuid IdUsuario() const { return FIdUsuario; }
    void SetIdUsuario(const QUuid &AValue) { FIdUsuario = AValue; }
    QUuid IdRota() const { return FIdRota; }
    void SetIdRota(const QUuid &AValue) { FIdRota = AValue; }
    QUuid IdFrete() const { return FIdFrete; }
    void SetIdFrete(const QUuid &AValue) { FIdFrete = AValue; }
    // The direction's ordinal (TSentidoLocomocao).
    quint8 SentidoRota() const { return FSentidoRota; }
    // Any quint8 is accepted, and nothing here ties it to an enumerator of TSentidoLocomocao.
    void SetSentidoRota(quint8 AValue) { FSentidoRota = AValue; }
    bool MostrarCanceladas() const { return FMostrarCanceladas; }
    void SetMostrarCanceladas(bool AValue) { FMostrarCanceladas = AValue; }

private:
    QDate FDtInicial;
    QDate FDtFinal;
    QUuid FIdUnidade;
    QUuid FIdUsuario;
    QUuid FIdRota;
    QUuid FIdFrete;
    // 0 is the initial ordinal, so under NonDefault an ordinal of 0 is left out.
    quint8 FSentidoRota = 0;
    bool FMostrarCanceladas = false;
};

// Searches parcel payments by period, origin, destination, unit and user. Unlike the operations
// filter, it has no route, freight or direction.
class TFiltroPagtoEncomenda : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QDate DtInicial READ DtInicial WRITE SetDtInicial)
    Q_PROPERTY(QDate DtFinal READ DtFinal WRITE SetDtFinal)
    Q_PROPERTY(QUuid IdOrigem READ IdOrigem WRITE SetIdOrigem)
    Q_PROPERTY(QUuid IdDestino READ IdDestino WRITE SetIdDestino)
    Q_PROPERTY(QUuid IdUnidade READ IdUnidade WRITE SetIdUnidade)
    Q_PROPERTY(QUuid IdUsuario READ IdUsuario WRITE SetIdUsuario)
    Q_PROPERTY(bool MostrarCanceladas READ MostrarCanceladas WRITE SetMostrarCanceladas)
public:
    Q_INVOKABLE TFiltroPagtoEncomenda();
    ~TFiltroPagtoEncomenda() override;

    QDate DtInicial() const { return FDtInicial; }
    void SetDtInicial(const QDate &AValue) { FDtInicial = AValue; }
    QDate DtFinal() const { return FDtFinal; }
    void SetDtFinal(const QDate &AValue) { FDtFinal = AValue; }
    QUuid IdOrigem() const { return FIdOrigem; }
    void SetIdOrigem(const QUuid &AValue) { FIdOrigem = AValue; }
    QUuid IdDestino() const { return FIdDestino; }
    void SetIdDestino(const QUuid &AValue) { FIdDestino = AValue; }
    QUuid IdUnidade() const { return FIdUnidade; }
    void SetIdUnidade(const QUuid &AValue) { FIdUnidade = AValue; }
    QUuid IdUsuario() const { return FIdUsuario; }
    void SetIdUsuario(const QUuid &AValue) { FIdUsuario = AValue; }
    bool MostrarCanceladas() const { return FMostrarCanceladas; }
    void SetMostrarCanceladas(bool AValue) { FMostrarCanceladas = AValue; }

private:
    // The bounds are QDate, so these periods have day granularity, unlike the QDateTime bounds of
    // the financial and ticket filters.
    QDate FDtInicial;
    QDate FDtFinal;
    QUuid FIdOrigem;
    QUuid FIdDestino;
    QUuid FIdUnidade;
    QUuid FIdUsuario;
    bool FMostrarCanceladas = false;
};

// Registers the parcel filter records (idempotent).
void RegisterFiltroEncomenda();
