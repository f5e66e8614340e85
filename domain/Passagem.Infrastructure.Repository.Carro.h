/*
 * Declares the coach repository that implements ICarroRepository's searches, read, insert, change
 * and cancel on TAbstractWebRepository, plus a private helper shared by the two searches.
 */
#pragma once
// The coach repository over the newer REST API ("/carros").

#include "Framework.Common.WebRepository.h"
#include "Passagem.Domain.Repository.Carro.h"

class TCarroRepository : public TAbstractWebRepository, public ICarroRepository {
public:
    explicit TCarroRepository(const TBaseUrl &BaseUrl);
    ~TCarroRepository() override;

    std::unique_ptr<TCarroSearch> BuscarPorCodigo(const QString &Codigo) override;
    std::unique_ptr<TCarroSearch> BuscarPorPlaca(const QString &Placa) override;
    std::unique_ptr<TCarro> BuscarPorId(const QString &Id) override;
    std::unique_ptr<TCarro> Incluir(const TCarro &Carro) override;
    void Alterar(const QString &Id, const TAlteracaoCarro &Carro) override;
    void Cancelar(const QString &Id) override;

private:
    // Runs a filtered GET and keeps only the first match, or null when there is none.
    std::unique_ptr<TCarroSearch> First(const QString &AResource, const QString &AArg);
};
