#pragma once
// The parcel and client routines in the program's table: the client register (106) and the parcel manager (403).

namespace tarsel::views {
class TRoutineRegistry;
}

void RegistrarRotinasEncomendas(tarsel::views::TRoutineRegistry &ARegistro);
