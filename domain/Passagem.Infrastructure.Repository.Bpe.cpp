/*
 * Reads BP-e documents from the REST API by ticket or by document identifier, parsing each raw
 * answer into a TBpe.
 */
#include "Passagem.Infrastructure.Repository.Bpe.h"

TBpeRepository::TBpeRepository(const TBaseUrl &BaseUrl) : TAbstractWebRepository(BaseUrl)
{
    // Registering in the constructor makes TBpe known before either read parses an answer.
    RegisterBpeModel();
}

TBpeRepository::~TBpeRepository() = default;

std::unique_ptr<TBpe> TBpeRepository::BuscarAutorizadoPorPassagem(const QString &IdPassagem)
{
    Get(QStringLiteral("/fiscal/documentos/bpe/passagem/%s"), {IdPassagem});
    return ReadDocument<TBpe>(GetRawContent());
}

std::unique_ptr<TBpe> TBpeRepository::BuscarPorId(const QString &Id)
{
    Get(QStringLiteral("/fiscal/documentos/bpe/%s"), {Id});
    return ReadDocument<TBpe>(GetRawContent());
}
