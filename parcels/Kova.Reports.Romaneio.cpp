/*
 * Builds the delivery manifest of a freight: one row per volume, grouped by destination and,
 * within each destination, by parcel, with volume counts per parcel, per destination and for the
 * whole freight. The constructor gives the in-memory table MtbRomaneio the structure of a scratch
 * table made by CriarColunas, then lays out the bands once. SetDados fills a fresh scratch table
 * from the volumes, reading each parcel's fields once through TDadosPorEncomenda, and copies its
 * rows into MtbRomaneio, which the data band reads through FDstRomaneio. The title's freight,
 * route, car code and plate come from strings that SetDados sets, so it must run before printing.
 */
#include "Kova.Reports.Romaneio.h"

#include "Domain.Model.Cliente.h"
#include "Domain.Model.Encomenda.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Frete.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Rota.h"
#include "Framework.Common.Utils.DataSets.h"
#include "Framework.Common.Utils.h"
#include "MemTableModel.h"
#include "Passagem.Domain.Model.Carro.h"

#include <QHash>
#include <QUuid>

using namespace tarsel::report;
using tarsel::widgets::FieldType;
using tarsel::widgets::MemTableModel;

namespace {

// Every text in the manifest derives its font from this one, made bold or resized.
const FontSpec Fonte(QStringLiteral("Arial"), 9.0);
// Light grey fill shared by the destination header and the destination total.
const QColor Sombra(0xE4, 0xE4, 0xE4);

// The manifest table's data columns, in order: name, type, declared size.
struct TColuna {
    const char *Nome;
    FieldType Tipo;
    int Tamanho;
};

// Each name is the field that the bands' bracketed placeholders and the groups' keys refer to.
// Names starting with "Encomenda." are filled from the parcel (see CamposParcela), the others from
// the volume in SetDados. Types with no declared size take 0.
const TColuna Colunas[] = {
    {"Id", FieldType::Guid, 0},
    {"Localizador", FieldType::Integer, 0},
    {"Descricao", FieldType::Text, 80},
    {"NumNota", FieldType::Integer, 0},
    {"Obs", FieldType::Text, 255},
    {"Encomenda.Id", FieldType::Guid, 0},
    {"Encomenda.Despacho", FieldType::Integer, 0},
    {"Encomenda.Origem.Nome", FieldType::Text, 60},
    {"Encomenda.Origem.Estado.Uf", FieldType::Text, 2},
    {"Encomenda.Destino.Id", FieldType::Guid, 0},
    {"Encomenda.Destino.Nome", FieldType::Text, 60},
    {"Encomenda.Destino.Estado.Uf", FieldType::Text, 2},
    {"Encomenda.Destinatario.Pessoa.Codigo", FieldType::Integer, 0},
    {"Encomenda.ValorTotal", FieldType::Money, 0},
    {"Encomenda.ValorPago", FieldType::Money, 0},
    {"Encomenda.DescricaoSituacaoFinanceira", FieldType::Text, 20},
};

// AdsRomaneio's columns: the data columns and the recipient's letters, calculated.
void CriarColunas(MemTableModel &ATabela)
{
    for (const TColuna &c : Colunas)
        ATabela.addColumn(QLatin1String(c.Nome), c.Tipo, QString(), c.Tamanho);
    // The code column's index is looked up once and captured, so the calculated column reads the
    // recipient's code by position in each record.
    const int codigo = ATabela.columnIndex(u"Encomenda.Destinatario.Pessoa.Codigo");
    ATabela.addCalculatedColumn(QStringLiteral("LetrasDestinatario"), FieldType::Text, [codigo](const MemTableModel::Record &ARegistro) {
        // A parcel without a recipient has no letters.
        const QVariant valor = ARegistro.value(codigo);
        // The 64-bit code is narrowed to int before it is turned into letters; an absent code
        // gives a null value rather than letters.
        return valor.isValid() ? QVariant(TUtils::GetLettersFromNumbers(int(valor.toLongLong()))) : QVariant();
    });
}

// Empty when the city or its state is missing.
QString Uf(const TCidade *ACidade)
{
    const TEstado *estado = ACidade ? ACidade->Estado() : nullptr;
    return estado ? estado->Uf() : QString();
}

QString NomeUf(const TCidade *ACidade)
{
    // The "-" is always added, so a missing city gives "-" and a city without a state gives its
    // name followed by "-".
    return (ACidade ? ACidade->Nome() : QString()) + QLatin1Char('-') + Uf(ACidade);
}

const TCidade *CidadeDe(const TCidadeRota *ACidadeRota)
{
    return ACidadeRota ? ACidadeRota->Cidade() : nullptr;
}

// The parcel's columns of a row.
QStringList CamposParcela()
{
    // Asks the parcel reader for exactly the parcel columns the table holds; a new "Encomenda."
    // column added to Colunas is requested automatically.
    QStringList campos;
    for (const TColuna &c : Colunas)
        if (QLatin1String(c.Nome).startsWith(QLatin1String("Encomenda.")))
            campos << QLatin1String(c.Nome);
    return campos;
}

} // namespace

