/*
 * Declares the ANTT settings repository: IConfiguracaoAnttRepository's insert, read and change on
 * TAbstractWebRepository, with no identifier in any of their signatures.
 */
#pragma once
// The ANTT settings repository over the newer REST API ("/antt/configuracoes").

#include "Framework.Common.WebRepository.h"
#include "Passagem.Domain.Repository.ConfiguracaoAntt.h"

class TConfiguracaoAnttRepository : public TAbstractWebRepository, public IConfiguracaoAnttRepository {
public:
    explicit TConfiguracaoAnttRepository(const TBaseUrl &BaseUrl);
    ~TConfiguracaoAnttRepository() override;

    std::unique_ptr<TConfiguracaoAntt> Incluir(const TConfiguracaoAntt &Configuracao) override;
    std::unique_ptr<TConfiguracaoAntt> Buscar() override;
    void Alterar(const TAlteracaoConfiguracaoAntt &Configuracao) override;
};
