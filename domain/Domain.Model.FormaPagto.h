#pragma once
// A payment kind.

#include <QObject>
#include <QString>
#include <QUuid>

class TFormaPagto : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
public:
    Q_INVOKABLE TFormaPagto();
    ~TFormaPagto() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }

    // Same Id; raises EMissingArgument without an object to compare with.
    bool Equals(const TFormaPagto *AFormaPagto) const;

private:
    QUuid FId;
    QString FNome;
};

// Registers the class (idempotent).
void RegisterFormaPagto();
