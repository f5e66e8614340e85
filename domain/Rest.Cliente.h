#pragma once
// IClienteRest (model Tarsel): the company's clients by document, key or code, and
// their register.

#include "XDataService.h"

#include "Domain.Model.Cliente.h"

#include <QString>
#include <QUuid>

class IClienteRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IClienteRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // Look-ups answer none when nothing matches.
    tarsel::xdata::EntityResult<TCliente> BuscarPorRgIe(const QString &RgIe);
    tarsel::xdata::EntityResult<TCliente> BuscarPorCpfCnpj(const QString &CpfCnpj);
    tarsel::xdata::EntityResult<TCliente> BuscarPorId(const QUuid &Id);
    tarsel::xdata::EntityResult<TCliente> BuscarPorCodigo(int Codigo);
    // New when the client's Id is all zero; answers the client as stored.
    tarsel::xdata::EntityResult<TCliente> Salvar(const TCliente *Cliente);
    void Cancelar(const QUuid &Id);
};
