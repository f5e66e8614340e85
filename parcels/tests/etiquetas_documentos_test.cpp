// The parcel labels and terms on the page model: what each page shows and where, the
// locator printed whole, the recipient's letters, the contact line, the deliverer's
// fallback and the company-specific block of the delivery term, two copies, the date
// in words.

#include "encomendas_fixture.h"

#include <gtest/gtest.h>

#include "Kova.Reports.Encomendas.h"
#include "MemTableModel.h"

using namespace encomendas;
using tarsel::report::BarcodeType;
using tarsel::report::BoxItem;
using tarsel::report::LineItem;
using tarsel::report::PreparedPage;
using tarsel::report::PreparedReport;
using tarsel::report::TextRun;

namespace {

// Returns the first text run whose report object has the given name, or nullptr when the page has
// none. Tests that expect a run therefore check for null first.
const TextRun *Objeto(const PreparedPage &APagina, const QString &ANome)
{
    for (const TextRun *r : APagina.textRuns())
        if (r->object == ANome)
            return r;
    return nullptr;
}

// Lists the page's bar codes in page order as "type name: data", for example "QR Code: " followed
// by the locator.
QStringList DadosCodigos(const PreparedPage &APagina)
{
    QStringList out;
    for (const auto *b : APagina.barcodes())
        out << tarsel::report::barcodeTypeName(b->type) + QStringLiteral(": ") + b->data;
    return out;
}

class EtiquetasDocumentos : public ::testing::Test {
protected:
    // Fills the data source from the parcel's volumes and the contact line, then builds and
    // prepares a label report of the given type. Because fonte is a member, it is still alive
    // while the report is prepared.
    PreparedReport Etiquetas(TRepEtiquetaEncomenda::TTipo ATipo, const QString &AContato = QStringLiteral("Fone: (11) 3333-2512"))
    {
        fonte.setRows(KovaReports::DadosEtiquetas(parcela.itens, AContato));
        TRepEtiquetaEncomenda rep(ATipo, &fonte);
        return Preparar(rep.Report());
    }

    // Builds a delivery or receipt term from the parcel, its volumes and the city that starts the
    // date line.
    PreparedReport Termo(TRepTermoEncomenda::TTipo ATipo, const QString &ACidade = QStringLiteral("SÃO PAULO"))
    {
        TRepTermoEncomenda rep(ATipo);
        rep.SetDados(parcela.encomenda, parcela.itens, ACidade);
        return Preparar(rep.Report());
    }

    TParcela parcela;
    tarsel::report::MapListDataSource fonte;
};

TEST_F(EtiquetasDocumentos, ThermalLabelsOnePerPageWithTheDispatchTurnedAtTheRightEdge)
{
    // The fixture parcel has two volumes, so the thermal report gives two pages of 100 by 65 mm.
    const PreparedReport r = Etiquetas(TRepEtiquetaEncomenda::TTipo::Termica);
    ASSERT_EQ(r.pageCount(), 2);
    const qint64 localizadores[] = {kLocalizador1, kLocalizador2};
    const QString descricoes[] = {QStringLiteral("CAIXA DE DOCUMENTOS"), QStringLiteral("MOTOR ELÉTRICO")};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const PreparedPage &pagina = r.pages[p];
        EXPECT_DOUBLE_EQ(pagina.size.width(), 100.0);
        EXPECT_DOUBLE_EQ(pagina.size.height(), 65.0);
        const QString loc = QString::number(localizadores[p]);
        // Runs, not lines: the turned dispatch spans every line's height.
        const QStringList linhas = pagina.texts();
        EXPECT_TRUE(linhas.contains(QStringLiteral("VIAÇÃO TARSEL"))) << linhas.join('|').toStdString();
        EXPECT_TRUE(linhas.contains(QStringLiteral("Fone: (11) 3333-2512")));
        EXPECT_TRUE(linhas.contains(QStringLiteral("SÃO PAULO-SP → BELO HORIZONTE-MG")));
        EXPECT_TRUE(linhas.contains(QStringLiteral("Loc.: ") + loc));
        EXPECT_TRUE(linhas.contains(QStringLiteral("Item: ") + descricoes[p]));
        EXPECT_TRUE(linhas.contains(QStringLiteral("Rem.: JOSÉ DA SILVA")));
        EXPECT_TRUE(linhas.contains(QStringLiteral("Dest.: MARIA SOUZA")));
        // The dispatch is turned 270 degrees, sits between x = 90 and x = 100 mm, and is taller
        // than wide, which means it runs down the right edge.
        const TextRun *despacho = Objeto(pagina, QStringLiteral("Despacho"));
        ASSERT_NE(despacho, nullptr);
        EXPECT_EQ(despacho->text, QStringLiteral("Despacho 25000101"));
        EXPECT_EQ(despacho->rotation, 270);
        EXPECT_GE(despacho->rect.left(), 90.0);
        EXPECT_LE(despacho->rect.right(), 100.0);
        EXPECT_GT(despacho->rect.height(), despacho->rect.width()) << "runs down the edge";
        const TextRun *letras = Objeto(pagina, QStringLiteral("Letras"));
        ASSERT_NE(letras, nullptr);
        // "BB" matches the recipient-letter rule tested below for code 27.
        EXPECT_EQ(letras->text, QStringLiteral("BB"));
        EXPECT_GE(letras->font.pointSize, 18.0);
        // On a thermal page the QR code comes before the Code 93, and both carry the whole
        // locator.
        EXPECT_EQ(DadosCodigos(pagina), (QStringList{QStringLiteral("QR Code: ") + loc, QStringLiteral("Code 93: ") + loc}));
        // Every item stays on its 100 x 65 mm label.
        for (const TextRun *t : pagina.textRuns())
            EXPECT_TRUE(QRectF(0, 0, 100, 65).contains(t->rect)) << t->text.toStdString();
    }
}

