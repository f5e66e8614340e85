/*
 * Implements the tax entities. TIcms looks up a destination state's percent in its lazily loaded
 * rate list and applies it to an amount. TPis and TCofins apply their own percent to a base the
 * caller sets. RegisterImposto registers the four classes once per process.
 */
#include "Domain.Model.Imposto.h"

#include "EntityRegistry.h"

using tarsel::Money;
using tarsel::Rounding;

TAliquotaIcms::TAliquotaIcms() = default;
TAliquotaIcms::~TAliquotaIcms() = default;

TIcms::TIcms() = default;
TIcms::~TIcms() = default;

TList<TAliquotaIcms> *TIcms::Aliquotas() const { return FAliquotas.Get(); }

double TIcms::ObterAliquota(const QString &EstadoDestino) const
{
    for (const TAliquotaIcms *aliquota : *Aliquotas()) {
        if (aliquota && aliquota->Estado() == EstadoDestino)
            return aliquota->Aliquota();
    }
    return 0;
}

Money TIcms::CalcularValor(Money Valor, const QString &EstadoDestino) const
{
    // The percent becomes a fraction before multiplying, so 10.05 at rate 12 gives 1.206, which
    // rounds to 1.21. An unknown state gives rate 0 and so zero.
    return Valor.mulRoundCents(static_cast<long double>(ObterAliquota(EstadoDestino)) / 100,
                               Rounding::HalfAwayFromZero);
}

TPis::TPis() = default;
TPis::~TPis() = default;

Money TPis::Valor() const
{
    return FBaseCalculo.mulRoundCents(static_cast<long double>(FAliquota) / 100, Rounding::HalfAwayFromZero);
}

TCofins::TCofins() = default;
TCofins::~TCofins() = default;

Money TCofins::Valor() const
{
    return FBaseCalculo.mulRoundCents(static_cast<long double>(FAliquota) / 100, Rounding::HalfAwayFromZero);
}

void RegisterImposto()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TAliquotaIcms>();
        tarsel::entity::registerClass<TIcms>();
        tarsel::entity::registerClass<TPis>();
        tarsel::entity::registerClass<TCofins>();
        return true;
    }();
    (void)done;
}
