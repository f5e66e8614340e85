// The office reports' templates over rows made here: the operation value of the
// payments report by kind, its groups in the order the rows come, the discount
// percentage of the sales report and the cash-flow sign, read from the prepared pages.

#include "Core.Common.Factory.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.LanctoFinanceiro.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.Usuario.h"
#include "Kova.Reports.Relatorios.h"
#include "ReportEngine.h"
#include "ReportXlsx.h"
#include "SheetReadBack.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using tarsel::Money;
using namespace tarsel::report;

namespace {

Money Reais(const char *AValor)
{
    return Money::parse(QByteArrayView(AValor));
}

class ModelosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The domain model is registered before any domain object is created through novo below.
        RegisterDomainModel();
        FUsuario = novo<TUsuario>();
        // Code 7 and name CARLA are what the cash-flow report prints as its issuer, "7 - CARLA".
        FUsuario->SetCodigo(7);
        FUsuario->SetNome(QStringLiteral("CARLA"));
        FServico = novo<TServico>();
        FServico->SetCodigo(1010);
        // The fixture's only payment form; every payment made by pagamento uses it.
        FDinheiro = novo<TFormaPagto>();
        FDinheiro->SetNome(QStringLiteral("DINHEIRO"));
    }

    // Creates a default-constructed domain object, adds it to FBin and returns the raw pointer for
    // the test to wire up.
    template <class T>
    T *novo()
    {
        T *o = new T;
        FBin.AddObject(o);
        return o;
    }

    // Builds a ticket with a new id on the fixture's service, and the boarding fee defaults to
    // zero. With value 100, discount 10 and fee 5, the reports' subtotal is 90 and the total is
    // 95.
    TPassagem *passagem(const char *ALocalizador, const char *AValor, const char *ADesconto, const char *ATaxaEmb = "0")
    {
        auto *p = novo<TPassagem>();
        p->SetId(QUuid::createUuid());
        p->SetLocalizador(QString::fromLatin1(ALocalizador));
        p->SetValor(Reais(AValor));
        p->SetValorDesconto(Reais(ADesconto));
        p->SetTaxaEmb(Reais(ATaxaEmb));
        p->SetServico(FServico);
        return p;
    }

    // Every operation gets the fixture's user and the same fixed timestamp, so only the ticket,
    // kind and fee tell operations apart.
    TOperacaoPassagem *operacao(TPassagem *APassagem, TTipoOperacaoPassagem ATipo, const char *ATaxa = "0")
    {
        auto *o = novo<TOperacaoPassagem>();
        o->SetId(QUuid::createUuid());
        o->SetPassagem(APassagem);
        o->SetTipo(ATipo);
        o->SetValorTaxa(Reais(ATaxa));
        o->SetUsuario(FUsuario);
        o->SetData(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        return o;
    }

    // One payment toward the given operation; several payments may share one operation, as the
    // grouping test needs.
    TPagtoPassagem *pagamento(TOperacaoPassagem *AOperacao, const char *AValor)
    {
        auto *p = novo<TPagtoPassagem>();
        p->SetOperacao(AOperacao);
        p->SetFormaPagto(FDinheiro);
        p->SetValor(Reais(AValor));
        return p;
    }

    // The texts the named object printed, page after page.
    static QStringList impressos(const PreparedReport &AReport, const QString &AObjeto)
    {
        QStringList out;
        // Pages in order, then runs in page order, so the list keeps the print order with
        // duplicates included.
        for (const PreparedPage &page : AReport.pages)
            for (const TextRun *run : page.textRuns())
                if (run->object == AObjeto)
                    out << run->text;
        return out;
    }

    // Holds every object made by novo for the whole test.
    TObjectFactory FBin;
    TUsuario *FUsuario = nullptr;
    TServico *FServico = nullptr;
    TFormaPagto *FDinheiro = nullptr;
};

