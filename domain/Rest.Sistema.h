#pragma once
// ISistemaRest (models Tarsel, TarselAdmin and Default): the deliverable modules and
// their versions. BuscarPorId answers without a token (the updater asks before login).

#include "XDataService.h"

#include "Domain.Model.Sistema.h"

#include <QUuid>

class ISistemaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit ISistemaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityResult<TSistema> BuscarPorId(const QUuid &Id);
    tarsel::xdata::EntityResult<TSistema> BuscarPorCodigo(int Codigo);
    tarsel::xdata::EntityListResult<TSistema> BuscarParaVinculo();
};
