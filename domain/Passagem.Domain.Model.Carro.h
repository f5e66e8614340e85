/*
 * Declares the coach documents in two parallel families: the coach as read or stored (TCarro,
 * TMapa, TPiso, TPosicaoMapa) and the change document (TAlteracaoCarro, TAlteracaoMapa,
 * TAlteracaoPiso, TAlteracaoPosicaoMapa). Each class exposes its members as Qt properties, so the
 * entity layer reads and writes them through the meta-object system. Nested lists have only a READ
 * accessor, so they are filled in place. The single nested map of each coach has a setter that
 * hands over ownership. RegisterCarroModel makes all eight classes known to the entity layer.
 */
#pragma once
// Coach documents of the newer REST API: the coach with its seat layout (floors and
// the cells of each floor's grid) and the documents sent to change one.
//
// Keys are camel case; defaults are left out when written, except by the map
// positions, which always write every member. Each document owns what is nested in it
// (nested objects by pointer, lists with their elements) and frees it with itself.

#include "EntityList.h"

#include <QObject>
#include <QString>

// One cell of a floor's grid that carries something (a seat or another element).
class TPosicaoMapa : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "Always")
    Q_PROPERTY(int CoordenadaX READ CoordenadaX WRITE SetCoordenadaX)
    Q_PROPERTY(int CoordenadaY READ CoordenadaY WRITE SetCoordenadaY)
    Q_PROPERTY(QString Elemento READ Elemento WRITE SetElemento)
    Q_PROPERTY(int NumeroPoltrona READ NumeroPoltrona WRITE SetNumeroPoltrona)
    Q_PROPERTY(QString TipoServico READ TipoServico WRITE SetTipoServico)
    Q_PROPERTY(QString TipoPassagemReserva READ TipoPassagemReserva WRITE SetTipoPassagemReserva)
public:
    // Q_INVOKABLE lets the meta-object system build an instance through QMetaObject::newInstance,
    // which needs no compile-time type.
    Q_INVOKABLE TPosicaoMapa();
    ~TPosicaoMapa() override;

    int CoordenadaX() const { return FCoordenadaX; }
    void SetCoordenadaX(int AValue) { FCoordenadaX = AValue; }
    int CoordenadaY() const { return FCoordenadaY; }
    void SetCoordenadaY(int AValue) { FCoordenadaY = AValue; }
    QString Elemento() const { return FElemento; }
    void SetElemento(const QString &AValue) { FElemento = AValue; }
    int NumeroPoltrona() const { return FNumeroPoltrona; }
    void SetNumeroPoltrona(int AValue) { FNumeroPoltrona = AValue; }
    QString TipoServico() const { return FTipoServico; }
    void SetTipoServico(const QString &AValue) { FTipoServico = AValue; }
    QString TipoPassagemReserva() const { return FTipoPassagemReserva; }
    void SetTipoPassagemReserva(const QString &AValue) { FTipoPassagemReserva = AValue; }

private:
    // Coordinates start at 0. Because this class writes every member, a cell at X 0, Y 0 still
    // sends both keys with 0 rather than dropping them. The same holds for a NumeroPoltrona of 0
    // and for empty texts.
    int FCoordenadaX = 0;
    int FCoordenadaY = 0;
    QString FElemento;
    int FNumeroPoltrona = 0;
    QString FTipoServico;
    QString FTipoPassagemReserva;
};

// A floor (deck) of the coach.
class TPiso : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Id READ Id WRITE SetId)
    Q_PROPERTY(QString Identificacao READ Identificacao WRITE SetIdentificacao)
    Q_PROPERTY(quint8 QuantidadeColunas READ QuantidadeColunas WRITE SetQuantidadeColunas)
    Q_PROPERTY(quint8 QuantidadeLinhas READ QuantidadeLinhas WRITE SetQuantidadeLinhas)
    Q_PROPERTY(quint8 Sequencia READ Sequencia WRITE SetSequencia)
    Q_PROPERTY(TObjectList<TPosicaoMapa> *PosicoesMapa READ PosicoesMapa)
public:
    Q_INVOKABLE TPiso();
    ~TPiso() override;

    QString Id() const { return FId; }
    void SetId(const QString &AValue) { FId = AValue; }
    QString Identificacao() const { return FIdentificacao; }
    void SetIdentificacao(const QString &AValue) { FIdentificacao = AValue; }
    // Counts are quint8, so each ranges from 0 to 255. An int above that passed here is cut to its
    // low byte with no error, e.g. 300 becomes 44.
    quint8 QuantidadeColunas() const { return FQuantidadeColunas; }
    void SetQuantidadeColunas(quint8 AValue) { FQuantidadeColunas = AValue; }
    quint8 QuantidadeLinhas() const { return FQuantidadeLinhas; }
    void SetQuantidadeLinhas(quint8 AValue) { FQuantidadeLinhas = AValue; }
    quint8 Sequencia() const { return FSequencia; }
    void SetSequencia(quint8 AValue) { FSequencia = AValue; }
    // The cells, owned by the floor.
    TObjectList<TPosicaoMapa> *PosicoesMapa() { return &FPosicoesMapa; }
    // The const overload gives read-only access to the same list. The pointer stays valid only
    // while the floor lives and must not be deleted by the caller.
    const TObjectList<TPosicaoMapa> *PosicoesMapa() const { return &FPosicoesMapa; }

