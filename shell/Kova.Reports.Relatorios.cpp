/*
 * Builds four printable reports (ticket sales, ticket cancellations, ticket payments and cash
 * flow) on the tarsel report library, each fed from a TLinhasRelatorio table of values. Each
 * report constructor first registers named columns, each with a function that pulls one value out
 * of a domain object. It then lays out bands whose text cells show those columns through "[Field]"
 * placeholders, adds sums and counts, and finishes with the title and page footer that
 * TRepRelatorio shares. Later, a Set... method hands the domain objects to the table, which runs
 * each column's function on each object to build a fixed grid that the report reads by row and
 * field name. Columns must be registered before objects are set, because SetObjetos sizes each row
 * from the columns present at that moment; the payments report then overwrites one column with
 * SetColuna after the rows exist.
 */
#include "Kova.Reports.Relatorios.h"

#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.LanctoFinanceiro.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.Usuario.h"
#include "ReportFormat.h"
#include "ReportTextLayout.h"

using namespace tarsel::report;
using tarsel::Money;

namespace {

// Background for alternating data rows, used by all four data bands.
const QColor kListra(0xE8, 0xEC, 0xF2);
const FontSpec kNormal(QStringLiteral("Arial"), 7);
// The 7-point body font in bold, used for headings and totals; kCabecalho below is used only for
// the lines under the report title.
const FontSpec kNegrito = kNormal.withBold();
const FontSpec kCabecalho(QStringLiteral("Arial"), 8, true);

// Amounts are rounded to cents before they are shown or summed.
QVariant Dinheiro(Money AValor)
{
    // HalfEven sends a half cent to the even cent, so 0.125 becomes 0.12 and 0.135 becomes 0.14;
    // the Money itself is stored in the QVariant, so sums and money formats receive Money rather
    // than a double.
    return QVariant::fromValue(AValor.roundedToCents(tarsel::Rounding::HalfEven));
}

Money DinheiroDe(const QVariant &AValor)
{
    // A QVariant that toMoney cannot convert, such as an empty aggregate, yields zero, so the
    // footer formulas still compute.
    return toMoney(AValor).value_or(Money());
}

QString CodigoNome(const TUsuario *AUsuario)
{
    // Gives "<code> - <name>" for a user and an empty string for a null user, so a missing issuer
    // prints as a blank cell.
    return AUsuario ? QString::number(AUsuario->Codigo()) + QStringLiteral(" - ") + AUsuario->Nome() : QString();
}

// The discount as a percentage of the value: zero when there is no value.
QVariant Percentual(Money ADesconto, Money AValor)
{
    // Zero and negative values both give 0.0, which also keeps the division below from ever
    // running with a zero divisor.
    if (AValor <= Money())
        return 0.0;
    // Both raw amounts are in the same unit, so their ratio needs no scaling; long double keeps
    // precision before narrowing. Example: a discount of 15.00 on a value of 150.00 gives 10.0,
    // shown as "10.00 %" by the percentage format.
    return double(static_cast<long double>(ADesconto.raw()) * 100.0L / static_cast<long double>(AValor.raw()));
}

// One laid-out column: heading text, the field name that data cells and totals look up, width in
// millimetres, and kind, which picks alignment, padding and display format.
struct TColuna {
    const char16_t *Titulo;
    const char *Campo;
    double Largura;
    // Tipo defaults to Texto, so text columns are listed with three initialisers.
    enum TTipo { Texto, Valor, Percentual, DataHora } Tipo = Texto;
};

// Text columns get a default-constructed format; the others get money, a two-decimal percentage or
// a day-and-minute timestamp.
DisplayFormat FormatoDe(TColuna::TTipo ATipo)
{
    switch (ATipo) {
    case TColuna::Valor:
        return DisplayFormat::money();
    case TColuna::Percentual:
        return DisplayFormat::printf(QStringLiteral("%2.2f %%"));
    case TColuna::DataHora:
        return DisplayFormat::dateTime(QStringLiteral("dd/MM/yyyy hh:mm"));
    case TColuna::Texto:
        break;
    }
    return {};
}

// The column headings (in the data band's header, repeated on every page) and the row's
// cells, left to right from `ATopo` of the header.
void Colunas(DataBand &ADados, Band &ACabecalho, double ATopo, const TColuna *AColunas, int ACount)
{
    // x accumulates widths so columns sit side by side without gaps; a column's heading and data
    // cell share the same x and width, so headings stay over their values.
    double x = 0;
    for (int i = 0; i < ACount; ++i) {
        const TColuna &c = AColunas[i];
        // Amounts and percentages are right-aligned in both heading and cell, so digits line up
        // under the heading's right edge.
        const bool numero = c.Tipo == TColuna::Valor || c.Tipo == TColuna::Percentual;
        const HAlign alinhamento = numero ? HAlign::Right : HAlign::Left;
        // A text column after an amount starts a little in, away from its digits.
        const bool depoisDeNumero = i > 0 && (AColunas[i - 1].Tipo == TColuna::Valor || AColunas[i - 1].Tipo == TColuna::Percentual);
        // Example: in the sales layout EMISSOR follows VL. TOTAL, so its heading and cells get 2.0
        // mm of left padding instead of 0.5.
        const QMarginsF margem(depoisDeNumero && !numero ? 2.0 : 0.5, 0.3, 0.5, 0.3);
        ACabecalho.addText({x, ATopo, c.Largura, 4.5}, QString::fromUtf16(c.Titulo))
            .setFont(kNegrito).setAlign(alinhamento, VAlign::Center).setExpand(false).setWordWrap(false)
            .setFrame(Frame::bottomLine(0.3)).setPadding(margem);
        // The cell sits at the band's top and is 4.2 mm tall, matching the row height the
        // constructors pass to addData; its text is the "[Field]" placeholder and its object name
        // is the field.
        ADados.addText({x, 0, c.Largura, 4.2}, QStringLiteral("[%1]").arg(QLatin1String(c.Campo)))
            .setName(QLatin1String(c.Campo)).setFont(kNormal).setAlign(alinhamento, VAlign::Center)
            .setWordWrap(false).setFormat(FormatoDe(c.Tipo)).setPadding(margem);
        x += c.Largura;
    }
}

// Where a column starts and how wide it is.
QRectF Celula(const TColuna *AColunas, int ACount, const char *ACampo, double ATopo, double AAltura)
{
    double x = 0;
    for (int i = 0; i < ACount; ++i) {
        // Fields are compared as C strings and the first match wins. Example: "Passagem.Valor" in
        // the sales columns follows widths 17, 12 and 20, giving x 49 and width 18.
        if (qstrcmp(AColunas[i].Campo, ACampo) == 0)
            return {x, ATopo, AColunas[i].Largura, AAltura};
        x += AColunas[i].Largura;
    }
    // A field not in the array yields a null rectangle at the origin.
    return {};
}

// "TOTAL DE PASSAGENS: 12": the count is an object of its own, so that a spreadsheet
// gets it as a number beside its label.
void TotalPassagens(Band &ABanda, double ATopo, double ALargura)
{
    const QString rotulo = QStringLiteral("TOTAL DE PASSAGENS:");
    // The count's text starts one space after the label's, as in one line of text.
    const double x = textWidthMm(rotulo + QLatin1Char(' '), kNegrito);
    ABanda.addText({0, ATopo, x + 2.0, 4.5}, rotulo).setFont(kNegrito).setExpand(false).setWordWrap(false);
    // The count's box runs from x to ALargura; "%d" prints the TotalPassagens count, registered by
    // addCount in both ticket reports, as an integer.
    ABanda.addText({x, ATopo, ALargura - x, 4.5}, QStringLiteral("[TotalPassagens]"))
        .setName(QStringLiteral("TotalPassagens")).setFont(kNegrito).setWordWrap(false)
        .setFormat(DisplayFormat::printf(QStringLiteral("%d")));
}

} // namespace

