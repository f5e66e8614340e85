#pragma once
// Where the program's local files live: the folder of the running executable.

#include <QString>

// The installation folder with its trailing separator ("/").
QString InstallationFolder();

// Points InstallationFolder at another folder (a trailing separator is added when
// missing); an empty text goes back to the executable's folder. For tests and the
// installation tool only; not thread-safe.
void SetInstallationFolderForTests(const QString &AFolder);
