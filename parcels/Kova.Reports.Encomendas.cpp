/*
 * Produces the data and the print layouts for parcel documents: label rows for the parcel's items,
 * and two printed terms, one for delivery and one for receipt. A table of dotted field names maps
 * each name to a reader on a TEncomenda. DadosParcela picks the requested fields, and
 * TDadosPorEncomenda caches the resulting maps by object and by Id. DadosEtiquetas turns items
 * into flat rows trimmed to the label's column sizes. TRepEtiquetaEncomenda lays out a thermal or
 * an A4 laser label band whose bracketed names bind to those rows. TRepTermoEncomenda builds its
 * layout once at construction; SetDados then fills FDados and FItens, which the layout's closures
 * read when the report prints.
 */
#include "Kova.Reports.Encomendas.h"

#include "Domain.Model.Cliente.h"
#include "Domain.Model.Contato.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Encomenda.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Pessoa.h"
#include "Framework.Common.Utils.h"
#include "MemTableModel.h"

#include <QHash>
#include <QLocale>

using namespace tarsel::report;

namespace {

// Base font of Arial at 9 pt. Every text object derives its size and bold weight from this one.
const FontSpec Fonte(QStringLiteral("Arial"), 9.0);

// Null-safe step from client to person. The helpers below it return an empty string when any link
// in the chain is missing.
const TPessoa *PessoaDe(const TCliente *ACliente)
{
    return ACliente ? ACliente->Pessoa() : nullptr;
}

QString NomeDe(const TCliente *ACliente)
{
    const TPessoa *p = PessoaDe(ACliente);
    return p ? p->Nome() : QString();
}

QString CpfDe(const TCliente *ACliente)
{
    const TPessoa *p = PessoaDe(ACliente);
    return p ? p->CpfCnpj() : QString();
}

// Returns an empty UF when either the city or its state is absent.
QString Uf(const TCidade *ACidade)
{
    const TEstado *estado = ACidade ? ACidade->Estado() : nullptr;
    return estado ? estado->Uf() : QString();
}

// No null check on the parcel itself; DadosParcela returns before any reader runs when the parcel
// is null.
const TCidade *OrigemDe(const TEncomenda *AEncomenda)
{
    return AEncomenda->Origem();
}

const TCidade *DestinoDe(const TEncomenda *AEncomenda)
{
    return AEncomenda->Destino();
}

QVariant Texto(const QString &AValor)
{
    return AValor;
}

// One field of a parcel as the documents name it; a null value when the parcel lacks it.
struct TCampoParcela {
    // Key under which the value is stored and looked up by the label and term bindings.
    const char *Nome;
    // Reader for the field; it returns a null QVariant when an optional link such as origin,
    // company or recipient is missing.
    QVariant (*Ler)(const TEncomenda *AEncomenda);
};

// Each reader guards its own optional links. The sender's name and the financial description are
// always wrapped as text, while a missing origin, destination, company or recipient person gives a
// null value, which DadosParcela leaves out of the map.
const TCampoParcela CamposParcela[] = {
    {"Encomenda.Id", [](const TEncomenda *e) { return QVariant(e->Id()); }},
    // A 64-bit integer, never a floating value on the way: it prints whole.
    {"Encomenda.Despacho", [](const TEncomenda *e) { return QVariant(qint64(e->Despacho())); }},
    {"Encomenda.Origem.Nome", [](const TEncomenda *e) { return OrigemDe(e) ? Texto(OrigemDe(e)->Nome()) : QVariant(); }},
    {"Encomenda.Origem.Estado.Uf", [](const TEncomenda *e) { return OrigemDe(e) ? Texto(Uf(OrigemDe(e))) : QVariant(); }},
    {"Encomenda.Destino.Id", [](const TEncomenda *e) { return DestinoDe(e) ? QVariant(DestinoDe(e)->Id()) : QVariant(); }},
    {"Encomenda.Destino.Nome", [](const TEncomenda *e) { return DestinoDe(e) ? Texto(DestinoDe(e)->Nome()) : QVariant(); }},
    {"Encomenda.Destino.Estado.Uf", [](const TEncomenda *e) { return DestinoDe(e) ? Texto(Uf(DestinoDe(e))) : QVariant(); }},
    {"Encomenda.Empresa.NomeFantasia",
     [](const TEncomenda *e) { return e->Empresa() ? Texto(e->Empresa()->NomeFantasia()) : QVariant(); }},
    {"Encomenda.Remetente.Pessoa.Nome", [](const TEncomenda *e) { return Texto(NomeDe(e->Remetente())); }},
    {"Encomenda.Destinatario.Pessoa.Nome",
     [](const TEncomenda *e) { return PessoaDe(e->Destinatario()) ? Texto(PessoaDe(e->Destinatario())->Nome()) : QVariant(); }},
    {"Encomenda.Destinatario.Pessoa.Codigo",
     [](const TEncomenda *e) { return PessoaDe(e->Destinatario()) ? QVariant(PessoaDe(e->Destinatario())->Codigo()) : QVariant(); }},
    {"Encomenda.ValorTotal", [](const TEncomenda *e) { return QVariant::fromValue(e->ValorTotal()); }},
    {"Encomenda.ValorPago", [](const TEncomenda *e) { return QVariant::fromValue(e->ValorPago()); }},
    {"Encomenda.DescricaoSituacaoFinanceira", [](const TEncomenda *e) { return Texto(e->DescricaoSituacaoFinanceira()); }},
};

// The parcel's fields a label reads, with the sizes of the label's table (0: not text).
struct TCampoEtiqueta {
    // Must match a name in CamposParcela; a name not found there would never be filled.
    const char *Nome;
    // Maximum number of characters kept. With 0 the value is copied unchanged, and only when the
    // parcel has it.
    int Tamanho;
};

const TCampoEtiqueta CamposEtiqueta[] = {
    {"Encomenda.Origem.Nome", 60},
    {"Encomenda.Origem.Estado.Uf", 2},
    {"Encomenda.Destino.Nome", 60},
    {"Encomenda.Destino.Estado.Uf", 2},
    {"Encomenda.Empresa.NomeFantasia", 60},
    {"Encomenda.Remetente.Pessoa.Nome", 60},
    {"Encomenda.Destinatario.Pessoa.Nome", 60},
    {"Encomenda.Destinatario.Pessoa.Codigo", 0},
    {"Encomenda.Despacho", 0},
};

// The label's field names in table order, used as the field filter for the parcel cache in
// DadosEtiquetas.
QStringList NomesEtiqueta()
{
    QStringList nomes;
    for (const TCampoEtiqueta &campo : CamposEtiqueta)
        nomes << QLatin1String(campo.Nome);
    return nomes;
}

} // namespace

