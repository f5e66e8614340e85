// The boarding pass and the OFP on the page model, from the documents as the main
// server sends them: header rules, the stretch in the service's direction, values,
// taxes with their rates, "EXTRA"/"NORMAL", the locator code and the rights block.

#include "documentos_fixture.h"

#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "EntityReader.h"
#include "Kova.Reports.BilheteEmbarque.h"

using namespace documentos;
using tarsel::report::PreparedReport;

namespace {

// Each test reads a document into an entity graph and prints it through TRepBilheteEmbarque. It
// then compares either the printed text lines or the items on the prepared page.
class Documentos : public ::testing::Test {
protected:
    // Runs once before any test in the suite, so the registration and the helper's setting hold
    // for every document read here.
    static void SetUpTestSuite()
    {
        FixarFusoHorario();
        RegisterDomainModel();
    }

    // Reads doc as T, hands the graph's root to the report, sets whether the rights block prints
    // and prepares the pages; the rights flag must be set before Report() is prepared.
    template <class T>
    PreparedReport Imprimir(TRepBilheteEmbarque &rep, const QJsonObject &doc, bool direitos = false)
    {
        // The graph is stored in the fixture, not a local, so the root the report points at stays
        // alive after this returns; LocatorCodeAndRights still queries rep afterwards.
        grafo = tarsel::entity::EntityReader().readObject<T>(QJsonDocument(doc).toJson());
        // EXPECT and not ASSERT, because gtest's ASSERT macros only compile in functions returning
        // void.
        EXPECT_NE(grafo.root(), nullptr);
        rep.SetDocumento(grafo.root());
        rep.SetImprimeDireitos(direitos);
        return Preparar(rep.Report());
    }

    QStringList Bilhete(const QJsonObject &doc, bool direitos = false)
    {
        TRepBilheteEmbarque rep(TRepBilheteEmbarque::TTipo::BilheteEmbarque);
        // The boarding pass is read as TBilheteEmbarque and turned into its printed lines.
        return Linhas(Imprimir<TBilheteEmbarque>(rep, doc, direitos));
    }

    QStringList Ofp(const QJsonObject &doc)
    {
        TRepBilheteEmbarque rep(TRepBilheteEmbarque::TTipo::Ofp);
        // The same layout class in its OFP mode, read as TOfp, with the rights flag left false.
        return Linhas(Imprimir<TOfp>(rep, doc));
    }

