#pragma once
// The updater's main program: records its version, then runs in extract mode
// ("E" and a module's executable name) or in tray mode (any other command line).

#include <QStringList>

// Runs the program over the existing application object; answers its exit code.
int RunTarselUpdate(const QStringList &AArguments);