namespace KovaReports {

// Joins phones and e-mail into one line. For example, an empty preferred phone, alternate "3333"
// and e-mail "a@b" give "Fone: 3333 | E-mail: a@b". Both phones present give "Fone: pref / alt". A
// null contact gives an empty string.
QString ContatoEmpresa(const TContato *AContato)
{
    if (!AContato)
        return QString();
    QString fone;
    if (!AContato->FonePref().isEmpty())
        fone = QStringLiteral("Fone: ") + AContato->FonePref();
    if (!AContato->FoneAlt().isEmpty())
        fone = fone.isEmpty() ? QStringLiteral("Fone: ") + AContato->FoneAlt() : fone + QStringLiteral(" / ") + AContato->FoneAlt();
    const QString email = AContato->Email().isEmpty() ? QString() : QStringLiteral("E-mail: ") + AContato->Email();
    // The " | " separator appears only when both the phone part and the e-mail part are non-empty.
    return fone + (!fone.isEmpty() && !email.isEmpty() ? QStringLiteral(" | ") : QString()) + email;
}

QString ContatoEmpresa(const TUnidadeEmpresa *AUnidade)
{
    const auto *contatos = AUnidade ? AUnidade->Contatos() : nullptr;
    if (!contatos || contatos->IsEmpty())
        return QString();
    // Only the first contact counts. If the object is not a TContato, qobject_cast yields null and
    // the result is empty.
    return ContatoEmpresa(qobject_cast<const TContato *>(contatos->ObjectAt(0)));
}

QString DataExtenso(const QDateTime &AMomento)
{
    // Brazilian Portuguese locale, so the month name is in Portuguese. The whole text is
    // uppercased: day, month name and year joined by "DE".
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    return local.toUpper(local.toString(AMomento, QStringLiteral("dd 'de' MMMM 'de' yyyy")));
}

// Iterates CamposParcela, not ACampos, so the order of ACampos does not matter and unknown names
// are ignored. Null values are left out, so contains() tells an absent field from an empty one. A
// null parcel gives an empty map.
QVariantMap DadosParcela(const TEncomenda *AEncomenda, const QStringList &ACampos)
{
    QVariantMap d;
    if (!AEncomenda)
        return d;
    for (const TCampoParcela &campo : CamposParcela) {
        const QString nome = QLatin1String(campo.Nome);
        if (!ACampos.contains(nome))
            continue;
        const QVariant valor = campo.Ler(AEncomenda);
        if (!valor.isNull())
            d.insert(nome, valor);
    }
    return d;
}

QString CidadeUnidade(const TUnidadeEmpresa *AUnidade)
{
    const TEndereco *endereco = AUnidade ? AUnidade->Endereco() : nullptr;
    const TCidade *cidade = endereco ? endereco->Cidade() : nullptr;
    return cidade ? cidade->Nome() : QString();
}

// Two-level cache. The object pointer is checked first, then the Id, so distinct objects for the
// same parcel share one map. A computed map is stored under both keys. A parcel with a null Id, or
// a null pointer, is cached by pointer only.
QVariantMap TDadosPorEncomenda::Dados(const TEncomenda *AEncomenda)
{
    if (auto it = FPorObjeto.constFind(AEncomenda); it != FPorObjeto.cend())
        return *it;
    const bool comId = AEncomenda && !AEncomenda->Id().isNull();
    // The Id lookup runs only when comId is true; otherwise the end iterator makes the condition
    // false.
    if (auto it = comId ? FPorId.constFind(AEncomenda->Id()) : FPorId.cend(); it != FPorId.cend()) {
        // Remembers this object so the next call for it stops at the pointer lookup.
        FPorObjeto.insert(AEncomenda, *it);
        return *it;
    }
    const QVariantMap dados = DadosParcela(AEncomenda, FCampos);
    FPorObjeto.insert(AEncomenda, dados);
    if (comId)
        FPorId.insert(AEncomenda->Id(), dados);
    return dados;
}

QList<QVariantMap> DadosEtiquetas(const QList<TItemEncomenda *> &AItens, const QString &AContatoEmpresa)
{
    // One cache for all items, so several items of the same parcel read that parcel only once.
    TDadosPorEncomenda parcelas(NomesEtiqueta());
    QList<QVariantMap> linhas;
    // Gives one row per non-null item: the label fields of its parcel, the item's own fields cut
    // to the label table's sizes, the recipient's letters, and the company contact shared by every
    // row.
    for (const TItemEncomenda *item : AItens) {
        if (!item)
            continue;
        const QVariantMap parcela = parcelas.Dados(item->Encomenda());
        QVariantMap linha;
        for (const TCampoEtiqueta &campo : CamposEtiqueta) {
            const QString nome = QLatin1String(campo.Nome);
            // Text fields are always inserted, empty when absent, and cut to size: a 70-character
            // city name keeps its first 60 characters.
            if (campo.Tamanho > 0)
                linha.insert(nome, parcela.value(nome).toString().left(campo.Tamanho));
            else if (parcela.contains(nome))
                linha.insert(nome, parcela.value(nome));
        }
        linha.insert(QStringLiteral("Chk"), false);
        linha.insert(QStringLiteral("Localizador"), QString::number(item->Localizador()));
        linha.insert(QStringLiteral("Descricao"), item->Descricao().left(80));
        linha.insert(QStringLiteral("Valor"), QVariant::fromValue(item->Valor()));
        linha.insert(QStringLiteral("DescricaoSituacao"), item->DescricaoSituacao().left(40));
        linha.insert(QStringLiteral("Obs"), item->Obs().left(255));
        // Reads the recipient code back from the row. When it is absent, the invalid QVariant
        // gives toInt() 0 and the letters are computed from 0.
        linha.insert(QStringLiteral("LetrasDestinatario"),
                     TUtils::GetLettersFromNumbers(linha.value(QStringLiteral("Encomenda.Destinatario.Pessoa.Codigo")).toInt()));
        linha.insert(QStringLiteral("ContatoEmpresa"), AContatoEmpresa.left(255));
        linhas << linha;
    }
    return linhas;
}

} // namespace KovaReports

