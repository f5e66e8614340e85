#pragma once
// The company's settings for the ANTT (the federal land-transport agency), as the
// newer REST API keeps them. Camel-case keys; defaults are left out when written.

#include <QObject>
#include <QString>

class TConfiguracaoAntt : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Id READ Id WRITE SetId)
    Q_PROPERTY(QString Tar READ Tar WRITE SetTar)
    Q_PROPERTY(bool EnviaPassagensMonitriip READ EnviaPassagensMonitriip WRITE SetEnviaPassagensMonitriip)
public:
    Q_INVOKABLE TConfiguracaoAntt();
    ~TConfiguracaoAntt() override;

    QString Id() const { return FId; }
    void SetId(const QString &AValue) { FId = AValue; }
    // The company's ANTT registration text.
    QString Tar() const { return FTar; }
    void SetTar(const QString &AValue) { FTar = AValue; }
    // Whether tickets are reported to the agency's trip monitoring (MONITRIIP).
    bool EnviaPassagensMonitriip() const { return FEnviaPassagensMonitriip; }
    void SetEnviaPassagensMonitriip(bool AValue) { FEnviaPassagensMonitriip = AValue; }

private:
    QString FId;
    QString FTar;
    bool FEnviaPassagensMonitriip = false;
};

// The change document: the same three members, copied from the settings.
class TAlteracaoConfiguracaoAntt : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Id READ Id WRITE SetId)
    Q_PROPERTY(QString Tar READ Tar WRITE SetTar)
    Q_PROPERTY(bool EnviaPassagensMonitriip READ EnviaPassagensMonitriip WRITE SetEnviaPassagensMonitriip)
public:
    Q_INVOKABLE TAlteracaoConfiguracaoAntt();
    explicit TAlteracaoConfiguracaoAntt(const TConfiguracaoAntt &Configuracao);
    ~TAlteracaoConfiguracaoAntt() override;

    QString Id() const { return FId; }
    void SetId(const QString &AValue) { FId = AValue; }
    QString Tar() const { return FTar; }
    void SetTar(const QString &AValue) { FTar = AValue; }
    bool EnviaPassagensMonitriip() const { return FEnviaPassagensMonitriip; }
    void SetEnviaPassagensMonitriip(bool AValue) { FEnviaPassagensMonitriip = AValue; }

private:
    QString FId;
    QString FTar;
    bool FEnviaPassagensMonitriip = false;
};

// Makes the classes known to the entity layer (idempotent).
void RegisterConfiguracaoAnttModel();
