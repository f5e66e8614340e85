/*
 * Declares the bus line model. TLinha holds the fare inputs and category, keeps a lazily loaded
 * list of TCidadeLinha sections and may link one TRota. TCidadeLinha ties a city to a line with a
 * sequence and with outbound and return minutes. TTrajetoLinha joins two sections with a distance
 * and derives its fare. References between these types go through Lazy holders that private
 * getters expose as Qt properties, and route linking changes only through VincularRota and
 * DesvincularRota, which require an active line.
 */
#pragma once
// Bus lines: the cities of a line (sections) with their minutes from the start, and the
// stretches between two of them with their distance and base fare.

#include "Domain.Common.Tipos.h"

#include "EntityLazy.h"
#include "EntityList.h"
#include "Money.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QUuid>

// Forward declarations: these types appear here only as template arguments and pointers.
class TEmpresa;
class TCidade;
class TRota;
class TCidadeLinha;

// Underlying type is quint8. RegisterLinha's JSON name and code lists follow this enumerator
// order.
enum class TCategoriaLinha : quint8 { clMunicipal, clIntermunicipal, clInterestadual, clInternacional };

// Follows the same ordering rule as TCategoriaLinha.
enum class TTipoServicoLinha : quint8 {
    tslConvSemSanitario,
    tslConvComSanitario,
    tslExecutivo,
    tslSemileito,
    tslLeitoSemAr,
    tslLeitoComAr,
    tslSemiUrbano
};

// "NÃO IDENTIFICADO" for a value outside the list.
QString CategoriaLinhaToStr(TCategoriaLinha AValue);
// Display text of the service type, with the same "NÃO IDENTIFICADO" fallback for unknown values.
QString TipoServicoLinhaToStr(TTipoServicoLinha AValue);

// A company's bus line: prefix, name, fare inputs (price per kilometre, toll, insurance), service
// type, category and situation, with its sections and an optional linked route.
class TLinha : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(QString Prefixo READ Prefixo WRITE SetPrefixo)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(tarsel::LazyHolder *Cidades READ CidadesHolder)
    Q_PROPERTY(QDate DtCadastro READ DtCadastro WRITE SetDtCadastro)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(double ValorKm READ ValorKm WRITE SetValorKm)
    Q_PROPERTY(TTipoServicoLinha TipoServico READ TipoServico WRITE SetTipoServico)
    Q_PROPERTY(TCategoriaLinha Categoria READ Categoria WRITE SetCategoria)
    Q_PROPERTY(tarsel::LazyHolder *RotaVinculada READ RotaVinculadaHolder)
    Q_PROPERTY(double ValorPedagio READ ValorPedagio WRITE SetValorPedagio)
    Q_PROPERTY(double ValorSeguro READ ValorSeguro WRITE SetValorSeguro)
    Q_PROPERTY(QString TipoServicoStr READ TipoServicoStr)
    Q_PROPERTY(QString CategoriaStr READ CategoriaStr)
public:
    // Q_INVOKABLE makes the constructor callable through QMetaObject::newInstance.
    Q_INVOKABLE TLinha();
    ~TLinha() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    QString Prefixo() const { return FPrefixo; }
    void SetPrefixo(const QString &AValue) { FPrefixo = AValue; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    TList<TCidadeLinha> *Cidades() const;
    QDate DtCadastro() const { return FDtCadastro; }
    void SetDtCadastro(const QDate &AValue) { FDtCadastro = AValue; }
    // Situacao gates VincularRota and DesvincularRota through ChecarAtiva; the other setters
    // ignore it.
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }
    // Price per kilometre.
    double ValorKm() const { return FValorKm; }
    // ValorKm feeds TTrajetoLinha::ValorTrajeto, so changing it changes the fare of each stretch
    // whose CidadeA belongs to this line.
    void SetValorKm(double AValue) { FValorKm = AValue; }
    TTipoServicoLinha TipoServico() const { return FTipoServico; }
    void SetTipoServico(TTipoServicoLinha AValue) { FTipoServico = AValue; }
    TCategoriaLinha Categoria() const { return FCategoria; }
    void SetCategoria(TCategoriaLinha AValue) { FCategoria = AValue; }
    // Changed only through VincularRota and DesvincularRota.
    TRota *RotaVinculada() const;
    // Toll and insurance are kept as plain doubles and are not added into ValorTrajeto.
    double ValorPedagio() const { return FValorPedagio; }
    void SetValorPedagio(double AValue) { FValorPedagio = AValue; }
    double ValorSeguro() const { return FValorSeguro; }
    void SetValorSeguro(double AValue) { FValorSeguro = AValue; }

    QString TipoServicoStr() const;
    QString CategoriaStr() const;

    // Raise EOperationNotAllowed on an inactive line or route, EMissingArgument without a route.
    void VincularRota(TRota *ARota);
    // Clears the link; raises EOperationNotAllowed on an inactive line.
    void DesvincularRota();
    // True when the lazy reference yields a non-null route.
    bool TemRotaVinculada() const;

