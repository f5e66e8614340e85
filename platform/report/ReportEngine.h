#pragma once
// Preparation: runs a template over its data and produces the page model.
//
// Order on the page: report title (before or after the page header), page header,
// column header, the data bands in the order they were added with their headers,
// groups and footers, the summary, and the page footer at the bottom of every page.
// A group starts whenever its key changes from one row to the next (rows are never
// re-sorted). Headers marked reprintOnNewPage repeat at the top of every page their
// data continues on. Keep-together groups move whole to the next page when they do not
// fit the rest of the page but fit a page. "[Page#]" and "[TotalPages#]" are filled in
// once every page exists, so hooks run once per band and counts are never doubled.

#include "ReportPageModel.h"
#include "ReportTemplate.h"

#include <QDateTime>

namespace tarsel::report {

struct PrepareOptions {
    // The moment [Date] and [Time] show; the current time when invalid.
    QDateTime now;
};

// Raises ReportException for a template error (an unknown name, bar code data that
// cannot be encoded); exceptions of the hooks pass through unchanged.
PreparedReport prepare(Report &report, const PrepareOptions &options = {});

} // namespace tarsel::report