// ------------------------------------------------------------------ TLinhasRelatorio

void TLinhasRelatorio::AddColuna(const QString &ANome, TValor AValor)
{
    // A column's index is its position in FNomes and FValores, which are kept in step by appending
    // to both; FIndice maps the name to that index for value() and SetColuna.
    FIndice.insert(ANome, int(FNomes.size()));
    FNomes.append(ANome);
    // AValor may be empty: SetObjetos then leaves the cell as a null QVariant until SetColuna
    // fills it, as the payments report does for ValorOperacaoConta.
    FValores.append(std::move(AValor));
}

void TLinhasRelatorio::SetObjetos(const QList<QObject *> &AObjetos)
{
    // Rows are rebuilt from scratch, so anything written earlier with SetColuna is lost and must
    // be written again after each call.
    FLinhas.clear();
    FLinhas.reserve(AObjetos.size());
    for (QObject *o : AObjetos) {
        // Each row gets one slot per column registered at this moment, so AddColuna calls belong
        // before this method.
        QVector<QVariant> linha(FNomes.size());
        for (int c = 0; c < FValores.size(); ++c)
            if (FValores[c])
                linha[c] = FValores[c](o);
        FLinhas.append(std::move(linha));
    }
    // After the grid is replaced, the current row goes back to the first one.
    setCurrentRow(0);
}

void TLinhasRelatorio::SetColuna(const QString &ANome, const QVector<QVariant> &AValores)
{
    auto it = FIndice.constFind(ANome);
    // An unknown column name leaves the table unchanged.
    if (it == FIndice.constEnd())
        return;
    // Only the overlap is written: if AValores is shorter than the row count, the remaining rows
    // keep their cells; surplus values are ignored.
    for (int r = 0; r < FLinhas.size() && r < AValores.size(); ++r)
        FLinhas[r][*it] = AValores[r];
}

QVariant TLinhasRelatorio::value(int row, const QString &field) const
{
    // Out-of-range rows and unknown fields both return a null QVariant.
    if (row < 0 || row >= FLinhas.size())
        return {};
    auto it = FIndice.constFind(field);
    return it == FIndice.constEnd() ? QVariant() : FLinhas[row][*it];
}

// --------------------------------------------------------------------- TRepRelatorio

TRepRelatorio::TRepRelatorio() : FReport(std::make_unique<tarsel::report::Report>())
{
    // The lambda reads FValueHandler at each call, so a handler assigned after construction is
    // still used; while none is set, every name resolves to a null QVariant.
    FReport->setValueProvider([this](const QString &AName) { return FValueHandler ? FValueHandler(AName) : QVariant(); });
}

TRepRelatorio::~TRepRelatorio() = default;

Band &TRepRelatorio::Titulo(const QString &ATitulo, const QStringList &ALinhas)
{
    const double w = FReport->page.printableWidth();
    Band &titulo = FReport->reportTitle();
    titulo.name = QStringLiteral("Titulo");
    // 12-point bold heading, 7 mm tall, centred across the printable width.
    titulo.addText({0, 0, w, 7}, ATitulo).setFont(FontSpec(QStringLiteral("Arial"), 12, true)).setAlign(HAlign::Center).setExpand(false);
    // Subtitle lines start 1.5 mm below the heading and stack every 4.5 mm in the 8-point bold
    // font.
    double y = 8.5;
    for (const QString &linha : ALinhas) {
        titulo.addText({0, y, w, 4.5}, linha).setFont(kCabecalho).setWordWrap(false);
        y += 4.5;
    }
    // The rule sits 1 mm under the last line, and the band ends 2 mm below it. Example: four lines
    // leave y at 26.5, so the rule is at 27.5 and the band is 29.5 mm tall; three lines give 22,
    // 23 and 25.
    titulo.addHLine(y + 1, 0, w, 0.4);
    titulo.height = y + 3;
    // The band is returned so a caller can add to it; the constructors here ignore it.
    return titulo;
}