private:
    QString FId;
    QString FIdentificacao;
    // Under NonDefault, a zero count or sequence is left out of the JSON, as are an empty Id and
    // Identificacao.
    quint8 FQuantidadeColunas = 0;
    quint8 FQuantidadeLinhas = 0;
    quint8 FSequencia = 0;
    // Held by value, so the list and the cells it owns are freed with the floor. With no property
    // setter, readers add cells to this list instead of replacing it.
    TObjectList<TPosicaoMapa> FPosicoesMapa;
};

// The seat layout: its floors in display order.
class TMapa : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Id READ Id WRITE SetId)
    Q_PROPERTY(TObjectList<TPiso> *Pisos READ Pisos)
public:
    Q_INVOKABLE TMapa();
    ~TMapa() override;

    QString Id() const { return FId; }
    void SetId(const QString &AValue) { FId = AValue; }
    // Returns the owned list itself. Floors are added to it rather than set, and they are freed
    // when the map is destroyed.
    TObjectList<TPiso> *Pisos() { return &FPisos; }
    const TObjectList<TPiso> *Pisos() const { return &FPisos; }

private:
    QString FId;
    TObjectList<TPiso> FPisos;
};

// A coach (vehicle) of the fleet with its seat layout.
class TCarro : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Id READ Id WRITE SetId)
    Q_PROPERTY(QString Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QString Marca READ Marca WRITE SetMarca)
    Q_PROPERTY(QString Modelo READ Modelo WRITE SetModelo)
    Q_PROPERTY(QString Placa READ Placa WRITE SetPlaca)
    Q_PROPERTY(QString TipoVeiculo READ TipoVeiculo WRITE SetTipoVeiculo)
    Q_PROPERTY(QString Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(TMapa *Mapa READ Mapa WRITE SetMapa)
public:
    Q_INVOKABLE TCarro();
    ~TCarro() override;

    QString Id() const { return FId; }
    void SetId(const QString &AValue) { FId = AValue; }
    QString Codigo() const { return FCodigo; }
    void SetCodigo(const QString &AValue) { FCodigo = AValue; }
    QString Marca() const { return FMarca; }
    void SetMarca(const QString &AValue) { FMarca = AValue; }
    QString Modelo() const { return FModelo; }
    void SetModelo(const QString &AValue) { FModelo = AValue; }
    QString Placa() const { return FPlaca; }
    void SetPlaca(const QString &AValue) { FPlaca = AValue; }
    QString TipoVeiculo() const { return FTipoVeiculo; }
    void SetTipoVeiculo(const QString &AValue) { FTipoVeiculo = AValue; }
    QString Situacao() const { return FSituacao; }
    void SetSituacao(const QString &AValue) { FSituacao = AValue; }
    // Null when the coach came without a layout.
    TMapa *Mapa() const { return FMapa; }
    // Takes ownership; the previous layout is freed.
    void SetMapa(TMapa *AValue);

private:
    QString FId;
    QString FCodigo;
    QString FMarca;
    QString FModelo;
    QString FPlaca;
    QString FTipoVeiculo;
    QString FSituacao;
    // Owned raw pointer, freed in the destructor and on replacement by SetMapa. It must therefore
    // not also be owned or deleted elsewhere.
    TMapa *FMapa = nullptr;
};

// --- Change of a coach: identifier, plate, vehicle kind and status cannot change. ---

class TAlteracaoPosicaoMapa : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "Always")
    Q_PROPERTY(int CoordenadaX READ CoordenadaX WRITE SetCoordenadaX)
    Q_PROPERTY(int CoordenadaY READ CoordenadaY WRITE SetCoordenadaY)
    Q_PROPERTY(QString Elemento READ Elemento WRITE SetElemento)
    Q_PROPERTY(int NumeroPoltrona READ NumeroPoltrona WRITE SetNumeroPoltrona)
    Q_PROPERTY(QString TipoServico READ TipoServico WRITE SetTipoServico)
    Q_PROPERTY(QString TipoPassagemReserva READ TipoPassagemReserva WRITE SetTipoPassagemReserva)
public:
    // Same six members and keys as TPosicaoMapa. It also writes every member, so a zero coordinate
    // or seat number is still sent.
    Q_INVOKABLE TAlteracaoPosicaoMapa();
    ~TAlteracaoPosicaoMapa() override;

    int CoordenadaX() const { return FCoordenadaX; }
    void SetCoordenadaX(int AValue) { FCoordenadaX = AValue; }
    int CoordenadaY() const { return FCoordenadaY; }
    void SetCoordenadaY(int AValue) { FCoordenadaY = AValue; }
    QString Elemento() const { return FElemento; }
    void SetElemento(const QString &AValue) { FElemento = AValue; }
    int NumeroPoltrona() const { return FNumeroPoltrona; }
    void SetNumeroPoltrona(int AValue) { FNumeroPoltrona = AValue; }
    QString TipoServico() const { return FTipoServico; }
    void SetTipoServico(const QString &AValue) { FTipoServico = AValue; }
    QString TipoPassagemReserva() const { return FTipoPassagemReserva; }
    void SetTipoPassagemReserva(const QString &AValue) { FTipoPassagemReserva = AValue; }

