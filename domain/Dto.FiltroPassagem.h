/*
 * Declares one criteria record shared by two searches. It holds a date-time period, unit, user,
 * line and service ids, a direction and two display flags, all as Qt properties.
 */
#pragma once
// Criteria of the ticket operations and ticket payments searches. Every member travels,
// defaults included: a zero date is no period bound, the zero GUID no restriction.

#include <QDateTime>
#include <QObject>
#include <QUuid>

// A fresh instance has null dates and ids, both flags false and SentidoLinha 0. That 0 selects
// outbound only, not both directions, so a caller wanting both must set 2.
class TFiltroPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime DtInicial READ DtInicial WRITE SetDtInicial)
    Q_PROPERTY(QDateTime DtFinal READ DtFinal WRITE SetDtFinal)
    Q_PROPERTY(QUuid IdUnidade READ IdUnidade WRITE SetIdUnidade)
    Q_PROPERTY(QUuid IdUsuario READ IdUsuario WRITE SetIdUsuario)
    Q_PROPERTY(QUuid IdLinha READ IdLinha WRITE SetIdLinha)
    Q_PROPERTY(QUuid IdServico READ IdServico WRITE SetIdServico)
    Q_PROPERTY(bool MostrarCanceladas READ MostrarCanceladas WRITE SetMostrarCanceladas)
    Q_PROPERTY(quint8 SentidoLinha READ SentidoLinha WRITE SetSentidoLinha)
    Q_PROPERTY(bool MostrarOperacoes READ MostrarOperacoes WRITE SetMostrarOperacoes)
public:
    Q_INVOKABLE TFiltroPassagem();
    ~TFiltroPassagem() override;

    QDateTime DtInicial() const { return FDtInicial; }
    void SetDtInicial(const QDateTime &AValue) { FDtInicial = AValue; }
    QDateTime DtFinal() const { return FDtFinal; }
    void SetDtFinal(const QDateTime &AValue) { FDtFinal = AValue; }
    QUuid IdUnidade() const { return FIdUnidade; }
    void SetIdUnidade(const QUuid &AValue) { FIdUnidade = AValue; }
    QUuid IdUsuario() const { return FIdUsuario; }
    void SetIdUsuario(const QUuid &AValue) { FIdUsuario = AValue; }
    QUuid IdLinha() const { return FIdLinha; }
    void SetIdLinha(const QUuid &AValue) { FIdLinha = AValue; }
    QUuid IdServico() const { return FIdServico; }
    void SetIdServico(const QUuid &AValue) { FIdServico = AValue; }
    // Both flags start false and carry no logic in this class.
    bool MostrarCanceladas() const { return FMostrarCanceladas; }
    void SetMostrarCanceladas(bool AValue) { FMostrarCanceladas = AValue; }
    // 0 outbound, 1 return, 2 both.
    quint8 SentidoLinha() const { return FSentidoLinha; }
    void SetSentidoLinha(quint8 AValue) { FSentidoLinha = AValue; }
    bool MostrarOperacoes() const { return FMostrarOperacoes; }
    void SetMostrarOperacoes(bool AValue) { FMostrarOperacoes = AValue; }

private:
    QDateTime FDtInicial;
    QDateTime FDtFinal;
    QUuid FIdUnidade;
    QUuid FIdUsuario;
    QUuid FIdLinha;
    QUuid FIdServico;
    bool FMostrarCanceladas = false;
    // A raw quint8 with no range check, so values above 2 are stored as given.
    quint8 FSentidoLinha = 0;
    bool FMostrarOperacoes = false;
};

// Registers TFiltroPassagem (idempotent).
void RegisterFiltroPassagem();