int TMemTableDataSource::rowCount() const
{
    // A null table reads as zero rows.
    return FTabela ? FTabela->rowCount() : 0;
}

QVariant TMemTableDataSource::value(int row, const QString &field) const
{
    // Rows outside 0..rowCount-1, unknown columns and a null table all give a null QVariant
    // instead of reaching the table.
    if (!FTabela || row < 0 || row >= FTabela->rowCount() || FTabela->columnIndex(field) < 0)
        return {};
    return FTabela->value(row, field);
}

bool TMemTableDataSource::hasField(const QString &field) const
{
    return FTabela && FTabela->columnIndex(field) >= 0;
}

// ---- Labels ----------------------------------------------------------------------

TRepEtiquetaEncomenda::TRepEtiquetaEncomenda(TTipo ATipo, DataSource *AEtiquetas)
    : FTipo(ATipo), FReport(std::make_unique<tarsel::report::Report>())
{
    tarsel::report::Report &r = *FReport;
    // The thermal layout is one 100 x 65 mm label per page. The laser layout uses an A4 portrait
    // page with no margin and stacks 72 mm bands.
    const bool termica = ATipo == TTipo::Termica;
    r.title = QStringLiteral("Etiquetas de Encomenda");
    r.page = termica ? PageSetup::label(100.0, 65.0) : PageSetup::a4(Orientation::Portrait, 0.0);
    // On thermal the band height equals the label height, so each row fills exactly one label.
    DataBand &b = r.addData(AEtiquetas, termica ? 65.0 : 72.0, QStringLiteral("DstEtiqueta"));
    b.name = QStringLiteral("Etiqueta");
    if (termica)
        MontarTermica(b);
    else
        MontarLaser(b);
}

TRepEtiquetaEncomenda::~TRepEtiquetaEncomenda() = default;

