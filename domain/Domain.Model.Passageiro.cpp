/*
 * Implements the passenger's person link, equality by Id and one-time class registration.
 */
#include "Domain.Model.Passageiro.h"

#include "Domain.Model.Pessoa.h"
#include "EntityRegistry.h"
#include "Exception.h"

TPassageiro::TPassageiro() = default;
TPassageiro::~TPassageiro() = default;

TPessoa *TPassageiro::Pessoa() const { return FPessoa.Get(); }
void TPassageiro::SetPessoa(TPessoa *AValue) { FPessoa.Set(AValue); }

bool TPassageiro::Equals(const TPassageiro *APassageiro) const
{
    // A null argument throws rather than returning false.
    if (!APassageiro)
        throw tarsel::EArgumentException(QStringLiteral("O parâmetro \"APassageiro\" não foi informado"));
    return FId == APassageiro->FId;
}

void RegisterPassageiro()
{
    // A function-local static is initialised once, thread-safely since C++11, so later calls
    // register nothing.
    static const bool done = [] {
        tarsel::entity::registerClass<TPassageiro>();
        return true;
    }();
    (void)done;
}
