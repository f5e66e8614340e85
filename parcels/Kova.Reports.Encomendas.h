#pragma once
// The parcel documents: the volume labels, thermal RepEtiquetaImpTermica (100 x 65 mm,
// one label per page) and laser RepEtiquetaImpLaser (A4, labels 72 mm high stacked down
// the sheet), and the terms signed at the counter, RepTermoEntrega and
// RepTermoRecebimento (A4, two copies).
//
//   TRepEtiquetaEncomenda rep(TRepEtiquetaEncomenda::TTipo::Laser, &etiquetas);
//   ViewApi()->PrintReport(rep.Report(), QString(), TReportOperation::roView);
//
// Their data is read from the server's objects once, before anything prints: every
// association of a parcel is followed once for the parcel, not once per volume.
// Locators always print whole.

#include "Money.h"
#include "ReportData.h"
#include "ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <utility>

class TContato;
class TEncomenda;
class TItemEncomenda;
class TUnidadeEmpresa;

namespace tarsel::widgets {
class MemTableModel;
}

namespace KovaReports {

// The contact line of the unit's first contact: "Fone: " and the preferred phone,
// " / " and the alternative one (or "Fone: " and the alternative one alone), then
// " | " and "E-mail: " and the address; empty without a contact.
QString ContatoEmpresa(const TContato *AContato);
// The same for the unit's first contact (empty for a unit without contacts or none).
QString ContatoEmpresa(const TUnidadeEmpresa *AUnidade);
// "05 DE MARÇO DE 2025": the day, "de", the month's name and the year, in upper case.
QString DataExtenso(const QDateTime &AMomento);
// The name of the unit's address city; empty when the unit, its address or the city is
// missing.
QString CidadeUnidade(const TUnidadeEmpresa *AUnidade);

// The fields named (of those the parcel documents read) of one parcel, named as the
// documents' tables name them: "Encomenda.Id", "Encomenda.Despacho", the origin's and
// the destination's name and UF (and the destination's Id), the company's trade name,
// the sender's and the recipient's names, the recipient's code, the total, the amount
// paid and the financial situation. Only the associations of the fields named are
// followed; a field the parcel lacks (no destination, no recipient) is left out. The
// dispatch number is a 64-bit integer, printed whole.
QVariantMap DadosParcela(const TEncomenda *AEncomenda, const QStringList &ACampos);

// The fields named of a parcel (DadosParcela), read once however many of its volumes
// carry it (the same object, or each volume its own copy of it, found by its Id).
class TDadosPorEncomenda {
public:
    explicit TDadosPorEncomenda(QStringList ACampos) : FCampos(std::move(ACampos)) {}
    QVariantMap Dados(const TEncomenda *AEncomenda);

private:
    QStringList FCampos;
    QHash<const TEncomenda *, QVariantMap> FPorObjeto;
    QHash<QUuid, QVariantMap> FPorId;
};

// The fields of one label, named as the label dialog's table names them, read from the
// volume and its parcel. The parcel's part is read once per parcel for the whole list.
QList<QVariantMap> DadosEtiquetas(const QList<TItemEncomenda *> &AItens, const QString &AContatoEmpresa);

} // namespace KovaReports

// A report source over the rows an in-memory table shows (filtered and sorted),
// fields named by its columns.
class TMemTableDataSource : public tarsel::report::DataSource {
public:
    explicit TMemTableDataSource(const tarsel::widgets::MemTableModel *ATabela) : FTabela(ATabela) {}

    using DataSource::value;
    int rowCount() const override;
    QVariant value(int row, const QString &field) const override;
    bool hasField(const QString &field) const override;

private:
    const tarsel::widgets::MemTableModel *FTabela;
};

class TRepEtiquetaEncomenda {
public:
    enum class TTipo { Laser, Termica };

    // One label per row of the source (not owned), with the fields of DadosEtiquetas.
    TRepEtiquetaEncomenda(TTipo ATipo, tarsel::report::DataSource *AEtiquetas);
    ~TRepEtiquetaEncomenda();
    TRepEtiquetaEncomenda(const TRepEtiquetaEncomenda &) = delete;
    TRepEtiquetaEncomenda &operator=(const TRepEtiquetaEncomenda &) = delete;

    TTipo Tipo() const { return FTipo; }
    tarsel::report::Report &Report() { return *FReport; }

private:
    void MontarTermica(tarsel::report::DataBand &ABanda);
    void MontarLaser(tarsel::report::DataBand &ABanda);

    TTipo FTipo;
    std::unique_ptr<tarsel::report::Report> FReport;
};

// What the terms print of the parcel, read once.
struct TDadosTermo {
    QString NomeFantasia;
    QString RazaoSocial;
    QString Cnpj;
    QString Remetente;
    QString CpfRemetente;
    QString Destinatario;
    QString Entregador;     // the parcel's deliverer, empty without one
    QString CpfEntregador;
    QString Recebedor;      // the receiver of the volumes (the first volume's)
    QString CpfRecebedor;
    qint64 Despacho = 0;
    QString Rota;           // "ORIGEM-UF -> DESTINO-UF"
    tarsel::Money ValorTotal;
    tarsel::Money ValorPago;
    QString SituacaoFinanceira;
    QString Cidade;         // of the selected unit
};

class TRepTermoEncomenda {
public:
    enum class TTipo { Entrega, Recebimento };

    explicit TRepTermoEncomenda(TTipo ATipo);
    ~TRepTermoEncomenda();
    TRepTermoEncomenda(const TRepTermoEncomenda &) = delete;
    TRepTermoEncomenda &operator=(const TRepTermoEncomenda &) = delete;

    // Reads the parcel and its volumes (not kept) and the selected unit's city.
    void SetDados(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AItens, const QString &ACidade);
    const TDadosTermo &Dados() const { return FDados; }

    TTipo Tipo() const { return FTipo; }
    tarsel::report::Report &Report() { return *FReport; }

    // RepTermosGetValue: "CIDADE" and "DATAEXTENSO" (of the current moment).
    QVariant GetValue(const QString &VarName) const;

private:
    void Montar();

    TTipo FTipo;
    TDadosTermo FDados;
    tarsel::report::MapListDataSource FItens;
    std::unique_ptr<tarsel::report::Report> FReport;
};