void TRepRelatorio::Rodape()
{
    const double w = FReport->page.printableWidth();
    // Page footer: issue date and time on the left half, page number of total pages right-aligned
    // on the right half, under a thin rule.
    Band &rodape = FReport->pageFooter();
    rodape.name = QStringLiteral("Rodape");
    rodape.height = 6;
    rodape.addHLine(0.5, 0, w, 0.2);
    rodape.addText({0, 1.2, w / 2, 4}, QStringLiteral("Emitido em: [Date] às [Time]")).setFont(kNormal);
    rodape.addText({w / 2, 1.2, w / 2, 4}, QStringLiteral("Página [Page#] de [TotalPages#]")).setFont(kNormal).setAlign(HAlign::Right);
}

// ------------------------------------------------------------ 002 ticket sales report

namespace {

// 277 mm across the landscape page.
constexpr TColuna kColunasVendas[] = {
    {u"LOCALIZAD.", "Passagem.Localizador", 17},
    {u"N.º", "Passagem.Numero", 12},
    {u"TIPO", "Passagem.DescricaoTipo", 20},
    {u"VALOR", "Passagem.Valor", 18, TColuna::Valor},
    {u"VL DESC.", "Passagem.ValorDesconto", 17, TColuna::Valor},
    {u"% DESC.", "PercDesconto", 14, TColuna::Percentual},
    {u"TOT. PASSAGEM", "TotPassagem", 22, TColuna::Valor},
    {u"TX. EMB.", "Passagem.TaxaEmb", 16, TColuna::Valor},
    {u"VL. SEG.", "Passagem.ValorSeguro", 16, TColuna::Valor},
    {u"VL. PEDÁG.", "Passagem.ValorPedagio", 17, TColuna::Valor},
    {u"VL. TOTAL", "Passagem.ValorTotal", 19, TColuna::Valor},
    {u"EMISSOR", "Emissor", 36},
    {u"DT. VENDA", "Data", 22, TColuna::DataHora},
    {u"SERVIÇO", "Passagem.Servico.Codigo", 14},
    {u"SITUAÇÃO", "Passagem.DescricaoSituacao", 17},
};
// The group headings in the constructor span VALOR to TOT. PASSAGEM and TX. EMB. to VL. PEDÁG. by
// the first and last column of each run, so those columns must stay adjacent and in this order.
constexpr int kNumVendas = int(std::size(kColunasVendas));

TPassagem *PassagemDe(QObject *AObjeto)
{
    // Objects must be TOperacaoPassagem; a null object gives a null ticket instead of a call
    // through null.
    auto *op = static_cast<TOperacaoPassagem *>(AObjeto);
    return op ? op->Passagem() : nullptr;
}

// The ticket's columns of an operation row, shared by 002 and 003.
void ColunasPassagem(TLinhasRelatorio &ALinhas)
{
    // Wraps a ticket getter so that an operation without a ticket yields a null QVariant in every
    // ticket column; AValor is captured by value because the wrapper is stored in ALinhas and
    // outlives this call.
    auto passagem = [&](const char *ANome, std::function<QVariant(TPassagem *)> AValor) {
        ALinhas.AddColuna(QLatin1String(ANome), [AValor](QObject *o) {
            TPassagem *p = PassagemDe(o);
            return p ? AValor(p) : QVariant();
        });
    };
    passagem("Passagem.Localizador", [](TPassagem *p) { return QVariant(p->Localizador()); });
    passagem("Passagem.Numero", [](TPassagem *p) { return QVariant(p->Numero()); });
    passagem("Passagem.DescricaoTipo", [](TPassagem *p) { return QVariant(p->DescricaoTipo()); });
    passagem("Passagem.Valor", [](TPassagem *p) { return Dinheiro(p->Valor()); });
    passagem("Passagem.ValorDesconto", [](TPassagem *p) { return Dinheiro(p->ValorDesconto()); });
    passagem("PercDesconto", [](TPassagem *p) {
        // Both amounts are rounded first, so the percentage agrees with the rounded VALOR and VL
        // DESC. printed beside it.
        return Percentual(p->ValorDesconto().roundedToCents(tarsel::Rounding::HalfEven),
                          p->Valor().roundedToCents(tarsel::Rounding::HalfEven));
    });
    // Subtracting the rounded amounts keeps each row equal to its printed VALOR minus VL DESC.;
    // e.g. 150.00 less 15.00 gives 135.00.
    passagem("TotPassagem", [](TPassagem *p) {
        return Dinheiro(p->Valor().roundedToCents(tarsel::Rounding::HalfEven)
                        - p->ValorDesconto().roundedToCents(tarsel::Rounding::HalfEven));
    });
    passagem("Passagem.TaxaEmb", [](TPassagem *p) { return Dinheiro(p->TaxaEmb()); });
    passagem("Passagem.ValorSeguro", [](TPassagem *p) { return Dinheiro(p->ValorSeguro()); });
    passagem("Passagem.ValorPedagio", [](TPassagem *p) { return Dinheiro(p->ValorPedagio()); });
    passagem("Passagem.ValorTotal", [](TPassagem *p) { return Dinheiro(p->ValorTotal()); });
    // A ticket without a service shows a blank SERVIÇO cell.
    passagem("Passagem.Servico.Codigo", [](TPassagem *p) { return p->Servico() ? QVariant(p->Servico()->Codigo()) : QVariant(); });
    passagem("Passagem.DescricaoSituacao", [](TPassagem *p) { return QVariant(p->DescricaoSituacao()); });
    // These three read the operation itself rather than its ticket, so they do not depend on a
    // ticket being present.
    ALinhas.AddColuna(QStringLiteral("Emissor"), [](QObject *o) {
        return QVariant(CodigoNome(static_cast<TOperacaoPassagem *>(o)->Usuario()));
    });
    ALinhas.AddColuna(QStringLiteral("Data"), [](QObject *o) { return QVariant(static_cast<TOperacaoPassagem *>(o)->Data()); });
    // Obs is laid out only by the cancellations report; sales registers it as well because both
    // reports share this column list.
    ALinhas.AddColuna(QStringLiteral("Obs"), [](QObject *o) { return QVariant(static_cast<TOperacaoPassagem *>(o)->Obs()); });
}

// Copies a list of typed pointers into QObject pointers for SetObjetos; the element type must
// convert implicitly to QObject *, and the auto parameter lets the operation, payment and
// ledger-entry lists all use it.
QList<QObject *> Objetos(const auto &ALista)
{
    QList<QObject *> out;
    out.reserve(ALista.size());
    for (QObject *o : ALista)
        out.append(o);
    return out;
}

} // namespace

