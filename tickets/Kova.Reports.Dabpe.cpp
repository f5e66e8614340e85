/*
 * Builds the DABPE receipt template once, at construction, and later fills it from whatever BP-e
 * is set. Bracketed names in the texts resolve through RptDabpeGetValue, which walks the BP-e's
 * nested groups with a null check at each level, so an unset or partial BP-e prints blanks rather
 * than failing. Two map-list sources hold the value components and the payments;
 * PrepararDadosDabpe must run after SetBpe and before printing to fill them. At the start of each
 * run, onReportStart uses the same lookup to decide whether the two homologation warnings and the
 * rights block show.
 */
#include "Kova.Reports.Dabpe.h"

#include "Framework.Common.Utils.h"
#include "Passagem.Domain.Model.Bpe.h"
#include "ReportTextLayout.h"

using namespace tarsel::report;
using tarsel::Money;

namespace KovaReports {

// Any other number prints as an empty label. This includes the 0 passed when there is no trip
// group.
QString TextoTipoServico(int ATpServ)
{
    switch (ATpServ) {
    case 1:
        return QStringLiteral("Conv. c/ Sanitário");
    case 2:
        return QStringLiteral("Conv. s/ Sanitário");
    case 3:
        return QStringLiteral("Semileito");
    case 4:
        return QStringLiteral("Leito c/ ar");
    case 5:
        return QStringLiteral("Leito s/ ar");
    case 6:
        return QStringLiteral("Executivo");
    default:
        return QString();
    }
}

QString TextoTipoDesconto(const QString &ATpDesconto, Money AVDesconto)
{
    // A zero discount prints as "Sem Desconto" whatever its code. Otherwise an unlisted code falls
    // back to "Outros".
    if (AVDesconto == Money())
        return QStringLiteral("Sem Desconto");
    static const QHash<QString, QString> textos{
        {QStringLiteral("01"), QStringLiteral("Tarifa Promocional")},
        {QStringLiteral("02"), QStringLiteral("Idoso")},
        {QStringLiteral("03"), QStringLiteral("Criança")},
        {QStringLiteral("04"), QStringLiteral("Deficiente")},
        {QStringLiteral("05"), QStringLiteral("Estudante")},
        {QStringLiteral("06"), QStringLiteral("Animal Doméstico")},
        {QStringLiteral("07"), QStringLiteral("Acordo Coletivo")},
        {QStringLiteral("08"), QStringLiteral("Profissional Deslocamento")},
        {QStringLiteral("09"), QStringLiteral("Profissional Empresa")},
        {QStringLiteral("10"), QStringLiteral("Jovem")},
    };
    return textos.value(ATpDesconto, QStringLiteral("Outros"));
}

QString TextoComponente(const QString &ATpComp)
{
    // Unlisted component codes print as "Outros".
    static const QHash<QString, QString> textos{
        {QStringLiteral("01"), QStringLiteral("Tarifa")},
        {QStringLiteral("02"), QStringLiteral("Pedágio")},
        {QStringLiteral("03"), QStringLiteral("Tx. Emb.")},
        {QStringLiteral("04"), QStringLiteral("Seguro")},
        {QStringLiteral("05"), QStringLiteral("T.M.R.")},
        {QStringLiteral("06"), QStringLiteral("S.V.I.")},
    };
    return textos.value(ATpComp, QStringLiteral("Outros"));
}

QString TextoFormaPagamento(const QString &ATPag)
{
    // Unlisted payment codes print as "Outros".
    static const QHash<QString, QString> textos{
        {QStringLiteral("01"), QStringLiteral("Dinheiro")},
        {QStringLiteral("02"), QStringLiteral("Cheque")},
        {QStringLiteral("03"), QStringLiteral("Cartão de Crédito")},
        {QStringLiteral("04"), QStringLiteral("Cartão de Débito")},
        {QStringLiteral("05"), QStringLiteral("Vale Transporte")},
    };
    return textos.value(ATPag, QStringLiteral("Outros"));
}

QString ChaveAcessoAgrupada(const QString &AChave)
{
    QString out;
    // Each group of up to four characters adds one leading space, so size + size/4 + 1 is enough
    // room. For example, "1234567890" becomes " 1234 5678 90", starting with a space and ending
    // with a shorter group. An empty key gives an empty text.
    out.reserve(AChave.size() + AChave.size() / 4 + 1);
    for (qsizetype i = 0; i < AChave.size(); i += 4)
        out += QLatin1Char(' ') + AChave.mid(i, 4);
    return out;
}

} // namespace KovaReports

