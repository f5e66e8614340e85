#pragma once
// The auxiliary document of the electronic ticket (DABPE), RptDabpe: a 79 mm receipt
// that grows with its content, built from the authorized BP-e of a ticket.
//
//   TRptDabpe rpt;
//   rpt.SetBpe(bpe.get());            // not owned; must live until the preview closes
//   rpt.SetImprimeDireitos(true);
//   rpt.PrepararDadosDabpe();         // the value and payment tables
//   ViewApi()->PrintReport(rpt.Report(), QString(), TReportOperation::roView);

#include "Kova.Reports.Common.h"
#include "Money.h"
#include "ReportTemplate.h"

#include <QString>
#include <QVariant>

#include <memory>

class TBpe;

namespace KovaReports {

// The BP-e standard's codes as the document prints them.
QString TextoTipoServico(int ATpServ);
QString TextoTipoDesconto(const QString &ATpDesconto, tarsel::Money AVDesconto);
QString TextoComponente(const QString &ATpComp);
QString TextoFormaPagamento(const QString &ATPag);
// The access key with a space before every group of four characters.
QString ChaveAcessoAgrupada(const QString &AChave);

// The tax authority's public BP-e consultation page printed under the payments.
inline constexpr char16_t ConsultaPublicaBpe[] = u"https://dfe-portal.svrs.rs.gov.br/Site/ConsultaPublica";

} // namespace KovaReports

class TRptDabpe {
public:
    TRptDabpe();
    ~TRptDabpe();
    TRptDabpe(const TRptDabpe &) = delete;
    TRptDabpe &operator=(const TRptDabpe &) = delete;

    tarsel::report::Report &Report() { return *FReport; }

    // The BP-e the variables read (not owned); null clears it.
    void SetBpe(const TBpe *ABpe) { FBpe = ABpe; }
    const TBpe *Bpe() const { return FBpe; }
    void SetImprimeDireitos(bool AValue) { FImprimeDireitos = AValue; }
    bool ImprimeDireitos() const { return FImprimeDireitos; }
    // Where the document sends the reader to check the key.
    void SetConsultaPublica(const QString &AUrl) { FConsultaPublica = AUrl; }
    QString ConsultaPublica() const { return FConsultaPublica; }

    // Empties and fills "DstDabpeValores" and "DstFormasPgto" from the BP-e.
    void PrepararDadosDabpe();
    // A variable of the template; an invalid value for a name it does not know.
    QVariant RptDabpeGetValue(const QString &VarName) const;

    tarsel::report::MapListDataSource &MtbDabpeValores() { return *FValores; }
    tarsel::report::MapListDataSource &MtbDabpeFormasPgto() { return *FFormasPgto; }

private:
    void Montar();

    std::unique_ptr<tarsel::report::Report> FReport;
    std::unique_ptr<tarsel::report::MapListDataSource> FValores;
    std::unique_ptr<tarsel::report::MapListDataSource> FFormasPgto;
    const TBpe *FBpe = nullptr;
    bool FImprimeDireitos = true;
    QString FConsultaPublica;
    // Bands whose showing the start of the report decides.
    tarsel::report::Band *FHomologacao1 = nullptr;
    tarsel::report::Band *FHomologacao2 = nullptr;
    tarsel::report::Band *FDireitos = nullptr;
};