TEST_F(EtiquetasDocumentos, LaserLabelsStackDownTheSheetInTheirFrames)
{
    // Four more volumes make six labels in all.
    for (int i = 0; i < 4; ++i)
        parcela.Item(1000 + i, QStringLiteral("VOLUME %1").arg(i), 2000 + i);
    const PreparedReport r = Etiquetas(TRepEtiquetaEncomenda::TTipo::Laser);
    // Six labels of 72 mm: four fill an A4 sheet, two go on the next.
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_DOUBLE_EQ(r.pages[0].size.width(), 210.0);
    EXPECT_DOUBLE_EQ(r.pages[0].size.height(), 297.0);
    int quadros = 0;
    for (int p = 0; p < 2; ++p) {
        const PreparedPage &pagina = r.pages[p];
        std::vector<double> topos;
        for (const auto &item : pagina.items) {
            // Only boxes with rounded corners count as label frames. Each frame starts at x = 45
            // and is 110 mm wide.
            if (const auto *b = std::get_if<BoxItem>(&item); b && b->radius > 0) {
                EXPECT_DOUBLE_EQ(b->rect.left(), 45.0);
                EXPECT_DOUBLE_EQ(b->rect.width(), 110.0);
                topos.push_back(b->rect.top());
                ++quadros;
            }
        }
        ASSERT_EQ(topos.size(), p == 0 ? 4u : 2u);
        for (size_t k = 0; k < topos.size(); ++k) {
            // Frame k starts at 72k + 2 mm, and its full-width line is at 72k + 71. For k = 3 that
            // gives 218 and 287, which still fit on the 297 mm sheet. A fifth label would start at
            // 290, so it moves to the next page.
            EXPECT_NEAR(topos[k], 72.0 * double(k) + 2.0, 0.01) << "label " << k;
            // A full-width line under each label.
            bool linha = false;
            for (const auto &item : pagina.items)
                if (const auto *l = std::get_if<LineItem>(&item))
                    linha = linha || (l->from.x() == 0.0 && l->to.x() == 210.0 && std::abs(l->from.y() - (72.0 * double(k) + 71.0)) < 0.01);
            EXPECT_TRUE(linha) << "label " << k;
        }
    }
    EXPECT_EQ(quadros, 6);
    const PreparedPage &primeira = r.pages[0];
    const TextRun *despacho = Objeto(primeira, QStringLiteral("Despacho"));
    const TextRun *letras = Objeto(primeira, QStringLiteral("Letras"));
    const TextRun *localizador = Objeto(primeira, QStringLiteral("Localizador"));
    ASSERT_TRUE(despacho && letras && localizador);
    EXPECT_EQ(despacho->text, QStringLiteral("25000101"));
    // On the laser label the dispatch shows the number alone, at the top left, while the letters
    // are at the top right.
    EXPECT_LT(despacho->rect.left(), 60.0) << "top left";
    EXPECT_LT(despacho->rect.top(), 14.0);
    EXPECT_EQ(letras->text, QStringLiteral("BB"));
    EXPECT_GT(letras->rect.left(), 120.0) << "top right";
    EXPECT_LT(letras->rect.top(), 14.0);
    EXPECT_EQ(localizador->text, QStringLiteral("Loc.: ") + QString::number(kLocalizador1));
    EXPECT_GT(localizador->font.pointSize, 12.0) << "larger on the laser label";
    // Only the first two codes on the page belong to the first label.
    EXPECT_EQ(DadosCodigos(primeira).mid(0, 2), (QStringList{QStringLiteral("QR Code: ") + QString::number(kLocalizador1),
                                                             QStringLiteral("Code 93: ") + QString::number(kLocalizador1)}));
}