namespace {

// Builds "CITY-UF → CITY-UF" from the row, for example "CURITIBA-PR → SAO PAULO-SP". Missing
// fields leave their parts empty but keep the dashes and the arrow.
QString Rota(const ReportContext &c)
{
    return c.field(QStringLiteral("Encomenda.Origem.Nome")).toString() + QLatin1Char('-') +
           c.field(QStringLiteral("Encomenda.Origem.Estado.Uf")).toString() + QStringLiteral(" → ") +
           c.field(QStringLiteral("Encomenda.Destino.Nome")).toString() + QLatin1Char('-') +
           c.field(QStringLiteral("Encomenda.Destino.Estado.Uf")).toString();
}

// The locator as text, shared by the "Loc.:" line and both barcodes.
QString Localizador(const ReportContext &c)
{
    return c.field(QStringLiteral("Localizador")).toString();
}

// The trade name centred in (x, w) at y, the contact line below it across (xc, wc).
void Empresa(DataBand &b, double x, double y, double w, double xc, double yc, double wc)
{
    b.addText({x, y, w, 5}, QStringLiteral("[Encomenda.Empresa.NomeFantasia]"))
        .setName(QStringLiteral("Empresa")).setFont(Fonte.withSize(11).withBold()).setAlign(HAlign::Center).setWordWrap(false);
    b.addText({xc, yc, wc, 3.5}, QStringLiteral("[ContatoEmpresa]"))
        .setName(QStringLiteral("ContatoEmpresa")).setFont(Fonte.withSize(6.5)).setAlign(HAlign::Center).setWordWrap(false);
}

void Partes(DataBand &b, double x, double y, double w)
{
    // An 11 mm framed box: the sender's line at 0.8 mm inside it and the recipient's at 5.7 mm,
    // each 4.5 mm tall.
    b.addShape({x, y, w, 11}).setLine(0.3);
    b.addText({x + 1, y + 0.8, w - 2, 4.5}, [](const ReportContext &c) {
         return QStringLiteral("Rem.: ") + c.field(QStringLiteral("Encomenda.Remetente.Pessoa.Nome")).toString();
     }).setName(QStringLiteral("Remetente")).setFont(Fonte.withBold()).setWordWrap(false);
    b.addText({x + 1, y + 5.7, w - 2, 4.5}, [](const ReportContext &c) {
         return QStringLiteral("Dest.: ") + c.field(QStringLiteral("Encomenda.Destinatario.Pessoa.Nome")).toString();
     }).setName(QStringLiteral("Destinatario")).setFont(Fonte.withBold()).setWordWrap(false);
}

void Codigos(DataBand &b, const QRectF &AQr, const QRectF &ABarras)
{
    BarcodeOptions qr;
    qr.type = BarcodeType::QRCode;
    qr.errorCorrection = 1; // L
    qr.quietZone = false;
    qr.moduleSize = 0.5;    // 4 pixels of a 203 dpi thermal head
    // The static data is left empty; dataFn supplies each row's locator when the label prints.
    b.addBarcode(AQr, qr, QString()).setName(QStringLiteral("QrLocalizador")).dataFn = Localizador;
    BarcodeOptions barras;
    barras.type = BarcodeType::Code93;
    barras.quietZone = true;
    b.addBarcode(ABarras, barras, QString()).setName(QStringLiteral("BarrasLocalizador")).dataFn = Localizador;
}

} // namespace

void TRepEtiquetaEncomenda::MontarTermica(DataBand &b)
{
    // 100 x 65 mm; the dispatch runs down the right edge.
    const double x = 2, w = 88;
    // Trade name at 1.5 mm and contact at 6.5 mm, both across the same 88 mm body width.
    Empresa(b, x, 1.5, w, x, 6.5, w);
    b.addText({x, 10, w, 4.5}, Rota).setName(QStringLiteral("Rota")).setFont(Fonte).setAlign(HAlign::Center).setWordWrap(false);
    b.addText({x, 15, w, 5.5}, [](const ReportContext &c) { return QStringLiteral("Loc.: ") + Localizador(c); })
        .setName(QStringLiteral("Localizador")).setFont(Fonte.withSize(11).withBold()).setWordWrap(false).clip = false;
    b.addText({x, 20.5, w, 4.5}, [](const ReportContext &c) {
         return QStringLiteral("Item: ") + c.field(QStringLiteral("Descricao")).toString();
     }).setName(QStringLiteral("Item")).setFont(Fonte.withBold()).setWordWrap(false);
    Partes(b, x, 25.5, w);
    // The 24 mm QR sits at the left. The Code 93 runs from x+27 to x+71, and the recipient's
    // letters start at x+72, just past it.
    Codigos(b, {x, 39, 24, 24}, {x + 27, 42, 44, 16});
    b.addText({x + 72, 41, 16, 12}, QStringLiteral("[LetrasDestinatario]"))
        .setName(QStringLiteral("Letras")).setFont(Fonte.withSize(20).withBold()).setAlign(HAlign::Center).setWordWrap(false).clip = false;
    // The dispatch column at 92 mm lies past the 2+88 = 90 mm body. It is rotated 270° so it reads
    // down the 63 mm height.
    b.addText({92, 1, 7, 63}, QStringLiteral("Despacho [Encomenda.Despacho]"))
        .setName(QStringLiteral("Despacho")).setFont(Fonte.withBold()).setAlign(HAlign::Center).setRotation(270).setWordWrap(false).clip = false;
}

