// The service map report on the page model: header, free seats in 39 columns, the
// situation groups in the server's order with their counts, the totals, shading, and
// what repeats when the list runs over a page.

#include "documentos_fixture.h"

#include "Domain.Model.Linha.h"
#include "Domain.Model.Servico.h"
#include "Kova.Reports.Mapa.h"

using namespace documentos;
using tarsel::report::PreparedReport;
using tarsel::xdata::TCriteriaResult;

namespace {

// A service coded 101, dated 15/03/2025, running outward on its line. rep keeps pointers to
// servico and linha; members are destroyed in reverse order, so rep goes first.
class Mapa : public ::testing::Test {
protected:
    void SetUp() override
    {
        linha.SetNome(QStringLiteral("SAO PAULO - BELO HORIZONTE"));
        servico.SetCodigo(101);
        servico.SetData(QDate(2025, 3, 15));
        servico.SetSentidoLinha(TSentidoLocomocao::slIda);
        servico.SetLinha(&linha);
        rep.SetServico(&servico);
    }

    // Replaces the rows and free seats on the same report, then prepares it at the fixture's fixed
    // moment, 14/03/2025 16:45:10, which is the time every footer shows.
    PreparedReport Imprimir(const QList<TCriteriaResult> &rows, const QList<int> &livres)
    {
        rep.SetPassagens(rows);
        rep.SetAssentosLivres(livres);
        return Preparar(rep.Report());
    }

