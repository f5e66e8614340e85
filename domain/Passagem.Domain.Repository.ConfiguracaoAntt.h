#pragma once
// The company's ANTT settings in the newer REST API.

#include "Passagem.Domain.Model.ConfiguracaoAntt.h"

#include <memory>

class IConfiguracaoAnttRepository {
public:
    virtual ~IConfiguracaoAnttRepository() = default;

    // The settings as stored, or null when the answer does not say where they are.
    virtual std::unique_ptr<TConfiguracaoAntt> Incluir(const TConfiguracaoAntt &Configuracao) = 0;
    // The settings, or null for an empty answer.
    virtual std::unique_ptr<TConfiguracaoAntt> Buscar() = 0;
    virtual void Alterar(const TAlteracaoConfiguracaoAntt &Configuracao) = 0;
};