void TRepEtiquetaEncomenda::MontarLaser(DataBand &b)
{
    // Each label in a rounded frame 110 mm wide, 45 mm from the left edge of the sheet.
    const double x0 = 45, w0 = 110;
    // Frame from 2 to 69 mm. The line at 71 mm spans the full 210 mm sheet width, just inside the
    // 72 mm band.
    b.addShape({x0, 2, w0, 67}, ShapeObject::Shape::RoundedRectangle).setLine(0.3).setRadius(4);
    b.addHLine(71, 0, 210, 0.2);
    // 3 mm inner padding: x = 48 and w = 104 mm.
    const double x = x0 + 3, w = w0 - 6;
    b.addText({x, 4, 30, 3.5}, QStringLiteral("Despacho")).setFont(Fonte.withSize(7));
    b.addText({x, 7.5, 30, 4.5}, QStringLiteral("[Encomenda.Despacho]"))
        .setName(QStringLiteral("Despacho")).setFont(Fonte.withBold()).setWordWrap(false).clip = false;
    // The letters box is 24 mm at the right edge. The trade name placed after it starts after the
    // 30 mm Despacho column and is w-54 = 50 mm wide, so it ends exactly at x+w-24, where the
    // letters begin.
    b.addText({x + w - 24, 3.5, 24, 10}, QStringLiteral("[LetrasDestinatario]"))
        .setName(QStringLiteral("Letras")).setFont(Fonte.withSize(22).withBold()).setAlign(HAlign::Right).setWordWrap(false).clip = false;
    // The trade name takes the room up to the recipient's letters.
    Empresa(b, x + 30, 4, w - 54, x, 12, w);
    b.addText({x, 16, w, 4.5}, Rota).setName(QStringLiteral("Rota")).setFont(Fonte).setAlign(HAlign::Center).setWordWrap(false);
    b.addText({x, 20.5, w, 7}, [](const ReportContext &c) { return QStringLiteral("Loc.: ") + Localizador(c); })
        .setName(QStringLiteral("Localizador")).setFont(Fonte.withSize(15).withBold()).setWordWrap(false).clip = false;
    b.addText({x, 27.5, w, 4.5}, [](const ReportContext &c) {
         return QStringLiteral("Item: ") + c.field(QStringLiteral("Descricao")).toString();
     }).setName(QStringLiteral("Item")).setFont(Fonte.withBold()).setWordWrap(false);
    Partes(b, x, 33, w);
    // The QR is 21 mm. The barcode runs from x+26 to the frame's inner right edge.
    Codigos(b, {x, 46, 21, 21}, {x + 26, 48, w - 26, 17});
}

// ---- Terms -----------------------------------------------------------------------

TRepTermoEncomenda::TRepTermoEncomenda(TTipo ATipo)
    : FTipo(ATipo), FReport(std::make_unique<tarsel::report::Report>())
{
    // The layout is built once, here. Its closures capture this, so they read whatever SetDados
    // last stored when the report prints.
    Montar();
}

TRepTermoEncomenda::~TRepTermoEncomenda() = default;

void TRepTermoEncomenda::SetDados(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AItens, const QString &ACidade)
{
    // Starts from an empty TDadosTermo. A null parcel leaves every header field empty but still
    // loads the items.
    TDadosTermo d;
    if (AEncomenda) {
        if (const TEmpresa *empresa = AEncomenda->Empresa()) {
            d.NomeFantasia = empresa->NomeFantasia();
            d.RazaoSocial = empresa->RazaoSocial();
            d.Cnpj = empresa->Cnpj();
        }
        d.Remetente = NomeDe(AEncomenda->Remetente());
        d.CpfRemetente = CpfDe(AEncomenda->Remetente());
        d.Destinatario = NomeDe(AEncomenda->Destinatario());
        // The receipt term never shows the deliverer: it is not loaded for it.
        if (FTipo == TTipo::Entrega) {
            d.Entregador = NomeDe(AEncomenda->Entregador());
            d.CpfEntregador = CpfDe(AEncomenda->Entregador());
        }
        d.Despacho = AEncomenda->Despacho();
        const TCidade *origem = AEncomenda->Origem();
        const TCidade *destino = AEncomenda->Destino();
        // Uses an ASCII " -> ", unlike the label's arrow. A missing city leaves only its dash, so
        // no origin or destination gives "- -> -".
        d.Rota = (origem ? origem->Nome() : QString()) + QLatin1Char('-') + Uf(origem) + QStringLiteral(" -> ") +
                 (destino ? destino->Nome() : QString()) + QLatin1Char('-') + Uf(destino);
        d.ValorTotal = AEncomenda->ValorTotal();
        d.ValorPago = AEncomenda->ValorPago();
        d.SituacaoFinanceira = AEncomenda->DescricaoSituacaoFinanceira();
    }
    // The volumes of one delivery share their receiver: read from the first one only.
    if (FTipo == TTipo::Recebimento && !AItens.isEmpty() && AItens.first()) {
        const TPessoa *recebedor = PessoaDe(AItens.first()->Recebedor());
        // The receiver's name and CPF are cut to 80 and 18 characters; both are empty when the
        // first item has no receiver person.
        d.Recebedor = recebedor ? recebedor->Nome().left(80) : QString();
        d.CpfRecebedor = recebedor ? recebedor->CpfCnpj().left(18) : QString();
    }
    d.Cidade = ACidade;
    // Assigned whole, so no value from an earlier call survives a new one.
    FDados = d;

    QList<QVariantMap> linhas;
    for (const TItemEncomenda *item : AItens) {
        if (!item)
            continue;
        // The locator is written as decimal text and the description is cut to 50 characters. Null
        // items are skipped.
        linhas << QVariantMap{{QStringLiteral("Localizador"), QString::number(item->Localizador())},
                              {QStringLiteral("Descricao"), item->Descricao().left(50)},
                              {QStringLiteral("NumNota"), item->NumNota()},
                              {QStringLiteral("ValorNf"), QVariant::fromValue(item->ValorNf())}};
    }
    // Replaces the rows that the Itens data band iterates.
    FItens.setRows(linhas);
}

