#pragma once
// A system service (feature) that a company may contract: fleet, tickets, parcels.

#include <QObject>
#include <QString>
#include <QUuid>

class TServicoSistema : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(int Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
public:
    Q_INVOKABLE TServicoSistema();
    ~TServicoSistema() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    int Codigo() const { return FCodigo; }
    void SetCodigo(int AValue) { FCodigo = AValue; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }

    // True when both carry the same Id; AServicoSistema must be an object.
    bool Equals(const TServicoSistema *AServicoSistema) const;

private:
    QUuid FId;
    int FCodigo = 0;
    QString FNome;
};

void RegisterServicoSistema();