TRepRelVendasPassagens::TRepRelVendasPassagens()
{
    // Columns are registered before anything else, since SetOperacoes relies on them.
    ColunasPassagem(FLinhas);
    tarsel::report::Report &r = *FReport;
    r.title = QStringLiteral("Relatório de Vendas de Passagens");
    // Landscape A4 for the fifteen columns, whose widths add up to 277; w is used for the
    // full-width rules.
    r.page = PageSetup::a4(Orientation::Landscape, 10.0);
    const double w = r.page.printableWidth();
    Titulo(QStringLiteral("RELATÓRIO DE VENDAS DE PASSAGENS"),
           {QStringLiteral("PERÍODO: [DTINICIAL] À [DTFINAL]"), QStringLiteral("AGÊNCIA:  [UNIDADE]"),
            QStringLiteral("EMISSOR:  [USUARIO]"), QStringLiteral("SERVIÇO: [SERVICO]      SENTIDO DA LINHA: [SENTIDO]")});

    // Rows are 4.2 mm tall, the height Colunas gives each data cell.
    DataBand &dados = r.addData(&FLinhas, 4.2, QStringLiteral("DstVendas"));
    dados.name = QStringLiteral("Vendas");
    dados.alternateFill = kListra;
    Band &cabecalho = dados.header();
    cabecalho.name = QStringLiteral("Colunas");
    // Two rows of headings: group headings from 0.5 and column headings from 5.3, each 4.5 mm
    // tall.
    cabecalho.height = 10;
    // Reprints the headings at the top of each page the data runs onto.
    cabecalho.reprintOnNewPage = true;
    // The group headings over the fare's columns and over the fees.
    const QRectF valor = Celula(kColunasVendas, kNumVendas, "Passagem.Valor", 0.5, 4.5);
    const QRectF tot = Celula(kColunasVendas, kNumVendas, "TotPassagem", 0.5, 4.5);
    const QRectF taxa = Celula(kColunasVendas, kNumVendas, "Passagem.TaxaEmb", 0.5, 4.5);
    const QRectF pedagio = Celula(kColunasVendas, kNumVendas, "Passagem.ValorPedagio", 0.5, 4.5);
    // VALOR PASSAGEM spans x 49 to 120 and TAXAS spans 120 to 169, each inset 1 mm on both sides
    // so the two headings' bottom rules do not meet.
    cabecalho.addText(QRectF(valor.topLeft(), tot.bottomRight()).adjusted(1, 0, -1, 0), QStringLiteral("VALOR PASSAGEM"))
        .setFont(kNegrito).setAlign(HAlign::Center).setExpand(false).setFrame(Frame::bottomLine(0.2));
    cabecalho.addText(QRectF(taxa.topLeft(), pedagio.bottomRight()).adjusted(1, 0, -1, 0), QStringLiteral("TAXAS"))
        .setFont(kNegrito).setAlign(HAlign::Center).setExpand(false).setFrame(Frame::bottomLine(0.2));
    Colunas(dados, cabecalho, 5.3, kColunasVendas, kNumVendas);

    // One sum per money column, named "Soma.<field>" so footer cells can refer to it by
    // placeholder.
    for (const char *campo : {"Passagem.Valor", "Passagem.ValorDesconto", "TotPassagem", "Passagem.TaxaEmb",
                              "Passagem.ValorSeguro", "Passagem.ValorPedagio", "Passagem.ValorTotal"})
        r.addSum(QStringLiteral("Soma.") + QLatin1String(campo), dados, QLatin1String(campo));
    r.addCount(QStringLiteral("TotalPassagens"), dados);

    Band &totais = dados.footer();
    totais.name = QStringLiteral("Totais");
    totais.height = 11;
    totais.addHLine(0.5, 0, w, 0.3);
    totais.addText({0, 1, 54, 4.5}, QStringLiteral("TOTAIS")).setFont(kNegrito).setExpand(false);
    // These six cells show their sums directly; PercDesconto and TotPassagem are computed below
    // from the sums.
    for (const char *campo : {"Passagem.Valor", "Passagem.ValorDesconto", "Passagem.TaxaEmb", "Passagem.ValorSeguro",
                              "Passagem.ValorPedagio", "Passagem.ValorTotal"})
        totais.addText(Celula(kColunasVendas, kNumVendas, campo, 1, 4.5), QStringLiteral("[Soma.%1]").arg(QLatin1String(campo)))
            .setName(QStringLiteral("Soma.") + QLatin1String(campo)).setFont(kNegrito.withSize(6.5))
            .setAlign(HAlign::Right).setWordWrap(false).setFormat(DisplayFormat::money());
    // The footer percentage is summed discount over summed value, not a sum of row percentages:
    // rows of 100.00 with 10.00 off and 300.00 with none give 10.00 / 400.00 = 2.5 %, where adding
    // the rows' percentages would give 10 %.
    totais.addValue(Celula(kColunasVendas, kNumVendas, "PercDesconto", 1, 4.5), [](const ReportContext &c) {
                return Percentual(DinheiroDe(c.aggregate(QStringLiteral("Soma.Passagem.ValorDesconto"))),
                                  DinheiroDe(c.aggregate(QStringLiteral("Soma.Passagem.Valor"))));
            })
        .setName(QStringLiteral("Soma.PercDesconto")).setFont(kNegrito.withSize(6.5)).setAlign(HAlign::Right).setWordWrap(false)
        .setFormat(FormatoDe(TColuna::Percentual));
    // Value sum minus discount sum; because each row's amounts were rounded before summing, this
    // equals adding up the rows' TOT. PASSAGEM.
    totais.addValue(Celula(kColunasVendas, kNumVendas, "TotPassagem", 1, 4.5), [](const ReportContext &c) {
                return QVariant::fromValue(DinheiroDe(c.aggregate(QStringLiteral("Soma.Passagem.Valor")))
                                           - DinheiroDe(c.aggregate(QStringLiteral("Soma.Passagem.ValorDesconto"))));
            })
        .setName(QStringLiteral("Soma.TotPassagem")).setFont(kNegrito.withSize(6.5)).setAlign(HAlign::Right).setWordWrap(false)
        .setFormat(DisplayFormat::money());
    // The count line sits under the sums, inside the 11 mm footer.
    TotalPassagens(totais, 5.8, w);
    Rodape();
}

