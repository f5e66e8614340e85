/*
 * Implements the ticket model: text labels for situations and operation kinds, Lazy-backed
 * accessors, the ticket's money totals, the boarding and alighting ends chosen by the service's
 * direction, and the choice of the operation that fits the current situation.
 * TImpostoPassagem::Calcular walks from the tax record to its operation and ticket, picks a tax
 * base by operation kind, finds the destination state through the stretch and service, and asks
 * the given tax objects for amounts and rates. RegisterPassagem records the classes, the enum JSON
 * names and the enum database codes once.
 */
#include "Domain.Model.Passagem.h"

#include "Domain.Common.Tipos.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Imposto.h"
#include "Domain.Model.LanctoFinanceiro.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.Usuario.h"
#include "EntityEnums.h"
#include "EntityRegistry.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"
#include "Passagem.Domain.Model.Emitente.h"

using tarsel::Money;
using tarsel::Rounding;

// No default case, so compilers that warn on unhandled enumerators flag a new one here; the final
// return covers values cast from outside the enum.
QString SituacaoPassagemToStr(TSituacaoPassagem AValue)
{
    switch (AValue) {
    case TSituacaoPassagem::spVendida:
        return QStringLiteral("VENDIDA");
    case TSituacaoPassagem::spReservada:
    // Integration reservations share the plain reservation label, so a screen showing only this
    // text cannot tell them apart.
    case TSituacaoPassagem::spReservadaIntegracao:
        return QStringLiteral("RESERVADA");
    case TSituacaoPassagem::spCancelada:
        return QStringLiteral("CANCELADA");
    }
    return QString();
}

// The accented labels depend on the compiler reading the source as UTF-8.
QString TipoOperacaoPassagemToStr(TTipoOperacaoPassagem AValue)
{
    switch (AValue) {
    case TTipoOperacaoPassagem::topVenda:
        return QStringLiteral("VENDA");
    case TTipoOperacaoPassagem::topReserva:
        return QStringLiteral("RESERVA");
    case TTipoOperacaoPassagem::topRemarcacao:
        return QStringLiteral("REMARCAÇÃO");
    case TTipoOperacaoPassagem::topDevolucao:
        return QStringLiteral("DEVOLUÇÃO");
    case TTipoOperacaoPassagem::topCancelamento:
        return QStringLiteral("CANCELAMENTO");
    case TTipoOperacaoPassagem::topConfirmacaoReserva:
        return QStringLiteral("CONFIRMAÇÃO DE RESERVA");
    case TTipoOperacaoPassagem::topCancelamentoAuto:
        return QStringLiteral("CANCELAMENTO AUTOMÁTICO");
    case TTipoOperacaoPassagem::topEmissao:
        return QStringLiteral("EMISSÃO");
    case TTipoOperacaoPassagem::topAltAssento:
        return QStringLiteral("ALTERAÇÃO DE ASSENTO");
    case TTipoOperacaoPassagem::topCobrancaExcessoBag:
        return QStringLiteral("COB. EXCESSO DE BAG.");
    case TTipoOperacaoPassagem::topInformacaoPassageiro:
        return QStringLiteral("INFORMAÇÃO DE PASSAGEIRO");
    case TTipoOperacaoPassagem::topEmbarque:
        return QStringLiteral("EMBARQUE");
    case TTipoOperacaoPassagem::topNaoEmbarque:
        return QStringLiteral("NÃO EMBARQUE");
    }
    return QString();
}

// --- TPagtoPassagem

TPagtoPassagem::TPagtoPassagem() = default;
TPagtoPassagem::~TPagtoPassagem() = default;

// Every link accessor in this file forwards to the matching Lazy member's Get or Set.
TFormaPagto *TPagtoPassagem::FormaPagto() const { return FFormaPagto.Get(); }
void TPagtoPassagem::SetFormaPagto(TFormaPagto *AValue) { FFormaPagto.Set(AValue); }
TOperacaoPassagem *TPagtoPassagem::Operacao() const { return FOperacao.Get(); }
void TPagtoPassagem::SetOperacao(TOperacaoPassagem *AValue) { FOperacao.Set(AValue); }
TLanctoFinanceiro *TPagtoPassagem::LanctoFinanceiro() const { return FLanctoFinanceiro.Get(); }
void TPagtoPassagem::SetLanctoFinanceiro(TLanctoFinanceiro *AValue) { FLanctoFinanceiro.Set(AValue); }