TEST_F(ModelosTest, TheOperationValueFollowsItsKind)
{
    // Subtotal 90 (100 less 10 discount), total 95 with the boarding fee.
    TPassagem *p = passagem("L1", "100", "10", "5");
    // One row per operation kind: the fee passed to operacao and the value that ValorOperacao must
    // give for ticket p.
    struct Caso {
        TTipoOperacaoPassagem tipo;
        const char *taxa;
        const char *valor;
    };
    // Sale and reservation confirmation give the total 95 whatever the fee. A cancellation gives
    // -95, and a refund with fee 10 gives -(90 - 10) = -80. Rebooking and excess-baggage charges
    // give just the fee, and an automatic cancellation gives 0.
    const Caso casos[] = {
        {TTipoOperacaoPassagem::topVenda, "3", "95"},
        {TTipoOperacaoPassagem::topConfirmacaoReserva, "0", "95"},
        {TTipoOperacaoPassagem::topCancelamento, "0", "-95"},
        {TTipoOperacaoPassagem::topDevolucao, "10", "-80"},        // the subtotal less the fee, negative
        {TTipoOperacaoPassagem::topRemarcacao, "23.05", "23.05"},   // the fee
        {TTipoOperacaoPassagem::topCobrancaExcessoBag, "12.5", "12.5"},
        {TTipoOperacaoPassagem::topCancelamentoAuto, "0", "0"},
    };
    for (const Caso &caso : casos) {
        // The kind's integer is printed with any failure, so the case that broke can be
        // identified.
        SCOPED_TRACE(int(caso.tipo));
        EXPECT_EQ(TRepRelPagamentosPassagens::ValorOperacao(operacao(p, caso.tipo, caso.taxa)), Reais(caso.valor));
    }
}

TEST_F(ModelosTest, PaymentGroupsFollowTheRowsOrderAndEachOperationCountsOnce)
{
    TPassagem *a = passagem("AAA", "100", "10", "5");   // total 95, subtotal 90
    // B has no discount or fee, so its subtotal and total are both 50.
    TPassagem *b = passagem("BBB", "50", "0");
    TOperacaoPassagem *vendaA = operacao(a, TTipoOperacaoPassagem::topVenda);
    TOperacaoPassagem *vendaB = operacao(b, TTipoOperacaoPassagem::topVenda);
    TOperacaoPassagem *devolucaoA = operacao(a, TTipoOperacaoPassagem::topDevolucao, "10");
    // Two payments of A's sale, B's sale, then A's refund: A comes again after B.
    TRepRelPagamentosPassagens rep;
    // Every report parameter reads as "X"; none of the checked texts depend on it.
    rep.SetValueHandler([](const QString &) { return QStringLiteral("X"); });
    // A's two sale payments are adjacent and fall into one group. A's refund comes after B and
    // opens a third group for AAA.
    rep.SetPagamentos({pagamento(vendaA, "45"), pagamento(vendaA, "50"), pagamento(vendaB, "50"), pagamento(devolucaoA, "80")});
    const PreparedReport r = prepare(rep.Report());
    EXPECT_EQ(impressos(r, QStringLiteral("Passagem.Localizador")),
              (QStringList{QStringLiteral("LOCALIZADOR: AAA"), QStringLiteral("LOCALIZADOR: BBB"), QStringLiteral("LOCALIZADOR: AAA")}));
    // The operation value is printed once per group, not once per payment. A's sale shows 95 once
    // although it has two payment rows, and the refund shows -80.
    EXPECT_EQ(impressos(r, QStringLiteral("ValorOperacao")),
              (QStringList{QStringLiteral("R$ 95,00"), QStringLiteral("R$ 50,00"), QStringLiteral("-R$ 80,00")}));
    EXPECT_EQ(impressos(r, QStringLiteral("TotalPassagem")),
              (QStringList{QStringLiteral("R$ 95,00"), QStringLiteral("R$ 50,00"), QStringLiteral("-R$ 80,00")}));
    // 95 + 50 - 80 = 65: the grand total adds each group's operation value once.
    EXPECT_EQ(impressos(r, QStringLiteral("TotalGeral")), QStringList{QStringLiteral("R$ 65,00")});
    // One Valor text per payment, so four in all.
    EXPECT_EQ(impressos(r, QStringLiteral("Valor")).size(), 4);
}

