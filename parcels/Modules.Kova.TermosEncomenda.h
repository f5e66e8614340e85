#pragma once
// The two terms signed at the counter, each previewed in two copies: the delivery term
// (the sender hands the goods over) and the receipt term (the receiver takes them).
//
//   TDadosTermosEncomenda termos;
//   termos.ImprimirTermoEntrega(encomenda, itens);  // neither is owned

#include <QList>

#include <memory>

class TEncomenda;
class TItemEncomenda;

class TDadosTermosEncomenda {
public:
    TDadosTermosEncomenda();
    ~TDadosTermosEncomenda();
    TDadosTermosEncomenda(const TDadosTermosEncomenda &) = delete;
    TDadosTermosEncomenda &operator=(const TDadosTermosEncomenda &) = delete;

    // AEncomenda must be a parcel; the volumes are its (for the receipt term, the ones
    // delivered, which share one receiver).
    void ImprimirTermoEntrega(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AItens);
    void ImprimirTermoRecebimento(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AItens);
};
