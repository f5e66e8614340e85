#pragma once
// The service map report, RepMapa (A4 landscape): the free seats of a service, then its
// sold and reserved seats grouped by situation in the order the server lists them,
// with a count per group and the totals at the end.
//
//   TRepMapa rep;
//   rep.SetServico(servico);                   // not owned
//   rep.SetPassagens(passagemRest.BuscarMapa(servico->Id()));
//   rep.SetAssentosLivres(numeros);
//   ViewApi()->PrintReport(rep.Report(), QString(), TReportOperation::roView);

#include "ReportData.h"
#include "ReportTemplate.h"
#include "XDataCriteria.h"

#include <QList>
#include <QVariant>

#include <memory>

class TServico;

class TRepMapa {
public:
    TRepMapa();
    ~TRepMapa();
    TRepMapa(const TRepMapa &) = delete;
    TRepMapa &operator=(const TRepMapa &) = delete;

    tarsel::report::Report &Report() { return *FReport; }

    // The service the header shows (not owned).
    void SetServico(const TServico *AServico) { FServico = AServico; }
    // "DstMapa": the rows of IPassagemRest.BuscarMapa, in the server's order.
    void SetPassagens(const QList<tarsel::xdata::TCriteriaResult> &ARows);
    // "DstAssentosLivres": the free seat numbers.
    void SetAssentosLivres(const QList<int> &ANumeros);

    tarsel::report::MapListDataSource &AdsMapa() { return *FMapa; }
    tarsel::report::MapListDataSource &AdsAssentosLivres() { return *FLivres; }

    // RepMapaGetValue: "SERVICO", "LINHA", "DATA", "SENTIDO" and the running totals.
    QVariant GetValue(const QString &VarName) const;

private:
    void Montar();

    std::unique_ptr<tarsel::report::Report> FReport;
    std::unique_ptr<tarsel::report::MapListDataSource> FMapa;
    std::unique_ptr<tarsel::report::MapListDataSource> FLivres;
    const TServico *FServico = nullptr;
    int FTotalVendidos = 0;
    int FTotalReservados = 0;
};
