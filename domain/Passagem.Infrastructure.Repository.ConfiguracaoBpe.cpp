/*
 * Implements the BP-e settings repository: Buscar and Alterar share one resource whose %s is
 * filled from the issuer's identifier, either reading the settings as a single document or
 * patching them with the change data.
 */
#include "Passagem.Infrastructure.Repository.ConfiguracaoBpe.h"

namespace {
const QString Resource = QStringLiteral("/fiscal/documentos/bpe/emitentes/%s/configuracoes");
}

TConfiguracaoBpeRepository::TConfiguracaoBpeRepository(const TBaseUrl &BaseUrl) : TAbstractWebRepository(BaseUrl)
{
    RegisterConfiguracaoBpeModel();
}

TConfiguracaoBpeRepository::~TConfiguracaoBpeRepository() = default;

std::unique_ptr<TConfiguracaoBpe> TConfiguracaoBpeRepository::Buscar(const QString &IdEmitente)
{
    Get(Resource, {IdEmitente});
    return ReadDocument<TConfiguracaoBpe>(GetRawContent());
}

void TConfiguracaoBpeRepository::Alterar(const TAlteracaoConfiguracaoBpe &DadosAlteracao, const QString &IdEmitente)
{
    Patch(Resource, {IdEmitente}, &DadosAlteracao);
}
