/*
 * Declares a contact with an Id, a name and three optional text fields.
 */
#pragma once
// Contacts of a company or of a unit (joined-table subclasses of TContato).

#include "Nullable.h"

#include <QObject>
#include <QString>
#include <QUuid>

class TContato : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
    Q_PROPERTY(tarsel::Nullable<QString> FonePref MEMBER FFonePref)
    Q_PROPERTY(tarsel::Nullable<QString> FoneAlt MEMBER FFoneAlt)
    Q_PROPERTY(tarsel::Nullable<QString> Email MEMBER FEmail)
public:
    Q_INVOKABLE TContato();
    ~TContato() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }
    // The getters flatten the Nullable with valueOr, so C++ callers cannot tell an unset value.
    // The MEMBER properties expose the Nullable itself to the meta-object system.
    QString FonePref() const { return FFonePref.valueOr(); }
    // Every setter stores a value, so none of them can return a field to unset.
    void SetFonePref(const QString &AValue) { FFonePref = AValue; }
    QString FoneAlt() const { return FFoneAlt.valueOr(); }
    void SetFoneAlt(const QString &AValue) { FFoneAlt = AValue; }
    QString Email() const { return FEmail.valueOr(); }
    void SetEmail(const QString &AValue) { FEmail = AValue; }

private:
    QUuid FId;
    QString FNome;
    tarsel::Nullable<QString> FFonePref;
    tarsel::Nullable<QString> FFoneAlt;
    tarsel::Nullable<QString> FEmail;
};

// Registers TContato with the entity layer (idempotent).
void RegisterContato();