namespace {

// A null address gives an empty text. An empty number or "0" is left out, and so is an empty
// complement. District, city and UF are always written, e.g. "Rua A, 12, Centro, Cidade-UF".
QString EnderecoEmitente(const TBpeEnderEmit *e)
{
    if (!e)
        return QString();
    QString texto = e->XLgr();
    if (!e->Nro().isEmpty() && e->Nro() != QLatin1String("0"))
        texto += QStringLiteral(", ") + e->Nro();
    if (!e->XCpl().isEmpty())
        texto += QStringLiteral(", ") + e->XCpl();
    texto += QStringLiteral(", ") + e->XBairro() + QStringLiteral(", ") + e->XMun() + QLatin1Char('-') + e->UF();
    return texto;
}

QString Data(const QString &iso)
{
    // The date keeps the BP-e's own offset, so the printed day is the one the document wrote. An
    // empty or unreadable text prints nothing.
    const QDateTime dt = KovaReports::DataHoraDocumento(iso);
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString Hora(const QString &iso, const QString &formato)
{
    const QDateTime dt = KovaReports::DataHoraDocumento(iso);
    // Same as Data, with the caller choosing the time format.
    return dt.isValid() ? dt.toString(formato) : QString();
}

QVariant Valor(Money m)
{
    // Money is passed unformatted, so the text object's display format decides the digits.
    return QVariant::fromValue(m);
}

} // namespace

TRptDabpe::TRptDabpe()
    : FReport(std::make_unique<tarsel::report::Report>()),
      FValores(std::make_unique<MapListDataSource>(QList<QVariantMap>{}, QStringList{QStringLiteral("Componente"), QStringLiteral("Valor")})),
      FFormasPgto(std::make_unique<MapListDataSource>(QList<QVariantMap>{}, QStringList{QStringLiteral("Forma"), QStringLiteral("Valor")})),
      FConsultaPublica(QString::fromUtf16(KovaReports::ConsultaPublicaBpe))
{
    // Montar binds the data bands to FValores and FFormasPgto. Both are built in the initializer
    // list, so they exist when it runs, and Report() is complete before any BP-e is set.
    Montar();
}

TRptDabpe::~TRptDabpe() = default;

void TRptDabpe::PrepararDadosDabpe()
{
    // Both tables are rebuilt from nothing on every call. Without a BP-e, or without its value
    // group, the value table ends up empty.
    QList<QVariantMap> valores;
    QList<QVariantMap> formas;
    const TBpeInf *inf = FBpe ? FBpe->InfBPe() : nullptr;
    if (const TBpeInfValor *v = inf ? inf->InfValorBPe() : nullptr) {
        // Components come first in the BP-e's order. The total (VBP) and discount rows follow them
        // and are present even when zero.
        for (const TBpeCompValor *c : *v->Comp())
            valores.append({{QStringLiteral("Componente"), KovaReports::TextoComponente(c->TpComp())},
                            {QStringLiteral("Valor"), Valor(c->VComp())}});
        valores.append({{QStringLiteral("Componente"), QStringLiteral("Valor total R$")}, {QStringLiteral("Valor"), Valor(v->VBP())}});
        valores.append({{QStringLiteral("Componente"), QStringLiteral("Desconto R$")}, {QStringLiteral("Valor"), Valor(v->VDesconto())}});
    }
    if (inf) {
        // The value group is read again because payments are listed even when it is absent. Only
        // the change row needs it.
        const TBpeInfValor *v = inf->InfValorBPe();
        // The document has one change amount: it follows the first cash row only.
        bool trocoMostrado = false;
        for (const TBpePag *p : *inf->Pag()) {
            formas.append({{QStringLiteral("Forma"), KovaReports::TextoFormaPagamento(p->TPag())},
                           {QStringLiteral("Valor"), Valor(p->VPag())}});
            // Example: payments 01 30.00, 03 20.00 and 01 10.00 with VTroco 5.00 give Dinheiro
            // 30.00, Troco 5.00, Cartão de Crédito 20.00, Dinheiro 10.00.
            if (!trocoMostrado && p->TPag() == QLatin1String("01") && v && v->VTroco() > Money()) {
                formas.append({{QStringLiteral("Forma"), QStringLiteral("Troco")}, {QStringLiteral("Valor"), Valor(v->VTroco())}});
                trocoMostrado = true;
            }
        }
    }
    // These replace the rows the two data bands iterate.
    FValores->setRows(valores);
    FFormasPgto->setRows(formas);
}

QVariant TRptDabpe::RptDabpeGetValue(const QString &VarName) const
{
    // Every group pointer is worked out once and is null whenever its parent is, so each branch
    // below checks only the group it reads.
    const TBpe *bpe = FBpe;
    const TBpeInf *inf = bpe ? bpe->InfBPe() : nullptr;
    const TBpeIde *ide = inf ? inf->Ide() : nullptr;
    const TBpeEmit *emitente = inf ? inf->Emit() : nullptr;
    const TBpeInfPassagem *passagem = inf ? inf->InfPassagem() : nullptr;
    const TBpeInfPassageiro *passageiro = passagem ? passagem->InfPassageiro() : nullptr;
    const TBpeInfViagem *viagem = inf ? inf->InfViagem() : nullptr;
    const TBpeInfValor *valor = inf ? inf->InfValorBPe() : nullptr;
    const TBpeInfSupl *supl = bpe ? bpe->InfBPeSupl() : nullptr;
    const QString &n = VarName;

    if (n == QLatin1String("EmitXNome"))
        return emitente ? emitente->XNome() : QString();
    if (n == QLatin1String("EmitCNPJ"))
        return emitente ? TUtils::SetMask(emitente->CNPJ(), QStringLiteral("99.999.999/9999-99"), true, QLatin1Char('_')) : QString();
    if (n == QLatin1String("EmitIE"))
        return emitente ? emitente->IE() : QString();
    if (n == QLatin1String("EnderEmit"))
        return EnderecoEmitente(emitente ? emitente->EnderEmit() : nullptr);
    // The start or end UF is added in parentheses. With neither group present, the text is just
    // "()".
    if (n == QLatin1String("InfPassagemXLocOrig"))
        return (passagem ? passagem->XLocOrig() : QString()) + QLatin1Char('(') + (ide ? ide->UFIni() : QString()) + QLatin1Char(')');
    if (n == QLatin1String("InfPassagemXLocDest"))
        return (passagem ? passagem->XLocDest() : QString()) + QLatin1Char('(') + (ide ? ide->UFFim() : QString()) + QLatin1Char(')');
    if (n == QLatin1String("InfPassagemDataEmb"))
        return Data(passagem ? passagem->DhEmb() : QString());
    if (n == QLatin1String("InfPassagemHoraEmb"))
        return Hora(passagem ? passagem->DhEmb() : QString(), QStringLiteral("hh:mm"));
    // The seat is returned as an int, or 0 when there is no trip group.
    if (n == QLatin1String("InfViagemPoltrona"))
        return viagem ? int(viagem->Poltrona()) : 0;
    if (n == QLatin1String("InfViagemPlataforma"))
        return viagem ? viagem->Plataforma() : QString();
    if (n == QLatin1String("InfViagemPrefixo"))
        return viagem ? viagem->Prefixo() : QString();
    if (n == QLatin1String("InfViagemXPercurso"))
        return viagem ? viagem->XPercurso() : QString();
    if (n == QLatin1String("InfViagemTpServ"))
        return KovaReports::TextoTipoServico(viagem ? viagem->TpServ() : 0);
    if (n == QLatin1String("InfValorVPgto"))
        return Valor(valor ? valor->VPgto() : Money());
    if (n == QLatin1String("ChBPe"))
        return KovaReports::ChaveAcessoAgrupada(bpe ? bpe->ChBPe() : QString());
    if (n == QLatin1String("BoardingPass"))
        return supl ? supl->BoardPassBPe() : QString();
    if (n == QLatin1String("QrCodeBPe"))
        return supl ? supl->QrCodBPe() : QString();
    if (n == QLatin1String("InfPassageiroXNome"))
        return passageiro ? passageiro->XNome() : QString();
    if (n == QLatin1String("InfPassageiroNDoc"))
        return passageiro ? passageiro->NDoc() : QString();
    if (n == QLatin1String("InfValorTpDesconto"))
        return valor ? KovaReports::TextoTipoDesconto(valor->TpDesconto(), valor->VDesconto()) : QString();
    if (n == QLatin1String("IdeNBp"))
        return TUtils::ZeroFill(ide ? ide->NBP() : 0, 9, true);
    if (n == QLatin1String("IdeSerie"))
        return TUtils::ZeroFill(ide ? ide->Serie() : 0, 3, true);
    if (n == QLatin1String("DataEmi"))
        return Data(ide ? ide->DhEmi() : QString());
    // The emission and authorisation times show seconds; the boarding time uses hh:mm.
    if (n == QLatin1String("HoraEmi"))
        return Hora(ide ? ide->DhEmi() : QString(), QStringLiteral("hh:mm:ss"));
    if (n == QLatin1String("NProt"))
        return bpe ? bpe->NProt() : QString();
    if (n == QLatin1String("DataRecbto"))
        return Data(bpe ? bpe->DhRecbto() : QString());
    if (n == QLatin1String("HoraRecbto"))
        return Hora(bpe ? bpe->DhRecbto() : QString(), QStringLiteral("hh:mm:ss"));
    if (n == QLatin1String("ImprimeDireitos"))
        return FImprimeDireitos;
    // Only TpAmb 1 counts as production. A missing identification group counts as not production,
    // so the homologation warnings then show.
    if (n == QLatin1String("AmbienteProducao"))
        return ide && ide->TpAmb() == 1;
    // The locator is the first eight characters of the boarding-pass text. A shorter text is
    // returned whole.
    if (n == QLatin1String("Localizador"))
        return supl ? supl->BoardPassBPe().left(8) : QString();
    if (n == QLatin1String("ConsultaPublica"))
        return FConsultaPublica;
    return {};
}

// The title band and its chain of child() bands print first, in the order they are chained. The
// two data bands follow in the order added, then the summary and its own chain.
void TRptDabpe::Montar()
{
    using KovaReports::Normal;
    using KovaReports::Pequena;
    tarsel::report::Report &r = *FReport;
    r.title = QStringLiteral("DABPE");
    r.page = PageSetup::receipt(79.0, 2.0);
    // Every x position and width below derives from w.
    const double w = r.page.printableWidth();
    const FontSpec negrito = Normal.withBold();
    // Bracketed names in the texts, and the c.value calls in the lambdas below, all resolve
    // through RptDabpeGetValue on this object.
    r.setValueProvider([this](const QString &name) { return RptDabpeGetValue(name); });

    // 1. Issuer.
    Band &emitente = r.reportTitle();
    emitente.name = QStringLiteral("Emitente");
    emitente.canGrow = true;
    emitente.height = 16;
    emitente.addText({0, 0, w, 4}, QStringLiteral("[EmitXNome]")).setName(QStringLiteral("EmitXNome"))
        .setFont(negrito.withSize(8)).setAlign(HAlign::Center).setCanGrow();
    emitente.addText({0, 4, w, 3.5}, QStringLiteral("CNPJ: [EmitCNPJ] IE: [EmitIE]")).setFont(Normal).setAlign(HAlign::Center).setCanGrow();
    emitente.addText({0, 7.5, w, 3.5}, QStringLiteral("[EnderEmit]")).setName(QStringLiteral("EnderEmit"))
        .setFont(Normal.withSize(6.5)).setAlign(HAlign::Center).setCanGrow();
    emitente.addText({0, 11, w, 3.5}, QStringLiteral("Documento auxiliar do Bilhete de Passagem Eletrônico"))
        .setFont(Normal).setAlign(HAlign::Center).setCanGrow();
    emitente.addHLine(15.2, 0, w, 0.3);

    // 2. Outside production.
    auto homologacao = [&](Band &b) {
        // One builder fills both warning bands. printChildIfInvisible is set because the next band
        // hangs off this one as its child and must still print when the warning is hidden.
        b.height = 8;
        b.printChildIfInvisible = true;
        b.addText({0, 0.5, w, 3.5}, QStringLiteral("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO")).setFont(negrito).setAlign(HAlign::Center);
        b.addText({0, 4, w, 3.5}, QStringLiteral("SEM VALOR FISCAL")).setFont(negrito).setAlign(HAlign::Center);
    };
    Band &homologacao1 = emitente.child();
    homologacao1.name = QStringLiteral("Homologacao1");
    homologacao(homologacao1);
    FHomologacao1 = &homologacao1;

    // 3. Trip.
    Band &viagem = homologacao1.child();
    viagem.name = QStringLiteral("Viagem");
    viagem.canGrow = true;
    viagem.height = 27;
    const double meio = w / 2;
    viagem.addText({0, 0.5, meio, 3}, QStringLiteral("Origem")).setFont(Pequena);
    viagem.addText({meio, 0.5, meio, 3}, QStringLiteral("Destino")).setFont(Pequena);
    viagem.addText({0, 3.5, meio, 4}, QStringLiteral("[InfPassagemXLocOrig]")).setFont(negrito.withSize(8)).setCanGrow();
    viagem.addText({meio, 3.5, meio, 4}, QStringLiteral("[InfPassagemXLocDest]")).setFont(negrito.withSize(8)).setCanGrow();
    {
        // Labels in the normal type, values larger and bold, the pairs centred as one line.
        const FontSpec valorFonte = negrito.withSize(10);
        const double pad = 1.0;
        const double wData = textWidthMm(QStringLiteral("Data"), Normal) + pad;
        const double wDataValor = textWidthMm(QStringLiteral("00/00/0000"), valorFonte) + pad;
        const double wBarra = textWidthMm(QStringLiteral(" | "), valorFonte) + pad;
        const double wHora = textWidthMm(QStringLiteral("Horário"), Normal) + pad;
        const double wHoraValor = textWidthMm(QStringLiteral("00:00"), valorFonte) + pad;
        // Each of the five widths is measured from a sample text plus 1 mm. Half of what remains
        // goes on each side; e.g. at w 75 mm with a 45 mm total, x starts at 15.
        double x = (w - (wData + wDataValor + wBarra + wHora + wHoraValor)) / 2;
        const double y = 8.5;
        const double h = 5;
        // The labels sit 1.2 mm lower in 3.5 mm boxes so that the smaller type lines up with the 5
        // mm bold values.
        viagem.addText({x, y + 1.2, wData, 3.5}, QStringLiteral("Data")).setFont(Normal).setAlign(HAlign::Right);
        x += wData;
        viagem.addText({x, y, wDataValor, h}, QStringLiteral("[InfPassagemDataEmb]")).setFont(valorFonte);
        x += wDataValor;
        viagem.addText({x, y, wBarra, h}, QStringLiteral("|")).setFont(valorFonte).setAlign(HAlign::Center);
        x += wBarra;
        viagem.addText({x, y + 1.2, wHora, 3.5}, QStringLiteral("Horário")).setFont(Normal).setAlign(HAlign::Right);
        x += wHora;
        viagem.addText({x, y, wHoraValor, h}, QStringLiteral("[InfPassagemHoraEmb]")).setFont(valorFonte);
    }
    viagem.addText({0, 13.5, w, 3.8}, QStringLiteral("Poltrona ([InfViagemPoltrona])   Plataforma ([InfViagemPlataforma])"))
        .setFont(negrito.withSize(8)).setAlign(HAlign::Center);
    viagem.addText({0, 17.5, w, 3}, QStringLiteral("Prefixo: [InfViagemPrefixo]")).setFont(Normal);
    viagem.addText({0, 20.5, w, 3}, QStringLiteral("Linha: [InfViagemXPercurso]")).setFont(Pequena).setCanGrow();
    viagem.addText({0, 23.3, w, 3}, QStringLiteral("Tipo: [InfViagemTpServ]")).setFont(Normal);
    viagem.addHLine(26.6, 0, w, 0.3);

    // 4. Value components; 5. the amount to pay and the payment titles.
    const FontSpec dinheiro = Normal;
    // This one format gives two decimals to the components, the amount to pay and the payments.
    const DisplayFormat f2 = DisplayFormat::printf(QStringLiteral("%2.2f"));
    // The band prints one line per row of FValores. It has no rows until PrepararDadosDabpe runs.
    DataBand &valores = r.addData(FValores.get(), 3.3, QStringLiteral("DstDabpeValores"));
    valores.name = QStringLiteral("Valores");
    valores.addText({0, 0, w * 0.7, 3.3}, QStringLiteral("[Componente]")).setFont(dinheiro);
    // The columns split 70/30; at 75 mm that is 52.5 and 22.5 mm.
    valores.addText({w * 0.7, 0, w * 0.3, 3.3}, QStringLiteral("[Valor]")).setFont(dinheiro).setAlign(HAlign::Right).setFormat(f2);
    // The footer follows the component rows. It also carries the headings of the payment table
    // that comes next.
    Band &aPagar = valores.footer();
    aPagar.name = QStringLiteral("ValorAPagar");
    aPagar.height = 8.5;
    aPagar.addText({0, 0.5, w * 0.7, 4}, QStringLiteral("Valor a Pagar R$")).setFont(negrito.withSize(8));
    aPagar.addText({w * 0.7, 0.5, w * 0.3, 4}, QStringLiteral("[InfValorVPgto]")).setFont(negrito.withSize(8))
        .setAlign(HAlign::Right).setFormat(f2);
    aPagar.addText({0, 4.8, w * 0.6, 3.3}, QStringLiteral("FORMA PAGAMENTO")).setFont(negrito);
    aPagar.addText({w * 0.6, 4.8, w * 0.4, 3.3}, QStringLiteral("VALOR PAGO R$")).setFont(negrito).setAlign(HAlign::Right);

    // 6. Payments.
    DataBand &formas = r.addData(FFormasPgto.get(), 3.3, QStringLiteral("DstFormasPgto"));
    formas.name = QStringLiteral("FormasPgto");
    formas.addText({0, 0, w * 0.6, 3.3}, QStringLiteral("[Forma]")).setFont(dinheiro);
    formas.addText({w * 0.6, 0, w * 0.4, 3.3}, QStringLiteral("[Valor]")).setFont(dinheiro).setAlign(HAlign::Right).setFormat(f2);

    // 7. Consultation; 8. passenger; 9. document.
    Band &consulta = r.summary();
    consulta.name = QStringLiteral("Consulta");
    consulta.canGrow = true;
    consulta.height = 32;
    consulta.addHLine(0.8, 0, w, 0.3);
    consulta.addText({0, 1.5, w, 3.3}, QStringLiteral("Consulte pela Chave de Acesso em")).setFont(Normal).setAlign(HAlign::Center);
    // This prints FConsultaPublica, which the constructor sets and SetConsultaPublica can replace
    // before printing.
    consulta.addText({0, 4.8, w, 3.3}, QStringLiteral("[ConsultaPublica]")).setFont(negrito).setAlign(HAlign::Center).setCanGrow();
    consulta.addText({0, 8.1, w, 3.3}, QStringLiteral("[ChBPe]")).setName(QStringLiteral("ChBPe"))
        .setFont(Normal.withSize(6.5)).setAlign(HAlign::Center).setCanGrow();
    consulta.addText({0, 12.5, w, 3.3}, QStringLiteral("PASSAGEIRO: [InfPassageiroXNome]     DOC: [InfPassageiroNDoc]"))
        .setFont(Normal).setCanGrow();
    consulta.addText({0, 15.8, w, 3.3}, QStringLiteral("TIPO DE DESCONTO: [InfValorTpDesconto]")).setFont(Normal);
    consulta.addText({0, 19.8, w, 3.5}, QStringLiteral("BP-e nº [IdeNBp]   Série [IdeSerie]   [DataEmi]   [HoraEmi]"))
        .setFont(negrito).setCanGrow();
    consulta.addText({0, 23.3, w, 3.3}, QStringLiteral("Protocolo de autorização: [NProt]")).setFont(Normal).setCanGrow();
    consulta.addText({0, 26.6, w, 3.3}, QStringLiteral("Data de autorização: [DataRecbto]  [HoraRecbto]")).setFont(Normal);

    // 10. Outside production, again.
    Band &homologacao2 = consulta.child();
    homologacao2.name = QStringLiteral("Homologacao2");
    homologacao(homologacao2);
    FHomologacao2 = &homologacao2;

    // 11. PDF417 of the boarding pass; 12. QR code; 13. locator.
    Band &codigos = homologacao2.child();
    codigos.name = QStringLiteral("Codigos");
    codigos.height = 58;
    BarcodeOptions pdf417;
    pdf417.type = BarcodeType::PDF417;
    pdf417.quietZone = false;
    // The PDF417 is 63.5 mm wide and centred, with the 25 mm QR square below it. The quiet zones
    // are off in both.
    BarcodeObject &bp = codigos.addBarcode({(w - 63.5) / 2, 1, 63.5, 21}, pdf417, QString());
    bp.setName(QStringLiteral("BoardingPass"));
    // The static data is empty. dataFn fetches the text at print time through the value lookup, so
    // the symbols follow the BP-e set at that moment.
    bp.dataFn = [](const ReportContext &c) { return c.value(QStringLiteral("BoardingPass")).toString(); };
    BarcodeOptions qr;
    qr.type = BarcodeType::QRCode;
    qr.errorCorrection = 2;
    qr.quietZone = false;
    BarcodeObject &qrCode = codigos.addBarcode({(w - 25) / 2, 24, 25, 25}, qr, QString());
    qrCode.setName(QStringLiteral("QrCodeBPe"));
    qrCode.dataFn = [](const ReportContext &c) { return c.value(QStringLiteral("QrCodeBPe")).toString(); };
    codigos.addText({0, 51.5, w, 4.5}, QStringLiteral("LOCALIZADOR: [Localizador]")).setFont(negrito.withSize(9)).setAlign(HAlign::Center);

    // 14. Passengers' rights.
    Band &direitos = codigos.child();
    direitos.name = QStringLiteral("Direitos");
    // The rights start 1 mm down the band and span the full width.
    KovaReports::AdicionarDireitosPassageiros(direitos, 1.0, w);
    FDireitos = &direitos;

    // This runs once per print run, before the bands print. In production both warnings hide, and
    // the rights follow SetImprimeDireitos.
    r.onReportStart = [this](ReportContext &c) {
        const bool producao = c.value(QStringLiteral("AmbienteProducao")).toBool();
        FHomologacao1->visible = !producao;
        FHomologacao2->visible = !producao;
        FDireitos->visible = c.value(QStringLiteral("ImprimeDireitos")).toBool();
    };
}
