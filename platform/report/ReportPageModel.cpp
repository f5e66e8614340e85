/*
 * Query helpers over the prepared page model: they filter a page's variant items by type, rebuild
 * reading-order lines from the runs' positions, and expand a report's pages into print order for
 * its copy count. The pointers returned point into the page's own items vector.
 */
#include "ReportPageModel.h"

#include <algorithm>

namespace tarsel::report {

std::vector<const TextRun *> PreparedPage::textRuns() const
{
    std::vector<const TextRun *> runs;
    for (const PageItem &item : items)
        if (const auto *run = std::get_if<TextRun>(&item))
            runs.push_back(run);
    return runs;
}

std::vector<const BarcodeItem *> PreparedPage::barcodes() const
{
    std::vector<const BarcodeItem *> codes;
    for (const PageItem &item : items)
        if (const auto *code = std::get_if<BarcodeItem>(&item))
            codes.push_back(code);
    return codes;
}

QStringList PreparedPage::texts() const
{
    QStringList out;
    for (const TextRun *run : textRuns())
        out.append(run->text);
    return out;
}

QStringList PreparedPage::lines() const
{
    std::vector<const TextRun *> runs = textRuns();
    // Runs are ordered by top edge; the stable sort keeps runs with equal tops in the order they
    // were placed.
    std::stable_sort(runs.begin(), runs.end(), [](const TextRun *a, const TextRun *b) {
        return a->rect.top() < b->rect.top();
    });
    QStringList out;
    size_t i = 0;
    while (i < runs.size()) {
        const double top = runs[i]->rect.top();
        // A line takes each following run whose top is above the first run's top plus half its
        // height: with a 4 mm tall run at top 10, runs starting before 12 join its line, and one
        // at 12 starts the next.
        const double limit = top + runs[i]->rect.height() / 2;
        size_t j = i;
        while (j < runs.size() && runs[j]->rect.top() < limit)
            ++j;
        std::vector<const TextRun *> line(runs.begin() + long(i), runs.begin() + long(j));
        std::stable_sort(line.begin(), line.end(), [](const TextRun *a, const TextRun *b) {
            return a->rect.left() < b->rect.left();
        });
        QStringList parts;
        for (const TextRun *r : line)
            if (!r->text.isEmpty())
                parts.append(r->text);
        // A line whose runs are all empty adds nothing.
        if (!parts.isEmpty())
            out.append(parts.join(QLatin1Char(' ')));
        i = j;
    }
    return out;
}

const TextRun *PreparedPage::findText(const QString &needle) const
{
    for (const TextRun *run : textRuns())
        if (run->text.contains(needle))
            return run;
    return nullptr;
}

std::vector<int> PreparedReport::printOrder() const
{
    std::vector<int> order;
    // A copy count of zero or less still gives one pass; two copies of three pages give
    // 0,1,2,0,1,2.
    const int copiesToPrint = std::max(1, copies);
    for (int c = 0; c < copiesToPrint; ++c)
        for (int p = 0; p < pageCount(); ++p)
            order.push_back(p);
    return order;
}

QStringList PreparedReport::lines() const
{
    QStringList out;
    for (const PreparedPage &page : pages)
        out.append(page.lines());
    return out;
}

} // namespace tarsel::report