void TRepRelVendasPassagens::SetOperacoes(const QList<TOperacaoPassagem *> &AOperacoes)
{
    // Replaces every row with one per operation.
    FLinhas.SetObjetos(Objetos(AOperacoes));
}

// ---------------------------------------------------- 003 ticket cancellations report

namespace {

constexpr TColuna kColunasCancelamentos[] = {
    {u"LOCALIZAD.", "Passagem.Localizador", 22},
    {u"BILHETE", "Passagem.Numero", 20},
    {u"SERVIÇO", "Passagem.Servico.Codigo", 16},
    {u"TIPO", "Passagem.DescricaoTipo", 28},
    {u"VALOR", "Passagem.ValorTotal", 22, TColuna::Valor},
    {u"USUÁRIO", "Emissor", 50},
    {u"DT. CANCELAMENTO", "Data", 30, TColuna::DataHora},
    {u"OBSERVAÇÃO", "Obs", 89},
};
// These widths also add up to 277.
constexpr int kNumCancelamentos = int(std::size(kColunasCancelamentos));

} // namespace

TRepRelCancelamentosPassagens::TRepRelCancelamentosPassagens()
{
    // The same shared column set as sales, of which only eight are laid out.
    ColunasPassagem(FLinhas);
    tarsel::report::Report &r = *FReport;
    r.title = QStringLiteral("Relatório de Cancelamentos de Passagens");
    r.page = PageSetup::a4(Orientation::Landscape, 10.0);
    const double w = r.page.printableWidth();
    Titulo(QStringLiteral("RELATÓRIO DE CANCELAMENTOS DE PASSAGENS"),
           {QStringLiteral("PERÍODO: [DTINICIAL] À [DTFINAL]"), QStringLiteral("AGÊNCIA: [UNIDADE]"),
            QStringLiteral("USUÁRIO:  [USUARIO]")});

    DataBand &dados = r.addData(&FLinhas, 4.2, QStringLiteral("DstCancelamentos"));
    dados.name = QStringLiteral("Cancelamentos");
    dados.alternateFill = kListra;
    Band &cabecalho = dados.header();
    cabecalho.name = QStringLiteral("Colunas");
    // A single row of headings at 0.5, so 5.5 mm suffices.
    cabecalho.height = 5.5;
    cabecalho.reprintOnNewPage = true;
    Colunas(dados, cabecalho, 0.5, kColunasCancelamentos, kNumCancelamentos);

    r.addSum(QStringLiteral("Soma.Passagem.ValorTotal"), dados, QStringLiteral("Passagem.ValorTotal"));
    r.addCount(QStringLiteral("TotalPassagens"), dados);
    Band &totais = dados.footer();
    totais.name = QStringLiteral("Totais");
    totais.height = 11;
    totais.addHLine(0.5, 0, w, 0.3);
    // The 86 mm label fills the four columns before VALOR (22 + 20 + 16 + 28).
    totais.addText({0, 1, 86, 4.5}, QStringLiteral("TOTAIS GERAIS")).setFont(kNegrito).setExpand(false);
    totais.addText(Celula(kColunasCancelamentos, kNumCancelamentos, "Passagem.ValorTotal", 1, 4.5),
                   QStringLiteral("[Soma.Passagem.ValorTotal]"))
        .setName(QStringLiteral("Soma.Passagem.ValorTotal")).setFont(kNegrito).setAlign(HAlign::Right).setWordWrap(false)
        .setFormat(DisplayFormat::money());
    TotalPassagens(totais, 5.8, w);
    Rodape();
}

void TRepRelCancelamentosPassagens::SetOperacoes(const QList<TOperacaoPassagem *> &AOperacoes)
{
    // Replaces every row with one per operation.
    FLinhas.SetObjetos(Objetos(AOperacoes));
}

// --------------------------------------------------------- 004 ticket payments report

Money TRepRelPagamentosPassagens::ValorOperacao(const TOperacaoPassagem *AOperacao)
{
    // A null operation counts as zero.
    if (!AOperacao)
        return {};
    const TPassagem *p = AOperacao->Passagem();
    // The fee is rounded to cents up front; it is used by refunds and by every type not listed
    // below.
    const Money taxa = AOperacao->ValorTaxa().roundedToCents(tarsel::Rounding::HalfEven);
    switch (AOperacao->Tipo()) {
    // Sales and reservation confirmations add the ticket's total; without a ticket they add zero.
    case TTipoOperacaoPassagem::topVenda:
    case TTipoOperacaoPassagem::topConfirmacaoReserva:
        return p ? p->ValorTotal() : Money();
    // A cancellation takes back the whole ticket total as a negative amount.
    case TTipoOperacaoPassagem::topCancelamento:
        return p ? -p->ValorTotal() : Money();
    // A refund returns the subtotal less the fee: subtotal 100.00 with a fee of 10.00 gives
    // -90.00; with no ticket it gives +10.00, the fee alone.
    case TTipoOperacaoPassagem::topDevolucao:
        return -((p ? p->ValorSubTotal() : Money()) - taxa);
    // Other operation types contribute their fee alone.
    default:
        return taxa;
    }
}

