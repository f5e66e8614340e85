#pragma once
// The BP-e documents of the newer REST API.

#include "Passagem.Domain.Model.Bpe.h"

#include <QString>

#include <memory>

class IBpeRepository {
public:
    virtual ~IBpeRepository() = default;

    // The authorized BP-e of the ticket (IdPassagem: TUtils::GetGuidToUuid of its
    // identifier), or null for an empty answer.
    virtual std::unique_ptr<TBpe> BuscarAutorizadoPorPassagem(const QString &IdPassagem) = 0;
};
