/*
 * Describes one vehicle row of the REST search as seven text properties, each a QString field
 * behind a getter and setter. Q_PROPERTY exposes them so the class can be read and filled through
 * Qt's meta-object system.
 */
#pragma once
// The vehicle of a coach as the REST search lists it.

#include <QObject>
#include <QString>

class TVeiculoSearch : public QObject {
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
public:
    // Q_INVOKABLE so QMetaObject::newInstance can create rows from the meta-object.
    Q_INVOKABLE TVeiculoSearch();
    ~TVeiculoSearch() override;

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

private:
    // Text, unlike the QUuid Ids of the entity classes, so no GUID parsing happens when it is set.
    QString FId;
    QString FCodigo;
    QString FMarca;
    QString FModelo;
    QString FPlaca;
    // TipoVeiculo and Situacao stay as text rather than enumerations, so no JSON name or database
    // code registration applies to them.
    QString FTipoVeiculo;
    QString FSituacao;
};

// Makes the class known to the entity layer (idempotent).
void RegisterVeiculoSearch();
