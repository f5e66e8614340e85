/*
 * Builds the boarding pass and OFP layouts on a single data band bound to a TObjectDataSource.
 * Plain texts use bracketed field paths that the report resolves against the bound document.
 * Computed texts are lambdas that read Documento() only when the report prints, so each one sees
 * whatever document was bound last. GetValue answers the report variables that drive the rights
 * band and the barcode. ComDocumento casts the QObject to TBilheteEmbarque or TOfp so that one
 * generic lambda serves both types. Montar runs once, from the constructor, and lays rows down by
 * adding each height to a running y.
 */
#include "Kova.Reports.BilheteEmbarque.h"

#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Servico.h"
#include "Passagem.Domain.Model.Emitente.h"

using namespace tarsel::report;

namespace {

// Both documents carry the same members; F gets the typed document.
template <class F>
auto ComDocumento(const QObject *ADocumento, F AFuncao)
{
    // When the object is neither type, AFuncao gets a null TOfp pointer, so every lambda passed
    // here checks for null. Both calls must return the same type for auto deduction to work, which
    // is why the lambdas state their return types.
    if (const auto *b = qobject_cast<const TBilheteEmbarque *>(ADocumento))
        return AFuncao(b);
    return AFuncao(qobject_cast<const TOfp *>(ADocumento));
}

QString CidadeUf(const TCidadeLinha *ACidadeLinha)
{
    // Yields "Name-UF", for example "Curitiba-PR". With no state it yields "Curitiba-", and with
    // no city link or city it yields an empty string.
    const TCidade *cidade = ACidadeLinha ? ACidadeLinha->Cidade() : nullptr;
    if (!cidade)
        return QString();
    const TEstado *estado = cidade->Estado();
    return cidade->Nome() + QLatin1Char('-') + (estado ? estado->Uf() : QString());
}

// Origin (true) or destination of the ticket: city A then B on an outbound service,
// B then A on a return one.
QString Cidade(const QObject *ADocumento, bool AOrigem)
{
    return ComDocumento(ADocumento, [AOrigem](const auto *d) -> QString {
        if (!d)
            return QString();
        const TTrajetoLinha *trajeto = d->Trajeto();
        if (!trajeto)
            return QString();
        const TPassagem *passagem = d->Passagem();
        const TServico *servico = passagem ? passagem->Servico() : nullptr;
        // The trip counts as outbound unless both the ticket and its service are present and the
        // direction is slVolta.
        const bool volta = servico && servico->SentidoLinha() == TSentidoLocomocao::slVolta;
        // "AOrigem != volta" picks the city. Origin outbound gives true != false, so CidadeA.
        // Origin return gives true != true, so CidadeB. Destination outbound gives false, so
        // CidadeB. Destination return gives true, so CidadeA.
        return CidadeUf(AOrigem != volta ? trajeto->CidadeA() : trajeto->CidadeB());
    });
}

QString EnderecoCompleto(const TEndereco *AEndereco)
{
    return AEndereco ? AEndereco->EnderecoCompleto() : QString();
}

} // namespace

namespace KovaReports {

QString LinhaCnpjContatos(const QString &ACnpj, const QString &ATelefone, const QString &ASac)
{
    const QString sac = ASac.isEmpty() ? QString() : QStringLiteral("\rSAC: ") + ASac;
    if (ACnpj.isEmpty()) {
        // Nothing to separate the phone from.
        const QString fone = ATelefone.isEmpty() ? QString() : QStringLiteral("FONE: ") + ATelefone;
        return fone.isEmpty() ? sac.mid(1) : fone + QLatin1Char(' ') + sac;
    }
    const QString fone = ATelefone.isEmpty() ? QString() : QStringLiteral("  | FONE: ") + ATelefone;
    // With every part present, CNPJ "X", phone "1" and SAC "2" give "CNPJ: X   | FONE: 1 \rSAC:
    // 2".
    return QStringLiteral("CNPJ: ") + ACnpj + QLatin1Char(' ') + fone + QLatin1Char(' ') + sac;
}

TCabecalhoDocumento CabecalhoBilheteEmbarque(const TBilheteEmbarque *ABilhete)
{
    // A null ticket or a ticket without a company gives an empty header.
    const TEmpresa *empresa = ABilhete ? ABilhete->Empresa() : nullptr;
    if (!empresa)
        return {};
    return {empresa->NomeFantasia(), EnderecoCompleto(empresa->Endereco()), empresa->Cnpj()};
}

TCabecalhoDocumento CabecalhoOfp(const TOfp *AOfp)
{
    if (!AOfp)
        return {};
    // The order decides which fields appear. An issuer header has no address, and a unit header
    // has no CNPJ.
    if (const TEmitenteDocumentoFiscal *emitente = AOfp->Emitente())
        return {emitente->NomeFantasia(), QString(), emitente->Cnpj()};
    if (const TUnidadeEmpresa *unidade = AOfp->Unidade())
        return {unidade->Nome(), EnderecoCompleto(unidade->Endereco()), QString()};
    if (const TEmpresa *empresa = AOfp->Empresa())
        return {empresa->NomeFantasia(), EnderecoCompleto(empresa->Endereco()), empresa->Cnpj()};
    return {};
}

} // namespace KovaReports