private:
    // These getters are private, so only the meta-object property reads see the Lazy wrappers.
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *CidadesHolder() { return &FCidades; }
    tarsel::LazyHolder *RotaVinculadaHolder() { return &FRotaVinculada; }
    // Throws EOperationNotAllowed unless Situacao is spAtivo.
    void ChecarAtiva() const;

    QUuid FId;
    QString FPrefixo;
    QString FNome;
    tarsel::Lazy<TEmpresa> FEmpresa;
    tarsel::LazyList<TCidadeLinha> FCidades;
    QDate FDtCadastro;
    // New lines start active, so route linking works until the situation is changed.
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
    double FValorKm = 0;
    TTipoServicoLinha FTipoServico = TTipoServicoLinha::tslConvSemSanitario;
    TCategoriaLinha FCategoria = TCategoriaLinha::clMunicipal;
    // Null until VincularRota sets it; DesvincularRota sets it back to null.
    tarsel::Lazy<TRota> FRotaVinculada;
    double FValorPedagio = 0;
    double FValorSeguro = 0;
};

// A city of a line (a section).
class TCidadeLinha : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Cidade READ CidadeHolder)
    Q_PROPERTY(tarsel::LazyHolder *Linha READ LinhaHolder)
    Q_PROPERTY(qint16 Sequencia READ Sequencia WRITE SetSequencia)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(int TempoIda READ TempoIda WRITE SetTempoIda)
    Q_PROPERTY(int TempoVolta READ TempoVolta WRITE SetTempoVolta)
    Q_PROPERTY(QString TempoIdaStr READ TempoIdaStr WRITE SetTempoIdaStr STORED false)
    Q_PROPERTY(QString TempoVoltaStr READ TempoVoltaStr WRITE SetTempoVoltaStr STORED false)
public:
    Q_INVOKABLE TCidadeLinha();
    ~TCidadeLinha() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TCidade *Cidade() const;
    void SetCidade(TCidade *AValue);
    TLinha *Linha() const;
    void SetLinha(TLinha *AValue);
    qint16 Sequencia() const { return FSequencia; }
    void SetSequencia(qint16 AValue) { FSequencia = AValue; }
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }
    // Minutes from the line's start to this city, outbound and return.
    int TempoIda() const { return FTempoIda; }
    void SetTempoIda(int AValue) { FTempoIda = AValue; }
    int TempoVolta() const { return FTempoVolta; }
    void SetTempoVolta(int AValue) { FTempoVolta = AValue; }

    // "hh:mm"; writing takes "hh:mm" and leaves the minutes unchanged on any other text.
    QString TempoIdaStr() const;
    // TempoIdaStr and TempoVoltaStr are marked STORED false in the property list because they are
    // only views of the integer minutes.
    void SetTempoIdaStr(const QString &AValue);
    QString TempoVoltaStr() const;
    void SetTempoVoltaStr(const QString &AValue);

private:
    tarsel::LazyHolder *CidadeHolder() { return &FCidade; }
    tarsel::LazyHolder *LinhaHolder() { return &FLinha; }

    QUuid FId;
    // City and owning line are lazy references, and TTrajetoLinha::ValorTrajeto reaches the line
    // through FLinha.
    tarsel::Lazy<TCidade> FCidade;
    tarsel::Lazy<TLinha> FLinha;
    // Defaults: sequence 0, active, and zero minutes in each direction.
    qint16 FSequencia = 0;
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
    int FTempoIda = 0;
    int FTempoVolta = 0;
};

// A stretch of a line; CidadeA and CidadeB are its ends in the outbound direction.
class TTrajetoLinha : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *CidadeA READ CidadeAHolder)
    Q_PROPERTY(tarsel::LazyHolder *CidadeB READ CidadeBHolder)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(double Distancia READ Distancia WRITE SetDistancia)
    Q_PROPERTY(tarsel::Money ValorTrajeto READ ValorTrajeto)
public:
    Q_INVOKABLE TTrajetoLinha();
    ~TTrajetoLinha() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    // CidadeA is the end whose Linha prices the stretch.
    TCidadeLinha *CidadeA() const;
    void SetCidadeA(TCidadeLinha *AValue);
    TCidadeLinha *CidadeB() const;
    void SetCidadeB(TCidadeLinha *AValue);
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }
    // Kilometres.
    double Distancia() const { return FDistancia; }
    // Multiplied as is by the line's ValorKm for ValorTrajeto, with no unit conversion.
    void SetDistancia(double AValue) { FDistancia = AValue; }

    // The line's price per kilometre times the distance, in cents half away from zero;
    // 0 without the line.
    tarsel::Money ValorTrajeto() const;
    bool Equals(const TTrajetoLinha *ATrajeto) const;

private:
    tarsel::LazyHolder *CidadeAHolder() { return &FCidadeA; }
    tarsel::LazyHolder *CidadeBHolder() { return &FCidadeB; }

    QUuid FId;
    tarsel::Lazy<TCidadeLinha> FCidadeA;
    tarsel::Lazy<TCidadeLinha> FCidadeB;
    // Defaults: active and distance 0, so a fresh stretch prices at zero.
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
    double FDistancia = 0;
};

// Classes, JSON names and database codes of this module (idempotent).
void RegisterLinha();
