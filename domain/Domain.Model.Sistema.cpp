/*
 * Finds a system's newest version by comparing version numbers, and registers both classes once.
 */
#include "Domain.Model.Sistema.h"

#include "EntityRegistry.h"
#include "Framework.Common.Utils.h"

TSistema::TSistema() = default;
TSistema::~TSistema() = default;

TList<TVersaoSistema> *TSistema::Versoes() const { return FVersoes.Get(); }

TVersaoSistema *TSistema::VersaoAtual() const
{
    TVersaoSistema *atual = nullptr;
    // Dereferences the list returned by Versoes directly; an empty list leaves nullptr.
    for (TVersaoSistema *versao : *Versoes()) {
        // Compared by version numbers: of two equal versions the earlier one stays.
        if (!atual || TUtils::CompareVersion(atual->Versao(), versao->Versao()) < 0)
            atual = versao;
    }
    return atual;
}

TVersaoSistema::TVersaoSistema() = default;
TVersaoSistema::~TVersaoSistema() = default;

TSistema *TVersaoSistema::Sistema() const { return FSistema.Get(); }
void TVersaoSistema::SetSistema(TSistema *AValue) { FSistema.Set(AValue); }

void RegisterSistema()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TSistema>();
        tarsel::entity::registerClass<TVersaoSistema>();
        return true;
    }();
    (void)done;
}