    // Holds the last document read; it owns what the report points at.
    tarsel::entity::EntityGraph grafo;
};

// The full text of the base document: DESCONTO 25,00 is (115 - 100) + 10, SUBTOTAL is 90,00, and
// VALOR TOTAL 104,70 adds the three charges 5,25 + 2,35 + 7,10 to it. The 14-digit CNPJ is printed
// masked.
TEST_F(Documentos, BoardingPassLinesInOrder)
{
    const QStringList esperado{
        QStringLiteral("TARSEL TRANSPORTES"),
        QStringLiteral("AV. CRUZEIRO DO SUL, 1800, SANTANA, SAO PAULO-SP"),
        QStringLiteral("CNPJ: 12.345.678/0001-95   | FONE: (11) 3333-4444"),
        QStringLiteral("SAC: 0800 123 4567"),
        QStringLiteral("BILHETE DE EMBARQUE"),
        QStringLiteral("Emitido em: 14/03/2025 às 16:45:10"),
        QStringLiteral("NOME: MARIA APARECIDA SILVA"),
        QStringLiteral("DOCUMENTO: 12.345.678-9"),
        QStringLiteral("ORIGEM: SAO PAULO-SP"),
        QStringLiteral("DESTINO: BELO HORIZONTE-MG"),
        QStringLiteral("EMBARQUE: 15/03/2025 07:00 BOX: 4"),
        QStringLiteral("BILHETE: 3010001 ASSENTO: 10"),
        QStringLiteral("TIP. BILHETE: NORMAL"),
        QStringLiteral("LOCALIZADOR K7Q2M9XA"),
        QStringLiteral("TIP. PASSAGEM: IDOSO"),
        QStringLiteral("N.º SERVIÇO: 1010 PREFIXO: 12-0451-00"),
        QStringLiteral("LINHA: SAO PAULO - BELO HORIZONTE"),
        QStringLiteral("TIPO DE SERVIÇO: CONV. C/ SANITÁRIO"),
        QStringLiteral("VIAGEM: NORMAL"),
        QStringLiteral("AGÊNCIA: 00002 AGENTE: 7"),
        QStringLiteral("TARIFA NORMAL: R$ 115,00"),
        QStringLiteral("TARIFA PROMOCIONAL: R$ 100,00"),
        QStringLiteral("DESCONTO: R$ 25,00"),
        QStringLiteral("SUBTOTAL: R$ 90,00"),
        QStringLiteral("TRIBUTOS"),
        QStringLiteral("ICMS: R$ 10,80 (12%)"),
        QStringLiteral("PIS: R$ 0,59 (0,65%)"),
        QStringLiteral("COFINS: R$ 2,70 (3%)"),
        QStringLiteral("TAXAS"),
        QStringLiteral("EMBARQUE: R$ 5,25"),
        QStringLiteral("SEGURO: R$ 2,35"),
        QStringLiteral("PEDÁGIO: R$ 7,10"),
        QStringLiteral("VALOR TOTAL: R$ 104,70"),
        QStringLiteral("PAGAMENTOS"),
        QStringLiteral("DINHEIRO 100,00 / CARTAO DE DEBITO 9,35"),
    };
    EXPECT_EQ(Bilhete(Documento()), esperado);
}

TEST_F(Documentos, PhoneAndSacParts)
{
    struct Caso {
        const char *caso;
        QJsonValue telefone;
        QJsonValue sac;
        QStringList linhas;   // the CNPJ line and what follows it up to the heading
    };
    const Caso casos[] = {
        {"phone and SAC", "(11) 3333-4444", "0800 123 4567",
         {QStringLiteral("CNPJ: 12.345.678/0001-95   | FONE: (11) 3333-4444"), QStringLiteral("SAC: 0800 123 4567")}},
        {"phone only", "(11) 3333-4444", QJsonValue::Undefined, {QStringLiteral("CNPJ: 12.345.678/0001-95   | FONE: (11) 3333-4444")}},
        {"SAC only", QJsonValue::Undefined, "0800 123 4567",
         {QStringLiteral("CNPJ: 12.345.678/0001-95"), QStringLiteral("SAC: 0800 123 4567")}},
        {"neither", QJsonValue::Undefined, QJsonValue::Undefined, {QStringLiteral("CNPJ: 12.345.678/0001-95")}},
    };
    for (const Caso &c : casos) {
        QJsonObject doc = Documento();
        // A case with Undefined leaves the document without that member, which stands for an
        // absent phone or SAC.
        Alterar(doc, {"Telefone"}, c.telefone);
        Alterar(doc, {"SAC"}, c.sac);
        const QStringList linhas = Bilhete(doc);
        // The CNPJ line follows the company name and address, at index 2. The slice runs up to the
        // title, so it holds one line without a SAC and two with one.
        const int cnpj = 2;
        const int titulo = IndiceLinha(linhas, QStringLiteral("BILHETE DE EMBARQUE"));
        EXPECT_EQ(linhas.mid(cnpj, titulo - cnpj), c.linhas) << c.caso;
    }
    // The raw text keeps the separators the line is made of.
    struct Texto {
        const char *cnpj, *fone, *sac, *texto;
    };
    // LinhaCnpjContatos joins its parts as "CNPJ: X", then "   | FONE: 1 " when there is a phone,
    // then a carriage return and "SAC: 2" when there is a SAC. A lone CNPJ keeps two trailing
    // spaces, and all-empty input gives an empty string. On the page the carriage return splits
    // CNPJ and SAC into two lines.
    for (const Texto &t : {Texto{"X", "1", "2", "CNPJ: X   | FONE: 1 \rSAC: 2"}, Texto{"X", "", "", "CNPJ: X  "},
                           Texto{"", "1", "2", "FONE: 1 \rSAC: 2"}, Texto{"", "", "2", "SAC: 2"}, Texto{"", "1", "", "FONE: 1 "},
                           Texto{"", "", "", ""}})
        EXPECT_EQ(KovaReports::LinhaCnpjContatos(QString::fromLatin1(t.cnpj), QString::fromLatin1(t.fone), QString::fromLatin1(t.sac)),
                  QString::fromLatin1(t.texto));
}

// With Ida the stretch runs from CidadeA to CidadeB, and with Volta it is reversed. Indexes 8 and
// 9 are ORIGEM and DESTINO in the full layout, and value() gives an empty string if the output is
// shorter.
TEST_F(Documentos, StretchFollowsTheDirectionOfTheService)
{
    for (const char *sentido : {"Ida", "Volta"}) {
        QJsonObject doc = Documento();
        Alterar(doc, {"Passagem", "Servico", "SentidoLinha"}, sentido);
        const QStringList linhas = Bilhete(doc);
        const bool ida = QLatin1String(sentido) == QLatin1String("Ida");
        EXPECT_EQ(linhas.value(8), ida ? QStringLiteral("ORIGEM: SAO PAULO-SP") : QStringLiteral("ORIGEM: BELO HORIZONTE-MG")) << sentido;
        EXPECT_EQ(linhas.value(9), ida ? QStringLiteral("DESTINO: BELO HORIZONTE-MG") : QStringLiteral("DESTINO: SAO PAULO-SP")) << sentido;
    }
}

// The printed discount is ValorTarifa - Valor + ValorDesconto, e.g. 115 - 100 + 10 = 25. If Valor
// exceeds the fare the result goes negative: 100 - 100.125 + 0 = -0.125 prints as -R$ 0,13.
TEST_F(Documentos, DiscountIsTheFareDifferencePlusTheDiscount)
{
    struct Caso {
        double tarifa, valor, desconto;
        const char *linha;
    };
    const Caso casos[] = {
        {115.0, 100.0, 10.0, "DESCONTO: R$ 25,00"},
        {115.0, 115.0, 0.0, "DESCONTO: R$ 0,00"},
        {115.0, 115.0, 57.5, "DESCONTO: R$ 57,50"},
        {19.0, 19.0, 19.0, "DESCONTO: R$ 19,00"},
        {100.0, 100.125, 0.0, "DESCONTO: -R$ 0,13"},
    };
    for (const Caso &c : casos) {
        QJsonObject doc = Documento();
        Alterar(doc, {"Passagem", "ValorTarifa"}, c.tarifa);
        Alterar(doc, {"Passagem", "Valor"}, c.valor);
        Alterar(doc, {"Passagem", "ValorDesconto"}, c.desconto);
        const QStringList linhas = Bilhete(doc);
        // Requiring exactly one match also catches a line printed twice; on failure the whole
        // output is dumped.
        EXPECT_EQ(ContarLinhas(linhas, QString::fromUtf8(c.linha)), 1) << c.linha << "\n" << linhas.join('\n').toStdString();
    }
}

// Values print in money format with thousands dots (1234.5 becomes R$ 1.234,50). Rates print with
// at most two decimals and no trailing zeros: 12 gives 12%, 17.5 gives 17,5% and 18.125 gives
// 18,13%.
TEST_F(Documentos, TaxesWithTheirRates)
{
    struct Caso {
        double valor, aliquota;
        const char *linha;
    };
    const Caso casos[] = {
        {5.47, 12.0, "ICMS: R$ 5,47 (12%)"},
        {0.0, 0.0, "ICMS: R$ 0,00 (0%)"},
        {1234.5, 17.5, "ICMS: R$ 1.234,50 (17,5%)"},
        {3.33, 18.125, "ICMS: R$ 3,33 (18,13%)"},
    };
    for (const Caso &c : casos) {
        QJsonObject doc = Documento();
        Alterar(doc, {"Imposto", "ValorIcms"}, c.valor);
        Alterar(doc, {"Imposto", "AliquotaIcms"}, c.aliquota);
        EXPECT_EQ(ContarLinhas(Bilhete(doc), QString::fromUtf8(c.linha)), 1) << c.linha;
    }
    // Without taxes the lines still print, with zeros.
    QJsonObject doc = Documento();
    Alterar(doc, {"Imposto"}, QJsonValue::Undefined);
    // PIS stands in for all three tax lines: a missing Imposto prints a zero value and a zero
    // rate.
    EXPECT_EQ(ContarLinhas(Bilhete(doc), QStringLiteral("PIS: R$ 0,00 (0%)")), 1);
}

// The base document has no ViagemExtra. Both passes set it, and each must print exactly one
// matching line.
TEST_F(Documentos, ExtraOrNormalTrip)
{
    for (const bool extra : {false, true}) {
        QJsonObject doc = Documento();
        Alterar(doc, {"ViagemExtra"}, extra);
        EXPECT_EQ(ContarLinhas(Bilhete(doc), extra ? QStringLiteral("VIAGEM: EXTRA") : QStringLiteral("VIAGEM: NORMAL")), 1);
    }
}

// A single 79 by 297 page holds one PDF417 with only the locator, centred at 79 / 2 = 39.5. The
// code sits below the right-aligned payments text, and the rights title, when asked for, comes
// below the code. The report's ImprimeDireitos and BoardingPass values follow the same inputs.
TEST_F(Documentos, LocatorCodeAndRights)
{
    for (const bool direitos : {false, true}) {
        TRepBilheteEmbarque rep(TRepBilheteEmbarque::TTipo::BilheteEmbarque);
        const PreparedReport p = Imprimir<TBilheteEmbarque>(rep, Documento(), direitos);
        ASSERT_EQ(p.pageCount(), 1);
        const auto &pagina = p.pages.at(0);
        EXPECT_EQ(pagina.size, QSizeF(79, 297));
        const auto codigos = pagina.barcodes();
        ASSERT_EQ(codigos.size(), 1u);
        EXPECT_EQ(codigos.at(0)->type, tarsel::report::BarcodeType::PDF417);
        EXPECT_EQ(codigos.at(0)->data, QStringLiteral("K7Q2M9XA"));
        EXPECT_NEAR(codigos.at(0)->box.center().x(), 79.0 / 2, 0.01);
        const auto *pagamentos = pagina.findText(QStringLiteral("DINHEIRO 100,00"));
        ASSERT_NE(pagamentos, nullptr);
        EXPECT_EQ(pagamentos->align, tarsel::report::HAlign::Right);
        // y grows down the page, so a top at or past another item's bottom means below it.
        EXPECT_GE(codigos.at(0)->box.top(), pagamentos->rect.bottom());
        const auto *titulo = pagina.findText(QStringLiteral("Direito dos Passageiros"));
        EXPECT_EQ(titulo != nullptr, direitos);
        if (titulo) {
            EXPECT_GE(titulo->rect.top(), codigos.at(0)->box.bottom());
        }
        EXPECT_EQ(rep.GetValue(QStringLiteral("ImprimeDireitos")).toBool(), direitos);
        EXPECT_EQ(rep.GetValue(QStringLiteral("BoardingPass")).toString(), QStringLiteral("K7Q2M9XA"));
    }
}

// The header source is chosen in turn: Emitente when present (name and CNPJ, no address), else
// Unidade (name and address, with no CNPJ, so the phone stands alone), else Empresa. Emitente's
// cnpj is given already masked and prints as given.
TEST_F(Documentos, OfpHeaderFromIssuerUnitOrCompany)
{
    struct Caso {
        const char *caso;
        bool emitente;
        bool unidade;
        QStringList cabecalho;
    };
    const Caso casos[] = {
        {"fiscal issuer first: name and CNPJ, no address", true, true,
         {QStringLiteral("TARSEL EMISSORA"), QStringLiteral("CNPJ: 98.765.432/0001-10   | FONE: (11) 3333-4444"),
          QStringLiteral("SAC: 0800 123 4567")}},
        {"then the unit: name and address, no CNPJ", false, true,
         {QStringLiteral("RODOVIARIA DE CAMPINAS"), QStringLiteral("RUA DR. PEREIRA LIMA, 85, VILA INDUSTRIAL, CAMPINAS-SP"),
          QStringLiteral("FONE: (11) 3333-4444"), QStringLiteral("SAC: 0800 123 4567")}},
        {"then the company: name, address and CNPJ", false, false,
         {QStringLiteral("TARSEL TRANSPORTES"), QStringLiteral("AV. CRUZEIRO DO SUL, 1800, SANTANA, SAO PAULO-SP"),
          QStringLiteral("CNPJ: 12.345.678/0001-95   | FONE: (11) 3333-4444"), QStringLiteral("SAC: 0800 123 4567")}},
    };
    for (const Caso &c : casos) {
        QJsonObject doc = Documento();
        doc.remove(QStringLiteral("Bilhete"));
        if (c.emitente)
            doc.insert(QStringLiteral("Emitente"), QJsonObject{{"nomeFantasia", "TARSEL EMISSORA"}, {"cnpj", "98.765.432/0001-10"}});
        if (c.unidade)
            doc.insert(QStringLiteral("Unidade"),
                       QJsonObject{{"Nome", "RODOVIARIA DE CAMPINAS"},
                                   {"Endereco", Endereco("RUA DR. PEREIRA LIMA", 85, "VILA INDUSTRIAL", "CAMPINAS", "SP")}});
        const QStringList linhas = Ofp(doc);
        const int titulo = IndiceLinha(linhas, QStringLiteral("OFP - ORDEM DE FORNECIMENTO DE PASSAGEM"));
        // Fails the case when the title is missing (index -1) and dumps all lines, so the slice
        // below never gets a negative length.
        ASSERT_GT(titulo, 0) << c.caso << "\n" << linhas.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(linhas.mid(0, titulo), c.cabecalho) << c.caso;
    }
}

// Even with the rights flag set, the OFP prints no rights, no ticket number, no ticket or
// passenger type and no boarding-pass title. Seat, locator, total and the single code stay, on a
// 79 by 180 page.
TEST_F(Documentos, OfpLeavesOutThePaperTicketTheTicketTypeAndTheRights)
{
    QJsonObject doc = Documento();
    doc.remove(QStringLiteral("Bilhete"));
    TRepBilheteEmbarque rep(TRepBilheteEmbarque::TTipo::Ofp);
    const PreparedReport p = Imprimir<TOfp>(rep, doc, true);
    ASSERT_EQ(p.pageCount(), 1);
    EXPECT_EQ(p.pages.at(0).size, QSizeF(79, 180));
    const QStringList linhas = Linhas(p);
    for (const QString &linha : linhas) {
        // Matching the "BILHETE:" prefix rejects the combined ticket-and-seat line, while
        // "ASSENTO: 10" on its own is expected below.
        EXPECT_FALSE(linha.startsWith(QStringLiteral("BILHETE:"))) << linha.toStdString();
        EXPECT_FALSE(linha.startsWith(QStringLiteral("TIP. BILHETE"))) << linha.toStdString();
        EXPECT_FALSE(linha.startsWith(QStringLiteral("TIP. PASSAGEM"))) << linha.toStdString();
        EXPECT_NE(linha, QStringLiteral("Direito dos Passageiros"));
        EXPECT_NE(linha, QStringLiteral("BILHETE DE EMBARQUE"));
    }
    EXPECT_EQ(ContarLinhas(linhas, QStringLiteral("ASSENTO: 10")), 1);
    EXPECT_EQ(ContarLinhas(linhas, QStringLiteral("LOCALIZADOR K7Q2M9XA")), 1);
    EXPECT_EQ(ContarLinhas(linhas, QStringLiteral("VALOR TOTAL: R$ 104,70")), 1);
    EXPECT_EQ(p.pages.at(0).barcodes().size(), 1u);
}

} // namespace