// Named variables for the report: CIDADE comes from FDados, and DATAEXTENSO is today's date at the
// moment of the call. Any other name gives a null QVariant.
QVariant TRepTermoEncomenda::GetValue(const QString &VarName) const
{
    if (VarName == QLatin1String("CIDADE"))
        return FDados.Cidade;
    if (VarName == QLatin1String("DATAEXTENSO"))
        return KovaReports::DataExtenso(QDateTime::currentDateTime());
    return {};
}

namespace {

QString Clausula1()
{
    return QStringLiteral("A EMPRESA NÃO SE RESPONSABILIZA POR AVARIAS, APREENSÃO OU EXTRAVIO DE MERCADORIAS/PRODUTOS "
                          "TRANSPORTADOS SEM NOTA FISCAL.");
}

QString Clausula2()
{
    return QStringLiteral("A EMPRESA NÃO SE RESPONSABILIZA POR AVARIAS CAUSADAS PELO MAU ACONDICIONAMENTO DAS "
                          "MERCADORIAS/PRODUTOS EM SUAS EMBALAGENS.");
}

QString Clausula3()
{
    return QStringLiteral("PARA AS MERCADORIAS/PRODUTOS TRANSPORTADOS COM NOTA FISCAL, A EMPRESA INDENIZARÁ SOMENTE O "
                          "VALOR DECLARADO NA NOTA FISCAL.");
}

QString DeclaracaoPelmarosa(const TDadosTermo &d)
{
    // %1 is filled with the legal name and %2 with the trade name of the parcel's company.
    return QStringLiteral(
               "DECLARO, PARA OS DEVIDOS FINS, QUE AS MERCADORIAS ACIMA DESCRITAS SÃO DE MINHA PROPRIEDADE, DESTINADAS "
               "EXCLUSIVAMENTE A USO PESSOAL, E QUE NÃO INCLUEM MERCADORIAS COMERCIAIS, CONTRABANDEADAS, FURTADAS, "
               "ROUBADAS OU DE VENDA PROIBIDA, ENTORPECENTES, DROGAS, JOIAS, EXPLOSIVOS, INFLAMÁVEIS, CARGAS PERIGOSAS, "
               "AGENTES QUÍMICOS, ANIMAIS SILVESTRES PROTEGIDOS PELA LEI N.º 9.605, DE 12 DE FEVEREIRO DE 1998, NEM "
               "PRODUTOS DE PESCA PROIBIDA PELA LEI N.º 11.959, DE 29 DE JUNHO DE 2009, TAMPOUCO MERCADORIAS SUJEITAS A "
               "TRIBUTOS OU QUE INFRINJAM O MONOPÓLIO POSTAL. RESPONSABILIZO-ME PELAS MULTAS E PELOS DANOS DECORRENTES DE "
               "INFORMAÇÕES INCORRETAS, ISENTANDO A EMPRESA %1 (%2) DE QUALQUER RESPONSABILIDADE. MERCADORIAS FRÁGEIS E "
               "PERECÍVEIS SÃO TRANSPORTADAS POR MINHA CONTA E RISCO. AS MERCADORIAS SERÃO RETIRADAS NA AGÊNCIA DA "
               "EMPRESA NO DESTINO.")
        .arg(d.RazaoSocial, d.NomeFantasia);
}

} // namespace

