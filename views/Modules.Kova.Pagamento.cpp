/*
 * Keeps the payment lines as owned TPagamento objects against an amount due and tells the view of
 * each change. Adding and removing check the new sum first and throw EInvalidOpException without
 * changing anything; on success the view hears of the line (IncluirPagamento, AlterarPagamento or
 * ExcluirPagamento) and then of the new amount due. Removal calls the view before erasing a line,
 * so the view still sees it, with Valor zero.
 */
#include "Modules.Kova.Pagamento.h"

#include "Domain.Model.FormaPagto.h"
#include "Exception.h"
#include "Rest.FormaPagto.h"

using tarsel::Money;

namespace {

// Ties go to the even cent: 2.345 becomes 2.34 and 2.355 becomes 2.36.
Money R(Money AValue)
{
    return AValue.roundedToCents(tarsel::Rounding::HalfEven);
}

} // namespace

TPagamentoController::TPagamentoController(IPagamentoView *APagamentoView, tarsel::xdata::XDataClient *AXDataClient)
    : FWebServiceFormaPagto(std::make_unique<IFormaPagtoRest>(AXDataClient)),
      FFactory(std::make_unique<TObjectFactory>()),
      FView(APagamentoView)
{
}

TPagamentoController::~TPagamentoController() = default;

QList<TFormaPagto *> TPagamentoController::BuscarFormasPagto()
{
    // The kinds are adopted by the controller's own factory, so they live as long as the
    // controller; lines and view rows match them by address.
    const QList<TFormaPagto *> formas = FFactory->Adopt(FWebServiceFormaPagto->Buscar());
    FView->CarregarFormasPagto(formas);
    return formas;
}

void TPagamentoController::SetValorTotal(Money AValue)
{
    FValorTotal = AValue;
    FView->AtualizarValorRestante(ValorRestante());
}

Money TPagamentoController::TotalPagtos() const
{
    Money total;
    for (const auto &p : FPagamentos)
        total += p->Valor;
    return total;
}

Money TPagamentoController::ValorRestante() const
{
    // Each side is taken to cents first: due 150.00 with 100.00 paid gives 50.00, and paying more
    // than due gives a negative result.
    return R(FValorTotal) - R(TotalPagtos());
}

bool TPagamentoController::PagamentosConferem() const
{
    // No payment can be added on an amount due of zero or less: none is what meets it.
    if (R(FValorTotal) <= Money() && R(TotalPagtos()).isZero())
        return true;
    return ValorRestante().isZero();
}

TPagamento *TPagamentoController::Localizar(const TFormaPagto *AFormaPagto) const
{
    for (const auto &p : FPagamentos)
        if (p->FormaPagto == AFormaPagto)
            return p.get();
    return nullptr;
}

void TPagamentoController::AdicionarPagamento(Money AValor, TFormaPagto *AFormaPagto, bool AAgrupaPagtos)
{
    const Money valor = R(AValor);
    const Money total = R(TotalPagtos()) + valor;
    // Due 100.00, paid 70.00, adding 40.00 makes 110.00, above the due amount, so this throws and
    // no line changes.
    if (total > R(FValorTotal))
        throw tarsel::EInvalidOpException(QStringLiteral("O valor informado ultrapassa o valor total"));
    if (total < Money())
        throw tarsel::EInvalidOpException(QStringLiteral("O valor total dos pagamentos não pode ser negativo"));

    // Without grouping every call makes a new line, even for a kind already paid.
    TPagamento *linha = AAgrupaPagtos ? Localizar(AFormaPagto) : nullptr;
    if (linha) {
        linha->Valor += valor;
        FView->AlterarPagamento(linha);
    } else {
        // Lines hold cents only: the grid shows the same amount, and removing what the
        // grid shows empties the line.
        auto nova = std::make_unique<TPagamento>();
        nova->FormaPagto = AFormaPagto;
        nova->Valor = valor;
        FPagamentos.push_back(std::move(nova));
        FView->IncluirPagamento(FPagamentos.back().get());
    }
    FView->AtualizarValorRestante(ValorRestante());
}

void TPagamentoController::RemoverPagamento(Money AValor, TFormaPagto *AFormaPagto)
{
    TPagamento *linha = Localizar(AFormaPagto);
    if (!linha)
        throw tarsel::EInvalidOpException(QStringLiteral("Pagamento não encontrado"));
    const Money valor = R(AValor);
    if (linha->Valor - valor < Money())
        throw tarsel::EInvalidOpException(QStringLiteral("O valor é a ser removido é superior ao valor já informado"));

    linha->Valor -= valor;
    // The view is told before the line can be erased, since erasing destroys the TPagamento it
    // receives.
    FView->ExcluirPagamento(linha);
    if (linha->Valor.isZero()) {
        // Lines are found by address; only the first match is erased.
        for (auto it = FPagamentos.begin(); it != FPagamentos.end(); ++it) {
            if (it->get() == linha) {
                FPagamentos.erase(it);
                break;
            }
        }
    }
    FView->AtualizarValorRestante(ValorRestante());
}

void TPagamentoController::RecarregarPagamento(Money AValor, TFormaPagto *AFormaPagto)
{
    auto linha = std::make_unique<TPagamento>();
    linha->FormaPagto = AFormaPagto;
    linha->Valor = AValor;
    FPagamentos.push_back(std::move(linha));
    FView->AtualizarValorRestante(ValorRestante());
}

void TPagamentoController::LimparPagamentos()
{
    // Destroys the lines; any pointer the view or Pagamentos() received no longer points to a live
    // line.
    FPagamentos.clear();
}

QList<const TPagamento *> TPagamentoController::Pagamentos() const
{
    QList<const TPagamento *> out;
    out.reserve(qsizetype(FPagamentos.size()));
    for (const auto &p : FPagamentos)
        out << p.get();
    return out;
}
