#pragma once
// What the ticket documents share: a report source over objects read by property path
// (the documents' data sets), the passengers' rights block of the boarding documents,
// the receipt fonts and the reading of the BP-e's ISO 8601 date-times.

#include "ReportData.h"
#include "ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// Rows that are objects; a field is a property path of the row's object
// ("Passagem.Passageiro.Pessoa.Nome"). Associations not loaded yet are loaded when
// read, so the report reads what the server delivered. The objects are not owned.
class TObjectDataSource : public tarsel::report::DataSource {
public:
    TObjectDataSource() = default;
    explicit TObjectDataSource(const QMetaObject *AClass) : FClass(AClass) {}

    void SetObjects(const QList<QObject *> &AObjects);
    void SetObject(QObject *AObject);
    void Clear() { SetObjects({}); }
    QObject *Object(int ARow) const;

    using DataSource::value;
    int rowCount() const override { return int(FObjects.size()); }
    QVariant value(int row, const QString &field) const override;
    bool hasField(const QString &field) const override;

private:
    const QMetaObject *FClass = nullptr;
    QList<QPointer<QObject>> FObjects;
    mutable QHash<QString, bool> FKnown;
};

namespace KovaReports {

// The receipts' type: small sizes for a 75 mm printable width.
inline const tarsel::report::FontSpec Normal(QStringLiteral("Arial"), 7.0);
inline const tarsel::report::FontSpec Pequena(QStringLiteral("Arial"), 6.0);

// The twelve rights, in order, one paragraph each.
const QStringList &DireitosPassageiros();
// The headings above them.
inline constexpr char16_t ResolucaoDireitos[] = u"Resolução Nº 4.282, de 17 de fevereiro de 2014";
inline constexpr char16_t TituloDireitos[] = u"Direito dos Passageiros";
inline constexpr char16_t AlteracaoDireitos[] = u"(Alterado pela Resolução nº 4.4432, de 19.09.14)";

// Fills `ABand` (its objects start at `ATop`, width `AWidth` mm) with the rights block:
// centred headings, then the rights in small type. The band grows with the text.
void AdicionarDireitosPassageiros(tarsel::report::Band &ABand, double ATop, double AWidth);

// A date-time of the BP-e ("2025-03-15T08:30:00-04:00") as the document writes it, in its
// own offset: the boarding city's clock, whatever the computer's time zone. A text without
// offset is taken as written; invalid for an empty or unreadable text.
QDateTime DataHoraDocumento(const QString &AIso);

} // namespace KovaReports
