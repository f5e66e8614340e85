#pragma once
// The shell's routines in the program's table: the reports and management menus, the
// local settings (105), the change of user (9900), the password change (9901) and the
// office reports (002, 003, 004, 010).

namespace tarsel::views {
class TRoutineRegistry;
}

void RegistrarRotinasShell(tarsel::views::TRoutineRegistry &ARegistro);
