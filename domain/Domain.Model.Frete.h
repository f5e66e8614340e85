/*
 * Declares the freight entity, a QObject that publishes all its fields as Q_PROPERTY values. Its
 * company, route and two route stops are tarsel::Lazy references published through private
 * LazyHolder accessors. Origin and destination are TCidadeRota entries of a route, not plain
 * TCidade as on a parcel. OrigemInclusao holds one of the two TOrigemInclusaoFrete values and is
 * read by FoiIncluidoPorServico.
 */
#pragma once
// Freights: scheduled parcel transports on a route.

#include "Domain.Common.Tipos.h"

#include "EntityLazy.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>
#include <QUuid>

class TEmpresa;
class TRota;
class TCidadeRota;

// How a freight was created.
enum class TOrigemInclusaoFrete : quint8 { oiManual, oiServico };

// A volume may point to a freight, but the freight keeps no list of volumes.
class TFrete : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(int Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QDate Data READ Data WRITE SetData)
    Q_PROPERTY(QTime Hora READ Hora WRITE SetHora)
    Q_PROPERTY(QUuid IdCarro READ IdCarro WRITE SetIdCarro)
    Q_PROPERTY(tarsel::LazyHolder *Rota READ RotaHolder)
    Q_PROPERTY(TSentidoLocomocao SentidoRota READ SentidoRota WRITE SetSentidoRota)
    Q_PROPERTY(tarsel::LazyHolder *Origem READ OrigemHolder)
    Q_PROPERTY(tarsel::LazyHolder *Destino READ DestinoHolder)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(TOrigemInclusaoFrete OrigemInclusao READ OrigemInclusao WRITE SetOrigemInclusao)
public:
    Q_INVOKABLE TFrete();
    ~TFrete() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    int Codigo() const { return FCodigo; }
    void SetCodigo(int AValue) { FCodigo = AValue; }
    QDate Data() const { return FData; }
    void SetData(const QDate &AValue) { FData = AValue; }
    QTime Hora() const { return FHora; }
    void SetHora(const QTime &AValue) { FHora = AValue; }
    // The coach in the newer API.
    QUuid IdCarro() const { return FIdCarro; }
    void SetIdCarro(const QUuid &AValue) { FIdCarro = AValue; }
    TRota *Rota() const;
    void SetRota(TRota *AValue);
    TSentidoLocomocao SentidoRota() const { return FSentidoRota; }
    void SetSentidoRota(TSentidoLocomocao AValue) { FSentidoRota = AValue; }
    TCidadeRota *Origem() const;
    void SetOrigem(TCidadeRota *AValue);
    TCidadeRota *Destino() const;
    void SetDestino(TCidadeRota *AValue);
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }
    TOrigemInclusaoFrete OrigemInclusao() const { return FOrigemInclusao; }
    void SetOrigemInclusao(TOrigemInclusaoFrete AValue) { FOrigemInclusao = AValue; }

    // Throws on null and compares only Id.
    bool Equals(const TFrete *AFrete) const;
    // True only for oiServico, so a default-constructed freight, which is oiManual, returns false.
    bool FoiIncluidoPorServico() const { return FOrigemInclusao == TOrigemInclusaoFrete::oiServico; }

private:
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *RotaHolder() { return &FRota; }
    tarsel::LazyHolder *OrigemHolder() { return &FOrigem; }
    tarsel::LazyHolder *DestinoHolder() { return &FDestino; }

    QUuid FId;
    tarsel::Lazy<TEmpresa> FEmpresa;
    int FCodigo = 0;
    QDate FData;
    QTime FHora;
    // Held as a bare QUuid rather than a Lazy reference, so no getter returns a coach object.
    QUuid FIdCarro;
    tarsel::Lazy<TRota> FRota;
    // Defaults: slIda for the direction here, then spAtivo and oiManual below.
    TSentidoLocomocao FSentidoRota = TSentidoLocomocao::slIda;
    tarsel::Lazy<TCidadeRota> FOrigem;
    tarsel::Lazy<TCidadeRota> FDestino;
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
    TOrigemInclusaoFrete FOrigemInclusao = TOrigemInclusaoFrete::oiManual;
};

// Classes, JSON names and database codes of this module (idempotent).
void RegisterFrete();
