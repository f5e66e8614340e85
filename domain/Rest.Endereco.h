#pragma once
// ICidadeRest (models Tarsel and TarselAdmin): cities by key or code, and the
// look-up of cities by a key text.

#include "XDataService.h"

#include "Domain.Model.Endereco.h"

#include <QList>
#include <QString>
#include <QUuid>

class ICidadeRest : public tarsel::xdata::ServiceProxy {
public:
    explicit ICidadeRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityResult<TCidade> BuscarPorId(const QUuid &Id);
    // The city with that code, or none.
    tarsel::xdata::EntityResult<TCidade> BuscarPorCodigo(int Codigo);
    // Cities matching the key, leaving out the ones given.
    tarsel::xdata::EntityListResult<TCidade> Localizar(const QString &Chave, const QList<TCidade *> &CidadesIgnorar);
};
