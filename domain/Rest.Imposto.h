#pragma once
// IIcmsRest, IPisRest and ICofinsRest (model Tarsel): the tax rates of a ticket; each
// answers with nothing when the tax is not configured.

#include "Domain.Model.Imposto.h"
#include "XDataService.h"

#include <QString>

class IIcmsRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IIcmsRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // The ICMS rates of the state of origin.
    tarsel::xdata::EntityResult<TIcms> BuscarPorUf(const QString &Uf);
};

class IPisRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IPisRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityResult<TPis> Buscar();
};

class ICofinsRest : public tarsel::xdata::ServiceProxy {
public:
    explicit ICofinsRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityResult<TCofins> Buscar();
};