TEST_F(EtiquetasDocumentos, RecipientCodeBecomesLettersLeastSignificantFirst)
{
    struct Caso {
        int codigo;
        const char *letras;
    };
    // The code is written in base 26 with A as 0, least significant digit first. 27 = 1·26 + 1
    // gives B, B, so "BB". 26 = 0 + 1·26 gives "AB". 26·26 gives digits 0, 0, 1, so "AAB".
    for (const Caso &c : {Caso{0, "A"}, Caso{25, "Z"}, Caso{26, "AB"}, Caso{27, "BB"}, Caso{26 * 26, "AAB"}}) {
        parcela.destinatario->Pessoa()->SetCodigo(c.codigo);
        const QList<QVariantMap> linhas = KovaReports::DadosEtiquetas(parcela.itens, QString());
        ASSERT_EQ(linhas.size(), 2);
        EXPECT_EQ(linhas[0].value(QStringLiteral("LetrasDestinatario")).toString(), QLatin1String(c.letras)) << c.codigo;
    }
}

TEST_F(EtiquetasDocumentos, ContactLineOfTheUnitsFirstContact)
{
    struct Caso {
        const char *pref, *alt, *email, *esperado;
    };
    // The preferred and alternate phones are joined by " / ", and the e-mail follows after " | ".
    // Any empty part is left out, and when all parts are empty the result is an empty string.
    const Caso casos[] = {
        {"", "(11) 9999-0000", "", "Fone: (11) 9999-0000"},
        {"(11) 3333-2512", "(11) 9999-0000", "tiete@tarsel.com.br",
         "Fone: (11) 3333-2512 / (11) 9999-0000 | E-mail: tiete@tarsel.com.br"},
        {"(11) 3333-2512", "", "", "Fone: (11) 3333-2512"},
        {"", "", "tiete@tarsel.com.br", "E-mail: tiete@tarsel.com.br"},
        {"", "", "", ""},
    };
    for (const Caso &c : casos) {
        TContato contato;
        contato.SetFonePref(QLatin1String(c.pref));
        contato.SetFoneAlt(QLatin1String(c.alt));
        contato.SetEmail(QLatin1String(c.email));
        EXPECT_EQ(KovaReports::ContatoEmpresa(&contato), QString::fromUtf8(c.esperado));
    }
    // Only the first contact counts; a unit without contacts has no line.
    TUnidadeEmpresa unidade;
    EXPECT_EQ(KovaReports::ContatoEmpresa(&unidade), QString());
    // The unit's contact list gets the two contacts, and only the first one's e-mail appears in
    // the result.
    auto *primeiro = new TContatoUnidade;
    primeiro->SetEmail(QStringLiteral("a@b.com"));
    auto *segundo = new TContatoUnidade;
    segundo->SetFonePref(QStringLiteral("1234"));
    unidade.Contatos()->Add(primeiro);
    unidade.Contatos()->Add(segundo);
    EXPECT_EQ(KovaReports::ContatoEmpresa(&unidade), QStringLiteral("E-mail: a@b.com"));
    // The list is cleared before the contacts are deleted, so the unit does not keep pointers to
    // them and they are not deleted twice.
    unidade.Contatos()->Clear();
    delete primeiro;
    delete segundo;
}

