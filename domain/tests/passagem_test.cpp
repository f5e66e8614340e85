// Tickets, taxes, paper ticket stock, parameters and authorizations: totals and their
// roundings, the operation that stands for a ticket, boarding and alighting sections,
// tax computation, block texts, guards and the enumerations of these modules.

#include "Configuracao.Domain.Model.BloqueioGerencial.h"
#include "Core.Common.Exceptions.h"
#include "Domain.Common.Tipos.h"
#include "Domain.Model.Autorizacao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Imposto.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Parametro.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.TipoPassagem.h"
#include "EntityEnums.h"
#include "EntityErrors.h"
#include "Grafo.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"

#include <gtest/gtest.h>

#include <vector>

using tarsel::Money;

namespace {

// Parses the decimal text straight into Money, so expected amounts are exact.
Money M(const char *text) { return Money::parse(QByteArrayView(text)); }

// The graph of the ticket rules: tickets with their service, stretch and operations.
class GrafoPassagem : public Grafo {
public:
    // A ticket on a service in the given direction, on a stretch from a state to another.
    TPassagem *Passagem(TSentidoLocomocao sentido, const char *ufA, const char *ufB)
    {
        // The service carries the direction. The stretch's two ends come from Secao, one per state
        // code. Origem and Destino are worked out from these.
        auto *servico = Novo<TServico>();
        servico->SetSentidoLinha(sentido);
        auto *trajeto = Novo<TTrajetoLinha>();
        trajeto->SetCidadeA(Secao(ufA));
        trajeto->SetCidadeB(Secao(ufB));
        auto *passagem = Novo<TPassagem>();
        passagem->SetServico(servico);
        passagem->SetTrajeto(trajeto);
        return passagem;
    }

    // Appends to the ticket's list, so operations appear in call order. It also sets the back
    // pointer to the ticket, which the ticket's rules and the tax computation follow.
    TOperacaoPassagem *Operacao(TPassagem *passagem, TTipoOperacaoPassagem tipo)
    {
        auto *op = Novo<TOperacaoPassagem>();
        op->SetTipo(tipo);
        op->SetPassagem(passagem);
        passagem->Operacoes()->Add(op);
        return op;
    }

