#pragma once
// IFormaPagtoRest (model Tarsel): the payment kinds.

#include "Domain.Model.FormaPagto.h"
#include "XDataService.h"

class IFormaPagtoRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IFormaPagtoRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TFormaPagto> Buscar();
};