// FDstRomaneio is handed the table's pointer, so this relies on FMtbRomaneio being declared, and
// thus constructed, before FDstRomaneio.
TRepRomaneio::TRepRomaneio()
    : FMtbRomaneio(std::make_unique<MemTableModel>()), FDstRomaneio(FMtbRomaneio.get()),
      FReport(std::make_unique<tarsel::report::Report>())
{
    // MtbRomaneio takes AdsRomaneio's structure, its letters as a data column.
    MemTableModel adsRomaneio;
    CriarColunas(adsRomaneio);
    // The scratch table only lends its structure and is destroyed when the constructor returns.
    TUtilsDataSets::CloneDataSets(adsRomaneio, *FMtbRomaneio, false);
    // The layout is built once here; each later SetDados only replaces the rows.
    Montar();
}

TRepRomaneio::~TRepRomaneio() = default;

void TRepRomaneio::SetDados(const TFrete *AFrete, const TCarro *ACarro, const QList<TItemEncomenda *> &AItens)
{
    // Without a freight the number is empty and both cities are missing, so the route prints "- ->
    // -".
    FFrete = AFrete ? QString::number(AFrete->Codigo()) : QString();
    const TCidade *origem = AFrete ? CidadeDe(AFrete->Origem()) : nullptr;
    const TCidade *destino = AFrete ? CidadeDe(AFrete->Destino()) : nullptr;
    FRota = NomeUf(origem) + QStringLiteral(" -> ") + NomeUf(destino);
    FCodigoCarro = ACarro ? ACarro->Codigo() : QString();
    // The plate is formatted with the mask "LLL-9999", padded with '_'; without a car both the
    // code and the plate stay empty.
    FPlacaCarro = ACarro ? TUtils::SetMask(ACarro->Placa(), QStringLiteral("LLL-9999"), true, QLatin1Char('_')) : QString();

    // AdsRomaneio: the volumes in the order given. Volumes of one parcel may each carry
    // their own copy of it: its associations are read once per parcel.
    MemTableModel adsRomaneio;
    CriarColunas(adsRomaneio);
    KovaReports::TDadosPorEncomenda parcelas(CamposParcela());
    for (const TItemEncomenda *item : AItens) {
        // Null entries are skipped and add no row.
        if (!item)
            continue;
        // The parcel's fields start the row; the volume's own fields are inserted after them.
        QVariantMap linha = parcelas.Dados(item->Encomenda());
        linha.insert(QStringLiteral("Id"), item->Id());
        linha.insert(QStringLiteral("Localizador"), item->Localizador());
        linha.insert(QStringLiteral("Descricao"), item->Descricao());
        linha.insert(QStringLiteral("NumNota"), item->NumNota());
        linha.insert(QStringLiteral("Obs"), item->Obs());
        adsRomaneio.appendRecord(linha);
    }

    // Rows are copied value by value, by column position. This relies on MtbRomaneio having the
    // scratch table's columns in the same order, which the constructor's cloning gives, and it
    // stores the calculated letters as plain data. Clearing first leaves only this call's volumes.
    FMtbRomaneio->beginUpdate();
    FMtbRomaneio->clearRows();
    for (int r = 0; r < adsRomaneio.rowCount(); ++r) {
        QVariantList valores;
        for (int c = 0; c < adsRomaneio.columnCount(); ++c)
            valores << adsRomaneio.value(r, c);
        FMtbRomaneio->appendRow(valores);
    }
    FMtbRomaneio->endUpdate();
    // Puts the source back on its first row after the refill.
    FDstRomaneio.setCurrentRow(0);
}

