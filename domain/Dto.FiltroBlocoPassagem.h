/*
 * Declares the search criteria for paper ticket blocks: a block and a ticket number, a unit, a
 * date range and a list of block statuses. Each status sits in its own TFiltroSituacaoBloco
 * object, so the statuses can travel as an owned object list.
 */
#pragma once
// Criteria of the paper ticket blocks search.

#include "EntityList.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"

#include <QDate>
#include <QObject>
#include <QUuid>

// Wraps a single TSituacaoBloco. There is no default constructor, so every instance gets a status
// when it is created.
class TFiltroSituacaoBloco : public QObject {
    Q_OBJECT
    Q_PROPERTY(TSituacaoBloco Situacao READ Situacao WRITE SetSituacao)
public:
    Q_INVOKABLE explicit TFiltroSituacaoBloco(TSituacaoBloco ASituacao);
    ~TFiltroSituacaoBloco() override;

    TSituacaoBloco Situacao() const { return FSituacao; }

private:
    // Fixed by the constructor; the reader fills it through the property.
    void SetSituacao(TSituacaoBloco AValue) { FSituacao = AValue; }

    TSituacaoBloco FSituacao;
};

class TFiltroBlocoPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(int NumBloco READ NumBloco WRITE SetNumBloco)
    Q_PROPERTY(int NumBilhete READ NumBilhete WRITE SetNumBilhete)
    Q_PROPERTY(QUuid IdUnidade READ IdUnidade WRITE SetIdUnidade)
    Q_PROPERTY(TObjectList<TFiltroSituacaoBloco> *Situacoes READ Situacoes)
    Q_PROPERTY(QDate DtInicial READ DtInicial WRITE SetDtInicial)
    Q_PROPERTY(QDate DtFinal READ DtFinal WRITE SetDtFinal)
public:
    Q_INVOKABLE TFiltroBlocoPassagem();
    ~TFiltroBlocoPassagem() override;

    int NumBloco() const { return FNumBloco; }
    void SetNumBloco(int AValue) { FNumBloco = AValue; }
    int NumBilhete() const { return FNumBilhete; }
    void SetNumBilhete(int AValue) { FNumBilhete = AValue; }
    QUuid IdUnidade() const { return FIdUnidade; }
    void SetIdUnidade(const QUuid &AValue) { FIdUnidade = AValue; }
    // Owns its elements.
    TObjectList<TFiltroSituacaoBloco> *Situacoes() { return &FSituacoes; }
    QDate DtInicial() const { return FDtInicial; }
    void SetDtInicial(const QDate &AValue) { FDtInicial = AValue; }
    QDate DtFinal() const { return FDtFinal; }
    void SetDtFinal(const QDate &AValue) { FDtFinal = AValue; }

private:
    // Both numbers start at 0, and the unit id and both dates start null.
    int FNumBloco = 0;
    int FNumBilhete = 0;
    QUuid FIdUnidade;
    // Held by value and exposed only through a READ property with no WRITE. Readers therefore
    // append into this list instead of replacing it, and the list lives exactly as long as the
    // filter.
    TObjectList<TFiltroSituacaoBloco> FSituacoes;
    QDate FDtInicial;
    QDate FDtFinal;
};

// Registers the block filter records (idempotent).
void RegisterFiltroBlocoPassagem();
