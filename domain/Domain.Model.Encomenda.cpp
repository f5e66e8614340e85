/*
 * Turns the three parcel enumerations into upper-case display text, implements the parcel
 * entities' reference accessors, total and equality, and registers the classes and enumeration
 * mappings. Each reference getter and setter delegates to its tarsel::Lazy field, so that field is
 * the only place the reference lives. The entities' Descricao properties call the free ToStr
 * functions, which raise rather than return an empty text for an unnamed value. RegisterEncomenda
 * does its work once per process, and the JSON names and database codes it registers are listed in
 * enumerator declaration order.
 */
#include "Domain.Model.Encomenda.h"

#include "Domain.Model.Cliente.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Frete.h"
#include "Domain.Model.LanctoFinanceiro.h"
#include "Domain.Model.Usuario.h"
#include "EntityEnums.h"
#include "EntityRegistry.h"
#include "Exception.h"

// Every enumerator has a case, so the throw below is reached only for a value no enumerator names,
// such as static_cast<TSituacaoItemEncomenda>(6). With no default label, compilers that check
// switch coverage flag a new enumerator left without a case.
QString SituacaoItemEncomendaToStr(TSituacaoItemEncomenda AValue)
{
    switch (AValue) {
    case TSituacaoItemEncomenda::siePostado:
        return QStringLiteral("POSTADO");
    case TSituacaoItemEncomenda::sieEmTransito:
        return QStringLiteral("EM TRÂNSITO");
    case TSituacaoItemEncomenda::sieAguardandoEntrega:
        return QStringLiteral("AGUARDANDO ENTREGA");
    case TSituacaoItemEncomenda::sieEntregue:
        return QStringLiteral("ENTREGUE");
    case TSituacaoItemEncomenda::sieExtraviado:
        return QStringLiteral("EXTRAVIADO");
    case TSituacaoItemEncomenda::sieCancelado:
        return QStringLiteral("CANCELADO");
    }
    throw tarsel::Exception(QStringLiteral("Situação (TSituacaoItemEncomenda) não encontrada"));
}

// Same shape as above: an out-of-table value such as 7 falls through all seven cases and raises
// tarsel::Exception instead of returning a text.
QString TipoOperacaoItemEncomendaToStr(TTipoOperacaoItemEncomenda AValue)
{
    switch (AValue) {
    case TTipoOperacaoItemEncomenda::oiePostagem:
        return QStringLiteral("POSTAGEM");
    case TTipoOperacaoItemEncomenda::oieEmbarque:
        return QStringLiteral("EMBARQUE");
    case TTipoOperacaoItemEncomenda::oieDesembarque:
        return QStringLiteral("DESEMBARQUE");
    case TTipoOperacaoItemEncomenda::oieEntrega:
        return QStringLiteral("ENTREGA");
    case TTipoOperacaoItemEncomenda::oieExtravio:
        return QStringLiteral("EXTRAVIO");
    case TTipoOperacaoItemEncomenda::oieCancelamento:
        return QStringLiteral("CANCELAMENTO");
    case TTipoOperacaoItemEncomenda::oieEstornoEmbarque:
        return QStringLiteral("ESTORNO DE EMBARQUE");
    }
    throw tarsel::Exception(QStringLiteral("Operação (TTipoOperacaoItemEncomenda) não encontrada"));
}

// Three cases, so values 3 to 255 of the quint8 underlying type reach the throw.
QString SituacaoFinanceiraEncomendaToStr(TSituacaoFinanceiraEncomenda AValue)
{
    switch (AValue) {
    case TSituacaoFinanceiraEncomenda::sfePaga:
        return QStringLiteral("PAGA");
    case TSituacaoFinanceiraEncomenda::sfePagaParcial:
        return QStringLiteral("PAGA PARC.");
    case TSituacaoFinanceiraEncomenda::sfeAPagar:
        return QStringLiteral("À PAGAR");
    }
    // The message is the system's own, misspelling included.
    throw tarsel::Exception(QStringLiteral("Situaão (TSituacaoFinanceiraEncomenda) não encontrada"));
}

