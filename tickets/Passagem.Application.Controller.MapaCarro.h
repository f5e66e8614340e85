#pragma once
// Turns one floor of a coach layout of the newer API into the cells of the seat map,
// and owns the texts with which the layout names elements, seat service classes and
// seat reservation kinds. It keeps no state: the container gives a new one to every
// window that asks.

#include "Shared.Views.MapaCarro.h"

#include <QString>

class TPiso;

class TMapaCarroController {
public:
    TMapaCarroController() = default;

    // Grid size (columns, then rows), identification, then every position in list
    // order: its element, and for a seat its number, service class and reservation.
    // Seat statuses are left to the owner. A position outside the grid is skipped; an
    // element text not in the table, at a cell, stops the drawing with the frame's
    // invalid-argument error (the positions before it stay drawn). A null floor (a
    // coach without floors) raises EArgumentException and leaves the frame unchanged.
    void DesenharMapa(TFraMapaCarro *MapaCarro, const TPiso *Piso) const;

    // Layout texts, compared exactly; a text not in its table gives 255.
    TElementoPosicao ObterElementoPosicao(const QString &NomeElemento) const;
    // The empty text is rpNenhum.
    TReservaPoltrona ObterReservaPoltrona(const QString &NomeReserva) const;
    TTipoServico ObterTipoServicoPoltrona(const QString &NomeTipoServico) const;

    // The text of a value; empty for a value outside the enumeration (and for rpNenhum).
    QString ObterNomeElemento(TElementoPosicao Elemento) const;
    QString ObterNomeReservaPoltrona(TReservaPoltrona Reserva) const;
    QString ObterNomeTipoServico(TTipoServico TipoServico) const;
};
