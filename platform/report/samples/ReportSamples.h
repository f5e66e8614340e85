#pragma once
// Two sample documents made with the layer: a 79 mm receipt with a PDF417 and a QR code,
// and an A4 listing with groups, totals and page numbers. They serve the tests, the
// benchmarks and the screenshots; no screen of the program prints them.

#include "ReportTemplate.h"

#include <memory>
#include <vector>

namespace tarsel::report {

struct SampleReport {
    std::unique_ptr<Report> report;
    std::vector<std::unique_ptr<DataSource>> sources;
};

// The receipt: issuer, trip, value lines, payments, the access key, both codes and the
// locator; `valueRows` value lines (the receipt grows with them).
SampleReport sampleReceipt(int valueRows = 5);

// The data of the listing: `rows` sales in `groups` services, in service order.
QList<QVariantMap> sampleListingRows(int rows, int groups = 8);

// The listing over `rows`: grouped by service, striped rows, a count and a sum per group,
// totals at the end, column titles on every page, "Página N de M" at the foot.
SampleReport sampleListing(const QList<QVariantMap> &rows);

} // namespace tarsel::report