// Members are initialized in declaration order: FReport exists before FFonte. FFonte is given the
// meta-object of the document type that ATipo selects. Montar needs both.
TRepBilheteEmbarque::TRepBilheteEmbarque(TTipo ATipo)
    : FTipo(ATipo),
      FReport(std::make_unique<tarsel::report::Report>()),
      FFonte(ATipo == TTipo::Ofp ? &TOfp::staticMetaObject : &TBilheteEmbarque::staticMetaObject)
{
    Montar();
}

TRepBilheteEmbarque::~TRepBilheteEmbarque() = default;

void TRepBilheteEmbarque::SetDocumento(QObject *ADocumento)
{
    // Documento() reads the bound object back as object 0 of the source, so every computed text
    // sees this pointer.
    FFonte.SetObject(ADocumento);
}

QVariant TRepBilheteEmbarque::GetValue(const QString &VarName) const
{
    // This variable controls whether the rights child band is shown.
    if (VarName == QLatin1String("ImprimeDireitos"))
        return FImprimeDireitos;
    if (VarName == QLatin1String("BoardingPass")) {
        // Yields the ticket locator, or an empty string when there is no document or ticket. The
        // barcode reads this value.
        return ComDocumento(Documento(), [](const auto *d) -> QVariant {
            const TPassagem *passagem = d ? d->Passagem() : nullptr;
            return passagem ? passagem->Localizador() : QString();
        });
    }
    return {};
}

