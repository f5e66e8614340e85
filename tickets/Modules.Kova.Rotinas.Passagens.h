#pragma once
// The ticket routines in the program's table: the service map (303).

namespace tarsel::views {
class TRoutineRegistry;
}

void RegistrarRotinasPassagens(tarsel::views::TRoutineRegistry &ARegistro);
