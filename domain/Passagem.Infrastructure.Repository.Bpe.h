#pragma once
// The BP-e repository over the newer REST API ("/fiscal/documentos/bpe").

#include "Framework.Common.WebRepository.h"
#include "Passagem.Domain.Repository.Bpe.h"

class TBpeRepository : public TAbstractWebRepository, public IBpeRepository {
public:
    explicit TBpeRepository(const TBaseUrl &BaseUrl);
    ~TBpeRepository() override;

    std::unique_ptr<TBpe> BuscarAutorizadoPorPassagem(const QString &IdPassagem) override;
    // The BP-e of that identifier in the API, or null for an empty answer.
    std::unique_ptr<TBpe> BuscarPorId(const QString &Id);
};