private:
    int FCoordenadaX = 0;
    int FCoordenadaY = 0;
    QString FElemento;
    int FNumeroPoltrona = 0;
    QString FTipoServico;
    QString FTipoPassagemReserva;
};

// Mirrors TPiso for a change, with its cells as TAlteracaoPosicaoMapa. The floor keeps its Id, and
// its counts and sequence have the same quint8 limit of 0 to 255, so larger ints are cut to their
// low byte.
class TAlteracaoPiso : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Id READ Id WRITE SetId)
    Q_PROPERTY(QString Identificacao READ Identificacao WRITE SetIdentificacao)
    Q_PROPERTY(quint8 QuantidadeColunas READ QuantidadeColunas WRITE SetQuantidadeColunas)
    Q_PROPERTY(quint8 QuantidadeLinhas READ QuantidadeLinhas WRITE SetQuantidadeLinhas)
    Q_PROPERTY(quint8 Sequencia READ Sequencia WRITE SetSequencia)
    Q_PROPERTY(TObjectList<TAlteracaoPosicaoMapa> *PosicoesMapa READ PosicoesMapa)
public:
    Q_INVOKABLE TAlteracaoPiso();
    ~TAlteracaoPiso() override;

    QString Id() const { return FId; }
    void SetId(const QString &AValue) { FId = AValue; }
    QString Identificacao() const { return FIdentificacao; }
    void SetIdentificacao(const QString &AValue) { FIdentificacao = AValue; }
    quint8 QuantidadeColunas() const { return FQuantidadeColunas; }
    void SetQuantidadeColunas(quint8 AValue) { FQuantidadeColunas = AValue; }
    quint8 QuantidadeLinhas() const { return FQuantidadeLinhas; }
    void SetQuantidadeLinhas(quint8 AValue) { FQuantidadeLinhas = AValue; }
    quint8 Sequencia() const { return FSequencia; }
    void SetSequencia(quint8 AValue) { FSequencia = AValue; }
    // Pointer to the owned list; cells added here are freed with the floor, so the caller keeps no
    // ownership of them.
    TObjectList<TAlteracaoPosicaoMapa> *PosicoesMapa() { return &FPosicoesMapa; }
    const TObjectList<TAlteracaoPosicaoMapa> *PosicoesMapa() const { return &FPosicoesMapa; }

private:
    QString FId;
    QString FIdentificacao;
    quint8 FQuantidadeColunas = 0;
    quint8 FQuantidadeLinhas = 0;
    quint8 FSequencia = 0;
    TObjectList<TAlteracaoPosicaoMapa> FPosicoesMapa;
};

// The map of a change: only its floors (the map's own identifier stays out).
class TAlteracaoMapa : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(TObjectList<TAlteracaoPiso> *Pisos READ Pisos)
public:
    Q_INVOKABLE TAlteracaoMapa();
    ~TAlteracaoMapa() override;

    TObjectList<TAlteracaoPiso> *Pisos() { return &FPisos; }
    const TObjectList<TAlteracaoPiso> *Pisos() const { return &FPisos; }

private:
    // Owned by value; destroying the change map frees this list and every floor in it.
    TObjectList<TAlteracaoPiso> FPisos;
};

// Carries only Codigo, Marca and Modelo plus the map. Because defaults are left out, an empty text
// here is not sent as an empty string but is omitted entirely.
class TAlteracaoCarro : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QString Marca READ Marca WRITE SetMarca)
    Q_PROPERTY(QString Modelo READ Modelo WRITE SetModelo)
    Q_PROPERTY(TAlteracaoMapa *Mapa READ Mapa WRITE SetMapa)
public:
    Q_INVOKABLE TAlteracaoCarro();
    ~TAlteracaoCarro() override;

    QString Codigo() const { return FCodigo; }
    void SetCodigo(const QString &AValue) { FCodigo = AValue; }
    QString Marca() const { return FMarca; }
    void SetMarca(const QString &AValue) { FMarca = AValue; }
    QString Modelo() const { return FModelo; }
    void SetModelo(const QString &AValue) { FModelo = AValue; }
    // Null when no map change is carried. The pointer is invalid after SetMapa replaces the map or
    // the document is destroyed.
    TAlteracaoMapa *Mapa() const { return FMapa; }
    // Takes ownership; the previous map is freed.
    void SetMapa(TAlteracaoMapa *AValue);

private:
    QString FCodigo;
    QString FMarca;
    QString FModelo;
    // Owned; deleted by the destructor and by SetMapa when replaced.
    TAlteracaoMapa *FMapa = nullptr;
};

// Makes the coach documents known to the entity layer (idempotent).
void RegisterCarroModel();
