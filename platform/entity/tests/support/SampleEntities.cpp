/*
 * Implements the sample entities' accessors, their computed members and the one-time registration
 * they depend on. Association accessors forward to their Lazy and LazyList fields through Get and
 * Set, and masked setters store digits only while the getters apply the mask again on each read.
 * Money totals round to cents half-even at every step. registerSamples must run before any sample
 * class is read or written, and the write test's fixture calls it in SetUp.
 */
#include "SampleEntities.h"

#include "EntityRegistry.h"

namespace sample {

namespace {

// Keeps each character that QChar::isDigit accepts and drops the rest, so "12.345.678/0001-99"
// becomes "12345678000199"; empty input or input without digits gives an empty string.
QString digitsOnly(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c.isDigit())
            out += c;
    }
    return out;
}

} // namespace

void registerSamples()
{
    // A function-local static is initialized exactly once, even under concurrent calls, so the
    // lambda runs on the first call only and later calls do nothing.
    static const bool done = [] {
        using namespace tarsel::entity;
        registerClass<TEstado>();
        registerClass<TCidade>();
        registerClass<TEndereco>();
        registerClass<TContato>();
        registerClass<TContatoEmpresa>();
        registerClass<TEmpresa>();
        registerClass<TUnidadeEmpresa>();
        registerClass<TUsuario>();
        registerClass<TLinha>();
        registerClass<TServico>();
        registerClass<TFormaPagto>();
        registerClass<TLanctoFinanceiro>();
        registerClass<TPagtoPassagem>();
        registerClass<TOperacaoPassagem>();
        registerClass<TPessoa>();
        registerClass<TPassageiro>();
        registerClass<TPassagem>();
        registerClass<TFiltroEncomenda>();
        registerClass<TFiltroFinanceiro>();
        registerClass<TFiltroSituacao>();
        registerClass<TFiltroUsuario>();
        registerClass<TEmitente>();
        registerClass<TNo>();
        registerClass<TVersao>();
        // Each name list follows its enumeration's declaration order, so
        // TSentidoLocomocao::slVolta pairs with "Volta", the name the write test expects in the
        // output.
        tarsel::registerEnumJsonNames<TSituacaoPadrao>({QStringLiteral("Ativo"), QStringLiteral("Cancelado")});
        tarsel::registerEnumJsonNames<TSituacaoPassagem>(
            {QStringLiteral("spVendida"), QStringLiteral("spReservada"), QStringLiteral("spCancelada"),
             QStringLiteral("spReservadaIntegracao")});
        tarsel::registerEnumJsonNames<TTipoOperacaoPassagem>(
            {QStringLiteral("topVenda"), QStringLiteral("topReserva"), QStringLiteral("topRemarcacao"),
             QStringLiteral("topDevolucao"), QStringLiteral("topCancelamento")});
        tarsel::registerEnumJsonNames<TTipoServicoLinha>(
            {QStringLiteral("Conv. s/ Sanitário"), QStringLiteral("Conv. c/ Sanitário"), QStringLiteral("Executivo"),
             QStringLiteral("Leito c/ ar")});
        tarsel::registerEnumJsonNames<TCategoriaLancto>(
            {QStringLiteral("clVendaPassagem"), QStringLiteral("clCancelPassagem"), QStringLiteral("clDevolPassagem"),
             QStringLiteral("clPostagemEncomenda")});
        tarsel::registerEnumJsonNames<TSentidoLocomocao>({QStringLiteral("Ida"), QStringLiteral("Volta")});
        return true;
    }();
    (void)done;
}

TEstado *TCidade::Estado() const { return FEstado.Get(); }
void TCidade::SetEstado(TEstado *v) { FEstado.Set(v); }
// Always returns name, hyphen, state code; with no state the hyphen still ends the text, e.g.
// "CAMPINAS-".
QString TCidade::NomeCompleto() const
{
    const TEstado *e = Estado();
    return FNome + QLatin1Char('-') + (e ? e->FUf : QString());
}

QString TEndereco::Cep() const
{
    // leftJustified pads short values with '_' up to 8 characters but never truncates, and
    // left/mid then ignore anything past the eighth: "1234" gives "1234_-___" and "13010111" gives
    // "13010-111".
    const QString d = FCep.leftJustified(8, QLatin1Char('_'));
    return d.left(5) + QLatin1Char('-') + d.mid(5, 3);
}
// Masked input such as "13010-111" is stored as "13010111".
void TEndereco::SetCep(const QString &v) { FCep = digitsOnly(v); }
TCidade *TEndereco::Cidade() const { return FCidade.Get(); }
void TEndereco::SetCidade(TCidade *v) { FCidade.Set(v); }
QString TEndereco::EnderecoCompleto() const
{
    QString out = FLogradouro;
    // A zero or negative number is left out, so the text is the street alone or street plus city.
    if (FNumero > 0)
        out += QStringLiteral(", ") + QString::number(FNumero);
    if (const TCidade *c = Cidade())
        out += QStringLiteral(", ") + c->NomeCompleto();
    return out;
}

