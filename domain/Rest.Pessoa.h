#pragma once
// IPessoaRest (model Tarsel): persons by document, so that the client register can
// reuse a person who is not yet a client.

#include "XDataService.h"

#include "Domain.Model.Pessoa.h"

#include <QString>

class IPessoaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IPessoaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // Look-ups answer none when nothing matches.
    tarsel::xdata::EntityResult<TPessoa> BuscarPorRgIe(const QString &RgIe);
    tarsel::xdata::EntityResult<TPessoa> BuscarPorCpfCnpj(const QString &CpfCnpj);
};
