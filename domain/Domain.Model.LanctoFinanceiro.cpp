/*
 * Supplies the display texts for financial entry categories and for credit or debit operations,
 * and the Lazy-backed accessors of TLanctoFinanceiro. CategoriaStr and OperacaoStr read through
 * the two text functions. RegisterLanctoFinanceiro registers the class, together with the JSON
 * names and database codes of both enumerations.
 */
#include "Domain.Model.LanctoFinanceiro.h"

#include "Domain.Common.Tipos.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Usuario.h"
#include "EntityEnums.h"
#include "EntityRegistry.h"

QString CategoriaLanctoToStr(TCategoriaLancto AValue)
{
    switch (AValue) {
    case TCategoriaLancto::clVendaPassagem:
        return QStringLiteral("VENDA DE PASSAGEM");
    case TCategoriaLancto::clCancelPassagem:
        return QStringLiteral("CANCELAMENTO DE PASSAGEM");
    case TCategoriaLancto::clDevolPassagem:
        return QStringLiteral("DEVOLUÇÃO DE PASSAGEM");
    case TCategoriaLancto::clRemarcacaoPassagem:
        return QStringLiteral("REMARCAÇÃO DE PASSAGEM");
    case TCategoriaLancto::clCobrancaExcessoBag:
        return QStringLiteral("COB. EXCESSO BAG.");
    case TCategoriaLancto::clPostagemEncomenda:
        return QStringLiteral("POSTAGEM DE ENCOMENDA");
    case TCategoriaLancto::clCancelEncomenda:
        return QStringLiteral("CANCELAMENTO DE ENCOMENDA");
    }
    // With no default label, a compiler's switch warning can flag a new enumerator that has no
    // case here, while this return covers values outside the enumeration.
    return QString();
}

QString OperacaoFinanceiraToStr(TOperacaoFinanceira AValue, bool AAbreviado)
{
    switch (AValue) {
    case TOperacaoFinanceira::ofCredito:
        return AAbreviado ? QStringLiteral("C") : QStringLiteral("CRÉDITO");
    case TOperacaoFinanceira::ofDebito:
        return AAbreviado ? QStringLiteral("D") : QStringLiteral("DÉBITO");
    }
    return QString();
}

TLanctoFinanceiro::TLanctoFinanceiro() = default;
TLanctoFinanceiro::~TLanctoFinanceiro() = default;

// Usuario, Unidade and FormaPagto delegate to the Get and Set of their Lazy members, which are the
// same objects the holder properties expose.
TUsuario *TLanctoFinanceiro::Usuario() const { return FUsuario.Get(); }
void TLanctoFinanceiro::SetUsuario(TUsuario *AValue) { FUsuario.Set(AValue); }
TUnidadeEmpresa *TLanctoFinanceiro::Unidade() const { return FUnidade.Get(); }
void TLanctoFinanceiro::SetUnidade(TUnidadeEmpresa *AValue) { FUnidade.Set(AValue); }
TFormaPagto *TLanctoFinanceiro::FormaPagto() const { return FFormaPagto.Get(); }
void TLanctoFinanceiro::SetFormaPagto(TFormaPagto *AValue) { FFormaPagto.Set(AValue); }

QString TLanctoFinanceiro::CategoriaStr() const { return CategoriaLanctoToStr(FCategoria); }
QString TLanctoFinanceiro::OperacaoStr() const { return OperacaoFinanceiraToStr(FOperacao, true); }

void RegisterLanctoFinanceiro()
{
    // A function-local static is initialised only once, and thread-safely, so repeated calls
    // register nothing twice.
    static const bool done = [] {
        tarsel::entity::registerClass<TLanctoFinanceiro>();
        // Each name list follows the enumeration's declaration order, one entry per enumerator. An
        // enumerator that is added or moved must be mirrored here and in the code list below.
        tarsel::registerEnumJsonNames<TCategoriaLancto>(
            {QStringLiteral("clVendaPassagem"), QStringLiteral("clCancelPassagem"), QStringLiteral("clDevolPassagem"),
             QStringLiteral("clRemarcacaoPassagem"), QStringLiteral("clCobrancaExcessoBag"),
             QStringLiteral("clPostagemEncomenda"), QStringLiteral("clCancelEncomenda")});
        tarsel::registerEnumJsonNames<TOperacaoFinanceira>({QStringLiteral("ofCredito"), QStringLiteral("ofDebito")});
        // Seven two-letter codes, in the same order as the seven categories.
        RegisterEnumDbCodes<TCategoriaLancto>(QStringLiteral("VP,CP,DP,RP,EB,PE,CE"));
        RegisterEnumDbCodes<TOperacaoFinanceira>(QStringLiteral("C,D"));
        return true;
    }();
    (void)done;
}