// --- TEncomenda -----------------------------------------------------------------

TEncomenda::TEncomenda() = default;
TEncomenda::~TEncomenda() = default;

// Getters return whatever the Lazy field's Get yields, and setters hand the pointer to its Set;
// the class keeps no other copy of these references.
TEmpresa *TEncomenda::Empresa() const { return FEmpresa.Get(); }
void TEncomenda::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TCliente *TEncomenda::Remetente() const { return FRemetente.Get(); }
void TEncomenda::SetRemetente(TCliente *AValue) { FRemetente.Set(AValue); }
TCliente *TEncomenda::Destinatario() const { return FDestinatario.Get(); }
void TEncomenda::SetDestinatario(TCliente *AValue) { FDestinatario.Set(AValue); }
TCidade *TEncomenda::Origem() const { return FOrigem.Get(); }
void TEncomenda::SetOrigem(TCidade *AValue) { FOrigem.Set(AValue); }
TCidade *TEncomenda::Destino() const { return FDestino.Get(); }
void TEncomenda::SetDestino(TCidade *AValue) { FDestino.Set(AValue); }
TCliente *TEncomenda::Entregador() const { return FEntregador.Get(); }
void TEncomenda::SetEntregador(TCliente *AValue) { FEntregador.Set(AValue); }

// Each term is rounded before adding, so the result can differ from rounding the raw sum. Valor
// 0.005 and ValorAdicional 0.005 each round half-even to 0.00, giving 0.00, where rounding their
// sum would give 0.01. Nothing here stops a discount larger than the other two from making the
// total negative, and ValorPago takes no part.
tarsel::Money TEncomenda::ValorTotal() const
{
    using tarsel::Rounding;
    return FValor.roundedToCents(Rounding::HalfEven) + FValorAdicional.roundedToCents(Rounding::HalfEven)
        - FValorDesconto.roundedToCents(Rounding::HalfEven);
}

// FSituacao is a TSituacaoPadrao, so its text comes from SituacaoPadraoToStr rather than from the
// parcel tables above.
QString TEncomenda::DescricaoSituacao() const { return SituacaoPadraoToStr(FSituacao); }

QString TEncomenda::DescricaoSituacaoFinanceira() const
{
    return SituacaoFinanceiraEncomendaToStr(FSituacaoFinanceira);
}

// --- TItemEncomenda -------------------------------------------------------------

TItemEncomenda::TItemEncomenda() = default;
TItemEncomenda::~TItemEncomenda() = default;

TEncomenda *TItemEncomenda::Encomenda() const { return FEncomenda.Get(); }
void TItemEncomenda::SetEncomenda(TEncomenda *AValue) { FEncomenda.Set(AValue); }
TFrete *TItemEncomenda::Frete() const { return FFrete.Get(); }
void TItemEncomenda::SetFrete(TFrete *AValue) { FFrete.Set(AValue); }
TCliente *TItemEncomenda::Recebedor() const { return FRecebedor.Get(); }
void TItemEncomenda::SetRecebedor(TCliente *AValue) { FRecebedor.Set(AValue); }

QString TItemEncomenda::DescricaoSituacao() const { return SituacaoItemEncomendaToStr(FSituacao); }

// A null argument raises EArgumentException instead of returning false. Only Id is compared, so
// two items whose Id was never set both hold the null QUuid and compare equal, whatever their
// other fields hold.
bool TItemEncomenda::Equals(const TItemEncomenda *AItemEncomenda) const
{
    if (!AItemEncomenda)
        throw tarsel::EArgumentException(QStringLiteral("O parâmetro \"AItemEncomenda\" não foi informado"));
    return FId == AItemEncomenda->FId;
}

// --- TOperacaoItemEncomenda -----------------------------------------------------

TOperacaoItemEncomenda::TOperacaoItemEncomenda() = default;
TOperacaoItemEncomenda::~TOperacaoItemEncomenda() = default;

