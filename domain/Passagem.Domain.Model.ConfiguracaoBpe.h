#pragma once
// The BP-e settings of one issuer of electronic tickets, as the newer REST API keeps
// them. Camel-case keys; defaults are left out when written.

#include <QObject>
#include <QString>

class TConfiguracaoBpe : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Id READ Id WRITE SetId)
    Q_PROPERTY(QString IdEmitente READ IdEmitente WRITE SetIdEmitente)
    Q_PROPERTY(int TipoAmbiente READ TipoAmbiente WRITE SetTipoAmbiente)
    Q_PROPERTY(qint16 Modelo READ Modelo WRITE SetModelo)
    Q_PROPERTY(qint16 Serie READ Serie WRITE SetSerie)
public:
    Q_INVOKABLE TConfiguracaoBpe();
    ~TConfiguracaoBpe() override;

    QString Id() const { return FId; }
    void SetId(const QString &AValue) { FId = AValue; }
    QString IdEmitente() const { return FIdEmitente; }
    void SetIdEmitente(const QString &AValue) { FIdEmitente = AValue; }
    // BP-e environment: production or homologation.
    int TipoAmbiente() const { return FTipoAmbiente; }
    void SetTipoAmbiente(int AValue) { FTipoAmbiente = AValue; }
    qint16 Modelo() const { return FModelo; }
    void SetModelo(qint16 AValue) { FModelo = AValue; }
    qint16 Serie() const { return FSerie; }
    void SetSerie(qint16 AValue) { FSerie = AValue; }

private:
    QString FId;
    QString FIdEmitente;
    int FTipoAmbiente = 0;
    qint16 FModelo = 0;
    qint16 FSerie = 0;
};

// The change document: only the environment and the series can change.
class TAlteracaoConfiguracaoBpe : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(int TipoAmbiente READ TipoAmbiente WRITE SetTipoAmbiente)
    Q_PROPERTY(qint16 Serie READ Serie WRITE SetSerie)
public:
    Q_INVOKABLE TAlteracaoConfiguracaoBpe();
    ~TAlteracaoConfiguracaoBpe() override;

    int TipoAmbiente() const { return FTipoAmbiente; }
    void SetTipoAmbiente(int AValue) { FTipoAmbiente = AValue; }
    qint16 Serie() const { return FSerie; }
    void SetSerie(qint16 AValue) { FSerie = AValue; }

private:
    int FTipoAmbiente = 0;
    qint16 FSerie = 0;
};

// Makes the classes known to the entity layer (idempotent).
void RegisterConfiguracaoBpeModel();
