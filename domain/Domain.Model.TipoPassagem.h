#pragma once
// Fare type of a ticket.

#include <QString>
#include <QtGlobal>

enum class TTipoPassagem : quint8 { tpNormal, tpIdoso, tpPasseLivre, tpAgFederal, tpIdJovem, tpCriancaColo };

// "NORMAL", "IDOSO", ...; "INDEFINIDO" for a value outside the list.
QString TipoPassagemToStr(TTipoPassagem AValue);

// Registers the JSON names and database codes (idempotent).
void RegisterTipoPassagem();
