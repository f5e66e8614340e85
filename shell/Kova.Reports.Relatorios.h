#pragma once
// The four office reports (A4): ticket sales (RepRelVendasPassagens), cancellations
// (RepRelCancelamentosPassagens), payments (RepRelPagamentosPassagens) and cash flow
// (RepRelFluxoCaixa). Each holds its template and its rows; the window hands it the
// list the server answered and a value handler for the report variables.
//
//   TRepRelVendasPassagens rep;
//   rep.SetValueHandler([this](const QString &AName) { return GetValue(AName); });
//   rep.SetOperacoes(Factory()->Adopt(FWebServiceOperacaoPassagem->BuscarVendas(filtro)));
//   ViewApi()->PrintReport(rep.Report(), QString(), TReportOperation::roView);
//
// Money is printed in the report layer's one money format (DisplayFormat::money(),
// "R$ 1.234,50"); the rows keep the server's order (groups are never re-sorted).

#include "Money.h"
#include "ReportData.h"
#include "ReportTemplate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

class TLanctoFinanceiro;
class TOperacaoPassagem;
class TPagtoPassagem;

// Rows read once from the objects, when they are set: each column is a function of the
// row's object. The report then reads plain values (nothing loads while it paints).
class TLinhasRelatorio : public tarsel::report::DataSource {
public:
    using TValor = std::function<QVariant(QObject *)>;

    void AddColuna(const QString &ANome, TValor AValor);
    void SetObjetos(const QList<QObject *> &AObjetos);
    // A column computed after the others from the whole list (its values by row).
    void SetColuna(const QString &ANome, const QVector<QVariant> &AValores);

    using DataSource::value;
    int rowCount() const override { return int(FLinhas.size()); }
    QVariant value(int row, const QString &field) const override;
    bool hasField(const QString &field) const override { return FIndice.contains(field); }
    int fieldHandle(const QString &field) const override { return FIndice.value(field, -1); }
    QVariant valueAt(int row, int handle) const override
    {
        return row >= 0 && row < FLinhas.size() && handle >= 0 && handle < FLinhas[row].size() ? FLinhas[row][handle]
                                                                                               : QVariant();
    }

private:
    QStringList FNomes;
    QHash<QString, int> FIndice;
    QList<TValor> FValores;
    QVector<QVector<QVariant>> FLinhas;
};

class TRepRelatorio {
public:
    virtual ~TRepRelatorio();
    TRepRelatorio(const TRepRelatorio &) = delete;
    TRepRelatorio &operator=(const TRepRelatorio &) = delete;

    tarsel::report::Report &Report() { return *FReport; }
    TLinhasRelatorio &Linhas() { return FLinhas; }
    // Answers the report variables (DTINICIAL, USUARIO, ...); an invalid value for
    // names it does not know.
    void SetValueHandler(std::function<QVariant(const QString &)> AHandler) { FValueHandler = std::move(AHandler); }

protected:
    TRepRelatorio();
    // Title lines under the heading, the column band's objects and the page footer
    // shared by the four templates.
    tarsel::report::Band &Titulo(const QString &ATitulo, const QStringList &ALinhas);
    void Rodape();

    std::unique_ptr<tarsel::report::Report> FReport;
    TLinhasRelatorio FLinhas;
    std::function<QVariant(const QString &)> FValueHandler;
};

// 002, landscape: one row per sale operation.
class TRepRelVendasPassagens : public TRepRelatorio {
public:
    TRepRelVendasPassagens();
    void SetOperacoes(const QList<TOperacaoPassagem *> &AOperacoes);
};

// 003, landscape: one row per cancellation.
class TRepRelCancelamentosPassagens : public TRepRelatorio {
public:
    TRepRelCancelamentosPassagens();
    void SetOperacoes(const QList<TOperacaoPassagem *> &AOperacoes);
};

// 004, portrait: payments grouped by ticket, then by operation, in the server's order.
class TRepRelPagamentosPassagens : public TRepRelatorio {
public:
    TRepRelPagamentosPassagens();
    void SetPagamentos(const QList<TPagtoPassagem *> &APagamentos);

    // The value an operation adds to its ticket's total: the ticket's total for a sale,
    // a cancellation or a confirmed reservation, the subtotal less the fee for a refund,
    // the fee otherwise; refunds and cancellations count negative.
    static tarsel::Money ValorOperacao(const TOperacaoPassagem *AOperacao);
};

// 010, landscape: the financial entries, credits positive and debits negative.
class TRepRelFluxoCaixa : public TRepRelatorio {
public:
    TRepRelFluxoCaixa();
    void SetLancamentos(const QList<TLanctoFinanceiro *> &ALancamentos);

    // ValorCalculado: Valor for a credit, minus Valor for a debit.
    static tarsel::Money ValorCalculado(const TLanctoFinanceiro *ALancamento);
};