QString TEmpresa::Cnpj() const
{
    // Same scheme at 14 characters: "12345678000199" gives "12.345.678/0001-99", and a shorter
    // digit string shows '_' in the missing places.
    const QString d = FCnpj.leftJustified(14, QLatin1Char('_'));
    return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/')
        + d.mid(8, 4) + QLatin1Char('-') + d.mid(12, 2);
}
void TEmpresa::SetCnpj(const QString &v) { FCnpj = digitsOnly(v); }
TEndereco *TEmpresa::Endereco() const { return FEndereco.Get(); }
void TEmpresa::SetEndereco(TEndereco *v) { FEndereco.Set(v); }
TList<TUnidadeEmpresa> *TEmpresa::Unidades() const { return FUnidades.Get(); }
TList<TContato> *TEmpresa::Contatos() const { return FContatos.Get(); }

TEmpresa *TUnidadeEmpresa::Empresa() const { return FEmpresa.Get(); }
void TUnidadeEmpresa::SetEmpresa(TEmpresa *v) { FEmpresa.Set(v); }

TEmpresa *TUsuario::Empresa() const { return FEmpresa.Get(); }
QString TUsuario::SituacaoStr() const
{
    // Every value other than spAtivo, including values with no enumerator, reads as "CANCELADO".
    return FSituacao == TSituacaoPadrao::spAtivo ? QStringLiteral("ATIVO") : QStringLiteral("CANCELADO");
}

TLinha *TServico::Linha() const { return FLinha.Get(); }
void TServico::SetLinha(TLinha *v) { FLinha.Set(v); }
QString TServico::Descricao() const
{
    // The line's prefix is appended only when Linha() returns a line; otherwise the text ends
    // after the code, e.g. "Serviço: 1234".
    QString out = QStringLiteral("Serviço: %1").arg(FCodigo);
    if (const TLinha *l = Linha())
        out += QStringLiteral(" | Linha: ") + l->FPrefixo;
    return out;
}

TFormaPagto *TPagtoPassagem::FormaPagto() const { return FFormaPagto.Get(); }
void TPagtoPassagem::SetFormaPagto(TFormaPagto *v) { FFormaPagto.Set(v); }
TOperacaoPassagem *TPagtoPassagem::Operacao() const { return FOperacao.Get(); }
TLanctoFinanceiro *TPagtoPassagem::LanctoFinanceiro() const { return FLancto.Get(); }

TPassagem *TOperacaoPassagem::Passagem() const { return FPassagem.Get(); }
TList<TPagtoPassagem> *TOperacaoPassagem::Pagamentos() const { return FPagamentos.Get(); }

TPessoa *TPassageiro::Pessoa() const { return FPessoa.Get(); }

TServico *TPassagem::Servico() const { return FServico.Get(); }
void TPassagem::SetServico(TServico *v) { FServico.Set(v); }
TList<TOperacaoPassagem> *TPassagem::Operacoes() const { return FOperacoes.Get(); }
TPassageiro *TPassagem::Passageiro() const { return FPassageiro.Get(); }

tarsel::Money TPassagem::ValorSubTotal() const
{
    using tarsel::Rounding;
    // Each operand is rounded to cents before subtracting: with the ticket test's Valor 10.125 and
    // ValorDesconto 0.0001, half-even rounding gives 10.12 and 0.00, so the subtotal is 10.12; the
    // outer rounding keeps the result at cents.
    return (FValor.roundedToCents(Rounding::HalfEven) - FValorDesconto.roundedToCents(Rounding::HalfEven))
        .roundedToCents(Rounding::HalfEven);
}

tarsel::Money TPassagem::ValorTotal() const
{
    // The boarding tax is rounded the same way before it is added; the subtotal is already at
    // cents.
    return ValorSubTotal() + FTaxaEmb.roundedToCents(tarsel::Rounding::HalfEven);
}

QString TPassagem::DescricaoServico() const
{
    // Without a service the description is empty.
    const TServico *s = Servico();
    return s ? s->Descricao() : QString();
}

} // namespace sample