TEST_F(EtiquetasDocumentos, DeliveryTermDeclaresTheDelivererOrElseTheSender)
{
    struct Caso {
        const char *caso;
        bool comEntregador;
        const char *declaracao;
        const char *assinatura;
    };
    const Caso casos[] = {
        {"with deliverer", true, "EU, PEDRO ENTREGADOR, INSCRITO SOB O C.P.F. N.º 111.444.777-35,", "PEDRO ENTREGADOR"},
        {"without deliverer", false, "EU, JOSÉ DA SILVA, INSCRITO SOB O C.P.F. N.º 529.982.247-25,", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caso);
        // Without a deliverer, the declaration names the sender instead, and the signature line is
        // absent or empty.
        parcela.encomenda->SetEntregador(c.comEntregador ? parcela.entregador : nullptr);
        const PreparedReport r = Termo(TRepTermoEncomenda::TTipo::Entrega);
        ASSERT_GE(r.pageCount(), 1);
        const QString texto = Linhas(r).join(QLatin1Char(' '));
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.declaracao))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("DECLARO POR MEIO DESTE, SOB AS PENAS DA LEI, ESTAR CIENTE DAS CLÁUSULAS ABAIXO:")));
        for (const char *clausula : {"CLÁUSULA 1", "CLÁUSULA 2", "CLÁUSULA 3"})
            EXPECT_TRUE(Linhas(r).contains(QString::fromUtf8(clausula)));
        // The signature is looked for on the last page only.
        const TextRun *assinatura = Objeto(r.pages.back(), QStringLiteral("Assinatura"));
        if (c.comEntregador) {
            ASSERT_NE(assinatura, nullptr);
            EXPECT_EQ(assinatura->text, QString::fromUtf8(c.assinatura));
        } else {
            EXPECT_TRUE(!assinatura || assinatura->text.isEmpty()) << "the signature line stays empty";
        }
    }
}

TEST_F(EtiquetasDocumentos, SendersDeclarationOnlyForThatCompanyExactly)
{
    struct Caso {
        const char *nome;
        bool mostra;
    };
    // The sender's block appears only when the trade name matches this exact string. A different
    // case, a trailing space or another company hides it.
    for (const Caso &c : {Caso{"PELMAROSA", true}, Caso{"Pelmarosa", false}, Caso{"PELMAROSA ", false}, Caso{"VIAÇÃO TARSEL", false}}) {
        parcela.empresa->SetNomeFantasia(QString::fromUtf8(c.nome));
        const PreparedReport r = Termo(TRepTermoEncomenda::TTipo::Entrega);
        const QString texto = Linhas(r).join(QLatin1Char(' '));
        EXPECT_EQ(texto.contains(QStringLiteral("DE MINHA PROPRIEDADE")), c.mostra) << c.nome;
        EXPECT_EQ(texto.contains(QStringLiteral("LEI N.º 9.605")), c.mostra) << c.nome;
        // The receipt term never carries it.
        EXPECT_FALSE(Linhas(Termo(TRepTermoEncomenda::TTipo::Recebimento)).join(' ').contains(QStringLiteral("DE MINHA PROPRIEDADE")));
    }
}

