/*
 * Builds two sample reports in code, plus the rows that one of them reads. Each builder fills a
 * Report held by a SampleReport and places every text, line and barcode in millimetres, measured
 * from the page's printable width. The MapListDataSource objects that the data bands read are
 * handed to the same SampleReport, because the bands keep only raw pointers to them. The listing
 * rows come from a fixed-seed generator, so every call with the same arguments gives the same
 * data.
 */
#include "ReportSamples.h"

#include <QDateTime>

namespace tarsel::report {

namespace {

// Light grey fill for every other data row of the listing.
const QColor kStripe(0xEB, 0xEB, 0xEB);

// Turns an amount in cents into a tarsel::Money variant. The receipt's amount to pay and the
// listing's Valor field go through this, while the receipt's value lines stay plain doubles.
QVariant money(qint64 cents)
{
    return QVariant::fromValue(tarsel::Money::fromCents(cents));
}

} // namespace

// Builds the receipt: a title band with two chained child bands, a data band of value lines whose
// footer holds the amount to pay and the payment titles, a data band of payments, and a summary
// with the access key, both barcodes and the locator. Bracketed names in the texts refer to the
// variables set here or to fields of the data rows.
SampleReport sampleReceipt(int valueRows)
{
    SampleReport sample;
    sample.report = std::make_unique<Report>();
    Report &r = *sample.report;
    r.title = QStringLiteral("Documento auxiliar do BP-e");
    r.page = PageSetup::receipt(79.0, 2.0);
    // Every x and width below is taken from this width, so the layout follows the paper chosen on
    // the line above.
    const double w = r.page.printableWidth();

    r.setVariable(QStringLiteral("EmitXNome"), QStringLiteral("VIAÇÃO TARSEL TRANSPORTES LTDA"));
    r.setVariable(QStringLiteral("EmitCNPJ"), QStringLiteral("12.345.678/0001-90"));
    r.setVariable(QStringLiteral("EmitIE"), QStringLiteral("123456789"));
    r.setVariable(QStringLiteral("EnderEmit"),
                  QStringLiteral("RUA DAS PALMEIRAS, 1500, SALA 2, CENTRO, CAMPO GRANDE-MS"));
    r.setVariable(QStringLiteral("Origem"), QStringLiteral("CAMPO GRANDE(MS)"));
    r.setVariable(QStringLiteral("Destino"), QStringLiteral("DOURADOS(MS)"));
    r.setVariable(QStringLiteral("DataEmb"), QStringLiteral("15/03/2025"));
    r.setVariable(QStringLiteral("HoraEmb"), QStringLiteral("08:30"));
    r.setVariable(QStringLiteral("Poltrona"), 23);
    r.setVariable(QStringLiteral("Plataforma"), QStringLiteral("4"));

    r.setVariable(QStringLiteral("ChBPe"), QStringLiteral(" 5025 0312 3456 7800 0190 6300 1000 0012 3410 0001 2345"));
    r.setVariable(QStringLiteral("Passageiro"), QStringLiteral("MARIA APARECIDA DOS SANTOS"));
    r.setVariable(QStringLiteral("Documento"), QStringLiteral("123456789"));
    r.setVariable(QStringLiteral("BoardingPass"), QStringLiteral("00012345MARIA APARECIDA DOS SANTOS|23|20250315083000"));
    r.setVariable(QStringLiteral("QrCodeBPe"),
                  QStringLiteral("https://dfe-portal.svrs.rs.gov.br/bpe/qrCode?chBPe=50250312345678000190630010000012341000012345&tpAmb=2"));
    r.setVariable(QStringLiteral("Localizador"), QStringLiteral("00012345"));
    // False makes the homologation warning band below visible, because its visibility test negates
    // this variable.
    r.setVariable(QStringLiteral("AmbienteProducao"), false);

    const FontSpec normal(QStringLiteral("Arial"), 7);
    const FontSpec bold = normal.withBold();

    Band &title = r.reportTitle();
    title.height = 17;
    // The band may grow, as may the two texts marked setCanGrow, so a long address can take more
    // than its 3.5 mm.
    title.canGrow = true;
    title.addText({0, 0, w, 4.5}, QStringLiteral("[EmitXNome]")).setFont(bold.withSize(8)).setAlign(HAlign::Center);
    title.addText({0, 4.5, w, 3.5}, QStringLiteral("CNPJ: [EmitCNPJ] IE: [EmitIE]")).setFont(normal).setAlign(HAlign::Center);
    title.addText({0, 8, w, 3.5}, QStringLiteral("[EnderEmit]")).setFont(normal).setAlign(HAlign::Center).setCanGrow();
    title.addText({0, 11.5, w, 3.5}, QStringLiteral("Documento auxiliar do Bilhete de Passagem Eletrônico"))
        .setFont(bold)
        .setAlign(HAlign::Center)
        .setCanGrow();
    title.addHLine(16, 0, w, 0.3);

    // The chain title, then homolog, then trip keeps these three blocks in that order under the
    // title.
    Band &homolog = title.child();
    homolog.height = 8;
    // The lambda reads AmbienteProducao through the context each time visibility is decided.
    homolog.visibleWhen = [](const ReportContext &c) { return !c.value(QStringLiteral("AmbienteProducao")).toBool(); };
    homolog.addText({0, 0, w, 4}, QStringLiteral("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO")).setFont(bold).setAlign(HAlign::Center);
    homolog.addText({0, 4, w, 4}, QStringLiteral("SEM VALOR FISCAL")).setFont(bold).setAlign(HAlign::Center);

    Band &trip = homolog.child();
    trip.height = 24;
    // The flag sits on homolog, the band that can be hidden, not on trip. Setting it after trip is
    // created changes nothing, as it is only a field.
    homolog.printChildIfInvisible = true;
    trip.addText({0, 0, w / 2, 3.5}, QStringLiteral("Origem")).setFont(normal);
    trip.addText({w / 2, 0, w / 2, 3.5}, QStringLiteral("Destino")).setFont(normal);
    trip.addText({0, 3.5, w / 2, 4}, QStringLiteral("[Origem]")).setFont(bold);
    trip.addText({w / 2, 3.5, w / 2, 4}, QStringLiteral("[Destino]")).setFont(bold);
    trip.addText({0, 8, w, 5}, QStringLiteral("Data [DataEmb]  |  Horário [HoraEmb]")).setFont(bold.withSize(9)).setAlign(HAlign::Center);
    trip.addText({0, 13, w, 4}, QStringLiteral("(Poltrona [Poltrona]  Plataforma [Plataforma])")).setFont(bold).setAlign(HAlign::Center);
    trip.addText({0, 17, w, 3.5}, QStringLiteral("Prefixo: 12-3456-00  Linha: CAMPO GRANDE - DOURADOS  Tipo: Executivo"))
        .setFont(normal.withSize(6))
        .setAlign(HAlign::Center);
    trip.addHLine(22, 0, w, 0.3);

    auto values = std::make_unique<MapListDataSource>();
    static const char *components[] = {"Tarifa", "Pedágio", "Tx. Emb.", "Seguro", "Outros"};
    qint64 total = 0;
    // Each value line gets 1000 + (i*733) % 9000 cents, so amounts stay between 10.00 and 99.99.
    // With the default 5 rows they are 10.00, 17.33, 24.66, 31.99 and 39.32, and the component
    // names cycle through the five entries.
    for (int i = 0; i < valueRows; ++i) {
        const qint64 cents = 1000 + (i * 733) % 9000;
        total += cents;
        values->append({{QStringLiteral("Componente"), QString::fromUtf8(components[i % 5])},
                        {QStringLiteral("Valor"), double(cents) / 100.0}});
    }
    // The total and a zero discount are appended as ordinary rows of the same source, so they
    // print with the same band and format. With 5 rows the total row shows 123.30.
    values->append({{QStringLiteral("Componente"), QStringLiteral("Valor total R$")}, {QStringLiteral("Valor"), double(total) / 100.0}});
    // The amount to pay is the same total, held as a Money variable instead of a row.
    r.setVariable(QStringLiteral("VPgto"), money(total));
    // Always lands strictly above the total. A total of 12330 cents gives 13000 and change of
    // 6.70, while an exact 12000 also gives 13000 and change of 10.00.
    const qint64 cash = (total / 1000 + 1) * 1000; // the next ten reais
    values->append({{QStringLiteral("Componente"), QStringLiteral("Desconto R$")}, {QStringLiteral("Valor"), 0.0}});
    // The band keeps only this raw pointer. Ownership moves to sample.sources at the end, and
    // moving the unique_ptr leaves the pointed-to source where it is.
    DataBand &valueBand = r.addData(values.get(), 3.6, QStringLiteral("DstDabpeValores"));
    valueBand.addText({0, 0, w * 0.7, 3.6}, QStringLiteral("[Componente]")).setFont(normal);
    valueBand.addText({w * 0.7, 0, w * 0.3, 3.6}, QStringLiteral("[Valor]"))
        .setFont(normal)
        .setAlign(HAlign::Right)
        .setFormat(DisplayFormat::printf(QStringLiteral("%2.2f")));
    // The value band's footer carries both the amount to pay and the column titles of the payment
    // band below, which has no header band of its own.
    Band &toPay = valueBand.footer();
    toPay.height = 9;
    toPay.addText({0, 0.5, w * 0.7, 4}, QStringLiteral("Valor a Pagar R$")).setFont(bold.withSize(8));
    toPay.addText({w * 0.7, 0.5, w * 0.3, 4}, QStringLiteral("[VPgto]"))
        .setFont(bold.withSize(8))
        .setAlign(HAlign::Right)
        .setFormat(DisplayFormat::printf(QStringLiteral("%2.2f")));
    toPay.addText({0, 5, w * 0.6, 3.6}, QStringLiteral("FORMA PAGAMENTO")).setFont(bold);
    toPay.addText({w * 0.6, 5, w * 0.4, 3.6}, QStringLiteral("VALOR PAGO R$")).setFont(bold).setAlign(HAlign::Right);

    // Payments are built only after cash is known: the cash line pays the rounded amount and the
    // change line returns the difference.
    auto payments = std::make_unique<MapListDataSource>(QList<QVariantMap>{
        {{QStringLiteral("Forma"), QStringLiteral("Dinheiro")}, {QStringLiteral("Valor"), double(cash) / 100.0}},
        {{QStringLiteral("Forma"), QStringLiteral("Troco")}, {QStringLiteral("Valor"), double(cash - total) / 100.0}},
    });
    DataBand &payBand = r.addData(payments.get(), 3.6, QStringLiteral("DstFormasPgto"));
    payBand.addText({0, 0, w * 0.6, 3.6}, QStringLiteral("[Forma]")).setFont(normal);
    payBand.addText({w * 0.6, 0, w * 0.4, 3.6}, QStringLiteral("[Valor]"))
        .setFont(normal)
        .setAlign(HAlign::Right)
        .setFormat(DisplayFormat::printf(QStringLiteral("%2.2f")));

    Band &end = r.summary();
    // 88 mm holds everything down to the locator, which starts at 81 mm and is 4.5 mm tall.
    end.height = 88;
    end.addHLine(0.5, 0, w, 0.3);
    end.addText({0, 1, w, 3.5}, QStringLiteral("Consulte pela Chave de Acesso em")).setFont(normal).setAlign(HAlign::Center);
    end.addText({0, 4.5, w, 3.5}, QStringLiteral("https://dfe-portal.svrs.rs.gov.br/Site/ConsultaPublica"))
        .setFont(bold)
        .setAlign(HAlign::Center);
    end.addText({0, 8, w, 3.5}, QStringLiteral("[ChBPe]")).setFont(normal.withSize(6.5)).setAlign(HAlign::Center);
    // The \r separates two lines of text, and the 7.5 mm height leaves room for both.
    end.addText({0, 12, w, 7.5}, QStringLiteral("PASSAGEIRO: [Passageiro]     DOC: [Documento]\rTIPO DE DESCONTO: Sem Desconto"))
        .setFont(normal);
    end.addText({0, 20, w, 3.5}, QStringLiteral("BP-e nº 000012345   Série 001   15/03/2025   07:58:12")).setFont(bold);
    end.addText({0, 23.5, w, 7}, QStringLiteral("Protocolo de autorização: 150250000012345\rData de autorização: 15/03/2025  07:58:14"))
        .setFont(normal);
    BarcodeOptions pdf417;
    pdf417.type = BarcodeType::PDF417;
    pdf417.quietZone = false;
    // Centred with x = (w - 63.5) / 2; the PDF417 box runs from 31.5 to 52.5 mm, just above the QR
    // code at 54.5 mm.
    end.addBarcode({(w - 63.5) / 2, 31.5, 63.5, 21}, pdf417, QStringLiteral("[BoardingPass]")).setName(QStringLiteral("PDF417"));
    BarcodeOptions qr;
    qr.type = BarcodeType::QRCode;
    qr.errorCorrection = 2;
    qr.quietZone = false;
    end.addBarcode({(w - 25) / 2, 54.5, 25, 25}, qr, QStringLiteral("[QrCodeBPe]")).setName(QStringLiteral("QR"));
    end.addText({0, 81, w, 4.5}, QStringLiteral("LOCALIZADOR: [Localizador]")).setFont(bold.withSize(9)).setAlign(HAlign::Center);

    // The sources move in last. The SampleReport must stay alive while its report is used, since
    // the bands point into these sources.
    sample.sources.push_back(std::move(values));
    sample.sources.push_back(std::move(payments));
    return sample;
}

// Produces `rows` sale records in consecutive runs of one service each. Passenger, price and
// status are drawn from a fixed-seed generator, so the output depends only on the two arguments.
QList<QVariantMap> sampleListingRows(int rows, int groups)
{
    static const char *names[] = {"ANA PAULA FERREIRA", "JOÃO CARLOS DA SILVA", "MARIA APARECIDA SOUZA",
                                  "JOSÉ ROBERTO LIMA", "FRANCISCA OLIVEIRA", "ANTÔNIO MARCOS ROCHA",
                                  "LUCIANA PEREIRA GOMES", "PEDRO HENRIQUE ALVES"};
    static const char *cities[] = {"CAMPO GRANDE", "DOURADOS", "CORUMBÁ", "TRÊS LAGOAS", "PONTA PORÃ", "NAVIRAÍ"};
    static const char *states[] = {"VENDIDA", "VENDIDA", "VENDIDA", "CANCELADA", "EMBARCADA"};
    QList<QVariantMap> out;
    out.reserve(rows);
    // Rows per service is rows / groups rounded up, at least 1, and groups below 1 count as 1. For
    // example, 100 rows in 8 groups gives 13 per group: seven full groups and a last one of 9. 10
    // rows in 8 groups gives 2 per group and only 5 groups.
    const int perGroup = std::max(1, (rows + groups - 1) / std::max(1, groups));
    const QDateTime base(QDate(2025, 3, 1), QTime(7, 0));
    // The seed is local, so each call restarts the same sequence.
    quint32 seed = 12345;
    // Linear congruential step that returns 15 bits, from 0 to 32767.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int i = 0; i < rows; ++i) {
        // The group index only grows with i, so service numbers 1000, 1007, 1014 and on come in
        // ascending runs.
        const int group = i / perGroup;
        QVariantMap row;
        row.insert(QStringLiteral("Servico"), 1000 + group * 7);
        // Origin and destination are neighbouring entries of the six cities, so routes repeat
        // every six groups and never have equal ends.
        row.insert(QStringLiteral("ServicoNome"), QStringLiteral("%1 - %2")
                                                      .arg(QString::fromUtf8(cities[group % 6]), QString::fromUtf8(cities[(group + 1) % 6])));
        row.insert(QStringLiteral("Localizador"), qlonglong(40000000 + i * 37));
        row.insert(QStringLiteral("Numero"), 500000 + i);
        // Each row calls next() three times, in the order name, value, status; reordering these
        // lines changes every generated row.
        row.insert(QStringLiteral("Passageiro"), QString::fromUtf8(names[next() % 8]));
        row.insert(QStringLiteral("Origem"), QString::fromUtf8(cities[group % 6]));
        row.insert(QStringLiteral("Destino"), QString::fromUtf8(cities[(group + 1) % 6]));
        // Sale times start at 07:00 on the base day and advance 1337 seconds per row.
        row.insert(QStringLiteral("Data"), base.addSecs(qint64(i) * 1337));
        // Prices run from 45.00 to 244.99, passed in cents through money().
        row.insert(QStringLiteral("Valor"), money(4500 + qint64(next() % 20000)));
        // VENDIDA fills three of the five entries, so about three rows in five come out sold.
        row.insert(QStringLiteral("Situacao"), QString::fromUtf8(states[next() % 5]));
        out.append(row);
    }
    return out;
}