// --- TOperacaoPassagem

TOperacaoPassagem::TOperacaoPassagem() = default;
TOperacaoPassagem::~TOperacaoPassagem() = default;

TPassagem *TOperacaoPassagem::Passagem() const { return FPassagem.Get(); }
void TOperacaoPassagem::SetPassagem(TPassagem *AValue) { FPassagem.Set(AValue); }
// Computed from FTipo on each call; the DescricaoTipo property has no WRITE, so it cannot be set
// through the property.
QString TOperacaoPassagem::DescricaoTipo() const { return TipoOperacaoPassagemToStr(FTipo); }
TUsuario *TOperacaoPassagem::Usuario() const { return FUsuario.Get(); }
void TOperacaoPassagem::SetUsuario(TUsuario *AValue) { FUsuario.Set(AValue); }
TUnidadeEmpresa *TOperacaoPassagem::Unidade() const { return FUnidade.Get(); }
void TOperacaoPassagem::SetUnidade(TUnidadeEmpresa *AValue) { FUnidade.Set(AValue); }
// The Pagamentos property reaches the same member through PagamentosHolder.
TList<TPagtoPassagem> *TOperacaoPassagem::Pagamentos() const { return FPagamentos.Get(); }

// --- TPassagem

TPassagem::TPassagem() = default;
TPassagem::~TPassagem() = default;

TServico *TPassagem::Servico() const { return FServico.Get(); }
void TPassagem::SetServico(TServico *AValue) { FServico.Set(AValue); }
TTrajetoLinha *TPassagem::Trajeto() const { return FTrajeto.Get(); }
void TPassagem::SetTrajeto(TTrajetoLinha *AValue) { FTrajeto.Set(AValue); }
TEmpresa *TPassagem::Empresa() const { return FEmpresa.Get(); }
void TPassagem::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
// Uses TipoPassagemToStr from the ticket-type header for the TTipoPassagem value.
QString TPassagem::DescricaoSituacao() const { return SituacaoPassagemToStr(FSituacao); }
QString TPassagem::DescricaoTipo() const { return TipoPassagemToStr(FTipo); }
TList<TOperacaoPassagem> *TPassagem::Operacoes() const { return FOperacoes.Get(); }
TBilheteBloco *TPassagem::Bilhete() const { return FBilhete.Get(); }
void TPassagem::SetBilhete(TBilheteBloco *AValue) { FBilhete.Set(AValue); }
TPassageiro *TPassagem::Passageiro() const { return FPassageiro.Get(); }
void TPassagem::SetPassageiro(TPassageiro *AValue) { FPassageiro.Set(AValue); }

// Example with half-to-even rounding: Valor 10.015 becomes 10.02 and ValorDesconto 1.005 becomes
// 1.00, so the subtotal is 9.02.
Money TPassagem::ValorSubTotal() const
{
    return (FValor.roundedToCents(Rounding::HalfEven) - FValorDesconto.roundedToCents(Rounding::HalfEven))
        .roundedToCents(Rounding::HalfEven);
}

// Continuing the example: subtotal 9.02, TaxaEmb 3.125 to 3.12, ValorSeguro 0.50, ValorPedagio
// 1.995 to 2.00, total 14.64.
Money TPassagem::ValorTotal() const
{
    // Each operand rounded; the sum is not rounded again.
    return ValorSubTotal().roundedToCents(Rounding::HalfEven) + FTaxaEmb.roundedToCents(Rounding::HalfEven)
        + FValorSeguro.roundedToCents(Rounding::HalfEven) + FValorPedagio.roundedToCents(Rounding::HalfEven);
}

