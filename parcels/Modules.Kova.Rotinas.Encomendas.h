#pragma once
// The parcel and client routines in the program's table: the client register (106).

namespace tarsel::views {
class TRoutineRegistry;
}

void RegistrarRotinasEncomendas(tarsel::views::TRoutineRegistry &ARegistro);