// Builds the landscape A4 listing over the given rows, in the order given. It has a title, a
// coloured column header, one data band striped with kStripe, a group on Servico with its own
// count and sum, grand totals in the summary, and a page footer with page numbers.
SampleReport sampleListing(const QList<QVariantMap> &rows)
{
    SampleReport sample;
    sample.report = std::make_unique<Report>();
    Report &r = *sample.report;
    r.title = QStringLiteral("Relatório de vendas de passagens");
    r.page = PageSetup::a4(Orientation::Landscape, 10.0);
    const double w = r.page.printableWidth(); // 277 mm
    r.setVariable(QStringLiteral("DTINICIAL"), QStringLiteral("01/03/2025"));
    r.setVariable(QStringLiteral("DTFINAL"), QStringLiteral("31/03/2025"));
    r.setVariable(QStringLiteral("UNIDADE"), QStringLiteral("12 - AGÊNCIA CAMPO GRANDE"));

    const FontSpec normal(QStringLiteral("Arial"), 8);
    const FontSpec bold = normal.withBold();

    Band &title = r.reportTitle();
    title.height = 18;
    title.addText({0, 0, w, 7}, QStringLiteral("RELATÓRIO DE VENDAS DE PASSAGENS")).setFont(bold.withSize(13)).setAlign(HAlign::Center);
    title.addText({0, 8, w, 4.5}, QStringLiteral("PERÍODO: [DTINICIAL] À [DTFINAL]")).setFont(normal);
    title.addText({0, 12.5, w, 4.5}, QStringLiteral("AGÊNCIA:  [UNIDADE]")).setFont(normal);

    struct Column {
        const char *title;
        const char *field;
        double width;
        HAlign align;
        DisplayFormat format;
    };
    // The widths add up to 277 mm, the printable width, so the columns fill the line from x = 0 to
    // w.
    const Column columns[] = {
        {"LOCALIZAD.", "Localizador", 25, HAlign::Left, {}},
        {"N.º", "Numero", 20, HAlign::Left, {}},
        {"PASSAGEIRO", "Passageiro", 66, HAlign::Left, {}},
        {"ORIGEM", "Origem", 35, HAlign::Left, {}},
        {"DESTINO", "Destino", 35, HAlign::Left, {}},
        {"DT. VENDA", "Data", 32, HAlign::Left, DisplayFormat::dateTime(QStringLiteral("dd/MM/yyyy hh:mm"))},
        {"VALOR", "Valor", 27, HAlign::Right, DisplayFormat::mask(QStringLiteral("R$ ###,##0.00"))},
        {"SITUAÇÃO", "Situacao", 37, HAlign::Left, {}},
    };

    Band &heads = r.columnHeader();
    heads.height = 5.5;
    heads.fill = QColor(0x11, 0x16, 0x51);
    auto source = std::make_unique<MapListDataSource>(rows, QStringList{QStringLiteral("Servico"), QStringLiteral("ServicoNome"),
                                                QStringLiteral("Localizador"), QStringLiteral("Numero"),
                                                QStringLiteral("Passageiro"), QStringLiteral("Origem"),
                                                QStringLiteral("Destino"), QStringLiteral("Data"),
                                                QStringLiteral("Valor"), QStringLiteral("Situacao")});
    DataBand &data = r.addData(source.get(), 4.8, QStringLiteral("DstVendas"));
    // The source goes into sample.sources right after the band takes its pointer, tying its
    // lifetime to the SampleReport.
    sample.sources.push_back(std::move(source));
    data.alternateFill = kStripe;
    double x = 0;
    const QMarginsF lastPadding(4, 0.3, 0.5, 0.3); // keeps the situation clear of the amounts
    for (const Column &c : columns) {
        // The last column is found by address; it alone gets the wider left padding, in both the
        // header and the data row.
        const bool last = &c == &columns[std::size(columns) - 1];
        heads.addText({x, 0.5, c.width, 4.5}, QString::fromUtf8(c.title))
            .setFont(bold)
            .setColor(Qt::white)
            .setAlign(c.align)
            .setPadding(last ? lastPadding : QMarginsF(0.5, 0.3, 0.5, 0.3));
        // Header and data texts come from the same table entry at the same running x, so they line
        // up column by column.
        data.addText({x, 0, c.width, 4.8}, QStringLiteral("[%1]").arg(QString::fromLatin1(c.field)))
            .setFont(normal)
            .setAlign(c.align, VAlign::Center)
            .setFormat(c.format)
            .setWordWrap(false)
            .setPadding(last ? lastPadding : QMarginsF(0.5, 0.3, 0.5, 0.3));
        x += c.width;
    }

    // sampleListingRows delivers rows in runs of equal Servico, the field this group is keyed on.
    Group &service = data.addGroup(QStringLiteral("Servico"));
    Band &gh = service.header();
    gh.height = 7;
    gh.addText({0, 1.5, w, 5}, QStringLiteral("SERVIÇO: [Servico] - [ServicoNome]")).setFont(bold.withSize(9));
    gh.addHLine(6.8, 0, w, 0.3);
    Band &gf = service.footer();
    gf.height = 7;
    gf.addHLine(0.3, 0, w, 0.2);
    gf.addText({0, 1, 150, 5}, QStringLiteral("TOTAL DO SERVIÇO [Servico]: [QTD_SERVICO] passagens")).setFont(bold);
    // The right edge falls at w - 37 = 240 mm, the left edge of the SITUAÇÃO column, so the
    // service total ends where the VALOR column ends.
    gf.addText({w - 37 - 40, 1, 40, 5}, QStringLiteral("[TOT_SERVICO]"))
        .setFont(bold)
        .setAlign(HAlign::Right)
        .setFormat(DisplayFormat::mask(QStringLiteral("R$ ###,##0.00")));
    // Passing &service ties QTD_SERVICO and TOT_SERVICO to the group, for its footer. The two
    // calls without it feed QTD and TOT in the summary.
    r.addCount(QStringLiteral("QTD_SERVICO"), data, &service);
    r.addSum(QStringLiteral("TOT_SERVICO"), data, QStringLiteral("Valor"), &service);
    r.addCount(QStringLiteral("QTD"), data);
    r.addSum(QStringLiteral("TOT"), data, QStringLiteral("Valor"));

    Band &sum = r.summary();
    sum.height = 12;
    sum.addHLine(1, 0, w, 0.5);
    sum.addText({0, 2, 150, 5}, QStringLiteral("TOTAL DE PASSAGENS: [QTD]")).setFont(bold.withSize(9));
    // Spans 80 mm and ends at the same 240 mm as the group total.
    sum.addText({w - 37 - 80, 2, 80, 5}, QStringLiteral("TOTAL GERAL: [TOT]"))
        .setFont(bold.withSize(9))
        .setAlign(HAlign::Right)
        .setFormat(DisplayFormat::money());

    Band &foot = r.pageFooter();
    foot.height = 7;
    foot.addHLine(0.5, 0, w, 0.2);
    foot.addText({0, 1.5, 150, 5}, QStringLiteral("Emitido em: [Date] às [Time]")).setFont(normal);
    foot.addText({w - 60, 1.5, 60, 5}, QStringLiteral("Página [Page#] de [TotalPages#]")).setFont(normal).setAlign(HAlign::Right);
    return sample;
}

} // namespace tarsel::report
