/*
 * Exercises prepare(): it turns a Report's bands, data bands, groups, totals and hooks into pages
 * of text runs, boxes and pictures, checked through the page's lines and runs. Most listing tests
 * share one layout: a 100 × 100 mm page with 5 mm margins, 10 mm title, 6 mm page header, column
 * header, rows, summary and footer, filled with rows from keyedRows. A fixed clock makes [Date]
 * and [Time] repeatable. Further tests cover text fitting, line layout and how names are resolved.
 */
#include "ReportEngine.h"
#include "ReportSamples.h"
#include "ReportTextLayout.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <optional>
#include <vector>

using namespace tarsel::report;
using tarsel::Money;

namespace {

PrepareOptions fixedClock()
{
    // A fixed "now" keeps [Date] and [Time] the same on every run.
    PrepareOptions o;
    o.now = QDateTime(QDate(2025, 3, 15), QTime(8, 5, 30));
    return o;
}

QList<QVariantMap> keyedRows(const QStringList &keys)
{
    QList<QVariantMap> rows;
    int n = 0;
    // Row n has the group key given, "linha n", and n,05 in money: 1,05 for the first row, 2,05
    // for the second, and so on.
    for (const QString &k : keys)
        rows.append({{QStringLiteral("Grupo"), k}, {QStringLiteral("Nome"), QStringLiteral("linha %1").arg(++n)},
                     {QStringLiteral("Valor"), QVariant::fromValue(Money::fromCents(n * 100 + 5))}});
    return rows;
}

int countOf(const QStringList &lines, const QString &text)
{
    int n = 0;
    // Counts lines containing the text anywhere, not only lines equal to it.
    for (const QString &l : lines)
        n += l.contains(text) ? 1 : 0;
    return n;
}

// A listing on a short page: title, page header, column header, rows, summary, footer.
struct Listing {
    MapListDataSource source;
    Report report;
    DataBand *data = nullptr;

    explicit Listing(const QList<QVariantMap> &rows, double pageHeight = 100)
        : source(rows, {QStringLiteral("Grupo"), QStringLiteral("Nome"), QStringLiteral("Valor")})
    {
        report.page = PageSetup::fixed(100, pageHeight, 5);
        report.reportTitle().height = 10;
        report.reportTitle().addText({0, 0, 90, 10}, QStringLiteral("TÍTULO"));
        report.pageHeader().height = 6;
        report.pageHeader().addText({0, 0, 90, 6}, QStringLiteral("CABEÇALHO"));
        report.columnHeader().height = 6;
        report.columnHeader().addText({0, 0, 90, 6}, QStringLiteral("COLUNAS"));
        // The data band is kept by pointer so that tests can add groups, hooks and totals to it
        // after the listing is built.
        data = &report.addData(&source, 6, QStringLiteral("Dst"));
        data->addText({0, 0, 60, 6}, QStringLiteral("[Nome]"));
        data->addText({60, 0, 30, 6}, QStringLiteral("[Valor]")).setFormat(DisplayFormat::money()).setAlign(HAlign::Right);
        report.summary().height = 6;
        report.summary().addText({0, 0, 90, 6}, QStringLiteral("FIM"));
        report.pageFooter().height = 6;
        // Page numbers are written as [Page#] and [TotalPages#]; the total is known only once
        // every page exists.
        report.pageFooter().addText({0, 0, 90, 6}, QStringLiteral("Página [Page#] de [TotalPages#]"));
    }
};

} // namespace

TEST(ReportEngine, PrintsTheBandsInTheirOrder)
{
    Listing l(keyedRows({"A", "A"}));
    const PreparedReport p = prepare(l.report, fixedClock());
    ASSERT_EQ(p.pageCount(), 1);
    EXPECT_EQ(p.pages[0].lines(), (QStringList{"TÍTULO", "CABEÇALHO", "COLUNAS", "linha 1 R$ 1,05", "linha 2 R$ 2,05",
                                               "FIM", "Página 1 de 1"}));
    // The footer sits at the bottom of the page, above the margin.
    const TextRun *footer = p.pages[0].findText(QStringLiteral("Página"));
    ASSERT_NE(footer, nullptr);
    // The footer band starts at 100 − 5 − 6 = 89 mm; the text run sits 0.3 mm lower, inside its
    // box's padding.
    EXPECT_NEAR(footer->rect.top(), 100 - 5 - 6 + 0.3, 0.01);
    EXPECT_EQ(footer->band, BandType::PageFooter);

    l.report.titleBeforeHeader = false;
    const PreparedReport after = prepare(l.report, fixedClock());
    // With titleBeforeHeader off, the page header comes before the title.
    EXPECT_EQ(after.pages[0].lines().mid(0, 2), (QStringList{"CABEÇALHO", "TÍTULO"}));
}