TEST_F(ModelosTest, SalesShowTheDiscountPercentageAndItsTotals)
{
    TRepRelVendasPassagens rep;
    // Only SENTIDO has a value. Every other parameter reads empty, which leaves the service blank
    // in the header line checked below.
    rep.SetValueHandler([](const QString &AName) -> QVariant {
        return AName == QLatin1String("SENTIDO") ? QStringLiteral("AMBOS") : QString();
    });
    // A free ticket without value shows no percentage; the discount of 1,015 counts as
    // 1,02 (rounded to cents, half to even), 34 % of 3.
    rep.SetOperacoes({operacao(passagem("GRATIS", "0", "0", "5.25"), TTipoOperacaoPassagem::topVenda),
                      operacao(passagem("DESC", "3", "1.015"), TTipoOperacaoPassagem::topVenda),
                      operacao(passagem("CHEIA", "117", "0", "5.25"), TTipoOperacaoPassagem::topVenda)});
    const PreparedReport r = prepare(rep.Report());
    // GRATIS has value 0, and its row shows 0,00 % instead of a division by zero. DESC gives 1,02
    // / 3 = 34 %.
    EXPECT_EQ(impressos(r, QStringLiteral("PercDesconto")),
              (QStringList{QStringLiteral("0,00 %"), QStringLiteral("34,00 %"), QStringLiteral("0,00 %")}));
    EXPECT_EQ(impressos(r, QStringLiteral("Passagem.ValorDesconto")).value(1), QStringLiteral("R$ 1,02"));
    // 0 + 3 + 117 = 120; less the 1,02 discount, this gives the 118,98 below.
    EXPECT_EQ(impressos(r, QStringLiteral("Soma.Passagem.Valor")), QStringList{QStringLiteral("R$ 120,00")});
    EXPECT_EQ(impressos(r, QStringLiteral("Soma.Passagem.ValorDesconto")), QStringList{QStringLiteral("R$ 1,02")});
    EXPECT_EQ(impressos(r, QStringLiteral("Soma.TotPassagem")), QStringList{QStringLiteral("R$ 118,98")});
    // The total percentage comes from the totals, 1,02 / 120 = 0,85 %, not from the rows'
    // percentages, whose mean would be about 11,33 %.
    EXPECT_EQ(impressos(r, QStringLiteral("Soma.PercDesconto")), QStringList{QStringLiteral("0,85 %")});
    // 118,98 plus two boarding fees of 5,25 gives 129,48.
    EXPECT_EQ(impressos(r, QStringLiteral("Soma.Passagem.ValorTotal")), QStringList{QStringLiteral("R$ 129,48")});
    EXPECT_EQ(impressos(r, QStringLiteral("TotalPassagens")), QStringList{QStringLiteral("3")});
    EXPECT_TRUE(r.lines().contains(QStringLiteral("TOTAL DE PASSAGENS: 3")));
    EXPECT_TRUE(r.lines().contains(QStringLiteral("SERVIÇO:       SENTIDO DA LINHA: AMBOS")));
}

TEST_F(ModelosTest, CashFlowCountsDebitsNegative)
{
    // Makes a cash entry for the fixture's user with the given kind and amount.
    auto lancamento = [&](TOperacaoFinanceira AOperacao, const char *AValor) {
        auto *l = novo<TLanctoFinanceiro>();
        l->SetOperacao(AOperacao);
        l->SetValor(Reais(AValor));
        l->SetUsuario(FUsuario);
        return l;
    };
    TRepRelFluxoCaixa rep;
    rep.SetValueHandler([](const QString &) { return QString(); });
    // 120,25 - 92,54 + 0,30 = 28,01: the debit enters the sum with a negative sign.
    rep.SetLancamentos({lancamento(TOperacaoFinanceira::ofCredito, "120.25"), lancamento(TOperacaoFinanceira::ofDebito, "92.54"),
                        lancamento(TOperacaoFinanceira::ofCredito, "0.3")});
    const PreparedReport r = prepare(rep.Report());
    EXPECT_EQ(impressos(r, QStringLiteral("ValorCalculado")),
              (QStringList{QStringLiteral("R$ 120,25"), QStringLiteral("-R$ 92,54"), QStringLiteral("R$ 0,30")}));
    EXPECT_EQ(impressos(r, QStringLiteral("Soma.ValorCalculado")), QStringList{QStringLiteral("R$ 28,01")});
    // The issuer shows the user's code and name set in SetUp.
    EXPECT_EQ(impressos(r, QStringLiteral("Emissor")).value(0), QStringLiteral("7 - CARLA"));
}

