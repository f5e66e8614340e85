#pragma once
// The coach register of the newer REST API.

#include "Passagem.Application.Search.Model.Carro.h"
#include "Passagem.Domain.Model.Carro.h"

#include <QString>

#include <memory>

class ICarroRepository {
public:
    virtual ~ICarroRepository() = default;

    // The first coach of that fleet code, or null.
    virtual std::unique_ptr<TCarroSearch> BuscarPorCodigo(const QString &Codigo) = 0;
    // The first coach of that licence plate, or null.
    virtual std::unique_ptr<TCarroSearch> BuscarPorPlaca(const QString &Placa) = 0;
    // The coach with its layout (Id: a UUID text, TUtils::GetGuidToUuid), or null.
    virtual std::unique_ptr<TCarro> BuscarPorId(const QString &Id) = 0;
    // The coach as stored, or null when the answer does not say where it is.
    virtual std::unique_ptr<TCarro> Incluir(const TCarro &Carro) = 0;
    virtual void Alterar(const QString &Id, const TAlteracaoCarro &Carro) = 0;
    virtual void Cancelar(const QString &Id) = 0;
};
