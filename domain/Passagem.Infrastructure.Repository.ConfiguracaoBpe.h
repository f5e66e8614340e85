/*
 * Declares the BP-e settings repository: IConfiguracaoBpeRepository's read and change, both keyed
 * by IdEmitente, on TAbstractWebRepository; this class has no insert.
 */
#pragma once
// The BP-e settings repository over the newer REST API
// ("/fiscal/documentos/bpe/emitentes/{id}/configuracoes").

#include "Framework.Common.WebRepository.h"
#include "Passagem.Domain.Repository.ConfiguracaoBpe.h"

class TConfiguracaoBpeRepository : public TAbstractWebRepository, public IConfiguracaoBpeRepository {
public:
    explicit TConfiguracaoBpeRepository(const TBaseUrl &BaseUrl);
    ~TConfiguracaoBpeRepository() override;

    std::unique_ptr<TConfiguracaoBpe> Buscar(const QString &IdEmitente) override;
    void Alterar(const TAlteracaoConfiguracaoBpe &DadosAlteracao, const QString &IdEmitente) override;
};