// Serves the title's [CodigoCarro] and [PlacaCarro]; any other name gives an invalid QVariant.
// Both are empty until SetDados runs.
QVariant TRepRomaneio::GetValue(const QString &VarName) const
{
    if (VarName == QLatin1String("CodigoCarro"))
        return FCodigoCarro;
    if (VarName == QLatin1String("PlacaCarro"))
        return FPlacaCarro;
    return {};
}

void TRepRomaneio::Montar()
{
    tarsel::report::Report &r = *FReport;
    r.title = QStringLiteral("Romaneio de Entrega");
    r.page = PageSetup::a4(Orientation::Portrait, 10.0);
    // Bracketed names in texts, such as [CodigoCarro], are resolved by GetValue through this
    // provider.
    r.setValueProvider([this](const QString &AName) { return GetValue(AName); });
    const double w = r.page.printableWidth();
    const FontSpec normal = Fonte;
    const FontSpec negrito = Fonte.withBold();
    const DisplayFormat money = DisplayFormat::money();

    // Title: the freight and its coach on the left, the driver's signature on the right.
    Band &t = r.reportTitle();
    t.name = QStringLiteral("Titulo");
    t.addText({0, 0, w, 8}, QStringLiteral("ROMANEIO DE ENTREGA"))
        .setName(QStringLiteral("Titulo")).setFont(negrito.withSize(14)).setAlign(HAlign::Center).setExpand(false);
    // The left block is 112 wide and the signature starts at 120, leaving a gap of 8. The
    // signature line sits at 22.5, level with the car line at 22.
    const double wd = 112;
    // The lambdas capture this, so the freight and route are read when the report prints, from the
    // last SetDados.
    t.addText({0, 11, wd, 5}, [this](const ReportContext &) { return QStringLiteral("FRETE: ") + FFrete; })
        .setName(QStringLiteral("Frete")).setFont(negrito.withSize(10)).setWordWrap(false);
    t.addText({0, 16.5, wd, 5}, [this](const ReportContext &) { return QStringLiteral("ROTA: ") + FRota; })
        .setName(QStringLiteral("Rota")).setFont(normal.withSize(10)).setWordWrap(false);
    t.addText({0, 22, wd, 5}, QStringLiteral("CARRO: [CodigoCarro] | PLACA: [PlacaCarro]"))
        .setName(QStringLiteral("Carro")).setFont(normal.withSize(10)).setWordWrap(false);
    const double xa = 120;
    t.addHLine(22.5, xa, w, 0.3);
    t.addText({xa, 23, w - xa, 4.5}, QStringLiteral("Assinatura do Motorista"))
        .setName(QStringLiteral("Assinatura")).setFont(normal.withSize(8)).setAlign(HAlign::Center).setExpand(false);
    t.addHLine(29.5, 0, w, 0.4);
    t.height = 31;

    DataBand &b = r.addData(&FDstRomaneio, 5, QStringLiteral("DstRomaneio"));
    b.name = QStringLiteral("Volumes");
    b.canGrow = true;
    // Keys compared row to row in the server's order: a destination that comes back
    // after another starts a group of its own.
    Group &porDestino = b.addGroup(QStringLiteral("Encomenda.Destino.Id"));
    // Added after the destination group, so each parcel's header and footer fall inside its
    // destination's.
    Group &porEncomenda = b.addGroup(QStringLiteral("Encomenda.Id"));
    porEncomenda.keepTogether = true;
    // The counts differ only in scope: per destination group, per parcel group, and, with no
    // group, across the whole band. The footers print them by these names.
    r.addCount(QStringLiteral("VolumesDestino"), b, &porDestino);
    r.addCount(QStringLiteral("VolumesDespacho"), b, &porEncomenda);
    r.addCount(QStringLiteral("VolumesFrete"), b);

    Band &cd = porDestino.header();
    cd.name = QStringLiteral("CabecalhoDestino");
    cd.height = 9;
    cd.addShape({0, 1.5, w, 6.5}).setFill(Sombra).setLine(0.3);
    cd.addText({0, 2.2, 20, 5}, QStringLiteral(" Destino:")).setFont(negrito.withSize(10)).setExpand(false).setWordWrap(false);
    cd.addText({20, 2.2, w - 20, 5}, QStringLiteral("[Encomenda.Destino.Nome]-[Encomenda.Destino.Estado.Uf]"))
        .setName(QStringLiteral("Destino")).setFont(negrito.withSize(10)).setWordWrap(false);

    Band &ce = porEncomenda.header();
    ce.name = QStringLiteral("CabecalhoEncomenda");
    ce.canGrow = true;
    // Info lines of height 4.5 are spaced 4.8 apart. The column headings land at 1.5 + 4.8 + 4.8 +
    // 5.6 = 16.7, giving a header height of 21.7.
    double y = 1.5;
    ce.addText({0, y, 95, 4.5}, QStringLiteral("Despacho: [Encomenda.Despacho]"))
        .setName(QStringLiteral("Despacho")).setFont(negrito).setWordWrap(false).clip = false;
    ce.addText({95, y, 95, 4.5}, QStringLiteral("Letras: [LetrasDestinatario]"))
        .setName(QStringLiteral("Letras")).setFont(negrito).setWordWrap(false);
    y += 4.8;
    ce.addText({0, y, 95, 4.5}, QStringLiteral("Origem: [Encomenda.Origem.Nome]-[Encomenda.Origem.Estado.Uf]"))
        .setName(QStringLiteral("Origem")).setFont(normal).setCanGrow();
    ce.addText({95, y, 95, 4.5}, QStringLiteral("Destino: [Encomenda.Destino.Nome]-[Encomenda.Destino.Estado.Uf]"))
        .setName(QStringLiteral("DestinoEncomenda")).setFont(normal).setCanGrow();
    y += 4.8;
    ce.addText({0, y, 62, 4.5}, QStringLiteral("Valor Total: [Encomenda.ValorTotal]"))
        .setName(QStringLiteral("ValorTotal")).setFont(normal).setFormat(money).setWordWrap(false);
    ce.addText({62, y, 62, 4.5}, QStringLiteral("Valor Pago: [Encomenda.ValorPago]"))
        .setName(QStringLiteral("ValorPago")).setFont(normal).setFormat(money).setWordWrap(false);
    ce.addText({124, y, 66, 4.5}, QStringLiteral("Situação Financeira: [Encomenda.DescricaoSituacaoFinanceira]"))
        .setName(QStringLiteral("SituacaoFinanceira")).setFont(normal).setWordWrap(false);
    y += 5.6;
    // Columns: locator (19 digits fit), description, invoice number, notes.
    const double c1 = 40, c2 = 64, c3 = 26, c4 = w - c1 - c2 - c3;
    // The wide left padding keeps the notes clear of the right-aligned invoice number just to
    // their left.
    const QMarginsF depoisDoNumero(2.5, 0.3, 0.5, 0.3);
    ce.addText({0, y, c1, 4.5}, QStringLiteral("Localizador")).setFont(negrito).setExpand(false).setFrame(Frame::bottomLine(0.3));
    ce.addText({c1, y, c2, 4.5}, QStringLiteral("Descrição")).setFont(negrito).setExpand(false).setFrame(Frame::bottomLine(0.3));
    ce.addText({c1 + c2, y, c3, 4.5}, QStringLiteral("N.º Nota Fiscal")).setFont(negrito).setExpand(false)
        .setAlign(HAlign::Right).setWordWrap(false).setFrame(Frame::bottomLine(0.3));
    ce.addText({c1 + c2 + c3, y, c4, 4.5}, QStringLiteral("Observações")).setFont(negrito).setExpand(false)
        .setPadding(depoisDoNumero).setFrame(Frame::bottomLine(0.3));
    ce.height = y + 5;

    // One row per volume; description and notes wrap and the row grows with them.
    b.addText({0, 0.3, c1, 4.4}, QStringLiteral("[Localizador]")).setName(QStringLiteral("Localizador")).setFont(normal)
        .setWordWrap(false).clip = false;
    b.addText({c1, 0.3, c2, 4.4}, QStringLiteral("[Descricao]")).setName(QStringLiteral("Descricao")).setFont(normal).setCanGrow();
    b.addText({c1 + c2, 0.3, c3, 4.4}, QStringLiteral("[NumNota]")).setName(QStringLiteral("NumNota")).setFont(normal)
        .setAlign(HAlign::Right).setWordWrap(false);
    b.addText({c1 + c2 + c3, 0.3, c4, 4.4}, QStringLiteral("[Obs]")).setName(QStringLiteral("Obs")).setFont(normal)
        .setPadding(depoisDoNumero).setCanGrow();

    // Closes each parcel with its volume count, labelled with its dispatch number.
    Band &re = porEncomenda.footer();
    re.name = QStringLiteral("RodapeEncomenda");
    re.height = 7.5;
    re.addHLine(0.4, 0, w, 0.2);
    re.addText({0, 0.8, w, 4.5}, QStringLiteral("Total de Volumes Despacho [Encomenda.Despacho]: [VolumesDespacho]"))
        .setName(QStringLiteral("VolumesDespacho")).setFont(negrito).setWordWrap(false);

    // Closes each destination with its volume count in a shaded, framed box.
    Band &rd = porDestino.footer();
    rd.name = QStringLiteral("RodapeDestino");
    rd.height = 10;
    rd.addText({0, 0.5, w, 6.5},
               QStringLiteral(" Total de Volumes [Encomenda.Destino.Nome]-[Encomenda.Destino.Estado.Uf]: [VolumesDestino]"))
        .setName(QStringLiteral("VolumesDestino")).setFont(negrito.withSize(10)).setAlign(HAlign::Left, VAlign::Center)
        .setWordWrap(false).setFill(Sombra).setFrame(Frame::all(0.3));

    // The band's own footer prints once, after the last volume, with the freight's total count.
    Band &rf = b.footer();
    rf.name = QStringLiteral("RodapeFrete");
    rf.height = 9;
    rf.addHLine(1, 0, w, 0.4);
    rf.addText({0, 2, w, 5.5}, QStringLiteral("Total de Volumes do Frete: [VolumesFrete]"))
        .setName(QStringLiteral("VolumesFrete")).setFont(negrito.withSize(11)).setWordWrap(false);

    Band &p = r.pageFooter();
    p.name = QStringLiteral("RodapePagina");
    p.height = 5;
    p.addHLine(0.3, 0, w, 0.2);
    // [Page#], [TotalPages#], [Date] and [Time] are names the report fills in itself, not fields
    // of the table.
    p.addText({0, 0.8, w / 2, 4}, QStringLiteral("Página [Page#] de [TotalPages#]")).setName(QStringLiteral("Pagina"))
        .setFont(normal.withSize(7));
    p.addText({w / 2, 0.8, w / 2, 4}, QStringLiteral("Impresso em: [Date] às [Time]")).setName(QStringLiteral("Impresso"))
        .setFont(normal.withSize(7)).setAlign(HAlign::Right);
}
