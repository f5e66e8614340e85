#pragma once
// IPassageiroRest (model Tarsel): registered passengers.

#include "Domain.Model.Passageiro.h"
#include "XDataService.h"

#include <QString>

class IPassageiroRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IPassageiroRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // The passenger registered with that identity document, or none.
    tarsel::xdata::EntityResult<TPassageiro> BuscarPorRg(const QString &Rg);
};