    TLinha linha;
    TServico servico;
    TRepMapa rep;
};

// The code is zero-padded to at least four digits: 101 gives "0101" and 7 gives "0007", while
// 12345 keeps all five.
TEST_F(Mapa, HeaderVariables)
{
    struct Caso {
        int codigo;
        TSentidoLocomocao sentido;
        const char *servicoTexto;
        const char *sentidoTexto;
    };
    for (const Caso &c : {Caso{101, TSentidoLocomocao::slIda, "0101", "IDA"}, Caso{7, TSentidoLocomocao::slVolta, "0007", "VOLTA"},
                          Caso{12345, TSentidoLocomocao::slIda, "12345", "IDA"}}) {
        // Each case changes the shared service and prints again through the same report.
        servico.SetCodigo(c.codigo);
        servico.SetSentidoLinha(c.sentido);
        const QStringList linhas = Linhas(Imprimir({LinhaMapa(1, "V", "ANA")}, {}));
        // value() returns an empty string past the end, so a short report fails the comparison
        // instead of crashing.
        EXPECT_EQ(linhas.value(0), QStringLiteral("MAPA DO SERVIÇO"));
        EXPECT_EQ(linhas.value(1), QStringLiteral("SERVIÇO: ") + QLatin1String(c.servicoTexto));
        EXPECT_EQ(linhas.value(2), QStringLiteral("LINHA: SAO PAULO - BELO HORIZONTE     SENTIDO: ") + QLatin1String(c.sentidoTexto));
        EXPECT_EQ(linhas.value(3), QStringLiteral("DATA: 15/03/2025"));
        EXPECT_EQ(linhas.value(4), QStringLiteral("ASSENTOS LIVRES"));
    }
}

// Groups follow the rows as they come: V,V then R,R then V make three groups, and the last V is
// not merged into the first. Totals: 3 sold (seats 3, 5 and 9), 2 reserved, and 3 free from
// {1,2,4}.
TEST_F(Mapa, GroupsFollowTheServerOrderWithCountsAndTotals)
{
    const QList<TCriteriaResult> rows{LinhaMapa(3, "V", "ANA"), LinhaMapa(5, "V", "BRUNO"), LinhaMapa(7, "R", "CARLA"),
                                      LinhaMapa(8, "R", "DANIEL"), LinhaMapa(9, "V", "EDUARDA")};
    const QStringList linhas = Linhas(Imprimir(rows, {1, 2, 4}));
    const QString titulos = QStringLiteral("N.º PASSAGEIRO N.º DOC. LOCALIZAD. BILHETE TIPO ORIGEM DESTINO AGÊNCIA OBSERVAÇÕES");
    // The expected row for a seat from LinhaMapa. For seat 3 the locator is LOC00003 (five-digit
    // padding) and the ticket is 500000+3 = 500003.
    auto linhaDe = [](int assento, const char *nome) {
        return QStringLiteral("%1 %2 123456789 LOC%3 %4 N SAO PAULO-SP CAMPINAS-SP TERMINAL TIETE")
            .arg(assento)
            .arg(QLatin1String(nome))
            .arg(assento, 5, 10, QLatin1Char('0'))
            .arg(500000 + assento);
    };
    const QStringList esperado{
        QStringLiteral("MAPA DO SERVIÇO"),
        QStringLiteral("SERVIÇO: 0101"),
        QStringLiteral("LINHA: SAO PAULO - BELO HORIZONTE     SENTIDO: IDA"),
        QStringLiteral("DATA: 15/03/2025"),
        QStringLiteral("ASSENTOS LIVRES"),
        QStringLiteral("1 2 4"),
        QStringLiteral("ASSENTOS VENDIDOS"),
        titulos,
        linhaDe(3, "ANA"),
        linhaDe(5, "BRUNO"),
        QStringLiteral("TOTAL: 2"),
        QStringLiteral("ASSENTOS RESERVADOS"),
        titulos,
        linhaDe(7, "CARLA"),
        linhaDe(8, "DANIEL"),
        QStringLiteral("TOTAL: 2"),
        QStringLiteral("ASSENTOS VENDIDOS"),
        titulos,
        linhaDe(9, "EDUARDA"),
        QStringLiteral("TOTAL: 1"),
        QStringLiteral("TOTAL VENDIDOS: 3"),
        QStringLiteral("TOTAL RESERVADOS: 2"),
        QStringLiteral("TOTAL LIVRES: 3"),
        QStringLiteral("Impresso em: 14/03/2025 às 16:45:10 Página 1 de 1"),
    };
    EXPECT_EQ(linhas, esperado);
}

// Long texts must wrap and grow their row: every run between ANA's top and BRUNO's top must end
// above BRUNO, within 0.01.
TEST_F(Mapa, AUnitsNameAndALongNoteArePrintedWholeNotCutAtTheColumn)
{
    const QString unidade = QStringLiteral("RODOFERROVIARIA DE CURITIBA");
    const QString obs = QStringLiteral("RESERVA POR TELEFONE, O PASSAGEIRO PAGA NO EMBARQUE COM CARTAO");
    const TCriteriaResult modelo = LinhaMapa(3, "R", "ANA");
    TCriteriaResult linha;
    // Copies each value of the model row, swapping only Unidade and Obs for the long texts.
    for (const auto &item : modelo.Values()) {
        const QString nome = item.name;
        linha.Add(nome, nome == QLatin1String("Unidade") ? QVariant(unidade) : nome == QLatin1String("Obs") ? QVariant(obs) : item.value);
    }
    const PreparedReport preparado = Imprimir({linha, LinhaMapa(4, "R", "BRUNO")}, {});
    const auto *ana = preparado.pages.at(0).findText(QStringLiteral("ANA"));
    const auto *bruno = preparado.pages.at(0).findText(QStringLiteral("BRUNO"));
    ASSERT_NE(ana, nullptr);
    ASSERT_NE(bruno, nullptr);
    // Everything the first row prints, every line of it above the next row.
    QStringList linha1;
    for (const auto *run : preparado.pages.at(0).textRuns())
        if (run->rect.top() >= ana->rect.top() - 0.01 && run->rect.top() < bruno->rect.top() - 0.01) {
            linha1 << run->text;
            EXPECT_LE(run->rect.bottom(), bruno->rect.top() + 0.01) << run->text.toStdString();
        }
    const QString impresso = linha1.join(QLatin1Char(' '));
    EXPECT_TRUE(impresso.contains(unidade)) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains(obs)) << impresso.toStdString();
}

// The first preparation is thrown away. If totals carried over, the second would show 2 and no
// line would read "TOTAL ... : 1".
TEST_F(Mapa, TotalsStartAtZeroAtEveryPreparation)
{
    const QList<TCriteriaResult> rows{LinhaMapa(3, "V", "ANA"), LinhaMapa(7, "R", "CARLA")};
    Imprimir(rows, {});
    const QStringList segunda = Linhas(Imprimir(rows, {}));
    EXPECT_EQ(ContarLinhas(segunda, QStringLiteral("TOTAL VENDIDOS: 1")), 1);
    EXPECT_EQ(ContarLinhas(segunda, QStringLiteral("TOTAL RESERVADOS: 1")), 1);
}

