#pragma once
// Small documents in the newer API's style for the repository base's tests.

#include "EntityList.h"

#include <QObject>
#include <QString>

// Every member written, as the map positions of a coach.
class TTestCelula : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "Always")
    Q_PROPERTY(int Numero MEMBER FNumero)
    Q_PROPERTY(QString Texto MEMBER FTexto)
public:
    Q_INVOKABLE TTestCelula() = default;
    int FNumero = 0;
    QString FTexto;
};

// Defaults left out; owns its cells and its nested part.
class TTestDocumento : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Id MEMBER FId)
    Q_PROPERTY(QString Nome MEMBER FNome)
    Q_PROPERTY(int Quantidade MEMBER FQuantidade)
    Q_PROPERTY(TObjectList<TTestCelula> *Celulas READ Celulas)
    Q_PROPERTY(TTestDocumento *Parte READ Parte WRITE SetParte)
public:
    Q_INVOKABLE TTestDocumento() = default;
    ~TTestDocumento() override { delete FParte; }
    TObjectList<TTestCelula> *Celulas() { return &FCelulas; }
    TTestDocumento *Parte() const { return FParte; }
    void SetParte(TTestDocumento *AValue)
    {
        if (FParte == AValue)
            return;
        delete FParte;
        FParte = AValue;
        if (AValue)
            AValue->setParent(this);
    }
    QString FId;
    QString FNome;
    int FQuantidade = 0;
    TObjectList<TTestCelula> FCelulas;
    TTestDocumento *FParte = nullptr;
};
