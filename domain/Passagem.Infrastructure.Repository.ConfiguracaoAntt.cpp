/*
 * Implements the ANTT settings repository: insert, read and change all use the same
 * "/antt/configuracoes" resource with no path argument, and Incluir returns what FollowLocation
 * reads after the post.
 */
#include "Passagem.Infrastructure.Repository.ConfiguracaoAntt.h"

namespace {
const QString Resource = QStringLiteral("/antt/configuracoes");
}

TConfiguracaoAnttRepository::TConfiguracaoAnttRepository(const TBaseUrl &BaseUrl) : TAbstractWebRepository(BaseUrl)
{
    RegisterConfiguracaoAnttModel();
}

TConfiguracaoAnttRepository::~TConfiguracaoAnttRepository() = default;

std::unique_ptr<TConfiguracaoAntt> TConfiguracaoAnttRepository::Incluir(const TConfiguracaoAntt &Configuracao)
{
    Post(Resource, &Configuracao);
    return FollowLocation<TConfiguracaoAntt>();
}

std::unique_ptr<TConfiguracaoAntt> TConfiguracaoAnttRepository::Buscar()
{
    Get(Resource);
    // Reads a single document, not a list.
    return ReadDocument<TConfiguracaoAntt>(GetRawContent());
}

void TConfiguracaoAnttRepository::Alterar(const TAlteracaoConfiguracaoAntt &Configuracao)
{
    // The identifier travels only inside the body.
    Patch(Resource, {}, &Configuracao);
}