TEST(ReportEngine, NumbersPagesOnceEveryPageExists)
{
    // 100 mm pages: rows of 6 mm between the headers and the 6 mm footer: 10, 12, 8.
    QStringList keys;
    // Page 1 holds 90 − 22 − 6 = 62 mm for rows, which is 10 rows; the pages after it have only
    // the page and column headers, so 90 − 12 − 6 = 72 mm, which is 12 rows; the last 8 rows end
    // up on page 3.
    for (int i = 0; i < 30; ++i)
        keys << QStringLiteral("A");
    Listing l(keyedRows(keys));
    int pagesStarted = 0;
    // The page-start hook counts how many times it runs.
    l.report.onPageStart = [&](ReportContext &) { ++pagesStarted; };
    const PreparedReport p = prepare(l.report, fixedClock());
    ASSERT_EQ(p.pageCount(), 3);
    EXPECT_EQ(pagesStarted, 3); // hooks run once, not once per pass
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(countOf(p.pages[size_t(i)].lines(), QStringLiteral("Página %1 de 3").arg(i + 1)), 1) << i;
    // Every row printed once, in order.
    QStringList rows;
    for (const QString &line : p.lines())
        if (line.startsWith(QStringLiteral("linha ")))
            rows << line.section(QLatin1Char(' '), 0, 1);
    ASSERT_EQ(rows.size(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(rows[i], QStringLiteral("linha %1").arg(i + 1));
}

TEST(ReportEngine, RepeatsColumnHeadersAndReprintedGroupHeaders)
{
    QStringList keys;
    for (int i = 0; i < 28; ++i)
        keys << QStringLiteral("A");
    Listing l(keyedRows(keys));
    Group &g = l.data->addGroup(QStringLiteral("Grupo"));
    g.header().height = 6;
    g.header().reprintOnNewPage = true;
    // The group header takes 6 mm on each page: 9 rows fit on page 1 and 11 on page 2, leaving 8
    // for page 3.
    g.header().addText({0, 0, 90, 6}, QStringLiteral("GRUPO [Grupo]"));
    const PreparedReport p = prepare(l.report, fixedClock());
    ASSERT_EQ(p.pageCount(), 3);
    for (int i = 0; i < p.pageCount(); ++i) {
        const PreparedPage &page = p.pages[size_t(i)];
        EXPECT_EQ(countOf(page.lines(), QStringLiteral("COLUNAS")), 1) << "page " << i;
        EXPECT_EQ(countOf(page.lines(), QStringLiteral("GRUPO A")), 1) << "page " << i;
        const TextRun *head = page.findText(QStringLiteral("GRUPO A"));
        // The repeated group and column headers carry the reprint flag; only their first print on
        // page 1 does not.
        EXPECT_EQ(head->reprint, i > 0) << "page " << i;
        EXPECT_EQ(page.findText(QStringLiteral("COLUNAS"))->reprint, i > 0);
    }
}

TEST(ReportEngine, BreaksGroupsInDataOrderWithTotals)
{
    // On a 297 mm page everything fits on one page. Groups break when the key changes in data
    // order, so B opens again after A instead of the rows being sorted.
    Listing l(keyedRows({"B", "B", "A", "B"}), 297);
    Group &g = l.data->addGroup(QStringLiteral("Grupo"));
    g.header().height = 6;
    g.header().addText({0, 0, 90, 6}, QStringLiteral("GRUPO [Grupo]"));
    g.footer().height = 6;
    g.footer().addText({0, 0, 50, 6}, QStringLiteral("SUBTOTAL [Grupo]: [QTD_G]"));
    g.footer().addText({60, 0, 30, 6}, QStringLiteral("[SOMA_G]")).setFormat(DisplayFormat::money());
    // A total tied to the group restarts with each group; the two without a group run over the
    // whole band, 1,05 + 2,05 + 3,05 + 4,05 = 10,20.
    l.report.addCount(QStringLiteral("QTD_G"), *l.data, &g);
    l.report.addSum(QStringLiteral("SOMA_G"), *l.data, QStringLiteral("Valor"), &g);
    l.report.addCount(QStringLiteral("QTD"), *l.data);
    l.report.addSum(QStringLiteral("SOMA"), *l.data, QStringLiteral("Valor"));
    l.report.summary().height = 12;
    l.report.summary().addText({0, 6, 50, 6}, QStringLiteral("TOTAL [QTD]"));
    l.report.summary().addText({60, 6, 30, 6}, QStringLiteral("[SOMA]")).setFormat(DisplayFormat::money());

    const PreparedReport p = prepare(l.report, fixedClock());
    QStringList lines = p.lines();
    // The page header is dropped so that the comparison does not depend on where it falls next to
    // the title.
    lines.removeAll(QStringLiteral("CABEÇALHO"));
    EXPECT_EQ(lines, (QStringList{"TÍTULO", "COLUNAS", "GRUPO B", "linha 1 R$ 1,05", "linha 2 R$ 2,05",
                                  "SUBTOTAL B: 2 R$ 3,10", "GRUPO A", "linha 3 R$ 3,05", "SUBTOTAL A: 1 R$ 3,05",
                                  "GRUPO B", "linha 4 R$ 4,05", "SUBTOTAL B: 1 R$ 4,05", "FIM", "TOTAL 4 R$ 10,20",
                                  "Página 1 de 1"}));
}

TEST(ReportEngine, NestedGroupsOpenAndCloseTogether)
{
    QList<QVariantMap> rows;
    const char *pairs[][2] = {{"T1", "O1"}, {"T1", "O1"}, {"T1", "O2"}, {"T2", "O2"}};
    for (const auto &pr : pairs)
        rows.append({{QStringLiteral("T"), pr[0]}, {QStringLiteral("O"), pr[1]}});
    MapListDataSource src(rows);
    Report r;
    r.page = PageSetup::a4();
    DataBand &d = r.addData(&src, 5);
    d.addText({0, 0, 50, 5}, QStringLiteral("row [Line#]"));
    Group &t = d.addGroup(QStringLiteral("T"));
    Group &o = d.addGroup(QStringLiteral("O"));
    t.header().addText({0, 0, 50, 5}, QStringLiteral("<[T]"));
    t.footer().addText({0, 0, 50, 5}, QStringLiteral("[T]>"));
    o.header().addText({0, 0, 50, 5}, QStringLiteral("<<[O]"));
    o.footer().addText({0, 0, 50, 5}, QStringLiteral("[O]>>"));
    const PreparedReport p = prepare(r, fixedClock());
    // The operation O2 continues under a new ticket, so it opens again; Line# restarts.
    EXPECT_EQ(p.lines(), (QStringList{"<T1", "<<O1", "row 1", "row 2", "O1>>", "<<O2", "row 1", "O2>>", "T1>", "<T2",
                                      "<<O2", "row 1", "O2>>", "T2>"}));
}

TEST(ReportEngine, KeepsAGroupTogetherWhenItFitsAPage)
{
    QStringList keys;
    for (int i = 0; i < 7; ++i)
        keys << QStringLiteral("A");
    for (int i = 0; i < 4; ++i)
        keys << QStringLiteral("B");
    Listing l(keyedRows(keys));
    Group &g = l.data->addGroup(QStringLiteral("Grupo"));
    g.keepTogether = true;
    g.header().height = 6;
    g.header().addText({0, 0, 90, 6}, QStringLiteral("GRUPO [Grupo]"));
    const PreparedReport p = prepare(l.report, fixedClock());
    // Page 1 holds group A (header and 7 rows: 48 of 62 mm); group B (30 mm) moves whole.
    ASSERT_EQ(p.pageCount(), 2);
    EXPECT_EQ(countOf(p.pages[0].lines(), QStringLiteral("GRUPO B")), 0);
    EXPECT_EQ(countOf(p.pages[1].lines(), QStringLiteral("GRUPO B")), 1);
    EXPECT_EQ(countOf(p.pages[1].lines(), QStringLiteral("linha 8")), 1);

    g.keepTogether = false;
    const PreparedReport loose = prepare(l.report, fixedClock());
    EXPECT_EQ(countOf(loose.pages[0].lines(), QStringLiteral("GRUPO B")), 1);
}

TEST(ReportEngine, ChildBandsFollowTheirConditions)
{
    Report r;
    r.page = PageSetup::receipt();
    r.setVariable(QStringLiteral("ImprimeDireitos"), false);
    Band &title = r.reportTitle();
    title.addText({0, 0, 70, 5}, QStringLiteral("EMITENTE"));
    Band &homolog = title.child();
    // visibleWhen is checked during preparation, so the variables set further down, after the
    // bands are built, are the ones that count.
    homolog.visibleWhen = [](const ReportContext &c) { return !c.value(QStringLiteral("Prod")).toBool(); };
    homolog.addText({0, 0, 70, 5}, QStringLiteral("SEM VALOR FISCAL"));
    // With printChildIfInvisible, the band's child still prints when the band itself is hidden.
    homolog.printChildIfInvisible = true;
    Band &trip = homolog.child();
    trip.addText({0, 0, 70, 5}, QStringLiteral("VIAGEM"));
    Band &rights = trip.child();
    rights.addText({0, 0, 70, 5}, QStringLiteral("DIREITOS"));
    rights.beforePrint = [](BandEvent &e) {
        if (!e.context.value(QStringLiteral("ImprimeDireitos")).toBool())
            e.hide();
    };
    Band &after = rights.child(); // a hidden band's child stays out unless asked
    after.addText({0, 0, 70, 5}, QStringLiteral("DEPOIS"));
    r.setVariable(QStringLiteral("Prod"), false);

    // Prod is false, so the notice prints; ImprimeDireitos is false, so DIREITOS is hidden by its
    // hook, and DEPOIS goes with it.
    EXPECT_EQ(prepare(r, fixedClock()).lines(), (QStringList{"EMITENTE", "SEM VALOR FISCAL", "VIAGEM"}));
    r.setVariable(QStringLiteral("Prod"), true);
    r.setVariable(QStringLiteral("ImprimeDireitos"), true);
    // Now the notice is hidden, but VIAGEM still prints, and DIREITOS and DEPOIS come back.
    EXPECT_EQ(prepare(r, fixedClock()).lines(), (QStringList{"EMITENTE", "VIAGEM", "DIREITOS", "DEPOIS"}));
}

TEST(ReportEngine, HiddenRowsAreNotCounted)
{
    Listing l(keyedRows({"A", "B", "A"}), 297);
    // Hiding the row in beforePrint keeps it off the page and out of the count too: 3 rows with B
    // hidden gives 2.
    l.data->beforePrint = [](BandEvent &e) {
        if (e.context.field(QStringLiteral("Grupo")) == QStringLiteral("B"))
            e.hide();
    };
    l.report.addCount(QStringLiteral("QTD"), *l.data);
    l.report.summary().addText({0, 0, 90, 6}, QStringLiteral("QTD [QTD]"));
    const QStringList lines = prepare(l.report, fixedClock()).lines();
    EXPECT_EQ(countOf(lines, QStringLiteral("linha 2")), 0);
    EXPECT_EQ(countOf(lines, QStringLiteral("QTD 2")), 1);
}

TEST(ReportEngine, ReceiptGrowsWithItsRows)
{
    auto heightFor = [](int rows) {
        SampleReport s = sampleReceipt(rows);
        const PreparedReport p = prepare(*s.report, fixedClock());
        EXPECT_EQ(p.pageCount(), 1);
        return p.pages[0].size.height();
    };
    const double five = heightFor(5);
    const double twenty = heightFor(20);
    // Fifteen more rows make the page 15 × 3.6 = 54 mm taller, so each item row takes 3.6 mm and
    // the receipt page grows instead of breaking.
    EXPECT_NEAR(twenty - five, 15 * 3.6, 0.01);
    EXPECT_GT(five, 100.0);
}

TEST(ReportEngine, FixedReceiptContinuesOnAnotherPage)
{
    QStringList keys;
    for (int i = 0; i < 30; ++i)
        keys << QStringLiteral("A");
    MapListDataSource src(keyedRows(keys));
    Report r;
    r.page = PageSetup::fixed(79, 100, 2);
    DataBand &d = r.addData(&src, 5);
    d.addText({0, 0, 75, 5}, QStringLiteral("[Nome]"));
    const PreparedReport p = prepare(r, fixedClock());
    // A fixed page keeps its size: 100 − 2 × 2 = 96 mm holds 19 rows of 5 mm (95 mm), and the
    // other 11 continue on a second page of the same size.
    ASSERT_EQ(p.pageCount(), 2); // 96 mm hold 19 rows
    EXPECT_EQ(p.pages[0].texts().size(), 19);
    EXPECT_EQ(p.pages[1].size, QSizeF(79, 100));
}

TEST(ReportEngine, StacksLabelsOnA4AndKeepsCopies)
{
    QList<QVariantMap> rows;
    for (int i = 0; i < 10; ++i)
        rows.append({{QStringLiteral("Localizador"), 700000 + i}, {QStringLiteral("Despacho"), qlonglong(9000000000LL + i)}});
    MapListDataSource src(rows);
    Report r;
    r.page = PageSetup::fixed(210, 297, 0);
    r.copies = 2;
    DataBand &label = r.addData(&src, 72);
    label.addShape({45, 2, 110, 66}, ShapeObject::Shape::RoundedRectangle);
    label.addText({50, 5, 80, 6}, QStringLiteral("Loc.: [Localizador]"));
    label.addText({146, 5, 8, 60}, QStringLiteral("Despacho [Despacho]")).setRotation(270).setWordWrap(false);
    label.addHLine(71.5, 0, 210);

    const PreparedReport p = prepare(r, fixedClock());
    // Four 72 mm labels take 288 of 297 mm, so 10 labels need pages of 4, 4 and 2; with two texts
    // each, that is 8, 8 and 4 texts.
    ASSERT_EQ(p.pageCount(), 3); // four 72 mm labels per page
    EXPECT_EQ(p.pages[0].texts().size(), 8);
    EXPECT_EQ(p.pages[2].texts().size(), 4);
    const TextRun *third = p.pages[0].findText(QStringLiteral("700002"));
    ASSERT_NE(third, nullptr);
    // The third label starts at 2 × 72 mm, its text 5 mm further down, plus 0.3 mm of padding.
    EXPECT_NEAR(third->rect.top(), 2 * 72 + 5 + 0.3, 0.01);
    const TextRun *dispatch = p.pages[0].findText(QStringLiteral("Despacho 9000000000"));
    ASSERT_NE(dispatch, nullptr);
    EXPECT_EQ(dispatch->rotation, 270);
    EXPECT_LT(dispatch->rect.width(), dispatch->rect.height()); // runs down the label's edge
    EXPECT_GE(dispatch->rect.left(), 146.0);
    EXPECT_EQ(p.copies, 2);
    // Two copies repeat the whole page sequence, one copy after the other, rather than each page
    // twice.
    EXPECT_EQ(p.printOrder(), (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST(ReportEngine, SeatsRunAcrossColumns)
{
    QList<QVariantMap> seats;
    for (int i = 1; i <= 45; ++i)
        seats.append({{QStringLiteral("Numero"), i}});
    MapListDataSource src(seats);
    Report r;
    r.page = PageSetup::a4(Orientation::Landscape);
    DataBand &d = r.addData(&src, 5);
    // 39 columns share the 277 mm between the landscape margins, so about 7.10 mm each; the seats
    // run across first, so 45 seats make a row of 39 and a row of 6.
    d.columns = 39;
    d.addText({0, 0, 7, 5}, QStringLiteral("[Numero]"));
    const PreparedReport p = prepare(r, fixedClock());
    const QStringList lines = p.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1 2 3 ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" 39")));
    EXPECT_EQ(lines[1], QStringLiteral("40 41 42 43 44 45"));
    const TextRun *second = p.pages[0].findText(QStringLiteral("2"));
    // The second seat starts at the 10 mm margin plus one column width plus 0.5 mm of padding.
    EXPECT_NEAR(second->rect.left() - 10 - 0.5, 277.0 / 39, 0.01);
}

TEST(ReportEngine, GrowingTextPushesWhatIsBelow)
{
    const QString longText = QStringLiteral("palavra ").repeated(60).trimmed();
    MapListDataSource src({{{QStringLiteral("Obs"), longText}}});
    Report r;
    r.page = PageSetup::a4();
    DataBand &d = r.addData(&src, 10);
    d.canGrow = true;
    // The 5 mm text grows to hold its 60 words, and the band grows with it.
    d.addText({0, 0, 60, 5}, QStringLiteral("[Obs]")).setCanGrow();
    d.addText({0, 5, 60, 5}, QStringLiteral("ABAIXO"));
    d.addText({100, 5, 60, 5}, QStringLiteral("AO LADO"));
    const PreparedReport p = prepare(r, fixedClock());
    const auto runs = p.pages[0].textRuns();
    int obsLines = 0;
    double lastObsBottom = 0;
    for (const TextRun *run : runs)
        if (run->text.startsWith(QStringLiteral("palavra"))) {
            ++obsLines;
            lastObsBottom = std::max(lastObsBottom, run->rect.bottom());
        }
    EXPECT_GT(obsLines, 3);
    const TextRun *below = p.pages[0].findText(QStringLiteral("ABAIXO"));
    const TextRun *beside = p.pages[0].findText(QStringLiteral("AO LADO"));
    EXPECT_GT(below->rect.top(), lastObsBottom);
    // AO LADO is at x 100, beside the grown text and not under it, so it keeps its place at 10 + 5
    // + 0.3 mm.
    EXPECT_NEAR(beside->rect.top(), 10 + 5 + 0.3, 0.01); // not under the grown text: stays
    // Nothing wider than its box.
    for (const TextRun *run : runs)
        EXPECT_LE(textWidthMm(run->text, run->font), run->rect.width() + 0.05) << run->text.toStdString();
}

TEST(ReportEngine, ATallBandContinuesOverPagesWithoutLosingLines)
{
    QStringList paragraphs;
    for (int i = 1; i <= 120; ++i)
        paragraphs << QStringLiteral("Direito %1").arg(i);
    Report r;
    r.page = PageSetup::a4();
    Band &s = r.summary();
    s.canGrow = true;
    // The 120 lines are more than one A4 page holds, so the summary band goes on over pages; with
    // setExpand(false) every line is still printed once.
    s.addText({0, 0, 190, 5}, paragraphs.join(QLatin1Char('\n'))).setCanGrow().setExpand(false);
    const PreparedReport p = prepare(r, fixedClock());
    EXPECT_GE(p.pageCount(), 2);
    const QStringList lines = p.lines();
    ASSERT_EQ(lines.size(), 120);
    EXPECT_EQ(lines.front(), QStringLiteral("Direito 1"));
    EXPECT_EQ(lines.back(), QStringLiteral("Direito 120"));
    for (const PreparedPage &page : p.pages)
        for (const TextRun *run : page.textRuns())
            EXPECT_LE(run->rect.bottom(), 297 - 10 + 0.01);
}

TEST(ReportEngine, DataIsNeverTakenForExpressions)
{
    // The field's value contains bracketed names and ends with the private-use character U+E000.
    // It is printed as plain text, not evaluated, and the expected line ends without that
    // character.
    MapListDataSource src({{{QStringLiteral("Obs"), QString(QStringLiteral("[Page#] [Obs]") + QChar(0xE000))}}});
    Report r;
    r.page = PageSetup::a4();
    DataBand &d = r.addData(&src, 5);
    d.addText({0, 0, 190, 5}, QStringLiteral("Obs: [Obs]"));
    EXPECT_EQ(prepare(r, fixedClock()).lines(), QStringList{QStringLiteral("Obs: [Page#] [Obs]")});
}

TEST(ReportEngine, ResolvesNamesInOrder)
{
    MapListDataSource parcel({{{QStringLiteral("Despacho"), qlonglong(123456789012LL)}}});
    MapListDataSource items({{{QStringLiteral("Localizador"), 77}}});
    Report r;
    r.page = PageSetup::a4();
    r.addSource(QStringLiteral("DstEncomenda"), &parcel);
    r.setVariable(QStringLiteral("CIDADE"), QStringLiteral("DOURADOS"));
    QStringList asked;
    // The value provider records each name it is asked for, so the check further down can show it
    // is only consulted for names nothing else resolved.
    r.setValueProvider([&](const QString &name) -> QVariant {
        asked << name;
        return name == QLatin1String("DATAEXTENSO") ? QVariant(QStringLiteral("05 DE MARÇO DE 2025")) : QVariant();
    });
    // A source field can be named quoted or unquoted after the source's name; both give the same
    // value.
    r.reportTitle().addText({0, 0, 190, 5}, QStringLiteral("DESPACHO [DstEncomenda.\"Despacho\"] [DstEncomenda.Despacho]"));
    DataBand &d = r.addData(&items, 5);
    d.addText({0, 0, 190, 5}, QStringLiteral("[Localizador] [CIDADE], [DATAEXTENSO]. [Date] [Time]"));
    EXPECT_EQ(prepare(r, fixedClock()).lines(),
              (QStringList{"DESPACHO 123456789012 123456789012", "77 DOURADOS, 05 DE MARÇO DE 2025. 15/03/2025 08:05:30"}));
    // Field, variable and built-in names (CIDADE, Localizador, Date, Time) are resolved before the
    // provider, which is asked only for DATAEXTENSO.
    EXPECT_EQ(asked, QStringList{QStringLiteral("DATAEXTENSO")});

    d.addText({0, 0, 190, 5}, QStringLiteral("[NAOEXISTE]"));
    try {
        prepare(r, fixedClock());
        FAIL() << "an unknown name must stop the preparation";
    } catch (const ReportException &e) {
        // The error message names the unknown name in quotes.
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"NAOEXISTE\"")));
    }
}

