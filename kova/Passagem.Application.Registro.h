#pragma once
// The program's registrations, the one place that names classes of every layer: the
// container's services (the search repository and the newer API's repositories, each
// built on the registered base address TBaseUrl, which the main block registers first;
// the seat-map controller) and the main window's routines of every subsystem.

namespace tarsel {
class TContainer;
}
namespace tarsel::views {
class TRoutineRegistry;
}

// Registers into the program's container, before it is built.
void Registrar();
// The same into another container (tests).
void Registrar(tarsel::TContainer &AContainer);

// The routines of every subsystem into the program's table, before the main window.
void RegistrarRotinas();
void RegistrarRotinas(tarsel::views::TRoutineRegistry &ARegistro);
