#pragma once
// The workstation's own settings, section ConfigLocal of config.dll. Loaded once at
// start-up (the start-up calls Carregar before any window exists) and saved by the
// local settings routine.

#include <memory>

namespace tarsel {
class IniFile;
}

class TConfigLocal {
public:
    TConfigLocal() = delete;

    // Printer of the parcel labels: 0 laser ("L"), 1 thermal ("T").
    static inline int ImpressoraEtqEncomenda = 0;
    // Default of the print option that adds the passenger-rights text to tickets.
    static inline bool ImprimeDireitosPassageiros = true;

    // An accessor on config.dll of the installation folder; the file need not exist.
    static std::unique_ptr<tarsel::IniFile> BuscarArquivo();
    // Missing file or keys leave the defaults; an unknown printer text (even "t")
    // leaves the printer setting as it was.
    static void Carregar();
    // Writes both settings in one go; every other key and section stays as it was.
    static void Salvar();
};
