// The BP-e auxiliary document on the page model: its variables from the BP-e, the value
// and payment tables, the blocks in print order, the notices outside production, the
// rights block and the two codes.

#include "documentos_fixture.h"

#include "Exception.h"
#include "Kova.Reports.Dabpe.h"

using namespace documentos;
using tarsel::report::BarcodeType;
using tarsel::report::PreparedReport;

namespace {

// Keeps the BP-e and the report as members, so the TBpe the report points at outlives the prepared
// pages. Tests that only read variables use a local TRptDabpe instead.
class Dabpe : public ::testing::Test {
protected:
    // Runs once before the suite's tests, so its setting holds for every time printed here.
    static void SetUpTestSuite() { FixarFusoHorario(); }

    // The document prepared from `doc`.
    PreparedReport Imprimir(const QJsonObject &doc, bool direitos = false)
    {
        // Replaces any earlier BP-e. The report is then set to the new one, its rights flag is set
        // and its data is prepared, in that order, before Report() is prepared.
        bpe = LerBpe(doc);
        // EXPECT and not ASSERT, because this function returns a value.
        EXPECT_NE(bpe, nullptr);
        rpt.SetBpe(bpe.get());
        rpt.SetImprimeDireitos(direitos);
        rpt.PrepararDadosDabpe();
        return Preparar(rpt.Report());
    }

