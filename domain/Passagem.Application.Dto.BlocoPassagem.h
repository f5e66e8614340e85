/*
 * Declares a flat record of a linked line: its id and three texts. Each is a Qt property with a
 * plain getter and setter that store the value, so the entity layer can read and write it by name.
 */
#pragma once
// A line linked to a paper ticket block, as the server lists it.

#include <QObject>
#include <QString>
#include <QUuid>

class TVinculoLinhaBlocoDto : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QUuid IdLinha READ IdLinha WRITE SetIdLinha)
    Q_PROPERTY(QString PrefixoLinha READ PrefixoLinha WRITE SetPrefixoLinha)
    Q_PROPERTY(QString NomeLinha READ NomeLinha WRITE SetNomeLinha)
    Q_PROPERTY(QString TipoServicoLinha READ TipoServicoLinha WRITE SetTipoServicoLinha)
public:
    // The public default constructor lets the template form of registerClass create the object
    // without a factory.
    Q_INVOKABLE TVinculoLinhaBlocoDto();
    ~TVinculoLinhaBlocoDto() override;

    QUuid IdLinha() const { return FIdLinha; }
    void SetIdLinha(const QUuid &AValue) { FIdLinha = AValue; }
    QString PrefixoLinha() const { return FPrefixoLinha; }
    void SetPrefixoLinha(const QString &AValue) { FPrefixoLinha = AValue; }
    QString NomeLinha() const { return FNomeLinha; }
    void SetNomeLinha(const QString &AValue) { FNomeLinha = AValue; }
    QString TipoServicoLinha() const { return FTipoServicoLinha; }
    void SetTipoServicoLinha(const QString &AValue) { FTipoServicoLinha = AValue; }

private:
    // Null until set; with NonDefault inclusion, a null id, like an empty text, is left out when
    // written.
    QUuid FIdLinha;
    QString FPrefixoLinha;
    QString FNomeLinha;
    QString FTipoServicoLinha;
};

// Registers the class (idempotent).
void RegisterBlocoPassagemDto();