void TRepTermoEncomenda::Montar()
{
    const bool entrega = FTipo == TTipo::Entrega;
    tarsel::report::Report &r = *FReport;
    r.title = entrega ? QStringLiteral("Termo de Entrega") : QStringLiteral("Termo de Recebimento");
    r.page = PageSetup::a4(Orientation::Portrait, 10.0);
    // Each term prints in two copies.
    r.copies = 2;
    // Routes named report variables to GetValue.
    r.setValueProvider([this](const QString &name) { return GetValue(name); });
    // All widths follow the printable width of an A4 page with 10 mm margins.
    const double w = r.page.printableWidth();
    const FontSpec normal = Fonte;
    const FontSpec negrito = Fonte.withBold();

    // Title: company, heading, declaration (and the clauses of the delivery term).
    Band &t = r.reportTitle();
    t.name = QStringLiteral("Titulo");
    // The title band grows when the declaration or the clauses wrap past their initial heights.
    t.canGrow = true;
    // Running vertical offset: each block adds its height plus a gap.
    double y = 0;
    t.addText({0, y, w, 6}, [this](const ReportContext &) { return FDados.NomeFantasia; })
        .setName(QStringLiteral("NomeFantasia")).setFont(negrito.withSize(13)).setAlign(HAlign::Center);
    y += 6;
    t.addText({0, y, w, 4.5}, [this](const ReportContext &) { return FDados.RazaoSocial + QStringLiteral(" - C.N.P.J. ") + FDados.Cnpj; })
        .setName(QStringLiteral("RazaoSocial")).setFont(normal).setAlign(HAlign::Center);
    y += 8;
    t.addText({0, y, w, 5.5}, entrega ? QStringLiteral("TERMO DE ENTREGA DE MERCADORIAS/PRODUTOS")
                                      : QStringLiteral("TERMO DE RECEBIMENTO DE MERCADORIAS/PRODUTOS"))
        .setName(QStringLiteral("Cabecalho")).setFont(negrito.withSize(11)).setAlign(HAlign::Center);
    y += 9;
    if (entrega) {
        // [Entregador] and [CpfEntregador] are variables, set by this band's beforePrint below.
        t.addText({0, y, w, 10}, QStringLiteral("EU, [Entregador], INSCRITO SOB O C.P.F. N.º [CpfEntregador], DECLARO POR MEIO "
                                                "DESTE, SOB AS PENAS DA LEI, ESTAR CIENTE DAS CLÁUSULAS ABAIXO:"))
            .setName(QStringLiteral("Declaracao")).setFont(normal).setCanGrow().lineSpacing = 0.8;
        y += 12;
        const QString clausulas[] = {Clausula1(), Clausula2(), Clausula3()};
        // Each clause takes a 4.5 mm heading plus an 11 mm step.
        for (int i = 0; i < 3; ++i) {
            t.addText({0, y, w, 4.5}, QStringLiteral("CLÁUSULA %1").arg(i + 1)).setFont(negrito);
            y += 4.5;
            t.addText({0, y, w, 9}, clausulas[i]).setName(QStringLiteral("Clausula%1").arg(i + 1)).setFont(normal).setCanGrow()
                .setExpand(false);
            y += 11;
        }
        // With no deliverer loaded, the declaration names the sender instead.
        t.beforePrint = [this](BandEvent &e) {
            const bool semEntregador = FDados.Entregador.isEmpty();
            e.context.setVariable(QStringLiteral("Entregador"), semEntregador ? FDados.Remetente : FDados.Entregador);
            e.context.setVariable(QStringLiteral("CpfEntregador"), semEntregador ? FDados.CpfRemetente : FDados.CpfEntregador);
        };
        // Child band holding the sender's declaration. It is hidden unless the trade name matches
        // the one tested below.
        Band &c = t.child();
        c.name = QStringLiteral("DeclaracaoRemetente");
        c.height = 30;
        c.canGrow = true;
        c.addText({0, 0, w, 28}, [this](const ReportContext &) { return DeclaracaoPelmarosa(FDados); })
            .setName(QStringLiteral("DeclaracaoPelmarosa")).setFont(normal.withSize(8)).setCanGrow();
        c.beforePrint = [this](BandEvent &e) {
            // Exact, case-sensitive comparison with the stored trade name.
            if (FDados.NomeFantasia != QLatin1String("PELMAROSA"))
                e.hide();
        };
    } else {
        t.addText({0, y, w, 10}, [this](const ReportContext &) {
             return QStringLiteral("EU, ") + FDados.Recebedor + QStringLiteral(", INSCRITO SOB O C.P.F. N.º ") + FDados.CpfRecebedor +
                    QStringLiteral(", DECLARO POR MEIO DESTE, SOB AS PENAS DA LEI, QUE RECEBI AS MERCADORIAS DESCRITAS ABAIXO, "
                                   "ISENTANDO A EMPRESA DE QUAISQUER RESPONSABILIDADES POSTERIORES SOBRE AS MESMAS.");
         }).setName(QStringLiteral("Declaracao")).setFont(normal).setCanGrow().lineSpacing = 0.8;
        y += 12;
    }
    // Delivery: 6+8+9+12 = 35, plus 3 × 15.5 = 81.5, so the height is 83.5 mm. Receipt: 35, so the
    // height is 37 mm.
    t.height = y + 2;

    // The volumes, with the parcel's data above them.
    const DisplayFormat money = DisplayFormat::money();
    DataBand &b = r.addData(&FItens, 5.5, entrega ? QStringLiteral("DstItensTermoEntrega") : QStringLiteral("DstItensTermoRecebimento"));
    b.name = QStringLiteral("Itens");
    // Localizador, Descrição and N.º Nota take 40, 80 and 35 mm; the invoice value takes the rest.
    const double c1 = 40, c2 = 80, c3 = 35, c4 = w - c1 - c2 - c3;
    b.addText({0, 0.5, c1, 4.5}, QStringLiteral("[Localizador]")).setName(QStringLiteral("Localizador")).setFont(normal).setWordWrap(false).clip = false;
    b.addText({c1, 0.5, c2, 4.5}, QStringLiteral("[Descricao]")).setName(QStringLiteral("Descricao")).setFont(normal).setWordWrap(false);
    b.addText({c1 + c2, 0.5, c3, 4.5}, QStringLiteral("[NumNota]")).setName(QStringLiteral("NumNota")).setFont(normal).setAlign(HAlign::Right);
    b.addText({c1 + c2 + c3, 0.5, c4, 4.5}, QStringLiteral("[ValorNf]")).setName(QStringLiteral("ValorNf")).setFont(normal)
        .setAlign(HAlign::Right).setFormat(money);
    // Odd rows shaded.
    b.beforePrint = [](BandEvent &e) { e.band.fill = e.context.line() % 2 == 1 ? QColor(0xE8, 0xE8, 0xE8) : QColor(); };

    // Header above the items with the parcel's data and the column titles, repeated on each new
    // page.
    Band &h = b.header();
    h.name = QStringLiteral("DadosEncomenda");
    y = 0;
    h.addText({0, y, w, 5}, QStringLiteral("DADOS DA ENCOMENDA")).setFont(negrito.withSize(10)).setFrame(Frame::bottomLine(0.3));
    y += 6.5;
    h.addText({0, y, w / 2, 4.5}, [this](const ReportContext &) { return QStringLiteral("DE: ") + FDados.Remetente; })
        .setName(QStringLiteral("De")).setFont(normal).setWordWrap(false);
    h.addText({w / 2, y, w / 2, 4.5}, [this](const ReportContext &) { return QStringLiteral("PARA: ") + FDados.Destinatario; })
        .setName(QStringLiteral("Para")).setFont(normal).setWordWrap(false);
    y += 5;
    h.addText({0, y, w / 2, 4.5}, [this](const ReportContext &) { return QStringLiteral("DESPACHO ") + QString::number(FDados.Despacho); })
        .setName(QStringLiteral("Despacho")).setFont(negrito).setWordWrap(false);
    h.addText({w / 2, y, w / 2, 4.5}, [this](const ReportContext &) { return FDados.Rota; })
        .setName(QStringLiteral("Rota")).setFont(normal).setWordWrap(false);
    y += 5;
    h.addText({0, y, w / 3, 4.5}, [this](const ReportContext &) {
         return QStringLiteral("VALOR TOTAL: ") + tarsel::formatCurrency(FDados.ValorTotal);
     }).setName(QStringLiteral("ValorTotal")).setFont(normal);
    h.addText({w / 3, y, w / 3, 4.5}, [this](const ReportContext &) {
         return QStringLiteral("VALOR PAGO: ") + tarsel::formatCurrency(FDados.ValorPago);
     }).setName(QStringLiteral("ValorPago")).setFont(normal);
    h.addText({2 * w / 3, y, w / 3, 4.5}, [this](const ReportContext &) {
         return QStringLiteral("SITUAÇÃO PAGAMENTO: ") + FDados.SituacaoFinanceira;
     }).setName(QStringLiteral("SituacaoPagamento")).setFont(normal).setWordWrap(false);
    y += 8;
    h.addText({0, y, w, 5}, entrega ? QStringLiteral("VOLUMES DA ENCOMENDA") : QStringLiteral("VOLUMES ENTREGUES"))
        .setFont(negrito.withSize(10)).setFrame(Frame::bottomLine(0.3));
    y += 6.5;
    h.addText({0, y, c1, 4.5}, QStringLiteral("Localizador")).setFont(negrito);
    h.addText({c1, y, c2, 4.5}, QStringLiteral("Descrição")).setFont(negrito);
    h.addText({c1 + c2, y, c3, 4.5}, QStringLiteral("N.º Nota Fiscal")).setFont(negrito).setAlign(HAlign::Right);
    h.addText({c1 + c2 + c3, y, c4, 4.5}, QStringLiteral("Valor da Nota Fiscal")).setFont(negrito).setAlign(HAlign::Right);
    y += 5;
    h.addHLine(y, 0, w, 0.2);
    // The header height follows the final offset, 0.5 mm below the rule.
    h.height = y + 0.5;
    h.reprintOnNewPage = true;

    // Counts the rows of the Itens band into QtdeVolumes, which the footer reads as an aggregate.
    r.addCount(QStringLiteral("QtdeVolumes"), b);
    Band &f = b.footer();
    f.name = QStringLiteral("Rodape");
    f.addHLine(0.5, 0, w, 0.2);
    f.addText({0, 2, w, 4.5}, [](const ReportContext &c) {
         return QStringLiteral("QTDE. DE VOLUMES: ") + c.aggregate(QStringLiteral("QtdeVolumes")).toString();
     }).setName(QStringLiteral("QtdeVolumes")).setFont(negrito);
    // The date comes from the report's start time, not the current time that GetValue uses.
    f.addText({0, 12, w, 4.5}, [this](const ReportContext &c) {
         // Without a city the date stands alone.
         const QString data = KovaReports::DataExtenso(c.startedAt());
         return (FDados.Cidade.isEmpty() ? data : FDados.Cidade + QStringLiteral(", ") + data) + QLatin1Char('.');
     }).setName(QStringLiteral("LocalData")).setFont(normal).setAlign(HAlign::Center);
    // Signature rule 100 mm long, centred on the page.
    f.addHLine(38, w / 2 - 50, w / 2 + 50, 0.3);
    f.addText({w / 2 - 50, 39, 100, 4.5}, [this, entrega](const ReportContext &) {
         // The signature is the deliverer's own: no fallback to the sender here.
         return entrega ? FDados.Entregador : FDados.Recebedor;
     }).setName(QStringLiteral("Assinatura")).setFont(normal).setAlign(HAlign::Center);
    f.height = 45;

    Band &p = r.pageFooter();
    p.height = 5;
    p.addHLine(0.3, 0, w, 0.2);
    // [Page#] and [TotalPages#] are placeholders filled when the report prints.
    p.addText({0, 0.8, w / 2, 4}, QStringLiteral("Página [Page#] de [TotalPages#]")).setFont(normal.withSize(7));
    p.addText({w / 2, 0.8, w / 2, 4}, QStringLiteral("Impresso em: [Date] às [Time]")).setFont(normal.withSize(7)).setAlign(HAlign::Right);
}