    std::unique_ptr<TBpe> bpe;
    TRptDabpe rpt;
};

// caminho and valor change one member of BpeBase. Then variavel is read through RptDabpeGetValue
// and compared with esperado, which holds text, an int or a bool as the variable gives it.
struct VariavelCaso {
    const char *caso;
    QStringList caminho;   // member changed in the base document (empty: none)
    QJsonValue valor;
    const char *variavel;
    QVariant esperado;
};

TEST_F(Dabpe, VariablesFromTheBpe)
{
    // Path prefixes the cases extend; a case with an empty path reads the base document unchanged.
    const QStringList ide{"infBPe", "ide"};
    const QStringList ender{"infBPe", "emit", "enderEmit"};
    const QStringList valor{"infBPe", "infValorBPe"};
    // ChBPe is the 44 digits in eleven groups of four, each after a space. Numbers are zero-filled
    // (7 becomes 000000007) and nine digits stay as they are. A short CNPJ fills the mask from the
    // left and leaves _ for missing digits. An address drops the number part when the number is
    // absent or 0, and drops the complement when it is empty. Times print in the text's own
    // offset. A vDesconto of 0.00 gives "Sem Desconto" whatever tpDesconto says.
    const VariavelCaso casos[] = {
        {"key in groups of four, each after a space", {}, {}, "ChBPe",
         QStringLiteral(" 5125 0312 3456 7800 0195 6300 1000 0123 4510 0001 2345")},
        {"document number filled to nine digits", {}, {}, "IdeNBp", QStringLiteral("000012345")},
        {"one-digit number", ide + QStringList{"nBP"}, 7, "IdeNBp", QStringLiteral("000000007")},
        {"nine-digit number unchanged", ide + QStringList{"nBP"}, 123456789, "IdeNBp", QStringLiteral("123456789")},
        {"series filled to three digits", {}, {}, "IdeSerie", QStringLiteral("001")},
        {"issuer CNPJ masked", {}, {}, "EmitCNPJ", QStringLiteral("12.345.678/0001-95")},
        {"short CNPJ keeps the mask with blanks", {"infBPe", "emit", "CNPJ"}, "1234567", "EmitCNPJ",
         QStringLiteral("12.345.67_/____-__")},
        {"address with number and complement", {}, {}, "EnderEmit",
         QStringLiteral("AV. CRUZEIRO DO SUL, 1800, SALA 2, SANTANA, SAO PAULO-SP")},
        {"address with number 0", ender + QStringList{"nro"}, "0", "EnderEmit",
         QStringLiteral("AV. CRUZEIRO DO SUL, SALA 2, SANTANA, SAO PAULO-SP")},
        {"address without number", ender + QStringList{"nro"}, QJsonValue::Undefined, "EnderEmit",
         QStringLiteral("AV. CRUZEIRO DO SUL, SALA 2, SANTANA, SAO PAULO-SP")},
        {"address without complement", ender + QStringList{"xCpl"}, "", "EnderEmit",
         QStringLiteral("AV. CRUZEIRO DO SUL, 1800, SANTANA, SAO PAULO-SP")},
        {"origin with the starting state", {}, {}, "InfPassagemXLocOrig", QStringLiteral("CUIABA(MT)")},
        {"destination with the final state", {}, {}, "InfPassagemXLocDest", QStringLiteral("SAO PAULO(SP)")},
        {"boarding date as the document writes it", {}, {}, "InfPassagemDataEmb", QStringLiteral("15/03/2025")},
        {"boarding time in its own offset (UTC-04:00, the computer at UTC-03:00)", {}, {}, "InfPassagemHoraEmb", QStringLiteral("21:30")},
        {"boarding late at night keeps its own date", {"infBPe", "infPassagem", "dhEmb"}, "2025-03-15T23:30:00-04:00",
         "InfPassagemDataEmb", QStringLiteral("15/03/2025")},
        {"issue date", {}, {}, "DataEmi", QStringLiteral("14/03/2025")},
        {"issue time with seconds", {}, {}, "HoraEmi", QStringLiteral("09:15:20")},
        {"receipt date", {}, {}, "DataRecbto", QStringLiteral("14/03/2025")},
        {"receipt time", {}, {}, "HoraRecbto", QStringLiteral("09:15:23")},
        {"protocol", {}, {}, "NProt", QStringLiteral("151250000012345")},
        {"seat as a number", {}, {}, "InfViagemPoltrona", 12},
        {"platform", {}, {}, "InfViagemPlataforma", QStringLiteral("3")},
        {"passenger", {}, {}, "InfPassageiroXNome", QStringLiteral("MARIA APARECIDA SILVA")},
        {"passenger document", {}, {}, "InfPassageiroNDoc", QStringLiteral("52998224725")},
        {"locator: the first eight characters of the boarding pass", {}, {}, "Localizador", QStringLiteral("K7Q2M9XA")},
        {"boarding pass content", {}, {}, "BoardingPass", QStringLiteral("K7Q2M9XA") + QLatin1String(kChave)},
        {"production", {}, {}, "AmbienteProducao", true},
        {"homologation", ide + QStringList{"tpAmb"}, 2, "AmbienteProducao", false},
        {"discount type with a discount", {}, {}, "InfValorTpDesconto", QStringLiteral("Tarifa Promocional")},
        {"zero discount whatever its type", valor + QStringList{"vDesconto"}, "0.00", "InfValorTpDesconto",
         QStringLiteral("Sem Desconto")},
        {"discount type 99", valor + QStringList{"tpDesconto"}, "99", "InfValorTpDesconto", QStringLiteral("Outros")},
        {"discount type 02", valor + QStringList{"tpDesconto"}, "02", "InfValorTpDesconto", QStringLiteral("Idoso")},
        {"discount type 10", valor + QStringList{"tpDesconto"}, "10", "InfValorTpDesconto", QStringLiteral("Jovem")},
    };
    // Each case starts from a fresh BpeBase and a fresh report, so no change leaks into the next
    // case; answering a variable needs only SetBpe, with no data preparation.
    for (const VariavelCaso &c : casos) {
        QJsonObject doc = BpeBase();
        if (!c.caminho.isEmpty())
            Alterar(doc, c.caminho, c.valor);
        const std::unique_ptr<TBpe> lido = LerBpe(doc);
        ASSERT_NE(lido, nullptr) << c.caso;
        TRptDabpe r;
        r.SetBpe(lido.get());
        EXPECT_EQ(r.RptDabpeGetValue(QString::fromLatin1(c.variavel)), c.esperado) << c.caso;
    }
}

// Each date-time prints as the document writes it, in its own offset: the computer's
// time zone (another than the document's in every case here) changes nothing.
TEST_F(Dabpe, TimesPrintInTheDocumentsOwnOffsetWhateverTheComputersZone)
{
    // TZ is saved and restored after the loops because the environment is process-wide, and later
    // tests would run in the changed zone.
    const QByteArray antes = qgetenv("TZ");
    for (const char *tz : {"UTC", "Asia/Tokyo", "America/Sao_Paulo", "America/Manaus", "America/Rio_Branco"}) {
        qputenv("TZ", tz);
        // tzset makes the C library read TZ again; without it, local-time conversions keep the
        // previous zone.
        tzset();
        for (const char *offset : {"-03:00", "-04:00", "-05:00"}) {
            QJsonObject doc = BpeBase();
            // Times near midnight are the ones a conversion to the computer's zone would push to
            // another day. For example, 23:40 at -05:00 is 04:40 of the next day in UTC, yet the
            // expected values stay those written in the text.
            Alterar(doc, {"infBPe", "infPassagem", "dhEmb"}, QStringLiteral("2025-03-15T23:40:00") + QLatin1String(offset));
            Alterar(doc, {"infBPe", "ide", "dhEmi"}, QStringLiteral("2025-03-14T00:05:20") + QLatin1String(offset));
            Alterar(doc, {"dhRecbto"}, QStringLiteral("2025-03-14T00:05:23") + QLatin1String(offset));
            const std::unique_ptr<TBpe> lido = LerBpe(doc);
            ASSERT_NE(lido, nullptr);
            TRptDabpe r;
            r.SetBpe(lido.get());
            const std::string caso = std::string(tz) + " " + offset;
            EXPECT_EQ(r.RptDabpeGetValue(QStringLiteral("InfPassagemDataEmb")), QStringLiteral("15/03/2025")) << caso;
            EXPECT_EQ(r.RptDabpeGetValue(QStringLiteral("InfPassagemHoraEmb")), QStringLiteral("23:40")) << caso;
            EXPECT_EQ(r.RptDabpeGetValue(QStringLiteral("DataEmi")), QStringLiteral("14/03/2025")) << caso;
            EXPECT_EQ(r.RptDabpeGetValue(QStringLiteral("HoraEmi")), QStringLiteral("00:05:20")) << caso;
            EXPECT_EQ(r.RptDabpeGetValue(QStringLiteral("DataRecbto")), QStringLiteral("14/03/2025")) << caso;
            EXPECT_EQ(r.RptDabpeGetValue(QStringLiteral("HoraRecbto")), QStringLiteral("00:05:23")) << caso;
        }
    }
    qputenv("TZ", antes);
    tzset();
}

// tpServ 1 to 6 map to the class texts; 0 and 7 fall outside that range and give an empty string.
TEST_F(Dabpe, ServiceClassTexts)
{
    const QStringList textos{QString(), QStringLiteral("Conv. c/ Sanitário"), QStringLiteral("Conv. s/ Sanitário"),
                             QStringLiteral("Semileito"), QStringLiteral("Leito c/ ar"), QStringLiteral("Leito s/ ar"),
                             QStringLiteral("Executivo"), QString()};
    for (int tp = 0; tp < textos.size(); ++tp) {
        QJsonObject doc = BpeBase();
        Alterar(doc, {"infBPe", "infViagem", "tpServ"}, tp);
        const std::unique_ptr<TBpe> lido = LerBpe(doc);
        TRptDabpe r;
        r.SetBpe(lido.get());
        EXPECT_EQ(r.RptDabpeGetValue(QStringLiteral("InfViagemTpServ")).toString(), textos.at(tp)) << "tpServ " << tp;
    }
}

// Both mappings use codes 01 to 06. Code 99 and the empty code fall to Outros in both, and 06 is
// Outros for a payment as well.
TEST_F(Dabpe, ComponentAndPaymentTexts)
{
    struct Caso {
        const char *codigo;
        const char *componente;
        const char *forma;
    };
    const Caso casos[] = {
        {"01", "Tarifa", "Dinheiro"}, {"02", "Pedágio", "Cheque"}, {"03", "Tx. Emb.", "Cartão de Crédito"},
        {"04", "Seguro", "Cartão de Débito"}, {"05", "T.M.R.", "Vale Transporte"}, {"06", "S.V.I.", "Outros"},
        {"99", "Outros", "Outros"}, {"", "Outros", "Outros"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(KovaReports::TextoComponente(QString::fromLatin1(c.codigo)), QString::fromUtf8(c.componente)) << c.codigo;
        EXPECT_EQ(KovaReports::TextoFormaPagamento(QString::fromLatin1(c.codigo)), QString::fromUtf8(c.forma)) << c.codigo;
    }
}

// The change prints as a Troco row right after the first cash row (tPag 01), and only when vTroco
// is not zero. With no cash row it is left out, whatever vTroco says.
TEST_F(Dabpe, PaymentRowsWithChangeOnlyAfterCash)
{
    struct Caso {
        const char *caso;
        QJsonArray pag;
        const char *troco;
        QStringList linhas;
    };
    auto pag = [](const char *tPag, const char *vPag) { return QJsonObject{{"tPag", tPag}, {"vPag", vPag}}; };
    const Caso casos[] = {
        {"cash with change", {pag("01", "300.00")}, "45.05",
         {QStringLiteral("Dinheiro 300,00"), QStringLiteral("Troco 45,05")}},
        {"cash without change", {pag("01", "254.95")}, "0.00", {QStringLiteral("Dinheiro 254,95")}},
        {"change but no cash", {pag("04", "300.00")}, "45.05", {QStringLiteral("Cartão de Débito 300,00")}},
        {"change right after the cash row", {pag("03", "100.00"), pag("01", "200.00"), pag("05", "0.50")}, "45.55",
         {QStringLiteral("Cartão de Crédito 100,00"), QStringLiteral("Dinheiro 200,00"), QStringLiteral("Troco 45,55"),
          QStringLiteral("Vale Transporte 0,50")}},
        {"unknown form", {pag("99", "254.95")}, "0.00", {QStringLiteral("Outros 254,95")}},
        {"no payments", {}, "0.00", {}},
    };
    for (const Caso &c : casos) {
        QJsonObject doc = BpeBase();
        Alterar(doc, {"infBPe", "pag"}, c.pag);
        Alterar(doc, {"infBPe", "infValorBPe", "vTroco"}, QString::fromLatin1(c.troco));
        const QStringList linhas = Linhas(Imprimir(doc));
        const int titulos = IndiceLinha(linhas, QStringLiteral("FORMA PAGAMENTO VALOR PAGO R$"));
        const int consulta = IndiceLinha(linhas, QStringLiteral("Consulte pela Chave de Acesso em"));
        ASSERT_GE(titulos, 0) << c.caso;
        ASSERT_GT(consulta, titulos) << c.caso;
        EXPECT_EQ(linhas.mid(titulos + 1, consulta - titulos - 1), c.linhas) << c.caso;
    }
}

// With two cash rows, the change goes only after the first one, so it appears exactly once.
TEST_F(Dabpe, ChangeIsShownOnceEvenWithTwoCashRows)
{
    QJsonObject doc = BpeBase();
    Alterar(doc, {"infBPe", "pag"},
            QJsonArray{QJsonObject{{"tPag", "01"}, {"vPag", "200.00"}}, QJsonObject{{"tPag", "01"}, {"vPag", "100.00"}}});
    const QStringList linhas = Linhas(Imprimir(doc));
    EXPECT_EQ(ContarLinhas(linhas, QStringLiteral("Troco 45,05")), 1);
    const int primeiro = IndiceLinha(linhas, QStringLiteral("Dinheiro 200,00"));
    EXPECT_EQ(linhas.value(primeiro + 1), QStringLiteral("Troco 45,05"));
    EXPECT_EQ(linhas.value(primeiro + 2), QStringLiteral("Dinheiro 100,00"));
}

// In the base document, production and no rights mean no notices and no rights block. The key is
// compared trimmed here, while the run on the page keeps its leading space, which the next test
// checks.
TEST_F(Dabpe, BlocksInPrintOrder)
{
    const QStringList linhas = Linhas(Imprimir(BpeBase()));
    const QStringList ordem{
        QStringLiteral("TARSEL TRANSPORTES RODOVIARIOS LTDA"),
        QStringLiteral("CNPJ: 12.345.678/0001-95 IE: 110042490114"),
        QStringLiteral("AV. CRUZEIRO DO SUL, 1800, SALA 2, SANTANA, SAO PAULO-SP"),
        QStringLiteral("Documento auxiliar do Bilhete de Passagem Eletrônico"),
        QStringLiteral("Origem Destino"),
        QStringLiteral("CUIABA(MT) SAO PAULO(SP)"),
        QStringLiteral("Data 15/03/2025 | Horário 21:30"),
        QStringLiteral("Poltrona (12)   Plataforma (3)"),
        QStringLiteral("Prefixo: 12-0345-00"),
        QStringLiteral("Linha: CUIABA - SAO PAULO"),
        QStringLiteral("Tipo: Conv. c/ Sanitário"),
        QStringLiteral("Tarifa 260,00"),
        QStringLiteral("Pedágio 7,10"),
        QStringLiteral("Tx. Emb. 5,50"),
        QStringLiteral("Seguro 2,35"),
        QStringLiteral("Valor total R$ 274,95"),
        QStringLiteral("Desconto R$ 20,00"),
        QStringLiteral("Valor a Pagar R$ 254,95"),
        QStringLiteral("FORMA PAGAMENTO VALOR PAGO R$"),
        QStringLiteral("Dinheiro 300,00"),
        QStringLiteral("Troco 45,05"),
        QStringLiteral("Consulte pela Chave de Acesso em"),
        QStringLiteral("https://dfe-portal.svrs.rs.gov.br/Site/ConsultaPublica"),
        QStringLiteral(" 5125 0312 3456 7800 0195 6300 1000 0123 4510 0001 2345").trimmed(),
        QStringLiteral("PASSAGEIRO: MARIA APARECIDA SILVA     DOC: 52998224725"),
        QStringLiteral("TIPO DE DESCONTO: Tarifa Promocional"),
        QStringLiteral("BP-e nº 000012345   Série 001   14/03/2025   09:15:20"),
        QStringLiteral("Protocolo de autorização: 151250000012345"),
        QStringLiteral("Data de autorização: 14/03/2025  09:15:23"),
        QStringLiteral("LOCALIZADOR: K7Q2M9XA"),
    };
    // Exactly these lines, in this order (production, no rights).
    EXPECT_EQ(linhas, ordem);
}

TEST_F(Dabpe, TheKeyRunStartsWithASpace)
{
    const PreparedReport p = Imprimir(BpeBase());
    // findText matches a run by part of its text, so the full run is found and must still begin
    // with the space.
    const auto *run = p.pages.at(0).findText(QStringLiteral("5125 0312"));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->text, QStringLiteral(" 5125 0312 3456 7800 0195 6300 1000 0123 4510 0001 2345"));
}

// Only tpAmb 1 counts as production; 2 and 0 both print the notice and SEM VALOR FISCAL twice.
TEST_F(Dabpe, HomologationNoticesTwiceOutsideProduction)
{
    struct Caso {
        int tpAmb;
        int vezes;
    };
    for (const Caso c : {Caso{1, 0}, Caso{2, 2}, Caso{0, 2}}) {
        QJsonObject doc = BpeBase();
        Alterar(doc, {"infBPe", "ide", "tpAmb"}, c.tpAmb);
        const QStringList linhas = Linhas(Imprimir(doc));
        const QString aviso = QStringLiteral("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO");
        const QString semValor = QStringLiteral("SEM VALOR FISCAL");
        EXPECT_EQ(ContarLinhas(linhas, aviso), c.vezes) << "tpAmb " << c.tpAmb;
        EXPECT_EQ(ContarLinhas(linhas, semValor), c.vezes) << "tpAmb " << c.tpAmb;
        if (c.vezes == 0)
            continue;
        // Between the issuer and the trip, and between the document and the codes.
        const int primeiro = IndiceLinha(linhas, aviso);
        EXPECT_EQ(linhas.value(primeiro - 1), QStringLiteral("Documento auxiliar do Bilhete de Passagem Eletrônico"));
        EXPECT_EQ(linhas.value(primeiro + 1), semValor);
        EXPECT_EQ(linhas.value(primeiro + 2), QStringLiteral("Origem Destino"));
        // Passes the first notice's index as the starting point, and the checks below hold only
        // for a later match.
        const int segundo = IndiceLinha(linhas, aviso, primeiro);
        EXPECT_EQ(linhas.value(segundo - 1), QStringLiteral("Data de autorização: 14/03/2025  09:15:23"));
        EXPECT_EQ(linhas.value(segundo + 1), semValor);
        EXPECT_EQ(linhas.value(segundo + 2), QStringLiteral("LOCALIZADOR: K7Q2M9XA"));
    }
}

// Without the flag the document ends at the locator. With it, the resolution line, the title and
// the amendment line follow the locator, and then the rights in KovaReports::DireitosPassageiros
// order.
TEST_F(Dabpe, RightsBlockOnlyWhenAsked)
{
    for (const bool direitos : {false, true}) {
        const QStringList linhas = Linhas(Imprimir(BpeBase(), direitos));
        const int titulo = IndiceLinha(linhas, QStringLiteral("Direito dos Passageiros"));
        if (!direitos) {
            EXPECT_EQ(titulo, -1);
            EXPECT_EQ(linhas.last(), QStringLiteral("LOCALIZADOR: K7Q2M9XA"));
            continue;
        }
        ASSERT_GT(titulo, 0);
        EXPECT_EQ(linhas.value(titulo - 2), QStringLiteral("LOCALIZADOR: K7Q2M9XA"));
        EXPECT_EQ(linhas.value(titulo - 1), QStringLiteral("Resolução Nº 4.282, de 17 de fevereiro de 2014"));
        EXPECT_EQ(linhas.value(titulo + 1), QStringLiteral("(Alterado pela Resolução nº 4.4432, de 19.09.14)"));
        // Each right starts a paragraph of its own, in order.
        const QStringList resto = linhas.mid(titulo + 2);
        int depois = -1;
        for (const QString &direito : KovaReports::DireitosPassageiros()) {
            // The first four space-separated words of a right (section 0 to 3) identify the line
            // where its paragraph starts.
            const QString inicio = direito.section(QLatin1Char(' '), 0, 3);
            int achado = -1;
            // The search resumes after the last match, so the rights must appear in list order. A
            // missing one leaves achado at -1, which fails EXPECT_GT.
            for (int i = depois + 1; i < resto.size() && achado < 0; ++i)
                if (resto.at(i).startsWith(inicio))
                    achado = i;
            EXPECT_GT(achado, depois) << direito.toStdString();
            depois = achado;
        }
        EXPECT_TRUE(resto.last().endsWith(QStringLiteral("complementar de viagem.")));
    }
}

// The page is 79 mm wide. The PDF417 holds locator plus key at 63.5 by 21, and the QR code holds
// the qrCodBPe text at 25 by 25; both are centred at 39.5. From top to bottom come the
// authorization date, the PDF417, the QR code and the locator.
TEST_F(Dabpe, CodesAtTheirSizesCentredBelowTheDocumentBlock)
{
    const PreparedReport p = Imprimir(BpeBase());
    ASSERT_EQ(p.pageCount(), 1);
    const auto &pagina = p.pages.at(0);
    EXPECT_DOUBLE_EQ(pagina.size.width(), 79.0);
    const auto codigos = pagina.barcodes();
    ASSERT_EQ(codigos.size(), 2u);
    const auto *pdf417 = codigos.at(0);
    const auto *qr = codigos.at(1);
    EXPECT_EQ(pdf417->type, BarcodeType::PDF417);
    // The whole boardPassBPe, whereas the Localizador variable takes only its first eight
    // characters.
    EXPECT_EQ(pdf417->data, QStringLiteral("K7Q2M9XA") + QLatin1String(kChave));
    EXPECT_NEAR(pdf417->box.width(), 63.5, 0.01);
    EXPECT_NEAR(pdf417->box.height(), 21.0, 0.01);
    EXPECT_EQ(qr->type, BarcodeType::QRCode);
    EXPECT_EQ(qr->data, QStringLiteral("https://dfe-portal.svrs.rs.gov.br/bpe/qrCode?chBPe=%1&tpAmb=1").arg(QLatin1String(kChave)));
    EXPECT_NEAR(qr->box.width(), 25.0, 0.01);
    EXPECT_NEAR(qr->box.height(), 25.0, 0.01);
    for (const auto *c : codigos)
        EXPECT_NEAR(c->box.center().x(), 79.0 / 2, 0.01);

    const auto *autorizacao = pagina.findText(QStringLiteral("Data de autorização"));
    const auto *localizador = pagina.findText(QStringLiteral("LOCALIZADOR:"));
    ASSERT_TRUE(autorizacao && localizador);
    EXPECT_GE(pdf417->box.top(), autorizacao->rect.bottom());
    EXPECT_GE(qr->box.top(), pdf417->box.bottom());
    EXPECT_GE(localizador->rect.top(), qr->box.bottom());
}

TEST_F(Dabpe, ValuesRightAlignedAndThePageGrowsWithTheRows)
{
    const PreparedReport curto = Imprimir(BpeBase());
    const auto *valor = curto.pages.at(0).findText(QStringLiteral("260,00"));
    const auto *componente = curto.pages.at(0).findText(QStringLiteral("Tarifa"));
    ASSERT_TRUE(valor && componente);
    EXPECT_EQ(valor->align, tarsel::report::HAlign::Right);
    EXPECT_NEAR(valor->rect.right(), 77.0, 0.6);   // page width less the 2 mm margin
    EXPECT_NEAR(componente->rect.left(), 2.0, 0.6);

    // Ten card payments (tPag 03) replace the single cash row. vTroco stays 45.05, but with no
    // cash row no change row prints.
    QJsonObject doc = BpeBase();
    QJsonArray pag;
    for (int i = 0; i < 10; ++i)
        pag.append(QJsonObject{{"tPag", "03"}, {"vPag", "25.50"}});
    Alterar(doc, {"infBPe", "pag"}, pag);
    const PreparedReport longo = Imprimir(doc);
    // The longer payment table makes the single page taller and adds no second page.
    ASSERT_EQ(longo.pageCount(), 1);
    // Nine more payment rows, less the change row that is gone.
    EXPECT_GT(longo.pages.at(0).size.height(), curto.pages.at(0).size.height() + 8 * 3.0);
}

// A money text with a comma still reads into TBpe, and the data is prepared without error. The
// conversion error is thrown only when the report itself is prepared.
TEST_F(Dabpe, AMoneyTextWithACommaFailsTheDocument)
{
    QJsonObject doc = BpeBase();
    // The money fields are parsed with a dot as the decimal separator, so "254,95" is the value
    // that fails.
    Alterar(doc, {"infBPe", "infValorBPe", "vPgto"}, "254,95");
    bpe = LerBpe(doc);
    ASSERT_NE(bpe, nullptr);
    rpt.SetBpe(bpe.get());
    rpt.PrepararDadosDabpe();
    EXPECT_THROW(Preparar(rpt.Report()), tarsel::EConvertError);
}

} // namespace
