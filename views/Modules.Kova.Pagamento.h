#pragma once
// The payment list of every window that takes money at the counter: one amount per
// payment kind, never more than the amount due, and the amount still to pay. The
// window is told of every change through IPagamentoView; nothing here knows widgets,
// so any object implementing the view can stand in for a window.

#include "Core.Common.Factory.h"
#include "Money.h"

#include <QList>

#include <memory>
#include <vector>

class IFormaPagtoRest;
class TFormaPagto;

namespace tarsel::xdata {
class XDataClient;
}

// One payment line. The kind is not owned: it is one of the kinds the controller loaded.
class TPagamento {
public:
    TFormaPagto *FormaPagto = nullptr;
    tarsel::Money Valor;
};

class IPagamentoView {
public:
    virtual ~IPagamentoView() = default;

    virtual void CarregarFormasPagto(const QList<TFormaPagto *> &AFormasPagto) = 0;
    // May be negative or zero.
    virtual void AtualizarValorRestante(tarsel::Money AValor) = 0;
    virtual void IncluirPagamento(TPagamento *APagamento) = 0;
    virtual void AlterarPagamento(TPagamento *APagamento) = 0;
    // A line was removed, or its amount reduced by a removal; the line is still valid
    // during the call (its Valor is zero when it goes).
    virtual void ExcluirPagamento(TPagamento *APagamento) = 0;
};

class TPagamentoController {
public:
    // The view is not owned and must outlive the controller.
    TPagamentoController(IPagamentoView *APagamentoView, tarsel::xdata::XDataClient *AXDataClient);
    ~TPagamentoController();
    TPagamentoController(const TPagamentoController &) = delete;
    TPagamentoController &operator=(const TPagamentoController &) = delete;

    // Loads the payment kinds into the controller's bin, hands them to the view and
    // returns them. A server failure reaches the caller.
    QList<TFormaPagto *> BuscarFormasPagto();

    tarsel::Money ValorTotal() const { return FValorTotal; }
    void SetValorTotal(tarsel::Money AValue);
    // The exact sum of the lines.
    tarsel::Money TotalPagtos() const;
    // The amount due minus the payments, each taken to cents (ties to even).
    tarsel::Money ValorRestante() const;
    // What a window asks before it sends its payments: the lines add up exactly to the
    // amount due, or nothing is due and nothing was paid.
    bool PagamentosConferem() const;

    // Raises EInvalidOpException when the payments would exceed the amount due or fall
    // below zero; nothing changes then. Kinds are matched by object, never by Id or name.
    void AdicionarPagamento(tarsel::Money AValor, TFormaPagto *AFormaPagto, bool AAgrupaPagtos);
    void RemoverPagamento(tarsel::Money AValor, TFormaPagto *AFormaPagto);
    // A stored payment shown again: appended as given, unchecked, without IncluirPagamento.
    void RecarregarPagamento(tarsel::Money AValor, TFormaPagto *AFormaPagto);
    // Drops every line; the view is not told.
    void LimparPagamentos();

    // The lines in the order they were added.
    QList<const TPagamento *> Pagamentos() const;

private:
    TPagamento *Localizar(const TFormaPagto *AFormaPagto) const;

    std::unique_ptr<IFormaPagtoRest> FWebServiceFormaPagto;
    std::unique_ptr<TObjectFactory> FFactory;
    IPagamentoView *FView;
    tarsel::Money FValorTotal;
    std::vector<std::unique_ptr<TPagamento>> FPagamentos;
};
