#pragma once
// The state of every seat of a service, from its tickets, the seats it holds for units
// and the server's clock; shared by the service map and the windows that sell, rebook
// or move a passenger. No widget: the windows draw what it answers.

#include "Shared.Views.MapaCarro.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>
#include <QUuid>

class TMapaCarroController;
class TPassagem;
class TPiso;
class TServico;

class TRegrasPoltronas {
public:
    // Minutes before departure after which the seat marks of a conventional line go.
    static constexpr int MinutosReservaPoltrona = 180;

    // What the rules read; none of it is owned.
    void SetServico(const TServico *AServico) { FServico = AServico; }
    void SetPassagens(const QList<TPassagem *> &APassagens) { FPassagens = APassagens; }
    // The agent's unit: seats held for it are free to it.
    void SetIdUnidade(const QUuid &AId) { FIdUnidade = AId; }

    const TServico *Servico() const { return FServico; }
    const QList<TPassagem *> &Passagens() const { return FPassagens; }

    // Sold wins; otherwise the last reservation or integration of the seat decides
    // (elderly and young-ID reservations keep the seat free); a seat still free that is
    // held for another unit is blocked.
    TSituacaoPoltrona ObterSituacaoPoltrona(int Numero) const;
    // Whether the service holds the seat for a unit: any unit, or one other than the
    // agent's. Always false when the service does not hold seats per unit.
    bool PoltronaReservadaUnidade(int Numero, bool QualquerUnidade) const;
    // The seat's tickets, in the order of the service's list.
    QList<TPassagem *> BuscarPassagensPoltrona(int Numero) const;
    // Whether a ticket that is not cancelled names the seat.
    bool TemPassagem(int Numero) const;

    // Free seats of every floor, in ascending order.
    QList<int> BuscarPoltronasLivres(const QList<TPiso *> &APisos, const TMapaCarroController &AController) const;
    struct TTotais {
        int Livres = 0;
        int Ocupadas = 0;
    };
    // Seats with a ticket of any state count as taken.
    TTotais ContarPoltronas(const QList<TPiso *> &APisos, const TMapaCarroController &AController) const;

    // A conventional line (with or without toilet): the only kind whose seat marks show.
    bool LinhaConvencional() const;
    // The date-time after which a seat mark goes: the service's date and time
    // (milliseconds 999) minus 180 minutes.
    static QDateTime LimiteReservaPoltrona(const QDate &AData, const QTime &AHora);
    // Whether the seat marks still stand at the server's time AAgora.
    bool MarcasValidas(const QDateTime &AAgora) const;

private:
    const TServico *FServico = nullptr;
    QList<TPassagem *> FPassagens;
    QUuid FIdUnidade;
};