TRepRelPagamentosPassagens::TRepRelPagamentosPassagens()
{
    // Rows here are payments; a payment's operation and that operation's ticket may each be null,
    // and both helpers pass null through.
    auto operacao = [](QObject *o) { return static_cast<TPagtoPassagem *>(o)->Operacao(); };
    auto passagem = [operacao](QObject *o) -> TPassagem * {
        TOperacaoPassagem *op = operacao(o);
        return op ? op->Passagem() : nullptr;
    };
    // The ticket and operation ids are the grouping keys below and are compared row to row in
    // SetPagamentos.
    FLinhas.AddColuna(QStringLiteral("Operacao.Passagem.Id"), [passagem](QObject *o) {
        TPassagem *p = passagem(o);
        return p ? QVariant(p->Id()) : QVariant();
    });
    FLinhas.AddColuna(QStringLiteral("Operacao.Id"), [operacao](QObject *o) {
        TOperacaoPassagem *op = operacao(o);
        return op ? QVariant(op->Id()) : QVariant();
    });
    FLinhas.AddColuna(QStringLiteral("Passagem.Localizador"), [passagem](QObject *o) {
        TPassagem *p = passagem(o);
        return p ? QVariant(p->Localizador()) : QVariant();
    });
    FLinhas.AddColuna(QStringLiteral("Passagem.Numero"), [passagem](QObject *o) {
        TPassagem *p = passagem(o);
        return p ? QVariant(p->Numero()) : QVariant();
    });
    FLinhas.AddColuna(QStringLiteral("Passagem.DescricaoTipo"), [passagem](QObject *o) {
        TPassagem *p = passagem(o);
        return p ? QVariant(p->DescricaoTipo()) : QVariant();
    });
    FLinhas.AddColuna(QStringLiteral("Passagem.Servico.Codigo"), [passagem](QObject *o) {
        TPassagem *p = passagem(o);
        return p && p->Servico() ? QVariant(p->Servico()->Codigo()) : QVariant();
    });
    FLinhas.AddColuna(QStringLiteral("Passagem.DescricaoSituacao"), [passagem](QObject *o) {
        TPassagem *p = passagem(o);
        return p ? QVariant(p->DescricaoSituacao()) : QVariant();
    });
    FLinhas.AddColuna(QStringLiteral("Operacao.DescricaoTipo"), [operacao](QObject *o) {
        TOperacaoPassagem *op = operacao(o);
        return op ? QVariant(op->DescricaoTipo()) : QVariant();
    });
    FLinhas.AddColuna(QStringLiteral("Operacao.Data"), [operacao](QObject *o) {
        TOperacaoPassagem *op = operacao(o);
        return op ? QVariant(op->Data()) : QVariant();
    });
    FLinhas.AddColuna(QStringLiteral("Operacao.Usuario"), [operacao](QObject *o) {
        TOperacaoPassagem *op = operacao(o);
        return QVariant(CodigoNome(op ? op->Usuario() : nullptr));
    });
    // ValorOperacao returns zero for a null operation, so this column needs no check of its own.
    FLinhas.AddColuna(QStringLiteral("ValorOperacao"), [operacao](QObject *o) { return QVariant::fromValue(ValorOperacao(operacao(o))); });
    // The operation's value counts once, on the first row of its operation.
    FLinhas.AddColuna(QStringLiteral("ValorOperacaoConta"), nullptr);
    FLinhas.AddColuna(QStringLiteral("FormaPagto.Nome"), [](QObject *o) {
        TFormaPagto *f = static_cast<TPagtoPassagem *>(o)->FormaPagto();
        return f ? QVariant(f->Nome()) : QVariant();
    });
    // The payment's own amount, shown per row under the operation.
    FLinhas.AddColuna(QStringLiteral("Valor"), [](QObject *o) { return Dinheiro(static_cast<TPagtoPassagem *>(o)->Valor()); });

    tarsel::report::Report &r = *FReport;
    r.title = QStringLiteral("Relatório de Pagamentos de Passagens");
    // Portrait, unlike the other three; the ticket fields below fill 190 mm in contiguous boxes
    // (42 + 30 + 42 + 28 + 48).
    r.page = PageSetup::a4(Orientation::Portrait, 10.0);
    const double w = r.page.printableWidth();
    Titulo(QStringLiteral("RELATÓRIO DE PAGAMENTOS DE PASSAGENS"),
           {QStringLiteral("PERÍODO: [DTINICIAL] À [DTFINAL]"), QStringLiteral("AGÊNCIA: [UNIDADE]"),
            QStringLiteral("USUÁRIO:  [USUARIO]"), QStringLiteral("SERVIÇO: [SERVICO]")});

    DataBand &dados = r.addData(&FLinhas, 4.2, QStringLiteral("DstPagamentos"));
    dados.name = QStringLiteral("Pagamentos");
    dados.alternateFill = kListra;
    // Outer group by ticket, inner group by operation, so each ticket's rows split into its
    // operations.
    Group &porPassagem = dados.addGroup(QStringLiteral("Operacao.Passagem.Id"));
    porPassagem.keepTogether = true;
    Group &porOperacao = dados.addGroup(QStringLiteral("Operacao.Id"));

    Band &cabPassagem = porPassagem.header();
    cabPassagem.name = QStringLiteral("CabecalhoPassagem");
    cabPassagem.height = 7;
    // The ticket header is shaded to set it apart from the striped payment rows.
    cabPassagem.fill = QColor(0xD5, 0xDD, 0xE8);
    const struct {
        const char16_t *Rotulo;
        const char *Campo;
        double X, Largura;
    } campos[] = {
        {u"LOCALIZADOR: ", "Passagem.Localizador", 0, 42},
        {u"BILHETE: ", "Passagem.Numero", 42, 30},
        {u"TIPO: ", "Passagem.DescricaoTipo", 72, 42},
        {u"SERVIÇO: ", "Passagem.Servico.Codigo", 114, 28},
        {u"SITUAÇÃO: ", "Passagem.DescricaoSituacao", 142, 48},
    };
    for (const auto &c : campos)
        cabPassagem.addText({c.X, 1.2, c.Largura, 4.5}, QString::fromUtf16(c.Rotulo) + QStringLiteral("[%1]").arg(QLatin1String(c.Campo)))
            .setName(QLatin1String(c.Campo)).setFont(kNegrito).setWordWrap(false);

    Band &op = porOperacao.header();
    op.name = QStringLiteral("CabecalhoOperacao");
    // Three rows: operation headings at 0.5, their values at 4.7 and the payment headings at 9.3,
    // in 14 mm.
    op.height = 14;
    // Left edge and width of the four operation fields; only VALOR (index 1) is right-aligned.
    const double xs[] = {4, 54, 100, 140};
    const double ls[] = {50, 40, 40, 50};
    const char16_t *titulos[] = {u"OPERAÇÃO", u"VALOR", u"DATA", u"USUÁRIO"};
    for (int i = 0; i < 4; ++i)
        op.addText({xs[i], 0.5, ls[i], 4.2}, QString::fromUtf16(titulos[i])).setFont(kNegrito).setExpand(false)
            .setAlign(i == 1 ? HAlign::Right : HAlign::Left);
    op.addText({xs[0], 4.7, ls[0], 4.2}, QStringLiteral("[Operacao.DescricaoTipo]")).setName(QStringLiteral("Operacao.DescricaoTipo"))
        .setFont(kNormal).setWordWrap(false);
    op.addText({xs[1], 4.7, ls[1], 4.2}, QStringLiteral("[ValorOperacao]")).setName(QStringLiteral("ValorOperacao"))
        .setFont(kNormal).setAlign(HAlign::Right).setWordWrap(false).setFormat(DisplayFormat::money());
    op.addText({xs[2], 4.7, ls[2], 4.2}, QStringLiteral("[Operacao.Data]")).setName(QStringLiteral("Operacao.Data"))
        .setFont(kNormal).setWordWrap(false).setFormat(DisplayFormat::dateTime(QStringLiteral("dd/MM/yyyy hh:mm")));
    op.addText({xs[3], 4.7, ls[3], 4.2}, QStringLiteral("[Operacao.Usuario]")).setName(QStringLiteral("Operacao.Usuario"))
        .setFont(kNormal).setWordWrap(false);
    // These headings use the same boxes as the payment cells and the totals below (x 20 and 100),
    // so method and value line up.
    op.addText({20, 9.3, 80, 4.2}, QStringLiteral("FORMA DE PAGTO.")).setFont(kNegrito).setExpand(false).setFrame(Frame::bottomLine(0.2));
    op.addText({100, 9.3, 40, 4.2}, QStringLiteral("VALOR")).setFont(kNegrito).setExpand(false).setAlign(HAlign::Right)
        .setFrame(Frame::bottomLine(0.2));

    dados.addText({20, 0, 80, 4.2}, QStringLiteral("[FormaPagto.Nome]")).setName(QStringLiteral("FormaPagto.Nome")).setFont(kNormal)
        .setWordWrap(false);
    dados.addText({100, 0, 40, 4.2}, QStringLiteral("[Valor]")).setName(QStringLiteral("Valor")).setFont(kNormal)
        .setAlign(HAlign::Right).setWordWrap(false).setFormat(DisplayFormat::money());

    // Both sums add ValorOperacaoConta, not ValorOperacao, so an operation paid in several rows
    // counts once; TotalPassagem is tied to the ticket group, TotalGeral covers all rows.
    r.addSum(QStringLiteral("TotalPassagem"), dados, QStringLiteral("ValorOperacaoConta"), &porPassagem);
    r.addSum(QStringLiteral("TotalGeral"), dados, QStringLiteral("ValorOperacaoConta"));

    Band &fimPassagem = porPassagem.footer();
    fimPassagem.name = QStringLiteral("TotalPassagem");
    fimPassagem.height = 8;
    fimPassagem.addHLine(0.5, 0, w, 0.2);
    fimPassagem.addText({0, 1, 100, 4.5}, QStringLiteral("VALOR TOTAL DA PASSAGEM")).setFont(kNegrito).setExpand(false);
    fimPassagem.addText({100, 1, 40, 4.5}, QStringLiteral("[TotalPassagem]")).setName(QStringLiteral("TotalPassagem"))
        .setFont(kNegrito).setAlign(HAlign::Right).setWordWrap(false).setFormat(DisplayFormat::money());

    Band &geral = dados.footer();
    geral.name = QStringLiteral("TotalGeral");
    geral.height = 7;
    // A heavier rule and 8-point font mark the grand total apart from the per-ticket totals.
    geral.addHLine(0.5, 0, w, 0.4);
    geral.addText({0, 1.2, 100, 4.5}, QStringLiteral("TOTAL GERAL")).setFont(kNegrito.withSize(8)).setExpand(false);
    geral.addText({100, 1.2, 40, 4.5}, QStringLiteral("[TotalGeral]")).setName(QStringLiteral("TotalGeral"))
        .setFont(kNegrito.withSize(8)).setAlign(HAlign::Right).setWordWrap(false).setFormat(DisplayFormat::money());
    Rodape();
}