namespace {

// The end of the stretch where the passenger boards (AEmbarque) or alights, in the
// service's direction; nullptr for another direction or without service or stretch.
TCidadeLinha *secaoNoSentido(const TPassagem &APassagem, bool AEmbarque)
{
    const TServico *servico = APassagem.Servico();
    const TTrajetoLinha *trajeto = APassagem.Trajeto();
    if (!servico || !trajeto)
        return nullptr;
    // On slIda the passenger boards at CidadeA and alights at CidadeB; on slVolta the stretch is
    // travelled the other way. Example: a stretch with CidadeA X and CidadeB Y sold on a slVolta
    // service boards at Y and alights at X.
    switch (servico->SentidoLinha()) {
    case TSentidoLocomocao::slIda:
        return AEmbarque ? trajeto->CidadeA() : trajeto->CidadeB();
    case TSentidoLocomocao::slVolta:
        return AEmbarque ? trajeto->CidadeB() : trajeto->CidadeA();
    }
    return nullptr;
}

// Sold is explained by a sale, a confirmed reservation or a rebooking; reserved, plain or
// integration, by a reservation; cancelled only by topCancelamento, not topCancelamentoAuto. Any
// situation outside the switch gives false.
bool tipoCabeNaSituacao(TTipoOperacaoPassagem ATipo, TSituacaoPassagem ASituacao)
{
    switch (ASituacao) {
    case TSituacaoPassagem::spVendida:
        return ATipo == TTipoOperacaoPassagem::topVenda || ATipo == TTipoOperacaoPassagem::topConfirmacaoReserva
            || ATipo == TTipoOperacaoPassagem::topRemarcacao;
    case TSituacaoPassagem::spReservada:
    case TSituacaoPassagem::spReservadaIntegracao:
        return ATipo == TTipoOperacaoPassagem::topReserva;
    case TSituacaoPassagem::spCancelada:
        return ATipo == TTipoOperacaoPassagem::topCancelamento;
    }
    return false;
}

} // namespace

// Both read Servico and Trajeto on each call; nothing is cached.
TCidadeLinha *TPassagem::Origem() const { return secaoNoSentido(*this, true); }
TCidadeLinha *TPassagem::Destino() const { return secaoNoSentido(*this, false); }

// Returns the first match in list order, which with the server's newest-first order is the newest.
// Example: Situacao spVendida with operations [topAltAssento, topRemarcacao, topVenda] gives the
// topRemarcacao entry. Null entries are skipped.
TOperacaoPassagem *TPassagem::OperacaoSelecionada() const
{
    for (TOperacaoPassagem *operacao : *Operacoes()) {
        if (operacao && tipoCabeNaSituacao(operacao->Tipo(), FSituacao))
            return operacao;
    }
    return nullptr;
}

// Stops at the first topCobrancaExcessoBag entry; an empty list gives false.
bool TPassagem::ExcessoBagCobrado() const
{
    for (const TOperacaoPassagem *operacao : *Operacoes()) {
        if (operacao && operacao->Tipo() == TTipoOperacaoPassagem::topCobrancaExcessoBag)
            return true;
    }
    return false;
}

// --- TImpostoPassagem

TImpostoPassagem::TImpostoPassagem() = default;
TImpostoPassagem::~TImpostoPassagem() = default;

TOperacaoPassagem *TImpostoPassagem::Operacao() const { return FOperacao.Get(); }
void TImpostoPassagem::SetOperacao(TOperacaoPassagem *AValue) { FOperacao.Set(AValue); }

// Leaves every amount and rate untouched when there is no operation or ticket, when the kind has
// no base, or when the base is not above Money().
void TImpostoPassagem::Calcular(TIcms *AIcms, TPis *APis, TCofins *ACofins)
{
    const TOperacaoPassagem *operacao = Operacao();
    if (!operacao)
        return;
    // The ticket is reached through the operation's back link, since the tax record has no ticket
    // link of its own.
    const TPassagem *passagem = operacao->Passagem();
    if (!passagem)
        return;

    Money base;
    // Sale and reservation confirmation tax the ticket's subtotal; rebooking and refund tax the
    // operation's fee; every other kind keeps the default Money() base and stops at the check
    // below. Example: a sale with Valor 100.00 and ValorDesconto 10.00 gives base 90.00.
    switch (operacao->Tipo()) {
    case TTipoOperacaoPassagem::topVenda:
    case TTipoOperacaoPassagem::topConfirmacaoReserva:
        base = passagem->ValorSubTotal();
        break;
    case TTipoOperacaoPassagem::topRemarcacao:
    case TTipoOperacaoPassagem::topDevolucao:
        // What a rebooking or refund earns is its fee.
        base = operacao->ValorTaxa();
        break;
    default:
        break;
    }
    if (base <= Money())
        return;

    // Stays empty when the service, stretch, destination section, city or state is missing; the
    // empty text still goes to AIcms.
    QString estadoDestino;
    if (const TCidadeLinha *destino = secaoNoSentido(*passagem, false)) {
        if (const TCidade *cidade = destino->Cidade()) {
            if (const TEstado *estado = cidade->Estado())
                estadoDestino = estado->Uf();
        }
    }

    // Each amount is reset before its tax object is checked, so a nullptr tax yields Money() for
    // the amount while the matching rate keeps its earlier value.
    FValorIcms = Money();
    if (AIcms) {
        // AIcms receives the base and the destination state, and the rate is looked up by the same
        // state.
        FValorIcms = AIcms->CalcularValor(base, estadoDestino);
        FAliquotaIcms = AIcms->ObterAliquota(estadoDestino);
    }
    FValorPis = Money();
    if (APis) {
        // The base must be set on the tax object before Valor is read; the object passed in is
        // changed and keeps this base after the call.
        APis->SetBaseCalculo(base);
        FValorPis = APis->Valor();
        FAliquotaPis = APis->Aliquota();
    }
    FValorCofins = Money();
    if (ACofins) {
        // Same set-then-read order as for PIS.
        ACofins->SetBaseCalculo(base);
        FValorCofins = ACofins->Valor();
        FAliquotaCofins = ACofins->Aliquota();
    }
}