TEST(ReportEngine, StripesAlternateRows)
{
    Listing l(keyedRows({"A", "A", "A", "A"}), 297);
    l.data->alternateFill = QColor(0xEB, 0xEB, 0xEB);
    const PreparedReport p = prepare(l.report, fixedClock());
    std::vector<double> shadedTops;
    for (const PageItem &item : p.pages[0].items)
        if (const auto *box = std::get_if<BoxItem>(&item); box && box->fill == QColor(0xEB, 0xEB, 0xEB))
            shadedTops.push_back(box->rect.top());
    // The first row starts below the margin, title, page header and column header: 5 + 10 + 6 + 6
    // = 27 mm. The fill is on the second and fourth rows, at 33 and 45 mm.
    const double firstRow = 5 + 10 + 6 + 6;
    EXPECT_EQ(shadedTops, (std::vector<double>{firstRow + 6, firstRow + 18}));
}

TEST(ReportEngine, ListingSampleHasGroupsTotalsAndPageNumbers)
{
    const QList<QVariantMap> rows = sampleListingRows(500, 8);
    SampleReport s = sampleListing(rows);
    const PreparedReport p = prepare(*s.report, fixedClock());
    ASSERT_GT(p.pageCount(), 10);
    const QStringList lines = p.lines();
    // 500 rows in 8 groups give one header per group, so the headers were not repeated on the
    // pages after a break.
    EXPECT_EQ(countOf(lines, QStringLiteral("SERVIÇO: ")), 8 + 0); // group headers are not reprinted
    EXPECT_EQ(countOf(lines, QStringLiteral("passagens")), 8);
    EXPECT_EQ(countOf(lines, QStringLiteral("TOTAL DE PASSAGENS: 500")), 1);
    EXPECT_EQ(countOf(lines, QStringLiteral("Página %1 de %1").arg(p.pageCount())), 1);
    qint64 total = 0;
    for (const QVariantMap &row : rows)
        total += row.value(QStringLiteral("Valor")).value<Money>().raw();
    EXPECT_EQ(countOf(lines, formatMoney(QVariant::fromValue(Money::fromRaw(total)))), 1);
}