void TRepRelPagamentosPassagens::SetPagamentos(const QList<TPagtoPassagem *> &APagamentos)
{
    // The rows must exist first: SetObjetos rebuilds the grid and would discard the column written
    // below.
    FLinhas.SetObjetos(Objetos(APagamentos));
    // A new group starts whenever the ticket or the operation changes from one row to
    // the next: the first row of each operation carries its value into the totals.
    QVector<QVariant> conta(FLinhas.rowCount());
    // Example: a sale of 120.00 paid as 70.00 + 50.00 gives 120.00 and 0 in its two rows; a
    // cancellation of the same ticket in one row adds -120.00, so the ticket's total is 0.00. Only
    // neighbours are compared, so payments of one operation must be adjacent for its value to
    // count once.
    for (int i = 0; i < FLinhas.rowCount(); ++i) {
        // i == 0 short-circuits the test, so row -1 is never read.
        const bool inicio = i == 0
                            || FLinhas.value(i, QStringLiteral("Operacao.Passagem.Id")) != FLinhas.value(i - 1, QStringLiteral("Operacao.Passagem.Id"))
                            || FLinhas.value(i, QStringLiteral("Operacao.Id")) != FLinhas.value(i - 1, QStringLiteral("Operacao.Id"));
        // Rows after the first get a zero Money rather than a null QVariant, so every row holds a
        // Money for the sum.
        conta[i] = inicio ? FLinhas.value(i, QStringLiteral("ValorOperacao")) : QVariant::fromValue(Money());
    }
    // Fills the column that was registered without a function.
    FLinhas.SetColuna(QStringLiteral("ValorOperacaoConta"), conta);
}

