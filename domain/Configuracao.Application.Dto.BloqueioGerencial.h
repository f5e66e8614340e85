/*
 * Holds one unit blocked on a line, as IBloqueioGerencialRest::BuscarBloqueioLinha lists it. It
 * carries an Id, a code and a name, each a plain field behind a getter and setter that Q_PROPERTY
 * also exposes to Qt's meta-object system.
 */
#pragma once
// A unit blocked on a line, as the server lists it.

#include <QObject>
#include <QString>
#include <QUuid>

class TBloqueioGerencialLinhaDto : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QUuid IdUnidade READ IdUnidade WRITE SetIdUnidade)
    Q_PROPERTY(QString CodigoUnidade READ CodigoUnidade WRITE SetCodigoUnidade)
    Q_PROPERTY(QString NomeUnidade READ NomeUnidade WRITE SetNomeUnidade)
public:
    // Q_INVOKABLE so QMetaObject::newInstance can build an instance from the class's meta-object
    // alone.
    Q_INVOKABLE TBloqueioGerencialLinhaDto();
    ~TBloqueioGerencialLinhaDto() override;

    QUuid IdUnidade() const { return FIdUnidade; }
    void SetIdUnidade(const QUuid &AValue) { FIdUnidade = AValue; }
    QString CodigoUnidade() const { return FCodigoUnidade; }
    void SetCodigoUnidade(const QString &AValue) { FCodigoUnidade = AValue; }
    QString NomeUnidade() const { return FNomeUnidade; }
    void SetNomeUnidade(const QString &AValue) { FNomeUnidade = AValue; }

private:
    QUuid FIdUnidade;
    QString FCodigoUnidade;
    QString FNomeUnidade;
};

// Registers the class (idempotent).
void RegisterBloqueioGerencialDto();
