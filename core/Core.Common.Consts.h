#pragma once
// Names shared with the updater and with existing installations; they keep their
// historical ".dll" endings although all three are plain text files.

#include <QLatin1String>

#include <array>

// Connection settings (section Client) and workstation settings (section ConfigLocal).
inline constexpr QLatin1String ArquivoConfig("config.dll");
// One section per module: the version it runs.
inline constexpr QLatin1String ArquivoVersionInfo("versioninfo.dll");
// Remembered logins.
inline constexpr QLatin1String ArquivoUsers("users.dll");
// Folder, inside the installation folder, where update archives are downloaded.
inline constexpr QLatin1String PastaUpdate("update");

// Module identifiers as the main server knows them (upper-case GUID texts with braces):
// 0 a module of the main data model outside this system, 1 the administration module,
// 2 TarselKova, 3 TarselUpdate, 4 a module without a data model in this client.
inline constexpr std::array<QLatin1String, 5> IdsSistemas{
    QLatin1String("{2C649206-1D30-6242-9B16-05A45F2C0D38}"),
    QLatin1String("{D89BA7E6-57D2-5D46-A5CB-90AF0AE0B570}"),
    QLatin1String("{72B09795-1892-124E-A6A8-4BC1CD537159}"),
    QLatin1String("{77F95A53-4FC0-A046-A6A4-AC191D7EEBE1}"),
    QLatin1String("{88686C9C-0F5D-4F19-8010-1F1FEAA5DFEF}"),
};
// Positions in IdsSistemas.
inline constexpr int IdxSistemaModeloPrincipal = 0;
inline constexpr int IdxSistemaAdministracao = 1;
inline constexpr int IdxSistemaKova = 2;
inline constexpr int IdxSistemaUpdate = 3;
inline constexpr int IdxSistemaSemModelo = 4;
