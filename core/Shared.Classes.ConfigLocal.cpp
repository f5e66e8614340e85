/*
 * Moves the two workstation settings between the static fields and one INI section. Carregar maps
 * the stored printer letter to 0 or 1 and reads the flag, and Salvar maps both back. Each call
 * opens its own accessor, so nothing is kept between calls.
 */
#include "Shared.Classes.ConfigLocal.h"

#include "Core.Common.AppPaths.h"
#include "Core.Common.LocalFiles.h"
#include "IniFile.h"

namespace {
const QString SectionConfigLocal = QStringLiteral("ConfigLocal");
const QString KeyImpressora = QStringLiteral("ImpressoraEtqEncomenda");
const QString KeyDireitos = QStringLiteral("ImprimeDireitosPassageiros");
} // namespace

std::unique_ptr<tarsel::IniFile> TConfigLocal::BuscarArquivo()
{
    return std::make_unique<tarsel::IniFile>(ArquivoConfigEm(InstallationFolder()));
}

void TConfigLocal::Carregar()
{
    const auto ini = BuscarArquivo();
    const QString impressora = ini->readString(SectionConfigLocal, KeyImpressora, QStringLiteral("L"));
    if (impressora == QLatin1String("L"))
        ImpressoraEtqEncomenda = 0;
    else if (impressora == QLatin1String("T"))
        ImpressoraEtqEncomenda = 1;
    ImprimeDireitosPassageiros = ini->readBool(SectionConfigLocal, KeyDireitos, true);
}

void TConfigLocal::Salvar()
{
    // Any printer value other than 1 is written as L, so it reads back as 0; the flag goes out as
    // the text 1 or 0.
    BuscarArquivo()->writeStrings(
        SectionConfigLocal,
        {{KeyImpressora, ImpressoraEtqEncomenda == 1 ? QStringLiteral("T") : QStringLiteral("L")},
         {KeyDireitos, ImprimeDireitosPassageiros ? QStringLiteral("1") : QStringLiteral("0")}});
}