// 45 free seats over 39 columns spanning 277 from x=10, each about 7.10 wide. Seat 1 centres near
// 13.55. Seat 40 wraps to column (40−1)%39 = 0 on a second row at least 4 lower.
TEST_F(Mapa, FreeSeatsIn39ColumnsAcrossThePage)
{
    QList<int> livres;
    for (int n = 1; n <= 45; ++n)
        livres.append(n);
    const PreparedReport p = Imprimir({LinhaMapa(46, "V", "ANA")}, livres);
    const auto &pagina = p.pages.at(0);
    const double largura = 277.0 / 39;
    double topoPrimeira = -1;
    for (int n = 1; n <= 45; ++n) {
        const tarsel::report::TextRun *run = nullptr;
        for (const auto *r : pagina.textRuns())
            if (r->text == QString::number(n) && r->rect.top() < 60)
                run = r;
        ASSERT_NE(run, nullptr) << n;
        const int coluna = (n - 1) % 39;
        EXPECT_NEAR(run->rect.center().x(), 10 + largura * coluna + largura / 2, 0.6) << n;
        if (n == 1)
            topoPrimeira = run->rect.top();
        if (n <= 39)
            EXPECT_NEAR(run->rect.top(), topoPrimeira, 0.01) << n;
        else
            EXPECT_GT(run->rect.top(), topoPrimeira + 4) << n;
    }
    EXPECT_EQ(ContarLinhas(Linhas(p), QStringLiteral("TOTAL LIVRES: 45")), 1);
}

TEST_F(Mapa, NoFreeSeats)
{
    const QStringList linhas = Linhas(Imprimir({LinhaMapa(1, "R", "ANA")}, {}));
    EXPECT_EQ(linhas.value(5), QStringLiteral("ASSENTOS RESERVADOS"));
    EXPECT_EQ(ContarLinhas(linhas, QStringLiteral("TOTAL LIVRES: 0")), 1);
    EXPECT_EQ(ContarLinhas(linhas, QStringLiteral("TOTAL VENDIDOS: 0")), 1);
}

TEST_F(Mapa, EveryOtherRowShaded)
{
    const QList<TCriteriaResult> rows{LinhaMapa(1, "V", "A"), LinhaMapa(2, "V", "B"), LinhaMapa(3, "V", "C"), LinhaMapa(4, "V", "D")};
    const PreparedReport p = Imprimir(rows, {});
    const auto &pagina = p.pages.at(0);
    std::vector<double> sombreadas;
    for (const auto &item : pagina.items)
        if (const auto *box = std::get_if<tarsel::report::BoxItem>(&item); box && box->fill.isValid() && box->rect.width() > 200)
            sombreadas.push_back(box->rect.top());
    ASSERT_EQ(sombreadas.size(), 2u);
    for (int assento : {2, 4}) {
        const auto *run = pagina.findText(QStringLiteral("LOC%1").arg(assento, 5, 10, QLatin1Char('0')));
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(std::any_of(sombreadas.begin(), sombreadas.end(),
                                [&](double top) { return std::fabs(top - run->rect.top()) < 0.5; }))
            << assento;
    }
}

// 70 rows run past one page. Every page repeats the column titles and a numbered footer, and only
// the first page has the main title. Each group's total and each grand total print once, not per
// page.
TEST_F(Mapa, LongListsRepeatTheTitlesAndCountOnce)
{
    QList<TCriteriaResult> rows;
    for (int n = 1; n <= 60; ++n)
        rows.append(LinhaMapa(n, "V", "PASSAGEIRO"));
    for (int n = 61; n <= 70; ++n)
        rows.append(LinhaMapa(n, "R", "RESERVA"));
    const PreparedReport p = Imprimir(rows, {});
    ASSERT_GE(p.pageCount(), 2);
    const QString titulos = QStringLiteral("N.º PASSAGEIRO N.º DOC. LOCALIZAD. BILHETE TIPO ORIGEM DESTINO AGÊNCIA OBSERVAÇÕES");
    for (int i = 0; i < p.pageCount(); ++i) {
        const QStringList linhas = p.pages.at(i).lines();
        EXPECT_TRUE(linhas.contains(titulos)) << "page " << i + 1;
        EXPECT_TRUE(linhas.last().endsWith(QStringLiteral("Página %1 de %2").arg(i + 1).arg(p.pageCount())))
            << linhas.last().toStdString();
        EXPECT_TRUE(linhas.last().startsWith(QStringLiteral("Impresso em: 14/03/2025 às 16:45:10")));
        if (i > 0) {
            EXPECT_NE(linhas.first(), QStringLiteral("MAPA DO SERVIÇO"));
        }
    }
    const QStringList todas = p.lines();
    EXPECT_EQ(ContarLinhas(todas, QStringLiteral("TOTAL VENDIDOS: 60")), 1);
    EXPECT_EQ(ContarLinhas(todas, QStringLiteral("TOTAL RESERVADOS: 10")), 1);
    EXPECT_EQ(ContarLinhas(todas, QStringLiteral("TOTAL: 60")), 1);
    EXPECT_EQ(ContarLinhas(todas, QStringLiteral("TOTAL: 10")), 1);
}

} // namespace