TEST(ReportEngine, HooksCountWhatEachPageHoldsAndTotalsRun)
{
    QStringList keys;
    for (int i = 0; i < 30; ++i)
        keys << QStringLiteral("A");
    Listing l(keyedRows(keys));
    l.report.addSum(QStringLiteral("CORRENTE"), *l.data, QStringLiteral("Valor"));
    l.data->addText({40, 0, 20, 6}, QStringLiteral("[CORRENTE]")).setFormat(DisplayFormat::printf(QStringLiteral("%2.2f")));
    // Rows counted as they land on a page, reset when a page begins.
    l.report.onPageStart = [](ReportContext &c) { c.setVariable(QStringLiteral("NaPagina"), 0); };
    l.data->afterPrint = [](BandEvent &e) {
        e.context.setVariable(QStringLiteral("NaPagina"), e.context.variable(QStringLiteral("NaPagina")).toInt() + 1);
    };
    l.report.pageFooter().addText({60, 0, 30, 6}, QStringLiteral("[NaPagina] linhas"));
    const PreparedReport p = prepare(l.report, fixedClock());
    ASSERT_EQ(p.pageCount(), 3);
    EXPECT_EQ(p.pages[0].lines().last(), QStringLiteral("Página 1 de 3 10 linhas"));
    EXPECT_EQ(p.pages[1].lines().last(), QStringLiteral("Página 2 de 3 12 linhas"));
    EXPECT_EQ(p.pages[2].lines().last(), QStringLiteral("Página 3 de 3 8 linhas"));
    // The running sum on each row: 1,05 + 2,05 + ... up to that row.
    EXPECT_EQ(countOf(p.pages[0].lines(), QStringLiteral("linha 3 6,15 R$ 3,05")), 1);
    EXPECT_EQ(countOf(p.pages[2].lines(), QStringLiteral("linha 30 466,50 R$ 30,05")), 1);
}

