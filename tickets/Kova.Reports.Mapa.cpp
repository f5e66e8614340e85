/*
 * Builds the service map: a landscape A4 report listing a service's free seats in a grid, then its
 * tickets grouped by situation, with per-group and overall totals. SetPassagens copies the listed
 * fields of each query result into plain maps, and SetAssentosLivres turns seat numbers into
 * one-field rows. The title and totals read the service and two counters through GetValue. The
 * counters are reset at report start and raised as each map row prints, so only the summary,
 * printed after every row, shows their final counts.
 */
#include "Kova.Reports.Mapa.h"

#include "Domain.Common.Tipos.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Servico.h"
#include "Framework.Common.Utils.h"

using namespace tarsel::report;

namespace {

// The fill for alternate rows of the map.
const QColor kListra(0xE6, 0xE6, 0xE6);

// One map column: its header text, the field it shows (used as both the [field] placeholder and
// the object name), and its width in mm.
struct TColuna {
    const char16_t *Titulo;
    const char *Campo;
    double Largura;
};

// 277 mm across the landscape page; the seat, ticket and type take little, so a unit's
// name fits its column.
constexpr TColuna kColunas[] = {
    {u"N.º", "NumAssento", 8},      {u"PASSAGEIRO", "Passageiro", 50}, {u"N.º DOC.", "Documento", 26},
    {u"LOCALIZAD.", "Localizador", 19}, {u"BILHETE", "Numero", 16},   {u"TIPO", "Tipo", 9},
    {u"ORIGEM", "Origem", 33},      {u"DESTINO", "Destino", 33},       {u"AGÊNCIA", "Unidade", 44},
    {u"OBSERVAÇÕES", "Obs", 39},
};

// The fields copied from each query result. Situacao and Id are copied although no column shows
// them; Situacao drives the grouping.
const QStringList &CamposMapa()
{
    static const QStringList campos{QStringLiteral("NumAssento"), QStringLiteral("Numero"), QStringLiteral("Situacao"),
                                    QStringLiteral("Id"),         QStringLiteral("Origem"), QStringLiteral("Destino"),
                                    QStringLiteral("Tipo"),       QStringLiteral("Unidade"), QStringLiteral("Obs"),
                                    QStringLiteral("Passageiro"), QStringLiteral("Documento"), QStringLiteral("Localizador")};
    return campos;
}

} // namespace

TRepMapa::TRepMapa()
    : FReport(std::make_unique<tarsel::report::Report>()),
      FMapa(std::make_unique<MapListDataSource>(QList<QVariantMap>{}, CamposMapa())),
      FLivres(std::make_unique<MapListDataSource>(QList<QVariantMap>{}, QStringList{QStringLiteral("Numero")}))
{
    Montar();
}

TRepMapa::~TRepMapa() = default;

void TRepMapa::SetPassagens(const QList<tarsel::xdata::TCriteriaResult> &ARows)
{
    QList<QVariantMap> rows;
    rows.reserve(ARows.size());
    for (const tarsel::xdata::TCriteriaResult &row : ARows) {
        QVariantMap m;
        // Every map gets every field of the list, so the rows match the field list the source was
        // built with.
        for (const QString &campo : CamposMapa())
            m.insert(campo, row.Value(campo));
        rows.append(m);
    }
    FMapa->setRows(rows);
}

void TRepMapa::SetAssentosLivres(const QList<int> &ANumeros)
{
    QList<QVariantMap> rows;
    rows.reserve(ANumeros.size());
    // Seat numbers keep the given order, duplicates included.
    for (int n : ANumeros)
        rows.append({{QStringLiteral("Numero"), n}});
    FLivres->setRows(rows);
}

QVariant TRepMapa::GetValue(const QString &VarName) const
{
    const TServico *s = FServico;
    if (VarName == QLatin1String("SERVICO"))
        return TUtils::ZeroFill(s ? s->Codigo() : 0, 4, true);
    if (VarName == QLatin1String("LINHA")) {
        const TLinha *linha = s ? s->Linha() : nullptr;
        return linha ? linha->Nome() : QString();
    }
    if (VarName == QLatin1String("DATA"))
        return s ? s->Data().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    if (VarName == QLatin1String("SENTIDO"))
        return s ? SentidoLocomocaoToStr(s->SentidoLinha()) : QString();
    // These are the running counters, not a row count. Their final values appear only after every
    // map row has printed.
    if (VarName == QLatin1String("TOTALVENDIDOS"))
        return FTotalVendidos;
    if (VarName == QLatin1String("TOTALRESERVADOS"))
        return FTotalReservados;
    return {};
}