// ------------------------------------------------------------------ 010 cash flow report

namespace {

constexpr TColuna kColunasFluxo[] = {
    {u"N.º LANCTO.", "NumLancto", 20},
    {u"CATEGORIA", "CategoriaStr", 45},
    {u"DATA", "Data", 23, TColuna::DataHora},
    {u"HISTÓRICO", "Historico", 80},
    {u"VALOR", "ValorCalculado", 25, TColuna::Valor},
    {u"OP.", "OperacaoStr", 10},
    {u"FORMA PAGTO.", "FormaPagto.Nome", 34},
    {u"EMISSOR", "Emissor", 40},
};
constexpr int kNumFluxo = int(std::size(kColunasFluxo));

} // namespace

Money TRepRelFluxoCaixa::ValorCalculado(const TLanctoFinanceiro *ALancamento)
{
    // A null entry counts as zero.
    if (!ALancamento)
        return {};
    // Debits are negated and other entries keep their sign, so the column's sum is the net
    // movement: a 200.00 credit and a 50.00 debit total 150.00.
    return ALancamento->Operacao() == TOperacaoFinanceira::ofDebito ? -ALancamento->Valor() : ALancamento->Valor();
}

TRepRelFluxoCaixa::TRepRelFluxoCaixa()
{
    // Rows are ledger entries; the cast assumes each object is a TLanctoFinanceiro.
    auto lancto = [](QObject *o) { return static_cast<TLanctoFinanceiro *>(o); };
    FLinhas.AddColuna(QStringLiteral("NumLancto"), [lancto](QObject *o) { return QVariant(lancto(o)->NumLancto()); });
    FLinhas.AddColuna(QStringLiteral("CategoriaStr"), [lancto](QObject *o) { return QVariant(lancto(o)->CategoriaStr()); });
    FLinhas.AddColuna(QStringLiteral("Data"), [lancto](QObject *o) { return QVariant(lancto(o)->Data()); });
    FLinhas.AddColuna(QStringLiteral("Historico"), [lancto](QObject *o) { return QVariant(lancto(o)->Historico()); });
    // Rounded to cents like the other amounts, so the total equals the sum of the printed values.
    FLinhas.AddColuna(QStringLiteral("ValorCalculado"), [lancto](QObject *o) { return Dinheiro(ValorCalculado(lancto(o))); });
    FLinhas.AddColuna(QStringLiteral("OperacaoStr"), [lancto](QObject *o) { return QVariant(lancto(o)->OperacaoStr()); });
    FLinhas.AddColuna(QStringLiteral("FormaPagto.Nome"), [lancto](QObject *o) {
        TFormaPagto *f = lancto(o)->FormaPagto();
        return f ? QVariant(f->Nome()) : QVariant();
    });
    FLinhas.AddColuna(QStringLiteral("Emissor"), [lancto](QObject *o) { return QVariant(CodigoNome(lancto(o)->Usuario())); });

    tarsel::report::Report &r = *FReport;
    r.title = QStringLiteral("Relatório de Fluxo de Caixa");
    r.page = PageSetup::a4(Orientation::Landscape, 10.0);
    const double w = r.page.printableWidth();
    Titulo(QStringLiteral("RELATÓRIO DE FLUXO DE CAIXA"),
           {QStringLiteral("PERÍODO: [DTINICIAL] À [DTFINAL]"), QStringLiteral("AGÊNCIA: [UNIDADE]"),
            QStringLiteral("USUÁRIO:  [USUARIO]")});

    DataBand &dados = r.addData(&FLinhas, 4.2, QStringLiteral("DstLancamentos"));
    dados.name = QStringLiteral("Lancamentos");
    dados.alternateFill = kListra;
    Band &cabecalho = dados.header();
    cabecalho.name = QStringLiteral("Colunas");
    cabecalho.height = 5.5;
    cabecalho.reprintOnNewPage = true;
    // Landscape again; these widths also add up to 277.
    Colunas(dados, cabecalho, 0.5, kColunasFluxo, kNumFluxo);

    r.addSum(QStringLiteral("Soma.ValorCalculado"), dados, QStringLiteral("ValorCalculado"));
    Band &totais = dados.footer();
    totais.name = QStringLiteral("Totais");
    totais.height = 6.5;
    totais.addHLine(0.5, 0, w, 0.3);
    totais.addText({0, 1, 100, 4.5}, QStringLiteral("TOTAL GERAL")).setFont(kNegrito).setExpand(false);
    // The total sits under VALOR at x 168 (20 + 45 + 23 + 80), width 25.
    totais.addText(Celula(kColunasFluxo, kNumFluxo, "ValorCalculado", 1, 4.5), QStringLiteral("[Soma.ValorCalculado]"))
        .setName(QStringLiteral("Soma.ValorCalculado")).setFont(kNegrito).setAlign(HAlign::Right).setWordWrap(false)
        .setFormat(DisplayFormat::money());
    Rodape();
}

void TRepRelFluxoCaixa::SetLancamentos(const QList<TLanctoFinanceiro *> &ALancamentos)
{
    // Replaces every row with one per ledger entry.
    FLinhas.SetObjetos(Objetos(ALancamentos));
}