TEST(ReportEngine, PicturesKeepTheirShapeInTheirBox)
{
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    Report r;
    r.page = PageSetup::a4();
    r.reportTitle().height = 40;
    r.reportTitle().addPicture({0, 0, 40, 40}, logo);
    PictureObject &stretched = r.reportTitle().addPicture({50, 0, 40, 40}, logo);
    stretched.keepAspect = false;
    const PreparedReport p = prepare(r, fixedClock());
    std::vector<QRectF> rects;
    for (const PageItem &item : p.pages[0].items)
        if (const auto *pic = std::get_if<PictureItem>(&item))
            rects.push_back(pic->rect);
    ASSERT_EQ(rects.size(), 2u);
    // A 200 × 100 image kept at 2:1 in a 40 mm square is 40 × 20 mm, centred vertically: top 10 +
    // (40 − 20) / 2 = 20 mm, left at the 10 mm margin.
    EXPECT_EQ(rects[0], QRectF(10, 20, 40, 20)); // centred, 2:1
    // Without keepAspect it fills its box, offset by the margin to x 60.
    EXPECT_EQ(rects[1], QRectF(60, 10, 40, 40));
}

TEST(ReportEngine, EmptyTextsShrinkAway)
{
    MapListDataSource src({{{QStringLiteral("Obs"), QString()}}, {{QStringLiteral("Obs"), QStringLiteral("com obs")}}});
    Report r;
    r.page = PageSetup::receipt();
    DataBand &d = r.addData(&src, 5);
    d.canShrink = true;
    d.canGrow = true;
    d.addText({0, 0, 70, 5}, QStringLiteral("[Obs]")).setCanShrink().setCanGrow();
    r.summary().addText({0, 0, 70, 5}, QStringLiteral("FIM"));
    const PreparedReport p = prepare(r, fixedClock());
    const TextRun *obs = p.pages[0].findText(QStringLiteral("com obs"));
    ASSERT_NE(obs, nullptr);
    // The empty row shrinks to no more than its padding, so the second row starts within 1 mm of
    // the top of the receipt area.
    EXPECT_LT(obs->rect.top(), 2 + 0.3 + 1.0); // the empty row took no more than its padding
}