void TRepMapa::Montar()
{
    tarsel::report::Report &r = *FReport;
    r.title = QStringLiteral("Mapa do Serviço");
    r.page = PageSetup::a4(Orientation::Landscape, 10.0);
    const double w = r.page.printableWidth();
    r.setValueProvider([this](const QString &name) { return GetValue(name); });
    const FontSpec normal(QStringLiteral("Arial"), 8);
    const FontSpec negrito = normal.withBold();

    Band &titulo = r.reportTitle();
    titulo.name = QStringLiteral("Titulo");
    titulo.height = 30;
    titulo.addText({0, 0, w, 7}, QStringLiteral("MAPA DO SERVIÇO")).setFont(negrito.withSize(14)).setAlign(HAlign::Center);
    titulo.addText({0, 8, w, 4}, QStringLiteral("SERVIÇO: [SERVICO]")).setFont(negrito.withSize(9));
    titulo.addText({0, 12, w, 4}, QStringLiteral("LINHA: [LINHA]     SENTIDO: [SENTIDO]")).setFont(negrito.withSize(9));
    titulo.addText({0, 16, w, 4}, QStringLiteral("DATA: [DATA]")).setFont(negrito.withSize(9));
    titulo.addHLine(21, 0, w, 0.3);
    titulo.addText({0, 23, w, 4.5}, QStringLiteral("ASSENTOS LIVRES")).setFont(negrito.withSize(9));

    DataBand &livres = r.addData(FLivres.get(), 4.5, QStringLiteral("DstAssentosLivres"));
    livres.name = QStringLiteral("AssentosLivres");
    // The 39 columns share w, so each seat box is w / 39, about 7.1 mm at 277 mm.
    livres.columns = 39;
    livres.addText({0, 0, w / 39, 4.5}, QStringLiteral("[Numero]")).setFont(normal).setAlign(HAlign::Center)
        .setFrame(Frame::all(0.1));
    Band &fimLivres = livres.footer();
    // A 3 mm footer only separates the grid from the map.
    fimLivres.height = 3;

    DataBand &mapa = r.addData(FMapa.get(), 4.2, QStringLiteral("DstMapa"));
    mapa.name = QStringLiteral("Mapa");
    mapa.canGrow = true;
    mapa.alternateFill = kListra;
    Group &grupo = mapa.addGroup(QStringLiteral("Situacao"));
    Band &cabecalho = grupo.header();
    cabecalho.name = QStringLiteral("CabecalhoSituacao");
    cabecalho.height = 11;
    cabecalho.reprintOnNewPage = true;
    // Any situation other than "V" is headed as reserved.
    cabecalho.addText({0, 1, w, 5}, [](const ReportContext &c) {
                 return QStringLiteral("ASSENTOS ")
                        + (c.field(QStringLiteral("Situacao")).toString() == QLatin1String("V") ? QStringLiteral("VENDIDOS")
                                                                                                  : QStringLiteral("RESERVADOS"));
             })
        .setName(QStringLiteral("Situacao")).setFont(negrito.withSize(10));
    // x accumulates the widths so that the headers and the row texts share left edges. The ten
    // widths add up to 277 mm.
    double x = 0;
    for (const TColuna &c : kColunas) {
        cabecalho.addText({x, 6.5, c.Largura, 4.2}, QString::fromUtf16(c.Titulo)).setFont(negrito).setExpand(false)
            .setFrame(Frame::bottomLine(0.3));
        // What does not fit on the line goes on below it, never cut at the column's edge.
        mapa.addText({x, 0, c.Largura, 4.2}, QStringLiteral("[%1]").arg(QLatin1String(c.Campo)))
            .setName(QStringLiteral("Col") + QLatin1String(c.Campo))
            .setFont(normal)
            .setCanGrow();
        x += c.Largura;
    }
    // TotalGrupo counts the map rows within each situation group, for the group footer.
    r.addCount(QStringLiteral("TotalGrupo"), mapa, &grupo);
    Band &rodapeGrupo = grupo.footer();
    rodapeGrupo.name = QStringLiteral("TotalSituacao");
    rodapeGrupo.height = 7;
    rodapeGrupo.addText({0, 0.8, w, 4.5}, QStringLiteral("TOTAL: [TotalGrupo]")).setFont(negrito).setFrame(Frame::topLine(0.2));

    // Each situation is counted as its rows print.
    mapa.beforePrint = [this](BandEvent &e) {
        const QString situacao = e.context.field(QStringLiteral("Situacao")).toString();
        if (situacao == QLatin1String("V"))
            ++FTotalVendidos;
        else if (situacao == QLatin1String("R"))
            ++FTotalReservados;
    };
    // Resetting at each run keeps a second print or preview from adding to the earlier counts.
    r.onReportStart = [this](ReportContext &) {
        FTotalVendidos = 0;
        FTotalReservados = 0;
    };

    Band &totais = r.summary();
    totais.name = QStringLiteral("Totais");
    totais.height = 16;
    totais.addHLine(1, 0, w, 0.3);
    totais.addText({0, 2.5, w, 4.2}, QStringLiteral("TOTAL VENDIDOS: [TOTALVENDIDOS]")).setFont(negrito.withSize(9));
    totais.addText({0, 6.7, w, 4.2}, QStringLiteral("TOTAL RESERVADOS: [TOTALRESERVADOS]")).setFont(negrito.withSize(9));
    // The free total is the free-seat row count at print time, not a counter.
    totais.addText({0, 10.9, w, 4.2}, [this](const ReportContext &) {
                return QStringLiteral("TOTAL LIVRES: ") + QString::number(FLivres->rowCount());
            })
        .setName(QStringLiteral("TotalLivres")).setFont(negrito.withSize(9));

    Band &rodape = r.pageFooter();
    rodape.height = 6;
    rodape.addHLine(0.5, 0, w, 0.2);
    // These bracketed names are not among the ones GetValue answers.
    rodape.addText({0, 1, w / 2, 4}, QStringLiteral("Impresso em: [Date] às [Time]")).setFont(normal);
    rodape.addText({w / 2, 1, w / 2, 4}, QStringLiteral("Página [Page#] de [TotalPages#]")).setFont(normal).setAlign(HAlign::Right);
}
