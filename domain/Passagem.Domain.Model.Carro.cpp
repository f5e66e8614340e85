/*
 * Defines the constructors and destructors of the coach documents, the two setters that swap an
 * owned nested map, and a one-time registration of all eight classes with the entity layer. Only
 * the two coach classes hold a raw pointer that is freed by hand. The other classes rely on their
 * members' own destructors.
 */
#include "Passagem.Domain.Model.Carro.h"

#include "EntityOwnership.h"
#include "EntityRegistry.h"

using tarsel::entity::replaceOwned;

TPosicaoMapa::TPosicaoMapa() = default;
TPosicaoMapa::~TPosicaoMapa() = default;
TPiso::TPiso() = default;
TPiso::~TPiso() = default;
TMapa::TMapa() = default;
TMapa::~TMapa() = default;

TCarro::TCarro() = default;
TCarro::~TCarro()
{
    // Deleting a null pointer does nothing, so a coach that never got a map is destroyed without a
    // check.
    delete FMapa;
}

void TCarro::SetMapa(TMapa *AValue)
{
    replaceOwned(this, FMapa, AValue);
}

TAlteracaoPosicaoMapa::TAlteracaoPosicaoMapa() = default;
TAlteracaoPosicaoMapa::~TAlteracaoPosicaoMapa() = default;
TAlteracaoPiso::TAlteracaoPiso() = default;
TAlteracaoPiso::~TAlteracaoPiso() = default;
TAlteracaoMapa::TAlteracaoMapa() = default;
TAlteracaoMapa::~TAlteracaoMapa() = default;

TAlteracaoCarro::TAlteracaoCarro() = default;
TAlteracaoCarro::~TAlteracaoCarro()
{
    delete FMapa;
}

void TAlteracaoCarro::SetMapa(TAlteracaoMapa *AValue)
{
    replaceOwned(this, FMapa, AValue);
}

void RegisterCarroModel()
{
    // A function-local static is initialized once, and the language makes that initialization
    // thread-safe, so later calls skip the lambda.
    static const bool done = [] {
        tarsel::entity::registerClass<TPosicaoMapa>();
        tarsel::entity::registerClass<TPiso>();
        tarsel::entity::registerClass<TMapa>();
        tarsel::entity::registerClass<TCarro>();
        tarsel::entity::registerClass<TAlteracaoPosicaoMapa>();
        tarsel::entity::registerClass<TAlteracaoPiso>();
        tarsel::entity::registerClass<TAlteracaoMapa>();
        tarsel::entity::registerClass<TAlteracaoCarro>();
        return true;
    }();
    (void)done;
}