TEST_F(EtiquetasDocumentos, TermsListTheParcelAndItsVolumesWholeInTwoCopies)
{
    for (auto tipo : {TRepTermoEncomenda::TTipo::Entrega, TRepTermoEncomenda::TTipo::Recebimento}) {
        const bool entrega = tipo == TRepTermoEncomenda::TTipo::Entrega;
        SCOPED_TRACE(entrega ? "delivery" : "receipt");
        const PreparedReport r = Termo(tipo);
        // Two copies: the print order holds every page twice.
        EXPECT_EQ(r.copies, 2);
        EXPECT_EQ(r.printOrder().size(), size_t(2 * r.pageCount()));
        const QStringList linhas = Linhas(r);
        const QString texto = linhas.join(QLatin1Char('|'));
        EXPECT_TRUE(linhas.contains(entrega ? QStringLiteral("TERMO DE ENTREGA DE MERCADORIAS/PRODUTOS")
                                            : QStringLiteral("TERMO DE RECEBIMENTO DE MERCADORIAS/PRODUTOS")));
        EXPECT_TRUE(linhas.contains(QStringLiteral("VIAÇÃO TARSEL LTDA - C.N.P.J. 12.345.678/0001-95")));
        EXPECT_TRUE(texto.contains(QStringLiteral("DE: JOSÉ DA SILVA"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("PARA: MARIA SOUZA")));
        EXPECT_TRUE(texto.contains(QStringLiteral("DESPACHO 25000101")));
        EXPECT_TRUE(texto.contains(QStringLiteral("SÃO PAULO-SP -> BELO HORIZONTE-MG")));
        EXPECT_TRUE(texto.contains(QStringLiteral("VALOR TOTAL: R$ 1.234,50")));
        EXPECT_TRUE(texto.contains(QStringLiteral("VALOR PAGO: R$ 1.000,00")));
        EXPECT_TRUE(texto.contains(QStringLiteral("SITUAÇÃO PAGAMENTO: ")));
        EXPECT_TRUE(linhas.contains(entrega ? QStringLiteral("VOLUMES DA ENCOMENDA") : QStringLiteral("VOLUMES ENTREGUES")));
        EXPECT_TRUE(linhas.contains(QStringLiteral("Localizador Descrição N.º Nota Fiscal Valor da Nota Fiscal")));
        // Locators whole, never cut to eight characters.
        EXPECT_TRUE(linhas.contains(QString::number(kLocalizador1) + QStringLiteral(" CAIXA DE DOCUMENTOS 1000 R$ 150,00")));
        EXPECT_TRUE(linhas.contains(QString::number(kLocalizador2) + QStringLiteral(" MOTOR ELÉTRICO 1001 R$ 150,00")));
        EXPECT_TRUE(linhas.contains(QStringLiteral("QTDE. DE VOLUMES: 2")));
        // The date line starts with the city passed to Termo, which defaults to the city in the
        // Termo call above.
        EXPECT_TRUE(linhas.contains(QStringLiteral("SÃO PAULO, 05 DE MARÇO DE 2025.")));
        EXPECT_TRUE(linhas.contains(QStringLiteral("Página 1 de 1 Impresso em: 05/03/2025 às 09:30:00")));
        if (!entrega) {
            EXPECT_TRUE(texto.contains(QStringLiteral("EU, ANA RECEBEDORA, INSCRITO SOB O C.P.F. N.º 987.654.321-00, DECLARO")));
            EXPECT_EQ(Objeto(r.pages.back(), QStringLiteral("Assinatura"))->text, QStringLiteral("ANA RECEBEDORA"));
        }
    }
}

TEST_F(EtiquetasDocumentos, OddVolumeRowsAreShaded)
{
    // A third volume gives three master-data rows. Only the 1st and 3rd get a fill.
    parcela.Item(77, QStringLiteral("TERCEIRO"), 3);
    const PreparedReport r = Termo(TRepTermoEncomenda::TTipo::Entrega);
    std::vector<double> sombreadas;
    for (const auto &item : r.pages[0].items)
        if (const auto *b = std::get_if<BoxItem>(&item); b && b->fill.isValid() && b->band == tarsel::report::BandType::MasterData)
            sombreadas.push_back(b->rect.top());
    EXPECT_EQ(sombreadas.size(), 2u) << "rows 1 and 3";
}

TEST_F(EtiquetasDocumentos, DateInWordsInPortugueseUpperCase)
{
    struct Caso {
        QDate data;
        const char *texto;
    };
    // The day is always two digits, and the month is written out in upper case. The 23:59 time has
    // no effect on the text.
    for (const Caso &c : {Caso{QDate(2025, 3, 5), "05 DE MARÇO DE 2025"}, Caso{QDate(2024, 12, 31), "31 DE DEZEMBRO DE 2024"},
                          Caso{QDate(2026, 2, 1), "01 DE FEVEREIRO DE 2026"}})
        EXPECT_EQ(KovaReports::DataExtenso(QDateTime(c.data, QTime(23, 59))), QString::fromUtf8(c.texto));
    // Without the unit's city the date stands alone and the term still prints.
    EXPECT_TRUE(Linhas(Termo(TRepTermoEncomenda::TTipo::Recebimento, QString())).contains(QStringLiteral("05 DE MARÇO DE 2025.")));
}

} // namespace
