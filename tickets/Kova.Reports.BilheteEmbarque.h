#pragma once
// The boarding pass of a ticket sold on paper stock, RepBilheteEmbarque (79 x 297 mm),
// and the OFP of a ticket not yet issued, RepOfp (79 x 180 mm): the same lines over the
// document the main server assembles ("DstBilheteEmbarque" / "DstOfp"); the OFP leaves
// out the paper ticket and the rights and takes its header from the fiscal issuer, the
// unit or the company, the first present.
//
//   TRepBilheteEmbarque rep(TRepBilheteEmbarque::TTipo::BilheteEmbarque);
//   rep.SetDocumento(bilhete);        // TBilheteEmbarque (or TOfp); not owned
//   rep.SetImprimeDireitos(true);
//   ViewApi()->PrintReport(rep.Report(), QString(), TReportOperation::roView);

#include "Kova.Reports.Common.h"
#include "ReportTemplate.h"

#include <QString>
#include <QVariant>

#include <memory>

class TBilheteEmbarque;
class TOfp;

// The header of the document: name, address and CNPJ (the last two may be empty).
struct TCabecalhoDocumento {
    QString Nome;
    QString Endereco;
    QString Cnpj;
};

namespace KovaReports {

// "CNPJ: " + CNPJ + " " + the phone part + " " + the SAC part; the phone part is
// "  | FONE: " + the phone, the SAC part a line break + "SAC: " + the SAC, each only
// when given. Without a CNPJ the phone reads "FONE: " + the phone.
QString LinhaCnpjContatos(const QString &ACnpj, const QString &ATelefone, const QString &ASac);
// OFP header: the fiscal issuer (name and CNPJ), else the unit (name and address),
// else the company (name, address and CNPJ).
TCabecalhoDocumento CabecalhoOfp(const TOfp *AOfp);
TCabecalhoDocumento CabecalhoBilheteEmbarque(const TBilheteEmbarque *ABilhete);

} // namespace KovaReports

class TRepBilheteEmbarque {
public:
    enum class TTipo { BilheteEmbarque, Ofp };

    explicit TRepBilheteEmbarque(TTipo ATipo);
    ~TRepBilheteEmbarque();
    TRepBilheteEmbarque(const TRepBilheteEmbarque &) = delete;
    TRepBilheteEmbarque &operator=(const TRepBilheteEmbarque &) = delete;

    TTipo Tipo() const { return FTipo; }
    tarsel::report::Report &Report() { return *FReport; }

    // The source object of the data set: a TBilheteEmbarque for the boarding pass, a TOfp
    // for the OFP (not owned; it must live until the preview closes).
    void SetDocumento(QObject *ADocumento);
    QObject *Documento() const { return FFonte.Object(0); }
    void SetImprimeDireitos(bool AValue) { FImprimeDireitos = AValue; }
    bool ImprimeDireitos() const { return FImprimeDireitos; }

    // RepBilheteEmbarqueGetValue: "ImprimeDireitos" and "BoardingPass" (the locator).
    QVariant GetValue(const QString &VarName) const;

private:
    void Montar();

    TTipo FTipo;
    std::unique_ptr<tarsel::report::Report> FReport;
    TObjectDataSource FFonte;
    bool FImprimeDireitos = true;
    tarsel::report::Band *FDireitos = nullptr;
};