// --- TRemarcacaoPassagem

TRemarcacaoPassagem::TRemarcacaoPassagem() = default;
TRemarcacaoPassagem::~TRemarcacaoPassagem() = default;

TPassagem *TRemarcacaoPassagem::Passagem() const { return FPassagem.Get(); }
void TRemarcacaoPassagem::SetPassagem(TPassagem *AValue) { FPassagem.Set(AValue); }
TServico *TRemarcacaoPassagem::ServicoAnterior() const { return FServicoAnterior.Get(); }
void TRemarcacaoPassagem::SetServicoAnterior(TServico *AValue) { FServicoAnterior.Set(AValue); }
TServico *TRemarcacaoPassagem::NovoServico() const { return FNovoServico.Get(); }
void TRemarcacaoPassagem::SetNovoServico(TServico *AValue) { FNovoServico.Set(AValue); }
TBilheteBloco *TRemarcacaoPassagem::BilheteAnterior() const { return FBilheteAnterior.Get(); }
void TRemarcacaoPassagem::SetBilheteAnterior(TBilheteBloco *AValue) { FBilheteAnterior.Set(AValue); }
TBilheteBloco *TRemarcacaoPassagem::NovoBilhete() const { return FNovoBilhete.Get(); }
void TRemarcacaoPassagem::SetNovoBilhete(TBilheteBloco *AValue) { FNovoBilhete.Set(AValue); }

// --- TPassagemVinculada

TPassagemVinculada::TPassagemVinculada() = default;
TPassagemVinculada::~TPassagemVinculada() = default;

TPassagem *TPassagemVinculada::Passagem() const { return FPassagem.Get(); }
void TPassagemVinculada::SetPassagem(TPassagem *AValue) { FPassagem.Set(AValue); }
TPassagem *TPassagemVinculada::PassagemPai() const { return FPassagemPai.Get(); }
void TPassagemVinculada::SetPassagemPai(TPassagem *AValue) { FPassagemPai.Set(AValue); }

// --- TBilheteEmbarque

TBilheteEmbarque::TBilheteEmbarque() = default;
TBilheteEmbarque::~TBilheteEmbarque() = default;

TPassagem *TBilheteEmbarque::Passagem() const { return FPassagem.Get(); }
void TBilheteEmbarque::SetPassagem(TPassagem *AValue) { FPassagem.Set(AValue); }
TEmpresa *TBilheteEmbarque::Empresa() const { return FEmpresa.Get(); }
void TBilheteEmbarque::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TImpostoPassagem *TBilheteEmbarque::Imposto() const { return FImposto.Get(); }
void TBilheteEmbarque::SetImposto(TImpostoPassagem *AValue) { FImposto.Set(AValue); }
TOperacaoPassagem *TBilheteEmbarque::Operacao() const { return FOperacao.Get(); }
void TBilheteEmbarque::SetOperacao(TOperacaoPassagem *AValue) { FOperacao.Set(AValue); }
TLinha *TBilheteEmbarque::Linha() const { return FLinha.Get(); }
void TBilheteEmbarque::SetLinha(TLinha *AValue) { FLinha.Set(AValue); }
TTrajetoLinha *TBilheteEmbarque::Trajeto() const { return FTrajeto.Get(); }
void TBilheteEmbarque::SetTrajeto(TTrajetoLinha *AValue) { FTrajeto.Set(AValue); }
TBilheteBloco *TBilheteEmbarque::Bilhete() const { return FBilhete.Get(); }
void TBilheteEmbarque::SetBilhete(TBilheteBloco *AValue) { FBilhete.Set(AValue); }

