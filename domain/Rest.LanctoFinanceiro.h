#pragma once
// Financial entries on the main server (model Tarsel): the cash-flow report's entries
// and their totals by category.

#include "Domain.Model.LanctoFinanceiro.h"
#include "Dto.FiltroFinanceiro.h"
#include "XDataService.h"

#include <QList>

class ILanctoFinanceiroRest : public tarsel::xdata::ServiceProxy {
public:
    explicit ILanctoFinanceiroRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TLanctoFinanceiro> Buscar(const TFiltroFinanceiro *Params);
    // Rows totalled by category.
    QList<tarsel::xdata::TCriteriaResult> BuscarPorCategoria(const TFiltroFinanceiro *Params);
};
