/*
 * Defines TCliente's lazy Pessoa accessors, derives the situation's display text through
 * SituacaoPadraoToStr and registers the class once.
 */
#include "Domain.Model.Cliente.h"

#include "Domain.Model.Pessoa.h"
#include "EntityRegistry.h"

TCliente::TCliente() = default;
TCliente::~TCliente() = default;

TPessoa *TCliente::Pessoa() const { return FPessoa.Get(); }
void TCliente::SetPessoa(TPessoa *AValue) { FPessoa.Set(AValue); }

// spAtivo reads as ATIVO, spCancelado as CANCELADO.
QString TCliente::DescricaoSituacao() const { return SituacaoPadraoToStr(FSituacao); }

void RegisterCliente()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TCliente>();
        return true;
    }();
    (void)done;
}