namespace {
// qInstallMessageHandler takes a plain function pointer, so the handler finds the list and the
// previous handler through these two globals.
QStringList *noted = nullptr;
QtMessageHandler outerHandler = nullptr;
void noteFit(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only messages of the tarsel.fit category are kept; every other message goes on to the
    // handler that was installed before.
    if (noted && context.category && qstrcmp(context.category, "tarsel.fit") == 0)
        noted->append(message);
    else if (outerHandler)
        outerHandler(type, context, message);
}
} // namespace

// A one-line text cut at its box's width is told (the test run fails on it); one that fits,
// and a wrapping text, are not.
TEST(ReportFit, ATextCutAtItsBoxIsTold)
{
    QStringList seen;
    noted = &seen;
    outerHandler = qInstallMessageHandler(noteFit);
    Report r;
    r.page = PageSetup::fixed(100, 50, 0);
    r.reportTitle().height = 30;
    const QString company = QStringLiteral("TARSEL TRANSPORTES");
    // The width the text needs plus 1 mm of padding: the Empresa box is 2 mm short of that, so it
    // cuts the text, while the Inteira box is 1 mm wider and fits it.
    const double needs = textWidthMm(company, FontSpec(QStringLiteral("Tahoma"), 9, true)) + 1.0; // the padding
    r.reportTitle().addText({0, 0, needs - 2, 6}, company).setName(QStringLiteral("Empresa")).setFont(FontSpec(QStringLiteral("Tahoma"), 9, true)).setWordWrap(false);
    r.reportTitle().addText({0, 8, needs + 1, 6}, company).setName(QStringLiteral("Inteira")).setFont(FontSpec(QStringLiteral("Tahoma"), 9, true)).setWordWrap(false);
    // The same short box with word wrap on and 12 mm of height lets the text wrap, so nothing is
    // reported.
    r.reportTitle().addText({0, 16, needs - 2, 12}, company).setName(QStringLiteral("Quebrada")).setFont(FontSpec(QStringLiteral("Tahoma"), 9, true));
    // A field in Arial is drawn as designed: running past its box is the design's own.
    r.setVariable(QStringLiteral("Unidade"), QStringLiteral("RODOVIARIA DE CUIABA"));
    r.reportTitle().addText({60, 0, 10, 6}, QStringLiteral("[Unidade]")).setName(QStringLiteral("Unidade")).setFont(FontSpec(QStringLiteral("Arial"), 8)).setWordWrap(false);
    const PreparedReport p = prepare(r, fixedClock());
    // The earlier handler is put back before any assertion, so a failing ASSERT, which returns at
    // once, cannot leave this one installed.
    qInstallMessageHandler(outerHandler);
    noted = nullptr;
    // Exactly one message: only the Empresa text is reported, and the Arial field running past its
    // box is not.
    ASSERT_EQ(seen.size(), 1) << seen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(seen.first().startsWith(QStringLiteral("Empresa: \"TARSEL TRANSPORTES\" needs"))) << seen.first().toStdString();
    EXPECT_EQ(p.pageCount(), 1);
}