// --- TOfp

TOfp::TOfp() = default;
TOfp::~TOfp() = default;

TPassagem *TOfp::Passagem() const { return FPassagem.Get(); }
void TOfp::SetPassagem(TPassagem *AValue) { FPassagem.Set(AValue); }
TEmpresa *TOfp::Empresa() const { return FEmpresa.Get(); }
void TOfp::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TImpostoPassagem *TOfp::Imposto() const { return FImposto.Get(); }
void TOfp::SetImposto(TImpostoPassagem *AValue) { FImposto.Set(AValue); }
TOperacaoPassagem *TOfp::Operacao() const { return FOperacao.Get(); }
void TOfp::SetOperacao(TOperacaoPassagem *AValue) { FOperacao.Set(AValue); }
TLinha *TOfp::Linha() const { return FLinha.Get(); }
void TOfp::SetLinha(TLinha *AValue) { FLinha.Set(AValue); }
TTrajetoLinha *TOfp::Trajeto() const { return FTrajeto.Get(); }
void TOfp::SetTrajeto(TTrajetoLinha *AValue) { FTrajeto.Set(AValue); }
TUnidadeEmpresa *TOfp::Unidade() const { return FUnidade.Get(); }
void TOfp::SetUnidade(TUnidadeEmpresa *AValue) { FUnidade.Set(AValue); }
TEmitenteDocumentoFiscal *TOfp::Emitente() const { return FEmitente.Get(); }
void TOfp::SetEmitente(TEmitenteDocumentoFiscal *AValue) { FEmitente.Set(AValue); }

// The lambda runs once per process through the function-local static, so repeated calls do
// nothing.
void RegisterPassagem()
{
    static const bool done = [] {
        using tarsel::entity::registerClass;
        registerClass<TPagtoPassagem>();
        registerClass<TOperacaoPassagem>();
        registerClass<TPassagem>();
        registerClass<TImpostoPassagem>();
        registerClass<TRemarcacaoPassagem>();
        registerClass<TPassagemVinculada>();
        registerClass<TBilheteEmbarque>();
        registerClass<TOfp>();
        // The names follow the enum's declaration order, with spReservadaIntegracao last, one name
        // per enumerator.
        tarsel::registerEnumJsonNames<TSituacaoPassagem>({QStringLiteral("spVendida"), QStringLiteral("spReservada"),
                                                          QStringLiteral("spCancelada"),
                                                          QStringLiteral("spReservadaIntegracao")});
        tarsel::registerEnumJsonNames<TTipoOperacaoPassagem>(
            {QStringLiteral("topVenda"), QStringLiteral("topReserva"), QStringLiteral("topRemarcacao"),
             QStringLiteral("topDevolucao"), QStringLiteral("topCancelamento"),
             QStringLiteral("topConfirmacaoReserva"), QStringLiteral("topCancelamentoAuto"),
             QStringLiteral("topEmissao"), QStringLiteral("topAltAssento"), QStringLiteral("topCobrancaExcessoBag"),
             QStringLiteral("topInformacaoPassageiro"), QStringLiteral("topEmbarque"),
             QStringLiteral("topNaoEmbarque")});
        // Four codes for the four TSituacaoPassagem enumerators and thirteen for the thirteen
        // TTipoOperacaoPassagem ones. A new enumerator needs an entry in both its JSON name list
        // and its code list, at its declaration position.
        RegisterEnumDbCodes<TSituacaoPassagem>(QStringLiteral("V,R,C,I"));
        RegisterEnumDbCodes<TTipoOperacaoPassagem>(QStringLiteral("V,R,E,D,C,O,A,M,L,B,P,Q,N"));
        return true;
    }();
    (void)done;
}

// Built here, where every class the properties name is complete.
#include "moc_Domain.Model.Passagem.cpp"
