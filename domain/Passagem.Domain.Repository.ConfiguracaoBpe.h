#pragma once
// The BP-e settings of each issuer in the newer REST API.

#include "Passagem.Domain.Model.ConfiguracaoBpe.h"

#include <QString>

#include <memory>

class IConfiguracaoBpeRepository {
public:
    virtual ~IConfiguracaoBpeRepository() = default;

    // The issuer's settings, or null for an empty answer.
    virtual std::unique_ptr<TConfiguracaoBpe> Buscar(const QString &IdEmitente) = 0;
    virtual void Alterar(const TAlteracaoConfiguracaoBpe &DadosAlteracao, const QString &IdEmitente) = 0;
};
