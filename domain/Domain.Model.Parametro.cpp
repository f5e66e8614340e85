/*
 * Implements the parameter model. A TParametro has lazily loaded lists of allowed and default
 * values, while TParametroEmpresa and TParametroUnidade bind a parameter to a company or a company
 * unit, each with its own lazily loaded value list. The accessors only delegate to Lazy and
 * LazyList members. RegisterParametro registers the seven classes and the JSON names and database
 * codes of TTipoValorParametro, TFormatoValorParametro and TAplicacaoParametro, once per process.
 */
#include "Domain.Model.Parametro.h"

#include "Domain.Common.Tipos.h"
#include "Domain.Model.Empresa.h"
#include "EntityEnums.h"
#include "EntityRegistry.h"

TValorPermitidoParametro::TValorPermitidoParametro() = default;
TValorPermitidoParametro::~TValorPermitidoParametro() = default;
TValorPadraoParametro::TValorPadraoParametro() = default;
TValorPadraoParametro::~TValorPadraoParametro() = default;
TValorParametroEmpresa::TValorParametroEmpresa() = default;
TValorParametroEmpresa::~TValorParametroEmpresa() = default;
TValorParametroUnidade::TValorParametroUnidade() = default;
TValorParametroUnidade::~TValorParametroUnidade() = default;

TParametro::TParametro() = default;
TParametro::~TParametro() = default;

// No setter is defined for these lists; they are reached only through the returned TList pointer.
TList<TValorPermitidoParametro> *TParametro::ValoresPermitidos() const { return FValoresPermitidos.Get(); }
TList<TValorPadraoParametro> *TParametro::ValoresPadrao() const { return FValoresPadrao.Get(); }

TParametroEmpresa::TParametroEmpresa() = default;
TParametroEmpresa::~TParametroEmpresa() = default;

TEmpresa *TParametroEmpresa::Empresa() const { return FEmpresa.Get(); }
void TParametroEmpresa::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TParametro *TParametroEmpresa::Parametro() const { return FParametro.Get(); }
void TParametroEmpresa::SetParametro(TParametro *AValue) { FParametro.Set(AValue); }
TList<TValorParametroEmpresa> *TParametroEmpresa::Valores() const { return FValores.Get(); }

TParametroUnidade::TParametroUnidade() = default;
TParametroUnidade::~TParametroUnidade() = default;

TUnidadeEmpresa *TParametroUnidade::Unidade() const { return FUnidade.Get(); }
void TParametroUnidade::SetUnidade(TUnidadeEmpresa *AValue) { FUnidade.Set(AValue); }
TParametro *TParametroUnidade::Parametro() const { return FParametro.Get(); }
void TParametroUnidade::SetParametro(TParametro *AValue) { FParametro.Set(AValue); }
TList<TValorParametroUnidade> *TParametroUnidade::Valores() const { return FValores.Get(); }

void RegisterParametro()
{
    // Registered once per process through the function-local static; the value classes come before
    // the classes that list them.
    static const bool done = [] {
        using tarsel::entity::registerClass;
        registerClass<TValorPermitidoParametro>();
        registerClass<TValorPadraoParametro>();
        registerClass<TValorParametroEmpresa>();
        registerClass<TValorParametroUnidade>();
        registerClass<TParametro>();
        registerClass<TParametroEmpresa>();
        registerClass<TParametroUnidade>();
        // Each JSON name list follows its enumeration's declaration order, one name per
        // enumerator.
        tarsel::registerEnumJsonNames<TTipoValorParametro>(
            {QStringLiteral("tvpAlfaNumerico"), QStringLiteral("tvpNumericoInteiro"),
             QStringLiteral("tvpNumericoFracionado"), QStringLiteral("tvpMoeda"), QStringLiteral("tvpPorcentagem"),
             QStringLiteral("tvpData"), QStringLiteral("tvpLogico")});
        tarsel::registerEnumJsonNames<TFormatoValorParametro>(
            {QStringLiteral("fvpLivre"), QStringLiteral("fvpOpcaoPredefinida"), QStringLiteral("fvpMultiOpcao"),
             QStringLiteral("fvpMultiOpcaoPredefinida")});
        tarsel::registerEnumJsonNames<TAplicacaoParametro>({QStringLiteral("apEmpresa"), QStringLiteral("apUnidade")});
        RegisterEnumDbCodes<TTipoValorParametro>(QStringLiteral("AN,NI,NF,MO,PO,DT,LO"));
        // The code MO appears both in this list and in the value-type list, and each list is
        // registered for its own enumeration.
        RegisterEnumDbCodes<TFormatoValorParametro>(QStringLiteral("L,OP,MO,MOP"));
        // E and U are in the same order as apEmpresa and apUnidade.
        RegisterEnumDbCodes<TAplicacaoParametro>(QStringLiteral("E,U"));
        return true;
    }();
    (void)done;
}