// Whether a line fits is decided without shaping only where it cannot overflow, and a
// width measured once is kept for its font alone: at its own width a line is whole, a
// little narrower it is cut (or wrapped), in every family, style and character set, and
// the same text in two fonts one after the other is measured in each.
TEST(ReportTextLayout, ALineIsCutOnlyWhereItOverflows)
{
    const FontSpec arial(QStringLiteral("Arial"), 8);
    const struct {
        FontSpec font;
        QString text;
    } cases[] = {
        {arial, QStringLiteral("MARIA APARECIDA SOUZA")},
        {arial.withBold(), QStringLiteral("MARIA APARECIDA SOUZA")},
        {arial, QStringLiteral("MARIA APARECIDA SOUZA")},
        {FontSpec(QStringLiteral("Arial"), 7, true), QStringLiteral("40000037 500000")},
        {arial, QStringLiteral("WWW MMM @@@ ÆÆÆ %%%")},
        {FontSpec(QStringLiteral("Verdana"), 9), QStringLiteral("JOÃO ÇÉÂ ÕÜ ñ ¼½¾ «»")},
        {FontSpec(QStringLiteral("Tahoma"), 13).withItalic(), QStringLiteral("ffff fifl ffT offer")},
        {FontSpec(QStringLiteral("Verdana"), 9).withItalic().withBold(), QStringLiteral("fl ff fi affluent")},
        {FontSpec(QStringLiteral("Courier New"), 8), QStringLiteral("R$ 1.234,56")},
        {FontSpec(QStringLiteral("Times New Roman"), 10).withItalic(), QStringLiteral("Relatório — € 12 ✓")},
    };
    // The widths are measured before any MeasureScope exists, so the loop below compares layout,
    // both inside a scope and outside one, against widths measured on their own.
    std::vector<double> widths; // each measured on its own, kept by no scope
    for (const auto &c : cases)
        widths.push_back(textWidthMm(c.text, c.font));
    for (const bool scoped : {true, false}) {
        std::optional<MeasureScope> scope;
        if (scoped)
            scope.emplace();
        for (size_t i = 0; i < std::size(cases); ++i) {
            const auto &c = cases[i];
            const std::string what = c.text.toStdString() + (scoped ? " (scoped)" : "");
            const double width = widths[i];
            // At its own measured width plus 0.001 mm, each text stays one whole line whether the
            // fourth argument is true or false.
            EXPECT_EQ(layoutLines(c.text, c.font, width + 0.001, false, true), QStringList{c.text}) << what;
            EXPECT_EQ(layoutLines(c.text, c.font, width + 0.001, true, true), QStringList{c.text}) << what;
            // 0.02 mm narrower, with the fourth argument false, the result is one line that is a
            // shorter prefix of the text; with it true, the text breaks into more than one line.
            const QStringList cut = layoutLines(c.text, c.font, width - 0.02, false, true);
            ASSERT_EQ(cut.size(), 1) << what;
            EXPECT_LT(cut[0].size(), c.text.size()) << what;
            EXPECT_TRUE(c.text.startsWith(cut[0])) << what;
            EXPECT_GT(layoutLines(c.text, c.font, width - 0.02, true, true).size(), 1) << what;
        }
    }
}

