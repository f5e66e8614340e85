#pragma once
// The delivery manifest of a freight, RepRomaneio (A4 portrait): the volumes in transit
// on the freight, grouped by their parcel's destination and then by parcel, in the
// order the server answered them (groups break where the key changes; nothing is
// sorted), with the coach and a line for the driver's signature.
//
//   TRepRomaneio rep;
//   rep.SetDados(frete, carro, itens);
//   ViewApi()->PrintReport(rep.Report(), QString(), TReportOperation::roView);
//
// SetDados reads everything the manifest prints into MtbRomaneio and a few texts; the
// report never touches the server's objects, which may go before it prints. Each
// parcel's associations are followed once for the parcel, not once per volume.
// Locators and dispatch numbers print whole.

#include "Kova.Reports.Encomendas.h"
#include "ReportTemplate.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class TCarro;
class TFrete;
class TItemEncomenda;

namespace tarsel::widgets {
class MemTableModel;
}

class TRepRomaneio {
public:
    TRepRomaneio();
    ~TRepRomaneio();
    TRepRomaneio(const TRepRomaneio &) = delete;
    TRepRomaneio &operator=(const TRepRomaneio &) = delete;

    // Reads the freight (code, route cities), the coach (may be null: then CodigoCarro
    // and PlacaCarro print empty) and every volume with its parcel, in the given order,
    // into MtbRomaneio. Nothing is kept pointing at the objects.
    void SetDados(const TFrete *AFrete, const TCarro *ACarro, const QList<TItemEncomenda *> &AItens);
    // One row per volume, in the order given, with the parcel's fields and
    // LetrasDestinatario (the recipient's code in letters).
    tarsel::widgets::MemTableModel *MtbRomaneio() const { return FMtbRomaneio.get(); }

    // RepRomaneioGetValue: "CodigoCarro" (the coach's Codigo) and "PlacaCarro" (its
    // plate with the mask "LLL-9999"); an invalid value for any other name.
    QVariant GetValue(const QString &VarName) const;

    tarsel::report::Report &Report() { return *FReport; }

private:
    void Montar();

    std::unique_ptr<tarsel::widgets::MemTableModel> FMtbRomaneio;
    TMemTableDataSource FDstRomaneio;
    QString FFrete;
    QString FRota;
    QString FCodigoCarro;
    QString FPlacaCarro;
    std::unique_ptr<tarsel::report::Report> FReport;
};
