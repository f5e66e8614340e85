#pragma once
// The container registrations of the client's services: the search repository and
// the newer API's repositories, each built on the registered base address (TBaseUrl,
// which the main block registers first).

namespace tarsel {
class TContainer;
}

// Registers into the program's container, before it is built.
void Registrar();
// The same into another container (tests).
void Registrar(tarsel::TContainer &AContainer);
