/*
 * Implements the company model: the CNPJ is stored cleared of its mask and masked on read, and
 * associations go through lazy holders. Equals compares Ids after rejecting a null argument with
 * an EArgumentException. RegisterEmpresa registers the six classes and the TTipoSAC JSON names and
 * database codes once.
 */
#include "Domain.Model.Empresa.h"

#include "Domain.Model.Endereco.h"
#include "Domain.Model.ServicoSistema.h"
#include "EntityEnums.h"
#include "EntityRegistry.h"
#include "Exception.h"
#include "Framework.Common.Utils.h"

namespace {

// Shared by both Equals methods; the message names the missing argument, such as AEmpresa.
[[noreturn]] void parametroAusente(const char *AName)
{
    throw tarsel::EArgumentException(
        QStringLiteral("O parâmetro \"%1\" não foi informado").arg(QString::fromLatin1(AName)));
}

} // namespace

TContatoEmpresa::TContatoEmpresa() = default;
TContatoEmpresa::~TContatoEmpresa() = default;

TContatoUnidade::TContatoUnidade() = default;
TContatoUnidade::~TContatoUnidade() = default;

TSACEmpresa::TSACEmpresa() = default;
TSACEmpresa::~TSACEmpresa() = default;

TEmpresa::TEmpresa() = default;
TEmpresa::~TEmpresa() = default;

QString TEmpresa::Cnpj() const
{
    // Masks on every read, starting from what FCnpj holds.
    return TUtils::SetMask(FCnpj, QStringLiteral("99.999.999/9999-99"), true, QLatin1Char('_'));
}

// Clears the mask before storing, so FCnpj keeps the cleared form that Cnpj masks again.
void TEmpresa::SetCnpj(const QString &AValue) { FCnpj = TUtils::ClearMask(AValue, true); }

TEndereco *TEmpresa::Endereco() const { return FEndereco.Get(); }
void TEmpresa::SetEndereco(TEndereco *AValue) { FEndereco.Set(AValue); }
// The list getters return the lazily held list itself. There is no setter, so callers change
// contents through the returned TList.
TList<TContatoEmpresa> *TEmpresa::Contatos() const { return FContatos.Get(); }
TList<TUnidadeEmpresa> *TEmpresa::Unidades() const { return FUnidades.Get(); }
TList<TSACEmpresa> *TEmpresa::SACs() const { return FSACs.Get(); }

bool TEmpresa::Equals(const TEmpresa *AEmpresa) const
{
    // A null argument throws instead of returning false. Otherwise only the Ids are compared, so
    // two objects with null Ids count as equal.
    if (!AEmpresa)
        parametroAusente("AEmpresa");
    return FId == AEmpresa->FId;
}

TUnidadeEmpresa::TUnidadeEmpresa() = default;
TUnidadeEmpresa::~TUnidadeEmpresa() = default;

TEmpresa *TUnidadeEmpresa::Empresa() const { return FEmpresa.Get(); }
void TUnidadeEmpresa::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TList<TContatoUnidade> *TUnidadeEmpresa::Contatos() const { return FContatos.Get(); }
TEndereco *TUnidadeEmpresa::Endereco() const { return FEndereco.Get(); }
void TUnidadeEmpresa::SetEndereco(TEndereco *AValue) { FEndereco.Set(AValue); }

bool TUnidadeEmpresa::Equals(const TUnidadeEmpresa *AUnidade) const
{
    if (!AUnidade)
        parametroAusente("AUnidade");
    return FId == AUnidade->FId;
}

TServicoEmpresa::TServicoEmpresa() = default;
TServicoEmpresa::~TServicoEmpresa() = default;

TEmpresa *TServicoEmpresa::Empresa() const { return FEmpresa.Get(); }
void TServicoEmpresa::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TServicoSistema *TServicoEmpresa::Servico() const { return FServico.Get(); }
void TServicoEmpresa::SetServico(TServicoSistema *AValue) { FServico.Set(AValue); }

void RegisterEmpresa()
{
    static const bool done = [] {
        using tarsel::entity::registerClass;
        registerClass<TContatoEmpresa>();
        registerClass<TContatoUnidade>();
        registerClass<TSACEmpresa>();
        registerClass<TEmpresa>();
        registerClass<TUnidadeEmpresa>();
        registerClass<TServicoEmpresa>();
        tarsel::registerEnumJsonNames<TTipoSAC>({QStringLiteral("tsGeral"), QStringLiteral("tsDeficientes"),
                                                 QStringLiteral("tsCapitais"),
                                                 QStringLiteral("tsDemaisLocalidades")});
        // Codes in value order: tsGeral is G, and tsDemaisLocalidades, ordinal 3, is L.
        RegisterEnumDbCodes<TTipoSAC>(QStringLiteral("G,D,C,L"));
        return true;
    }();
    (void)done;
}
