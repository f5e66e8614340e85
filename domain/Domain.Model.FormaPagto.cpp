/*
 * Compares payment kinds by Id alone, raising EMissingArgument for a null argument, and registers
 * the class once per process through a static local initializer.
 */
#include "Domain.Model.FormaPagto.h"

#include "Core.Common.Exceptions.h"
#include "EntityRegistry.h"

TFormaPagto::TFormaPagto() = default;
TFormaPagto::~TFormaPagto() = default;

bool TFormaPagto::Equals(const TFormaPagto *AFormaPagto) const
{
    if (!AFormaPagto)
        throw EMissingArgument(QStringLiteral("AFormaPagto"));
    return FId == AFormaPagto->FId;
}

void RegisterFormaPagto()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TFormaPagto>();
        return true;
    }();
    (void)done;
}