TItemEncomenda *TOperacaoItemEncomenda::Item() const { return FItem.Get(); }
void TOperacaoItemEncomenda::SetItem(TItemEncomenda *AValue) { FItem.Set(AValue); }
TUnidadeEmpresa *TOperacaoItemEncomenda::Unidade() const { return FUnidade.Get(); }
void TOperacaoItemEncomenda::SetUnidade(TUnidadeEmpresa *AValue) { FUnidade.Set(AValue); }
TUsuario *TOperacaoItemEncomenda::Usuario() const { return FUsuario.Get(); }
void TOperacaoItemEncomenda::SetUsuario(TUsuario *AValue) { FUsuario.Set(AValue); }

QString TOperacaoItemEncomenda::DescricaoTipo() const { return TipoOperacaoItemEncomendaToStr(FTipo); }

// --- TPagtoEncomenda ------------------------------------------------------------

TPagtoEncomenda::TPagtoEncomenda() = default;
TPagtoEncomenda::~TPagtoEncomenda() = default;

TEncomenda *TPagtoEncomenda::Encomenda() const { return FEncomenda.Get(); }
void TPagtoEncomenda::SetEncomenda(TEncomenda *AValue) { FEncomenda.Set(AValue); }
TFormaPagto *TPagtoEncomenda::FormaPagto() const { return FFormaPagto.Get(); }
void TPagtoEncomenda::SetFormaPagto(TFormaPagto *AValue) { FFormaPagto.Set(AValue); }
TLanctoFinanceiro *TPagtoEncomenda::LanctoFinanceiro() const { return FLanctoFinanceiro.Get(); }
void TPagtoEncomenda::SetLanctoFinanceiro(TLanctoFinanceiro *AValue) { FLanctoFinanceiro.Set(AValue); }

// Same rule as TItemEncomenda::Equals: it throws on null, compares only Id, and treats two unset
// Ids as equal.
bool TPagtoEncomenda::Equals(const TPagtoEncomenda *APagtoEncomenda) const
{
    if (!APagtoEncomenda)
        throw tarsel::EArgumentException(QStringLiteral("O parâmetro \"APagtoEncomenda\" não foi informado"));
    return FId == APagtoEncomenda->FId;
}

// The lambda initializes the static local on the first call only, and later calls skip it. C++
// makes concurrent first callers wait for that single run. The void cast only marks the flag as
// used.
void RegisterEncomenda()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TEncomenda>();
        tarsel::entity::registerClass<TItemEncomenda>();
        tarsel::entity::registerClass<TOperacaoItemEncomenda>();
        tarsel::entity::registerClass<TPagtoEncomenda>();
        // Names follow declaration order, from Postado for siePostado through Cancelado for
        // sieCancelado.
        tarsel::registerEnumJsonNames<TSituacaoItemEncomenda>(
            {QStringLiteral("Postado"), QStringLiteral("EmTransito"), QStringLiteral("AguardandoEntrega"),
             QStringLiteral("Entregue"), QStringLiteral("Extraviado"), QStringLiteral("Cancelado")});
        tarsel::registerEnumJsonNames<TTipoOperacaoItemEncomenda>(
            {QStringLiteral("Postagem"), QStringLiteral("Embarque"), QStringLiteral("Desembarque"),
             QStringLiteral("Entrega"), QStringLiteral("Extravio"), QStringLiteral("Cancelamento"),
             QStringLiteral("EstornoEmbarque")});
        tarsel::registerEnumJsonNames<TSituacaoFinanceiraEncomenda>(
            {QStringLiteral("Paga"), QStringLiteral("PagaParcial"), QStringLiteral("APagar")});
        // The codes also follow declaration order: six codes for six enumerators here, then seven
        // and three on the next lines. Code texts such as PO and EN appear in both item lists, but
        // each list is registered against its own enum type.
        RegisterEnumDbCodes<TSituacaoItemEncomenda>(QStringLiteral("PO,ET,AE,EN,EX,CA"));
        RegisterEnumDbCodes<TTipoOperacaoItemEncomenda>(QStringLiteral("PO,EM,DE,EN,EX,CA,EE"));
        RegisterEnumDbCodes<TSituacaoFinanceiraEncomenda>(QStringLiteral("PA,PP,AP"));
        return true;
    }();
    (void)done;
}
