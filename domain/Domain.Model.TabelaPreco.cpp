/*
 * Implements the price table entities. Each relation accessor forwards to a lazy holder. The fare
 * of a stretch in a table is kept per direction as a discount off the stretch's base fare. Reading
 * a fare subtracts the stored discount from the current base fare, and writing a fare stores the
 * discount that gives it, which needs the stretch to be set first.
 */
#include "Domain.Model.TabelaPreco.h"

#include "Core.Common.Exceptions.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Linha.h"

#include "EntityRegistry.h"

TTabelaPreco::TTabelaPreco() = default;
TTabelaPreco::~TTabelaPreco() = default;

// Each relation lives in a tarsel::Lazy member, and these accessors only forward to its Get and
// Set.
TEmpresa *TTabelaPreco::Empresa() const { return FEmpresa.Get(); }
void TTabelaPreco::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TLinha *TTabelaPreco::Linha() const { return FLinha.Get(); }
void TTabelaPreco::SetLinha(TLinha *AValue) { FLinha.Set(AValue); }

TTrajetoTabela::TTrajetoTabela() = default;
TTrajetoTabela::~TTrajetoTabela() = default;

TTabelaPreco *TTrajetoTabela::Tabela() const { return FTabela.Get(); }
void TTrajetoTabela::SetTabela(TTabelaPreco *AValue) { FTabela.Set(AValue); }
TTrajetoLinha *TTrajetoTabela::TrajetoLinha() const { return FTrajetoLinha.Get(); }
void TTrajetoTabela::SetTrajetoLinha(TTrajetoLinha *AValue) { FTrajetoLinha.Set(AValue); }

namespace {

// The getters and setters share this helper, so stored discounts and reported fares go through the
// same rounding to cents, with halves moved away from zero.
tarsel::Money ArredondarTarifa(tarsel::Money AValor)
{
    return AValor.roundedToCents(tarsel::Rounding::HalfAwayFromZero);
}

} // namespace

// The discount is relative to the stretch's base fare: without the stretch there is no
// fare to derive it from, and a guess would store a wrong discount.
tarsel::Money TTrajetoTabela::BaseObrigatoria() const
{
    const TTrajetoLinha *trajeto = TrajetoLinha();
    if (!trajeto)
        throw EOperationNotAllowed(
            QStringLiteral("O trajeto da linha não foi informado; o valor da tabela de preço não pode ser alterado"));
    return trajeto->ValorTrajeto();
}

// Computed from the current base fare. If the stretch's fare changes later, the reported fare
// follows it while the discount stays. Example: a base of 10.00 with a discount of 1.50 gives
// 8.50.
tarsel::Money TTrajetoTabela::ValorIda() const
{
    const TTrajetoLinha *trajeto = TrajetoLinha();
    return trajeto ? ArredondarTarifa(trajeto->ValorTrajeto() - FValorDescontoIda) : tarsel::Money();
}

void TTrajetoTabela::SetValorIda(tarsel::Money AValue)
{
    // Throws before touching the discount when no stretch is set. A fare above the base is kept as
    // a negative discount: with a base of 10.00, a fare of 12.00 stores -2.00, and ValorIda then
    // reports 12.00 again.
    FValorDescontoIda = ArredondarTarifa(BaseObrigatoria() - AValue);
}

tarsel::Money TTrajetoTabela::ValorVolta() const
{
    const TTrajetoLinha *trajeto = TrajetoLinha();
    return trajeto ? ArredondarTarifa(trajeto->ValorTrajeto() - FValorDescontoVolta) : tarsel::Money();
}

void TTrajetoTabela::SetValorVolta(tarsel::Money AValue)
{
    FValorDescontoVolta = ArredondarTarifa(BaseObrigatoria() - AValue);
}

TTabelaUnidade::TTabelaUnidade() = default;
TTabelaUnidade::~TTabelaUnidade() = default;

TTabelaPreco *TTabelaUnidade::Tabela() const { return FTabela.Get(); }
void TTabelaUnidade::SetTabela(TTabelaPreco *AValue) { FTabela.Set(AValue); }
TUnidadeEmpresa *TTabelaUnidade::Unidade() const { return FUnidade.Get(); }
void TTabelaUnidade::SetUnidade(TUnidadeEmpresa *AValue) { FUnidade.Set(AValue); }

void RegisterTabelaPreco()
{
    // A function-local static is initialized once even under concurrent calls, so later calls skip
    // the registration. The cast below only silences the unused-variable warning.
    static const bool done = [] {
        tarsel::entity::registerClass<TTabelaPreco>();
        tarsel::entity::registerClass<TTrajetoTabela>();
        tarsel::entity::registerClass<TTabelaUnidade>();
        return true;
    }();
    (void)done;
}