// An agent sums the exported sheet: every amount, percentage and count of the four
// office reports is a number cell shown with its format, the totals rows included.
TEST_F(ModelosTest, SpreadsheetsHoldAmountsPercentagesAndCountsAsNumbers)
{
    // Sale A has value 100, discount 10, subtotal 90, fee 5 and total 95. Sale B has value 3, a
    // discount rounded to 1,02, subtotal 1,98 and no fee.
    TPassagem *a = passagem("AAA", "100", "10", "5");
    TPassagem *b = passagem("BBB", "3", "1.015");
    TOperacaoPassagem *vendaA = operacao(a, TTipoOperacaoPassagem::topVenda);
    TOperacaoPassagem *vendaB = operacao(b, TTipoOperacaoPassagem::topVenda);
    // B's cancellation is the only row of the cancellations report, so its totals are B's subtotal
    // 1,98 and a count of 1.
    TOperacaoPassagem *cancelB = operacao(b, TTipoOperacaoPassagem::topCancelamento);
    auto *lancamento = novo<TLanctoFinanceiro>();
    lancamento->SetOperacao(TOperacaoFinanceira::ofDebito);
    lancamento->SetValor(Reais("92.54"));
    lancamento->SetUsuario(FUsuario);

    TRepRelVendasPassagens vendas;
    vendas.SetOperacoes({vendaA, vendaB});
    TRepRelCancelamentosPassagens cancelamentos;
    cancelamentos.SetOperacoes({cancelB});
    TRepRelPagamentosPassagens pagamentos;
    // Two payments of A's sale give a single operation value, 95.
    pagamentos.SetPagamentos({pagamento(vendaA, "45"), pagamento(vendaA, "50")});
    TRepRelFluxoCaixa fluxo;
    fluxo.SetLancamentos({lancamento});

    // A money format with its own negative section, which puts a minus before "R$ ".
    const QString dinheiro = QStringLiteral("\"R$ \"#,##0.00;\\-\"R$ \"#,##0.00");
    struct Esperado {
        const char *valor;
        QString formato;
    };
    struct Caso {
        const char *nome;
        TRepRelatorio *relatorio;
        std::vector<Esperado> totais; // number cells of the totals rows, left to right
    };
    // The sales percentage is kept as a fraction, 11,02 / 103 ≈ 0.10699, and shown through 0.00%.
    // The counts use the integer format "0".
    const Caso casos[] = {
        // Value, discount, its percentage, subtotal, boarding fee, insurance, toll, total; the count.
        {"002", &vendas, {{"103", dinheiro}, {"11.02", dinheiro}, {"0.10699", QStringLiteral("0.00%")}, {"91.98", dinheiro},
                          {"5", dinheiro}, {"0", dinheiro}, {"0", dinheiro}, {"96.98", dinheiro},
                          {"2", QStringLiteral("0")}}},
        {"003", &cancelamentos, {{"1.98", dinheiro}, {"1", QStringLiteral("0")}}},
        {"004", &pagamentos, {{"95", dinheiro}}},
        {"010", &fluxo, {{"-92.54", dinheiro}}},
    };
    // Matches text that carries "R$", ends in "%", or is wholly a comma-decimal number such as
    // "1.234,56". Any such cell stored as text fails the check below.
    const QRegularExpression pareceNumero(QStringLiteral("R\\$|%$|^-?[0-9.]+,[0-9]+$"));
    // The directory and the sheets written into it are removed when dir goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Every parameter reads empty, since the sheet checks depend only on the rows.
        caso.relatorio->SetValueHandler([](const QString &) { return QString(); });
        const QString arquivo = dir.filePath(QLatin1String(caso.nome) + QStringLiteral(".xlsx"));
        writeXlsx(prepare(caso.relatorio->Report()), arquivo);
        const std::vector<reporttest::SheetCell> celulas = reporttest::readSheet(arquivo);
        ASSERT_FALSE(celulas.empty());
        int numeros = 0;
        for (const reporttest::SheetCell &c : celulas) {
            // A cell that looks like a formatted number must be a number cell.
            EXPECT_FALSE(!c.number && pareceNumero.match(c.value).hasMatch())
                << c.ref.toStdString() << " holds the text " << c.value.toStdString();
            if (c.number) {
                // A number cell must carry a display format other than General.
                EXPECT_NE(c.format, QStringLiteral("General")) << c.ref.toStdString();
                ++numeros;
            }
        }
        EXPECT_GT(numeros, 0);
        // The totals: the number cells after the last row that names them.
        int linhaTotais = 0;
        for (const reporttest::SheetCell &c : celulas)
            if (!c.number && (c.value.startsWith(QStringLiteral("TOTAIS")) || c.value == QStringLiteral("TOTAL GERAL")))
                linhaTotais = linhaTotais ? linhaTotais : c.row;
        // Zero means no totals row was found, so the comparison below cannot run.
        ASSERT_GT(linhaTotais, 0);
        std::vector<const reporttest::SheetCell *> totais;
        // Every number cell on the totals row or below is collected in readSheet's order and
        // compared with the expected list left to right.
        for (const reporttest::SheetCell &c : celulas)
            if (c.number && c.row >= linhaTotais)
                totais.push_back(&c);
        ASSERT_EQ(totais.size(), caso.totais.size());
        for (size_t i = 0; i < totais.size(); ++i) {
            // The tolerance of 0.00001 lets the sales percentage 11,02 / 103 = 0.106990… match the
            // written 0.10699.
            EXPECT_NEAR(totais[i]->value.toDouble(), QString::fromLatin1(caso.totais[i].valor).toDouble(), 0.00001)
                << totais[i]->ref.toStdString();
            EXPECT_EQ(totais[i]->format, caso.totais[i].formato) << totais[i]->ref.toStdString();
        }
    }
}

} // namespace