    // Rates are added in the given order, duplicates and case kept as written. This matters
    // because ObterAliquota takes the first exact match.
    TIcms *Icms(std::initializer_list<std::pair<const char *, double>> aliquotas)
    {
        auto *icms = Novo<TIcms>();
        for (const auto &[uf, aliquota] : aliquotas) {
            auto *a = Novo<TAliquotaIcms>();
            a->SetEstado(QString::fromLatin1(uf));
            a->SetAliquota(aliquota);
            icms->Aliquotas()->Add(a);
        }
        return icms;
    }
};

// Each test gets a new graph g, so objects from one test never reach another.
class Passagem : public ::testing::Test {
protected:
    void SetUp() override { RegisterDomainModel(); }
    GrafoPassagem g;
};

// --- Subtotal and total: half to even on each operand

struct TotalCase {
    const char *valor, *desconto, *taxaEmb, *seguro, *pedagio;
    const char *subTotal, *total;
};

TEST_F(Passagem, SubTotalAndTotalRoundEachOperandHalfToEven)
{
    // Each operand is rounded to cents half to even before summing. Row one: 10.125 becomes 10.12
    // and 1.125 becomes 1.12, totalling 11.24. Row five: 1.015 becomes 1.02, so the subtotal is
    // -0.02 and can go negative. Row six: 2.345, 0.555 and 1.005 become 2.34, 0.56 and 1.00,
    // totalling 103.90. Last row: 33.33 - 0.01 = 33.32, and 0.0049 drops to 0.
    const TotalCase cases[] = {
        {"10.125", "0", "1.125", "0", "0", "10.12", "11.24"},   // ties go to the even cent
        {"50.00", "50.00", "0", "0", "0", "0", "0"},
        {"10.135", "0.005", "0", "0", "0", "10.14", "10.14"},   // 10.135 up to 10.14, 0.005 down to 0
        {"10.115", "0.125", "0", "0", "0", "10.00", "10.00"},
        {"1.00", "1.015", "0", "0", "0", "-0.02", "-0.02"},     // exact tie, where binary floating point errs
        {"100", "0", "2.345", "0.555", "1.005", "100", "103.90"},
        {"33.3349", "0.0051", "0.0049", "0", "0", "33.32", "33.32"},
    };
    for (const TotalCase &c : cases) {
        auto *p = g.Novo<TPassagem>();
        p->SetValor(M(c.valor));
        p->SetValorDesconto(M(c.desconto));
        p->SetTaxaEmb(M(c.taxaEmb));
        p->SetValorSeguro(M(c.seguro));
        p->SetValorPedagio(M(c.pedagio));
        // The failure message names the row by its fare and discount.
        EXPECT_EQ(p->ValorSubTotal(), M(c.subTotal)) << c.valor << " - " << c.desconto;
        EXPECT_EQ(p->ValorTotal(), M(c.total)) << c.valor << " - " << c.desconto;
    }
}

// --- The operation that stands for the ticket

struct SelecionadaCase {
    TSituacaoPassagem situacao;
    std::vector<TTipoOperacaoPassagem> operacoes;  // newest first
    int esperada;                                  // index, -1 for none
};

TEST_F(Passagem, OperacaoSelecionadaIsTheNewestThatFitsTheState)
{
    using T = TTipoOperacaoPassagem;
    using S = TSituacaoPassagem;
    // The table shows which operations fit each state. For a sold ticket, a confirmed reservation,
    // a rebooking or a sale fits, but an issue or a seat change does not. For a reserved ticket,
    // in either reserved state, a reservation fits but a sale does not. For a cancelled ticket, a
    // cancellation fits but an automatic one does not. The fitting operation at the lowest index
    // wins. If none fits, or there are no operations, the result is null.
    const SelecionadaCase cases[] = {
        {S::spVendida, {T::topEmissao, T::topConfirmacaoReserva, T::topReserva, T::topVenda}, 1},
        {S::spVendida, {T::topRemarcacao, T::topVenda}, 0},
        {S::spVendida, {T::topAltAssento, T::topEmissao, T::topVenda}, 2},
        {S::spReservada, {T::topVenda, T::topReserva}, 1},
        {S::spReservadaIntegracao, {T::topEmissao, T::topReserva}, 1},
        {S::spReservada, {T::topVenda}, -1},
        {S::spCancelada, {T::topCancelamentoAuto, T::topCancelamento, T::topVenda}, 1},
        {S::spCancelada, {T::topCancelamentoAuto, T::topVenda}, -1},
        {S::spVendida, {}, -1},
    };
    // n numbers the cases for the failure message.
    int n = 0;
    for (const SelecionadaCase &c : cases) {
        auto *p = g.Novo<TPassagem>();
        p->SetSituacao(c.situacao);
        std::vector<TOperacaoPassagem *> ops;
        for (T tipo : c.operacoes)
            ops.push_back(g.Operacao(p, tipo));
        // A value of -1 stands for no operation.
        TOperacaoPassagem *esperada = c.esperada < 0 ? nullptr : ops.at(c.esperada);
        EXPECT_EQ(p->OperacaoSelecionada(), esperada) << "case " << n;
        ++n;
    }
}

TEST_F(Passagem, ExcessoBagCobradoLooksAtEveryOperation)
{
    auto *p = g.Novo<TPassagem>();
    // With no operations, and again with only a sale and an issue, the flag is false. Adding a
    // topCobrancaExcessoBag operation makes it true.
    EXPECT_FALSE(p->ExcessoBagCobrado());
    g.Operacao(p, TTipoOperacaoPassagem::topVenda);
    g.Operacao(p, TTipoOperacaoPassagem::topEmissao);
    EXPECT_FALSE(p->ExcessoBagCobrado());
    g.Operacao(p, TTipoOperacaoPassagem::topCobrancaExcessoBag);
    EXPECT_TRUE(p->ExcessoBagCobrado());
}

TEST_F(Passagem, OrigemAndDestinoFollowTheServiceDirection)
{
    // On an "Ida" trip the ticket runs from A to B.
    TPassagem *ida = g.Passagem(TSentidoLocomocao::slIda, "SP", "RJ");
    EXPECT_EQ(ida->Origem(), ida->Trajeto()->CidadeA());
    EXPECT_EQ(ida->Destino(), ida->Trajeto()->CidadeB());

    // On a "Volta" trip the two ends swap.
    TPassagem *volta = g.Passagem(TSentidoLocomocao::slVolta, "SP", "RJ");
    EXPECT_EQ(volta->Origem(), volta->Trajeto()->CidadeB());
    EXPECT_EQ(volta->Destino(), volta->Trajeto()->CidadeA());

    // A ticket with no service and no stretch gives null for both.
    auto *semServico = g.Novo<TPassagem>();
    EXPECT_EQ(semServico->Origem(), nullptr);
    EXPECT_EQ(semServico->Destino(), nullptr);
}

TEST_F(Passagem, DisplayTextsOfTicketAndOperation)
{
    auto *p = g.Novo<TPassagem>();
    p->SetSituacao(TSituacaoPassagem::spReservadaIntegracao);
    p->SetTipo(TTipoPassagem::tpCriancaColo);
    // The integration reservation shows the same text as a plain one, and the lap-child type shows
    // "CRIANÇA".
    EXPECT_EQ(p->DescricaoSituacao(), QStringLiteral("RESERVADA"));
    EXPECT_EQ(p->DescricaoTipo(), QStringLiteral("CRIANÇA"));
    auto *op = g.Operacao(p, TTipoOperacaoPassagem::topCobrancaExcessoBag);
    EXPECT_EQ(op->DescricaoTipo(), QStringLiteral("COB. EXCESSO DE BAG."));
}

// --- Rates and taxes: half away from zero

TEST_F(Passagem, IcmsRateMatchesTheStateExactly)
{
    // SP appears twice and mg is in lower case, so this table tests first-match order and case.
    TIcms *icms = g.Icms({{"RJ", 17}, {"SP", 12}, {"SP", 18}, {"mg", 7}});
    EXPECT_EQ(icms->ObterAliquota(QStringLiteral("SP")), 12);  // the first that matches
    EXPECT_EQ(icms->ObterAliquota(QStringLiteral("RJ")), 17);
    EXPECT_EQ(icms->ObterAliquota(QStringLiteral("MG")), 0);   // case counts
    EXPECT_EQ(icms->ObterAliquota(QString()), 0);
    // The first SP rate, 12, is used. 45.55 at 12% is 5.466, which rounds to 5.47.
    EXPECT_EQ(icms->CalcularValor(M("45.55"), QStringLiteral("SP")), M("5.47"));   // 5.466
    // A state with no exactly matching rate gives zero, not an error.
    EXPECT_EQ(icms->CalcularValor(M("45.55"), QStringLiteral("MG")), Money());
}

struct AliquotaCase {
    double aliquota;
    const char *base, *valor;
};

TEST_F(Passagem, PisAndCofinsRoundHalfAwayFromZero)
{
    // Half away from zero: 50% of 0.01 is exactly 0.005 and gives 0.01, while 12.5% of -0.04 is
    // -0.005 and gives -0.01. PIS and COFINS follow the same rule, so each row is checked on both.
    const AliquotaCase cases[] = {
        {0.65, "45.55", "0.30"},   // 0.296075
        {3, "45.55", "1.37"},      // 1.3665
        {50, "0.01", "0.01"},      // exact tie: half to even would give 0
        {50, "0.03", "0.02"},      // 0.015
        {7.6, "0", "0"},
        {12.5, "-0.04", "-0.01"},  // -0.005 away from zero
    };
    for (const AliquotaCase &c : cases) {
        auto *pis = g.Novo<TPis>();
        pis->SetAliquota(c.aliquota);
        pis->SetBaseCalculo(M(c.base));
        EXPECT_EQ(pis->Valor(), M(c.valor)) << c.aliquota << "% of " << c.base;
        auto *cofins = g.Novo<TCofins>();
        cofins->SetAliquota(c.aliquota);
        cofins->SetBaseCalculo(M(c.base));
        EXPECT_EQ(cofins->Valor(), M(c.valor)) << c.aliquota << "% of " << c.base;
    }
}

struct CalcularCase {
    const char *nome;
    TTipoOperacaoPassagem tipo;
    TSentidoLocomocao sentido;
    const char *valorPassagem, *valorTaxa;
    const char *icms, *pis, *cofins;
    double aliquotaIcms;
};

TEST_F(Passagem, CalcularTakesTheBaseByOperationAndTheDestinationState)
{
    using T = TTipoOperacaoPassagem;
    // Stretch from SP (A) to RJ (B); ICMS 12% to RJ, 7% to SP; PIS 0.65%, COFINS 3%.
    const CalcularCase cases[] = {
        {"venda para RJ", T::topVenda, TSentidoLocomocao::slIda, "45.55", "0", "5.47", "0.30", "1.37", 12},
        {"confirmacao", T::topConfirmacaoReserva, TSentidoLocomocao::slIda, "45.55", "0", "5.47", "0.30", "1.37", 12},
        {"volta para SP", T::topVenda, TSentidoLocomocao::slVolta, "45.55", "0", "3.19", "0.30", "1.37", 7},
        {"remarcacao: a taxa", T::topRemarcacao, TSentidoLocomocao::slIda, "45.55", "10.00", "1.20", "0.07", "0.30", 12},
        {"devolucao: a taxa", T::topDevolucao, TSentidoLocomocao::slIda, "45.55", "4.55", "0.55", "0.03", "0.14", 12},
    };
    for (const CalcularCase &c : cases) {
        // A is SP and B is RJ, so "Ida" ends in RJ and "Volta" ends in SP.
        TPassagem *p = g.Passagem(c.sentido, "SP", "RJ");
        p->SetValor(M(c.valorPassagem));
        TOperacaoPassagem *op = g.Operacao(p, c.tipo);
        op->SetValorTaxa(M(c.valorTaxa));
        auto *pis = g.Novo<TPis>();
        pis->SetAliquota(0.65);
        auto *cofins = g.Novo<TCofins>();
        cofins->SetAliquota(3);
        auto *imposto = g.Novo<TImpostoPassagem>();
        imposto->SetOperacao(op);
        // The base depends on the operation: the subtotal for a sale or a confirmed reservation,
        // the operation's fee for a rebooking or a refund. The ICMS rate is the destination's.
        // Volta: 45.55 at 7% is 3.1885, giving 3.19. Rebooking fee 10.00: 1.20, then 0.065 giving
        // 0.07, then 0.30. Refund fee 4.55: 0.546 giving 0.55, 0.029575 giving 0.03, 0.1365 giving
        // 0.14.
        imposto->Calcular(g.Icms({{"RJ", 12}, {"SP", 7}}), pis, cofins);
        EXPECT_EQ(imposto->ValorIcms(), M(c.icms)) << c.nome;
        EXPECT_EQ(imposto->ValorPis(), M(c.pis)) << c.nome;
        EXPECT_EQ(imposto->ValorCofins(), M(c.cofins)) << c.nome;
        EXPECT_EQ(imposto->AliquotaIcms(), c.aliquotaIcms) << c.nome;
        EXPECT_EQ(imposto->AliquotaPis(), 0.65) << c.nome;
        EXPECT_EQ(imposto->AliquotaCofins(), 3) << c.nome;
        // Calcular also stores its base in the PIS object passed in, so that base is checked
        // against the subtotal or the fee by operation kind.
        EXPECT_EQ(pis->BaseCalculo(), c.tipo == T::topVenda || c.tipo == T::topConfirmacaoReserva
                                          ? p->ValorSubTotal()
                                          : op->ValorTaxa())
            << c.nome;
    }
}

TEST_F(Passagem, CalcularChangesNothingWithoutABase)
{
    TPassagem *p = g.Passagem(TSentidoLocomocao::slIda, "SP", "RJ");
    p->SetValor(M("45.55"));
    TOperacaoPassagem *op = g.Operacao(p, TTipoOperacaoPassagem::topVenda);
    auto *pis = g.Novo<TPis>();
    pis->SetAliquota(0.65);
    auto *imposto = g.Novo<TImpostoPassagem>();
    imposto->SetOperacao(op);
    TIcms *icms = g.Icms({{"RJ", 12}});
    // No COFINS is passed here, so only ICMS and PIS are checked.
    imposto->Calcular(icms, pis, nullptr);
    // This is a fatal check, because the loop below compares against these first results.
    ASSERT_EQ(imposto->ValorIcms(), M("5.47"));

    // A refund with no fee, an issue, and a sale whose discount takes the whole fare.
    const std::pair<TTipoOperacaoPassagem, const char *> semBase[] = {
        {TTipoOperacaoPassagem::topDevolucao, "45.55"},
        {TTipoOperacaoPassagem::topEmissao, "0"},
        {TTipoOperacaoPassagem::topVenda, "45.55"},
    };
    // Each pair leaves Calcular without a base: a refund with a zero fee, an issue, and a sale
    // whose discount cancels the fare (45.55 - 45.55 = 0). In each case the earlier amounts and
    // rate must stay.
    for (const auto &[tipo, desconto] : semBase) {
        op->SetTipo(tipo);
        op->SetValorTaxa(Money());
        p->SetValorDesconto(M(desconto));
        imposto->Calcular(icms, pis, nullptr);
        EXPECT_EQ(imposto->ValorIcms(), M("5.47"));
        EXPECT_EQ(imposto->ValorPis(), M("0.30"));
        EXPECT_EQ(imposto->AliquotaIcms(), 12);
    }

    // A tax record with no operation, or with an operation that has no ticket, stays at zero.
    auto *semOperacao = g.Novo<TImpostoPassagem>();
    semOperacao->Calcular(icms, pis, nullptr);
    EXPECT_EQ(semOperacao->ValorIcms(), Money());
    auto *semPassagem = g.Novo<TImpostoPassagem>();
    semPassagem->SetOperacao(g.Novo<TOperacaoPassagem>());
    semPassagem->Calcular(icms, pis, nullptr);
    EXPECT_EQ(semPassagem->ValorIcms(), Money());
}

TEST_F(Passagem, CalcularZeroesAmountsOfMissingTaxesButKeepsTheirRates)
{
    TPassagem *p = g.Passagem(TSentidoLocomocao::slIda, "SP", "RJ");
    p->SetValor(M("45.55"));
    TOperacaoPassagem *op = g.Operacao(p, TTipoOperacaoPassagem::topVenda);
    auto *pis = g.Novo<TPis>();
    pis->SetAliquota(0.65);
    auto *cofins = g.Novo<TCofins>();
    cofins->SetAliquota(3);
    auto *imposto = g.Novo<TImpostoPassagem>();
    imposto->SetOperacao(op);
    imposto->Calcular(g.Icms({{"RJ", 12}}), pis, cofins);

    // Passing null tax objects zeroes their amounts, but the rates from the previous call stay.
    imposto->Calcular(nullptr, nullptr, nullptr);
    EXPECT_EQ(imposto->ValorIcms(), Money());
    EXPECT_EQ(imposto->ValorPis(), Money());
    EXPECT_EQ(imposto->ValorCofins(), Money());
    EXPECT_EQ(imposto->AliquotaIcms(), 12);
    EXPECT_EQ(imposto->AliquotaPis(), 0.65);
    EXPECT_EQ(imposto->AliquotaCofins(), 3);
}

TEST_F(Passagem, CalcularWithALowerCaseStateInTheTableGivesNoIcms)
{
    TPassagem *p = g.Passagem(TSentidoLocomocao::slIda, "SP", "RJ");
    p->SetValor(M("45.55"));
    auto *imposto = g.Novo<TImpostoPassagem>();
    imposto->SetOperacao(g.Operacao(p, TTipoOperacaoPassagem::topVenda));
    // The table holds "rj" while the destination is "RJ". The exact match fails, so both the rate
    // and the ICMS amount are zero.
    imposto->Calcular(g.Icms({{"rj", 12}}), nullptr, nullptr);
    EXPECT_EQ(imposto->ValorIcms(), Money());
    EXPECT_EQ(imposto->AliquotaIcms(), 0);
}

// --- Paper ticket stock

TEST_F(Passagem, UnidadeStrNamesTheUnitOfTheLastTicket)
{
    auto *bloco = g.Novo<TBlocoPassagem>();
    // A block with no tickets gives an empty text.
    EXPECT_EQ(bloco->UnidadeStr(), QString());
    const std::pair<const char *, const char *> unidades[] = {{"001", "CENTRO"}, {"002", "RODOVIARIA"}};
    int numero = 100;
    // numero goes up by one per ticket, and the order of addition decides which ticket is last.
    for (const auto &[codigo, nome] : unidades) {
        auto *unidade = g.Novo<TUnidadeEmpresa>();
        unidade->SetCodigo(QString::fromLatin1(codigo));
        unidade->SetNome(QString::fromLatin1(nome));
        auto *bilhete = g.Novo<TBilheteBloco>();
        bilhete->SetNumero(numero++);
        bilhete->SetUnidade(unidade);
        bloco->Bilhetes()->Add(bilhete);
    }
    // The text is "code - name" of the unit of the ticket added last.
    EXPECT_EQ(bloco->UnidadeStr(), QStringLiteral("002 - RODOVIARIA"));
}

TEST_F(Passagem, BlockDisplayTexts)
{
    auto *bloco = g.Novo<TBlocoPassagem>();
    bloco->SetTipo(TTipoBlocoPassagem::tblGratuidade);
    bloco->SetSituacao(TSituacaoBloco::sblFechado);
    EXPECT_EQ(bloco->DescricaoTipo(), QStringLiteral("GRATUIDADE"));
    EXPECT_EQ(bloco->SituacaoStr(), QStringLiteral("FECHADO"));
}

TEST_F(Passagem, VinculoLinhaBlocoNeedsBothEnds)
{
    auto *bloco = g.Novo<TBlocoPassagem>();
    auto *linha = g.Novo<TLinha>();
    // Bloco is checked before Linha, so when both are missing the message names ABloco.
    const std::tuple<TBlocoPassagem *, TLinha *, const char *> faltas[] = {
        {nullptr, linha, "O parâmetro \"ABloco\" não foi informado"},
        {nullptr, nullptr, "O parâmetro \"ABloco\" não foi informado"},
        {bloco, nullptr, "O parâmetro \"ALinha\" não foi informado"},
    };
    for (const auto &[b, l, mensagem] : faltas) {
        try {
            // The constructor must throw for each missing end.
            TVinculoLinhaBloco vinculo(b, l);
            ADD_FAILURE() << "no error for " << mensagem;
        } catch (const EMissingArgument &e) {
            // Messages are compared exactly, accents included, hence the fromUtf8 conversion.
            EXPECT_EQ(e.message(), QString::fromUtf8(mensagem));
        }
    }
    TVinculoLinhaBloco vinculo(bloco, linha);
    EXPECT_EQ(vinculo.Bloco(), bloco);
    EXPECT_EQ(vinculo.Linha(), linha);
}

TEST_F(Passagem, EqualsComparesIdsAndNeedsAnObject)
{
    const QUuid id = QUuid::createUuid();
    auto *a = g.Novo<TBilheteBloco>();
    auto *b = g.Novo<TBilheteBloco>();
    EXPECT_TRUE(a->Equals(b));  // two new ones: both all-zero
    a->SetId(id);
    // Equals compares only the Id, so giving a just one of the two Ids makes them differ.
    EXPECT_FALSE(a->Equals(b));
    b->SetId(id);
    EXPECT_TRUE(a->Equals(b));
    // A null argument throws EMissingArgument rather than returning false.
    EXPECT_THROW(a->Equals(nullptr), EMissingArgument);

    auto *f1 = g.Novo<TFormaPagto>();
    auto *f2 = g.Novo<TFormaPagto>();
    f1->SetId(id);
    f2->SetId(id);
    f2->SetNome(QStringLiteral("PIX"));
    // The names differ but the Ids match, so the payment kinds count as equal.
    EXPECT_TRUE(f1->Equals(f2));
    EXPECT_THROW(f1->Equals(nullptr), EMissingArgument);
}

TEST_F(Passagem, ChaveAutorizacaoCarriesItsPair)
{
    TChaveAutorizacao chave(TOperacaoAutorizacao::oaDescRemarc, QStringLiteral("A1B2C3"));
    EXPECT_EQ(chave.Operacao(), TOperacaoAutorizacao::oaDescRemarc);
    EXPECT_EQ(chave.Codigo(), QStringLiteral("A1B2C3"));
}

// --- Enumerations

template<class E>
E fora() { return static_cast<E>(200); }

TEST_F(Passagem, DisplayTextsAndTheirFallbacks)
{
    // The fallback differs by function. TipoPassagemToStr gives "INDEFINIDO" for a value no case
    // names, and the others give an empty string. fora supplies such a value by casting 200.
    const std::pair<QString, QString> cases[] = {
        {TipoPassagemToStr(TTipoPassagem::tpNormal), QStringLiteral("NORMAL")},
        {TipoPassagemToStr(TTipoPassagem::tpIdoso), QStringLiteral("IDOSO")},
        {TipoPassagemToStr(TTipoPassagem::tpPasseLivre), QStringLiteral("PASSE LIVRE")},
        {TipoPassagemToStr(TTipoPassagem::tpAgFederal), QStringLiteral("AG. FEDERAL")},
        {TipoPassagemToStr(TTipoPassagem::tpIdJovem), QStringLiteral("ID. JOVEM")},
        {TipoPassagemToStr(TTipoPassagem::tpCriancaColo), QStringLiteral("CRIANÇA")},
        {TipoPassagemToStr(fora<TTipoPassagem>()), QStringLiteral("INDEFINIDO")},
        {SituacaoPassagemToStr(TSituacaoPassagem::spVendida), QStringLiteral("VENDIDA")},
        {SituacaoPassagemToStr(TSituacaoPassagem::spReservada), QStringLiteral("RESERVADA")},
        {SituacaoPassagemToStr(TSituacaoPassagem::spCancelada), QStringLiteral("CANCELADA")},
        {SituacaoPassagemToStr(TSituacaoPassagem::spReservadaIntegracao), QStringLiteral("RESERVADA")},
        {SituacaoPassagemToStr(fora<TSituacaoPassagem>()), QString()},
        {TipoOperacaoPassagemToStr(TTipoOperacaoPassagem::topRemarcacao), QStringLiteral("REMARCAÇÃO")},
        {TipoOperacaoPassagemToStr(TTipoOperacaoPassagem::topDevolucao), QStringLiteral("DEVOLUÇÃO")},
        {TipoOperacaoPassagemToStr(TTipoOperacaoPassagem::topConfirmacaoReserva),
         QStringLiteral("CONFIRMAÇÃO DE RESERVA")},
        {TipoOperacaoPassagemToStr(TTipoOperacaoPassagem::topCancelamentoAuto),
         QStringLiteral("CANCELAMENTO AUTOMÁTICO")},
        {TipoOperacaoPassagemToStr(TTipoOperacaoPassagem::topEmissao), QStringLiteral("EMISSÃO")},
        {TipoOperacaoPassagemToStr(TTipoOperacaoPassagem::topAltAssento), QStringLiteral("ALTERAÇÃO DE ASSENTO")},
        {TipoOperacaoPassagemToStr(TTipoOperacaoPassagem::topInformacaoPassageiro),
         QStringLiteral("INFORMAÇÃO DE PASSAGEIRO")},
        {TipoOperacaoPassagemToStr(TTipoOperacaoPassagem::topEmbarque), QStringLiteral("EMBARQUE")},
        {TipoOperacaoPassagemToStr(TTipoOperacaoPassagem::topNaoEmbarque), QStringLiteral("NÃO EMBARQUE")},
        {TipoOperacaoPassagemToStr(fora<TTipoOperacaoPassagem>()), QString()},
        {TipoBlocoPassagemToStr(TTipoBlocoPassagem::tblNormal), QStringLiteral("NORMAL")},
        {TipoBlocoPassagemToStr(fora<TTipoBlocoPassagem>()), QString()},
        {SituacaoBlocoToStr(TSituacaoBloco::sblAberto), QStringLiteral("ABERTO")},
        {SituacaoBlocoToStr(TSituacaoBloco::sblUtilizado), QStringLiteral("UTILIZADO")},
        {SituacaoBlocoToStr(fora<TSituacaoBloco>()), QString()},
    };
    for (const auto &[actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST_F(Passagem, DatabaseCodesInValueOrder)
{
    // Codes are listed per enumerator in value order, so adding or reordering an enumerator
    // changes the expected string.
    const std::pair<QStringList, QString> cases[] = {
        {EnumDbCodes(QMetaType::fromType<TTipoPassagem>()), QStringLiteral("N,I,L,F,J,C")},
        {EnumDbCodes(QMetaType::fromType<TSituacaoPassagem>()), QStringLiteral("V,R,C,I")},
        {EnumDbCodes(QMetaType::fromType<TTipoOperacaoPassagem>()), QStringLiteral("V,R,E,D,C,O,A,M,L,B,P,Q,N")},
        {EnumDbCodes(QMetaType::fromType<TTipoBlocoPassagem>()), QStringLiteral("N,G")},
        {EnumDbCodes(QMetaType::fromType<TSituacaoBloco>()), QStringLiteral("A,U,F")},
        {EnumDbCodes(QMetaType::fromType<TSituacaoBilhete>()), QStringLiteral("D,U,I,E")},
        {EnumDbCodes(QMetaType::fromType<TTipoInutilizacaoBilhete>()), QStringLiteral("I,E")},
        {EnumDbCodes(QMetaType::fromType<TOperacaoAutorizacao>()), QStringLiteral("D,E,R,C,U,V,L,M,S")},
        {EnumDbCodes(QMetaType::fromType<TTipoValorParametro>()), QStringLiteral("AN,NI,NF,MO,PO,DT,LO")},
        {EnumDbCodes(QMetaType::fromType<TFormatoValorParametro>()), QStringLiteral("L,OP,MO,MOP")},
        {EnumDbCodes(QMetaType::fromType<TAplicacaoParametro>()), QStringLiteral("E,U")},
        {EnumDbCodes(QMetaType::fromType<TTipoBloqueioGerencial>()), QStringLiteral("E,N")},
    };
    for (const auto &[codes, expected] : cases)
        EXPECT_EQ(codes.join(QLatin1Char(',')), expected);
    // EnumDbCode gives a single value's code, here the last one in its list.
    EXPECT_EQ(EnumDbCode(TTipoOperacaoPassagem::topNaoEmbarque), QStringLiteral("N"));
    EXPECT_EQ(EnumDbCode(TTipoValorParametro::tvpLogico), QStringLiteral("LO"));
}

TEST_F(Passagem, JsonNamesAreTheValueNames)
{
    EXPECT_EQ(tarsel::enumJsonName(TTipoPassagem::tpCriancaColo), QStringLiteral("tpCriancaColo"));
    EXPECT_EQ(tarsel::enumJsonName(TSituacaoPassagem::spReservadaIntegracao), QStringLiteral("spReservadaIntegracao"));
    EXPECT_EQ(tarsel::enumJsonName(TTipoOperacaoPassagem::topNaoEmbarque), QStringLiteral("topNaoEmbarque"));
    EXPECT_EQ(tarsel::enumJsonName(TSituacaoBilhete::sbEmUso), QStringLiteral("sbEmUso"));
    EXPECT_EQ(tarsel::enumJsonName(TTipoInutilizacaoBilhete::tibRemarcacao), QStringLiteral("tibRemarcacao"));
    EXPECT_EQ(tarsel::enumJsonName(TOperacaoAutorizacao::oaReserva), QStringLiteral("oaReserva"));
    EXPECT_EQ(tarsel::enumJsonName(TFormatoValorParametro::fvpMultiOpcaoPredefinida),
              QStringLiteral("fvpMultiOpcaoPredefinida"));
    EXPECT_EQ(tarsel::enumJsonName(TTipoBloqueioGerencial::tbgEncomenda), QStringLiteral("tbgEncomenda"));
    // Reading by name returns the enumerator. A name that is not a value name throws
    // EEntityJsonError, the same error the entity reader raises.
    EXPECT_EQ(tarsel::enumFromJsonName<TTipoOperacaoPassagem>(QStringLiteral("topAltAssento")),
              TTipoOperacaoPassagem::topAltAssento);
    EXPECT_THROW(tarsel::enumFromJsonName<TTipoOperacaoPassagem>(QStringLiteral("Venda")),
                 tarsel::entity::EEntityJsonError);
}

} // namespace
