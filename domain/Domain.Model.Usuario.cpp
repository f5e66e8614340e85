/*
 * Implements the user entities. Relation accessors forward to lazy holders, the status text is
 * derived from the status value, and RegisterUsuario records the three classes in the entity
 * registry on its first call only.
 */
#include "Domain.Model.Usuario.h"

#include "Domain.Model.Empresa.h"
#include "Domain.Model.Sistema.h"
#include "EntityRegistry.h"

TUsuario::TUsuario() = default;
TUsuario::~TUsuario() = default;

TEmpresa *TUsuario::Empresa() const { return FEmpresa.Get(); }
void TUsuario::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
// Recomputed on every read from FSituacao, so it cannot drift from the status, and it has no
// setter.
QString TUsuario::SituacaoStr() const { return SituacaoPadraoToStr(FSituacao); }

TUsuarioUnidade::TUsuarioUnidade() = default;
TUsuarioUnidade::~TUsuarioUnidade() = default;

TUsuario *TUsuarioUnidade::Usuario() const { return FUsuario.Get(); }
void TUsuarioUnidade::SetUsuario(TUsuario *AValue) { FUsuario.Set(AValue); }
TUnidadeEmpresa *TUsuarioUnidade::Unidade() const { return FUnidade.Get(); }
void TUsuarioUnidade::SetUnidade(TUnidadeEmpresa *AValue) { FUnidade.Set(AValue); }

TSistemaUsuario::TSistemaUsuario() = default;
TSistemaUsuario::~TSistemaUsuario() = default;

TUsuario *TSistemaUsuario::Usuario() const { return FUsuario.Get(); }
void TSistemaUsuario::SetUsuario(TUsuario *AValue) { FUsuario.Set(AValue); }
TSistema *TSistemaUsuario::Sistema() const { return FSistema.Get(); }
void TSistemaUsuario::SetSistema(TSistema *AValue) { FSistema.Set(AValue); }

void RegisterUsuario()
{
    // The static lambda runs only on the first call. The using-declaration only shortens the three
    // registrations.
    static const bool done = [] {
        using tarsel::entity::registerClass;
        registerClass<TUsuario>();
        registerClass<TUsuarioUnidade>();
        registerClass<TSistemaUsuario>();
        return true;
    }();
    (void)done;
}
