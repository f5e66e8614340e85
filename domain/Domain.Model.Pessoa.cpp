/*
 * Implements the TPessoa accessors that need logic, plus its one-time registration. Company and
 * address references go through the Lazy members' Get and Set. The CPF/CNPJ is held as bare digits
 * and gets its mask only when read, chosen by the current Tipo. RegisterPessoa registers the class
 * and the JSON names and database codes of TTipoPessoa.
 */
#include "Domain.Model.Pessoa.h"

#include "Domain.Common.Tipos.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "EntityEnums.h"
#include "EntityRegistry.h"
#include "Framework.Common.Utils.h"

QString TipoPessoaToStr(TTipoPessoa AValue)
{
    switch (AValue) {
    case TTipoPessoa::tpFisica:
        return QStringLiteral("FÍSICA");
    case TTipoPessoa::tpJuridica:
        return QStringLiteral("JURÍDICA");
    }
    return QString();
}

TPessoa::TPessoa() = default;
TPessoa::~TPessoa() = default;

TEmpresa *TPessoa::Empresa() const { return FEmpresa.Get(); }
void TPessoa::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TEndereco *TPessoa::Endereco() const { return FEndereco.Get(); }
void TPessoa::SetEndereco(TEndereco *AValue) { FEndereco.Set(AValue); }

QString TPessoa::CpfCnpj() const
{
    if (FCpfCnpj.isNull())
        return QString();
    switch (FTipo) {
    case TTipoPessoa::tpFisica:
        // The mask is chosen from FTipo at read time, so changing Tipo after the digits are set
        // shows the same digits under the other pattern.
        return TUtils::SetMask(FCpfCnpj.value(), QStringLiteral("999.999.999-99"), true, QLatin1Char('_'));
    case TTipoPessoa::tpJuridica:
        return TUtils::SetMask(FCpfCnpj.value(), QStringLiteral("99.999.999/9999-99"), true, QLatin1Char('_'));
    }
    return QString();
}

void TPessoa::SetCpfCnpj(const QString &AValue)
{
    // Only what ClearMask leaves is stored, so a masked entry and a bare-digit entry of the same
    // number end up equal.
    const QString digitos = TUtils::ClearMask(AValue, true);
    if (digitos.isEmpty())
        FCpfCnpj.clear();
    else
        FCpfCnpj = digitos;
}

void TPessoa::SetRgIe(const QString &AValue)
{
    if (AValue.isEmpty())
        FRgIe.clear();
    else
        FRgIe = AValue;
}

QString TPessoa::DescricaoTipo() const { return TipoPessoaToStr(FTipo); }

void RegisterPessoa()
{
    // A function-local static is initialised once, so the lambda's registrations run on the first
    // call only.
    static const bool done = [] {
        tarsel::entity::registerClass<TPessoa>();
        // Names are listed in enumerator order (tpFisica, then tpJuridica), and a new enumerator
        // needs a name added here.
        tarsel::registerEnumJsonNames<TTipoPessoa>({QStringLiteral("Fisica"), QStringLiteral("Juridica")});
        // Codes are listed in the same enumerator order: "F" for tpFisica and "J" for tpJuridica.
        RegisterEnumDbCodes<TTipoPessoa>(QStringLiteral("F,J"));
        return true;
    }();
    (void)done;
}