namespace {

// Rows read by handle, as the program's report rows are; counts the reads by name.
class HandleSource : public DataSource {
public:
    // A source whose only field is Nome, with one row per name given.
    explicit HandleSource(QStringList names) : m_names(std::move(names)) {}
    int rowCount() const override { return int(m_names.size()); }
    bool hasField(const QString &field) const override { return field == QLatin1String("Nome"); }
    QVariant value(int row, const QString &field) const override
    {
        // Each lookup by name is counted; the counter is mutable because value() is const.
        ++byName;
        return hasField(field) && row >= 0 && row < m_names.size() ? QVariant(m_names[row]) : QVariant();
    }
    // The one field has handle 0; any other name gets −1, and valueAt then returns an invalid
    // value.
    int fieldHandle(const QString &field) const override { return hasField(field) ? 0 : -1; }
    QVariant valueAt(int row, int handle) const override
    {
        return handle == 0 && row >= 0 && row < m_names.size() ? QVariant(m_names[row]) : QVariant();
    }
    mutable int byName = 0;

private:
    QStringList m_names;
};

QStringList named(const QString &APrefix, int ACount)
{
    // ACount names, numbered from 1: ("a", 3) gives a1, a2, a3.
    QStringList out;
    for (int i = 1; i <= ACount; ++i)
        out << APrefix + QString::number(i);
    return out;
}

} // namespace

// A text found once is read again from where it comes from now: the page footer follows
// the data band printing when its page ends (and a variable once none prints), and a
// text whose template a hook changes shows the new one.
TEST(ReportEngine, ATextReadsItsFieldFromTheBandPrintingNowAndItsTemplateAsItIsNow)
{
    HandleSource a(named(QStringLiteral("a"), 20));
    HandleSource b(named(QStringLiteral("b"), 20));
    Report r;
    // 90 mm minus the 6 mm footer leaves 84 mm, so 14 rows of 6 mm fit on a page: page 1 breaks
    // inside a's 20 rows, page 2 inside b's, and b's last 12 rows close page 3, after which the
    // footer reads the variable "fim".
    r.page = PageSetup::fixed(100, 100, 5);
    r.setVariable(QStringLiteral("Nome"), QStringLiteral("fim"));
    r.pageFooter().height = 6;
    r.pageFooter().addText({0, 0, 90, 6}, QStringLiteral("rodapé [Nome]"));
    DataBand &da = r.addData(&a, 6);
    TextObject &linha = da.addText({0, 0, 90, 6}, QStringLiteral("[Nome]"));
    // The hook changes the text's template before each row of a prints; rows with odd indices, 1,
    // 3 … 19, get the "ímpar" form, which is 10 of a's 20 rows.
    da.beforePrint = [&](BandEvent &) {
        linha.text = a.currentRow() % 2 ? QStringLiteral("ímpar [Nome]") : QStringLiteral("[Nome]");
    };
    DataBand &db = r.addData(&b, 6);
    db.addText({0, 0, 90, 6}, QStringLiteral("[Nome]"));

    const PreparedReport p = prepare(r, fixedClock());
    ASSERT_GE(p.pageCount(), 3);
    QStringList rodapes;
    for (const PreparedPage &page : p.pages)
        for (const QString &line : page.lines())
            if (line.startsWith(QStringLiteral("rodapé ")))
                rodapes << line.mid(7, 1);
    // Broken inside a's rows, then inside b's, and the last one after both.
    ASSERT_EQ(rodapes.size(), p.pageCount());
    EXPECT_EQ(rodapes.first(), QStringLiteral("a"));
    EXPECT_EQ(rodapes.at(rodapes.size() - 2), QStringLiteral("b"));
    EXPECT_EQ(rodapes.last(), QStringLiteral("f"));
    const QStringList lines = p.lines();
    EXPECT_EQ(countOf(lines, QStringLiteral("ímpar a")), 10);
    EXPECT_TRUE(lines.contains(QStringLiteral("a1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ímpar a2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("b20")));
    // The rows' own texts were read by handle, not looked up by name row after row.
    EXPECT_LT(a.byName + b.byName, 10);
}