void TRepBilheteEmbarque::Montar()
{
    using KovaReports::Normal;
    const bool ofp = FTipo == TTipo::Ofp;
    tarsel::report::Report &r = *FReport;
    r.title = ofp ? QStringLiteral("OFP") : QStringLiteral("Bilhete de Embarque");
    // Both documents are 79 wide. Only the height differs by type.
    r.page = PageSetup::fixed(79.0, ofp ? 180.0 : 297.0, 2.0);
    // The provider captures this, so GetValue can run only while this object lives. Copying is
    // deleted so that this capture never points at a copy.
    r.setValueProvider([this](const QString &name) { return GetValue(name); });
    const double w = r.page.printableWidth();
    const FontSpec negrito = Normal.withBold();
    const double meio = w / 2;
    const double lh = 3.4; // one line of the normal type

    DataBand &b = r.addData(&FFonte, 10, ofp ? QStringLiteral("DstOfp") : QStringLiteral("DstBilheteEmbarque"));
    b.name = ofp ? QStringLiteral("Ofp") : QStringLiteral("BilheteEmbarque");
    // canGrow lets the band get taller when texts marked setCanGrow wrap onto more lines.
    b.canGrow = true;
    // The header is rebuilt from the current document on each call. The three header texts each
    // call it at print time.
    auto cabecalho = [this, ofp]() {
        return ofp ? KovaReports::CabecalhoOfp(qobject_cast<const TOfp *>(Documento()))
                   : KovaReports::CabecalhoBilheteEmbarque(qobject_cast<const TBilheteEmbarque *>(Documento()));
    };

    double y = 0;
    // 1. Header.
    b.addText({0, y, w, 5}, [cabecalho](const ReportContext &) { return cabecalho().Nome; })
        .setName(QStringLiteral("Nome")).setFont(negrito.withSize(11)).setAlign(HAlign::Center).setCanGrow();
    y += 5;
    b.addText({0, y, w, lh}, [cabecalho](const ReportContext &) { return cabecalho().Endereco; })
        .setName(QStringLiteral("Endereco")).setFont(Normal).setAlign(HAlign::Center).setCanGrow().setCanShrink();
    y += lh;
    b.addText({0, y, w, lh}, [this, cabecalho](const ReportContext &) {
         return ComDocumento(Documento(), [&](const auto *d) {
             // Phone and SAC come from the document and the CNPJ from the header. An OFP whose
             // header comes from a unit has an empty CNPJ, so that line uses the plain "FONE: "
             // form.
             return d ? KovaReports::LinhaCnpjContatos(cabecalho().Cnpj, d->Telefone(), d->SAC()) : QString();
         });
     }).setName(QStringLiteral("Cnpj")).setFont(Normal).setAlign(HAlign::Center).setCanGrow();
    y += lh + 1;
    b.addHLine(y, 0, w, 0.3);
    y += 1;

    // 2. Heading and print moment.
    b.addText({0, y, w, 4.5}, ofp ? QStringLiteral("OFP - ORDEM DE FORNECIMENTO DE PASSAGEM") : QStringLiteral("BILHETE DE EMBARQUE"))
        .setFont(negrito.withSize(ofp ? 8 : 9)).setAlign(HAlign::Center).setCanGrow();
    y += 4.5;
    b.addText({0, y, w, lh}, QStringLiteral("Emitido em: [Date] às [Time]")).setFont(Normal).setAlign(HAlign::Center);
    y += lh + 1;

    // 3. Passenger.
    b.addText({0, y, w, lh}, QStringLiteral("NOME: [Passagem.Passageiro.Pessoa.Nome]")).setFont(negrito).setCanGrow();
    y += lh;
    b.addText({0, y, w, lh}, QStringLiteral("DOCUMENTO: [Passagem.Passageiro.Pessoa.RgIe]")).setFont(Normal);
    y += lh;

    // 4. Stretch in the direction of the service.
    b.addText({0, y, w, lh}, [this](const ReportContext &) { return QStringLiteral("ORIGEM: ") + Cidade(Documento(), true); })
        .setName(QStringLiteral("Origem")).setFont(Normal).setCanGrow();
    y += lh;
    b.addText({0, y, w, lh}, [this](const ReportContext &) { return QStringLiteral("DESTINO: ") + Cidade(Documento(), false); })
        .setName(QStringLiteral("Destino")).setFont(Normal).setCanGrow();
    y += lh;

    // 5. Boarding.
    b.addText({0, y, w * 0.7, lh}, QStringLiteral("EMBARQUE: [Saida]")).setFont(Normal)
        .setFormat(DisplayFormat::dateTime(QStringLiteral("dd/MM/yyyy hh:mm")));
    // No box typed is stored as 0, which the form shows empty: so does the document.
    b.addText({w * 0.7, y, w * 0.3, lh}, [this](const ReportContext &) {
         // NumBox 0 prints "BOX: " and NumBox 7 prints "BOX: 7". A missing ticket counts as 0.
         const int box = ComDocumento(Documento(), [](const auto *d) {
             return d && d->Passagem() ? int(d->Passagem()->NumBox()) : 0;
         });
         return box == 0 ? QStringLiteral("BOX: ") : QStringLiteral("BOX: %1").arg(box);
     }).setName(QStringLiteral("Box")).setFont(negrito).setAlign(HAlign::Right);
    y += lh + 1;

    // 6. Ticket.
    if (!ofp)
        b.addText({0, y, meio, lh}, QStringLiteral("BILHETE: [Passagem.Numero]")).setFont(negrito);
    b.addText({ofp ? 0.0 : meio, y, ofp ? w : meio, lh}, QStringLiteral("ASSENTO: [Passagem.NumAssento]"))
        .setFont(negrito).setAlign(ofp ? HAlign::Left : HAlign::Right);
    y += lh;
    if (!ofp) {
        b.addText({0, y, w, lh}, QStringLiteral("TIP. BILHETE: [Bilhete.Bloco.DescricaoTipo]")).setFont(Normal);
        y += lh;
    }
    // The label is placed 1 lower than y so that it sits lower beside the 13-point locator, which
    // is 5.5 tall.
    b.addText({0, y + 1, w * 0.4, lh}, QStringLiteral("LOCALIZADOR")).setFont(Normal);
    b.addText({w * 0.4, y, w * 0.6, 5.5}, QStringLiteral("[Passagem.Localizador]")).setName(QStringLiteral("Localizador"))
        .setFont(negrito.withSize(13)).setAlign(HAlign::Right);
    y += 5.5;
    if (!ofp) {
        b.addText({0, y, w, lh}, QStringLiteral("TIP. PASSAGEM: [Passagem.DescricaoTipo]")).setFont(Normal);
        y += lh;
    }
    y += 1;

    // 7. Service and sale.
    b.addText({0, y, meio, lh}, QStringLiteral("N.º SERVIÇO: [Passagem.Servico.Codigo]")).setFont(Normal);
    b.addText({meio, y, meio, lh}, QStringLiteral("PREFIXO: [Linha.Prefixo]")).setFont(Normal).setAlign(HAlign::Right);
    y += lh;
    b.addText({0, y, w, lh}, QStringLiteral("LINHA: [Linha.Nome]")).setFont(Normal).setCanGrow();
    y += lh;
    b.addText({0, y, w, lh}, QStringLiteral("TIPO DE SERVIÇO: [Linha.TipoServicoStr]")).setFont(Normal);
    y += lh;
    b.addText({0, y, w, lh}, [this](const ReportContext &) {
         const bool extra = ComDocumento(Documento(), [](const auto *d) { return d && d->ViagemExtra(); });
         return QStringLiteral("VIAGEM: ") + (extra ? QStringLiteral("EXTRA") : QStringLiteral("NORMAL"));
     }).setName(QStringLiteral("Viagem")).setFont(Normal);
    y += lh;
    b.addText({0, y, meio, lh}, QStringLiteral("AGÊNCIA: [Operacao.Unidade.Codigo]")).setFont(Normal);
    b.addText({meio, y, meio, lh}, QStringLiteral("AGENTE: [Operacao.Usuario.Codigo]")).setFont(Normal).setAlign(HAlign::Right);
    y += lh + 1;
    b.addHLine(y, 0, w, 0.2);
    y += 1;

    // 8. Values; 9. taxes; 10. fees.
    const DisplayFormat money = DisplayFormat::money();
    // The lambda captures y by reference and moves it down one line per call, so the rows stack in
    // the order they are called.
    auto valor = [&](const QString &rotulo, const QString &expressao, const FontSpec &fonte, const QString &nome) {
        b.addText({0, y, w * 0.6, lh}, rotulo).setFont(fonte).setExpand(false);
        b.addText({w * 0.6, y, w * 0.4, lh}, expressao).setName(nome).setFont(fonte).setAlign(HAlign::Right).setFormat(money);
        y += lh;
    };
    valor(QStringLiteral("TARIFA NORMAL:"), QStringLiteral("[Passagem.ValorTarifa]"), Normal, QStringLiteral("TarifaNormal"));
    valor(QStringLiteral("TARIFA PROMOCIONAL:"), QStringLiteral("[Passagem.Valor]"), Normal, QStringLiteral("TarifaPromocional"));
    b.addText({0, y, w * 0.6, lh}, QStringLiteral("DESCONTO:")).setFont(Normal);
    b.addText({w * 0.6, y, w * 0.4, lh}, [this](const ReportContext &) {
         return ComDocumento(Documento(), [](const auto *d) {
             const TPassagem *p = d ? d->Passagem() : nullptr;
             // Discount = ValorTarifa - Valor + ValorDesconto. For example, a fare of 100, a value
             // of 80 and a discount of 5 print as 25.
             return p ? formatMoney(QVariant::fromValue(p->ValorTarifa() - p->Valor() + p->ValorDesconto())) : QString();
         });
     }).setName(QStringLiteral("Desconto")).setFont(Normal).setAlign(HAlign::Right);
    y += lh;
    valor(QStringLiteral("SUBTOTAL:"), QStringLiteral("[Passagem.ValorSubTotal]"), Normal, QStringLiteral("SubTotal"));
    y += 1;

    b.addText({0, y, w, lh}, QStringLiteral("TRIBUTOS")).setFont(negrito);
    y += lh;
    auto tributo = [&](const QString &rotulo, const QString &campo) {
        b.addText({0, y, w * 0.4, lh}, rotulo).setFont(Normal).setExpand(false);
        // It reads "Imposto.Valor" + campo and "Imposto.Aliquota" + campo, for example
        // "Imposto.ValorIcms". A missing amount or rate is formatted as 0 instead of being left
        // blank.
        b.addText({w * 0.4, y, w * 0.6, lh}, [campo](const ReportContext &c) {
             const QVariant valor = c.value(QStringLiteral("Imposto.Valor") + campo);
             const QVariant aliquota = c.value(QStringLiteral("Imposto.Aliquota") + campo);
             return formatMask(QStringLiteral("R$ ###,##0.00"), valor.isValid() ? valor : QVariant(0)) + QStringLiteral(" (")
                    + formatMask(QStringLiteral("0.##"), aliquota.isValid() ? aliquota : QVariant(0)) + QStringLiteral("%)");
         }).setName(campo).setFont(Normal).setAlign(HAlign::Right);
        y += lh;
    };
    tributo(QStringLiteral("ICMS:"), QStringLiteral("Icms"));
    tributo(QStringLiteral("PIS:"), QStringLiteral("Pis"));
    tributo(QStringLiteral("COFINS:"), QStringLiteral("Cofins"));
    y += 1;

    b.addText({0, y, w, lh}, QStringLiteral("TAXAS")).setFont(negrito);
    y += lh;
    valor(QStringLiteral("EMBARQUE:"), QStringLiteral("[Passagem.TaxaEmb]"), Normal, QStringLiteral("TaxaEmb"));
    valor(QStringLiteral("SEGURO:"), QStringLiteral("[Passagem.ValorSeguro]"), Normal, QStringLiteral("Seguro"));
    valor(QStringLiteral("PEDÁGIO:"), QStringLiteral("[Passagem.ValorPedagio]"), Normal, QStringLiteral("Pedagio"));
    valor(QStringLiteral("VALOR TOTAL:"), QStringLiteral("[Passagem.ValorTotal]"), negrito, QStringLiteral("ValorTotal"));
    y += 1;

    // 11. Payments as the server wrote them.
    b.addText({0, y, w, lh}, QStringLiteral("PAGAMENTOS")).setFont(negrito);
    y += lh;
    b.addText({0, y, w, lh}, QStringLiteral("[Pagamentos]")).setName(QStringLiteral("Pagamentos"))
        .setFont(Normal).setAlign(HAlign::Right).setCanGrow();
    y += lh + 1.5;

    // 12. The locator as a PDF417, without text.
    BarcodeOptions pdf417;
    pdf417.type = BarcodeType::PDF417;
    pdf417.quietZone = false;
    // x = (w - 50) / 2 centres the 50-wide code. Passing an empty text means no caption; the
    // content comes from dataFn.
    BarcodeObject &codigo = b.addBarcode({(w - 50) / 2, y, 50, 15}, pdf417, QString());
    codigo.setName(QStringLiteral("BoardingPass"));
    // Reads the "BoardingPass" variable, which GetValue answers with the locator.
    codigo.dataFn = [](const ReportContext &c) { return c.value(QStringLiteral("BoardingPass")).toString(); };
    y += 16;
    // The band's fixed height is the sum of all the rows laid down above. The texts marked canGrow
    // can still make the band taller.
    b.height = y;

    // 13. Passengers' rights.
    if (!ofp) {
        // Only the boarding pass gets the rights band, so FDireitos stays null for the OFP. The
        // band prints only when ImprimeDireitos is true, and that value is read through GetValue
        // at print time.
        Band &direitos = b.child();
        direitos.name = QStringLiteral("Direitos");
        KovaReports::AdicionarDireitosPassageiros(direitos, 0.5, w);
        direitos.visibleWhen = [](const ReportContext &c) { return c.value(QStringLiteral("ImprimeDireitos")).toBool(); };
        FDireitos = &direitos;
    }
}
