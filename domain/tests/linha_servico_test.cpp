// Lines, stretches, price tables and services: fares, times as text, guards, the
// description of a service and the local times of a service sold on a stretch.

#include "Core.Common.Exceptions.h"
#include "Domain.Common.Tipos.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Frete.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Rota.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.TabelaPreco.h"
#include "EntityEnums.h"
#include "EntityErrors.h"
#include "Grafo.h"

#include <gtest/gtest.h>

using tarsel::Money;

namespace {

// Builds Money from decimal text, so expected amounts such as "12.41" are exact and never pass
// through a double.
Money M(const char *text) { return Money::parse(QByteArrayView(text)); }

class LinhaServico : public ::testing::Test {
protected:
    void SetUp() override { RegisterDomainModel(); }
    // A fresh Grafo per test. Every object made with g.Novo lives in it, and the tests never
    // delete those objects themselves.
    Grafo g;
};

// The fare is ValorKm × Distancia, rounded to cents with ties going away from zero. For example,
// 0.123456 × 100.5 = 12.407328, which becomes 12.41, and 0.25 × 0.5 = 0.125, which becomes 0.13.
TEST_F(LinhaServico, ValorTrajetoIsKmPriceTimesDistanceRoundedHalfAwayFromZero)
{
    struct Case {
        double valorKm;
        double distancia;
        const char *esperado;
    };
    const Case cases[] = {
        {0.123456, 100.5, "12.41"},  // 12.407328
        {0.25, 0.5, "0.13"},         // an exact tie 0.125 goes up (half to even would give 0.12)
        {1.5, 10, "15"},
        {0.0, 320, "0"},
    };
    for (const Case &c : cases) {
        // ValorTrajeto reaches the per-km price through CidadeA()->Linha(), so every case builds
        // that whole chain anew.
        auto *linha = g.Novo<TLinha>();
        linha->SetValorKm(c.valorKm);
        auto *a = g.Novo<TCidadeLinha>();
        a->SetLinha(linha);
        auto *trajeto = g.Novo<TTrajetoLinha>();
        trajeto->SetCidadeA(a);
        trajeto->SetDistancia(c.distancia);
        EXPECT_EQ(trajeto->ValorTrajeto(), M(c.esperado)) << c.valorKm << " x " << c.distancia;
    }
}

// A missing city, or a city without a line, gives Money(), not an exception.
TEST_F(LinhaServico, ValorTrajetoWithoutLineOrCityIsZero)
{
    auto *semCidade = g.Novo<TTrajetoLinha>();
    semCidade->SetDistancia(100);
    EXPECT_EQ(semCidade->ValorTrajeto(), Money());

    auto *semLinha = g.Novo<TTrajetoLinha>();
    semLinha->SetCidadeA(g.Novo<TCidadeLinha>());
    semLinha->SetDistancia(100);
    EXPECT_EQ(semLinha->ValorTrajeto(), Money());
}

class TabelaPreco : public LinhaServico {
protected:
    // A stretch whose base fare is 12.41.
    TTrajetoTabela *Preco()
    {
        auto *linha = g.Novo<TLinha>();
        linha->SetValorKm(0.123456);
        auto *a = g.Novo<TCidadeLinha>();
        a->SetLinha(linha);
        auto *trajeto = g.Novo<TTrajetoLinha>();
        trajeto->SetCidadeA(a);
        trajeto->SetDistancia(100.5);
        // The price entry takes its base fare from the linked stretch's ValorTrajeto, which is
        // 12.41 here.
        auto *preco = g.Novo<TTrajetoTabela>();
        preco->SetTrajetoLinha(trajeto);
        return preco;
    }
};

TEST_F(TabelaPreco, FareIsBaseFareMinusDiscountPerDirection)
{
    struct Case {
        const char *desconto;
        const char *valor;
    };
    const Case cases[] = {
        {"2.40", "10.01"},
        {"0", "12.41"},
        {"2.405", "10.01"},   // 10.005: the tie goes away from zero
        {"2.415", "10"},      // 9.995
        {"13", "-0.59"},
    };
    for (const Case &c : cases) {
        // A fresh entry per direction, so a discount set for one direction cannot leak into the
        // check of the other.
        TTrajetoTabela *ida = Preco();
        ida->SetValorDescontoIda(M(c.desconto));
        EXPECT_EQ(ida->ValorIda(), M(c.valor)) << c.desconto;
        EXPECT_EQ(ida->ValorVolta(), M("12.41"));

        TTrajetoTabela *volta = Preco();
        volta->SetValorDescontoVolta(M(c.desconto));
        EXPECT_EQ(volta->ValorVolta(), M(c.valor)) << c.desconto;
        EXPECT_EQ(volta->ValorIda(), M("12.41"));
    }
}

TEST_F(TabelaPreco, WritingAFareStoresTheDiscountThatGivesIt)
{
    TTrajetoTabela *preco = Preco();
    // The discount stored is base minus requested fare: 12.41 − 11.00 = 1.41.
    preco->SetValorIda(M("11.00"));
    EXPECT_EQ(preco->ValorDescontoIda(), M("1.41"));
    EXPECT_EQ(preco->ValorIda(), M("11"));
    preco->SetValorVolta(M("12.4149"));
    EXPECT_EQ(preco->ValorDescontoVolta(), M("0"));  // -0.0049 to cents
    preco->SetValorVolta(M("12.4050"));
    EXPECT_EQ(preco->ValorDescontoVolta(), M("0.01"));  // the tie 0.005 goes up
    // Writing the return fare leaves the outbound discount as it was.
    EXPECT_EQ(preco->ValorDescontoIda(), M("1.41"));
}

// With no stretch the base fare is zero, so both fares read as zero whatever the discount. Writing
// a fare throws, and the throw changes neither discount.
TEST_F(TabelaPreco, WithoutTheStretchTheFareIsZeroAndCannotBeWritten)
{
    auto *preco = g.Novo<TTrajetoTabela>();
    preco->SetValorDescontoIda(M("2"));
    EXPECT_EQ(preco->ValorIda(), Money());
    EXPECT_EQ(preco->ValorVolta(), Money());
    EXPECT_THROW(preco->SetValorIda(M("10")), EOperationNotAllowed);
    EXPECT_THROW(preco->SetValorVolta(M("10")), EOperationNotAllowed);
    EXPECT_EQ(preco->ValorDescontoIda(), M("2"));
    EXPECT_EQ(preco->ValorDescontoVolta(), Money());
}

// Minutes are shown as hours:minutes, with at least two digits for the hours. For example, 65
// gives 01:05 and 6000 gives 100:00.
TEST_F(LinhaServico, TimesAsText)
{
    struct Leitura {
        int minutos;
        const char *texto;
    };
    const Leitura leituras[] = {{0, "00:00"}, {65, "01:05"}, {600, "10:00"}, {6000, "100:00"}, {59, "00:59"}};
    for (const Leitura &c : leituras) {
        auto *secao = g.Novo<TCidadeLinha>();
        secao->SetTempoIda(c.minutos);
        // The return time is set to minutes + 1, so TempoIdaStr showing the return field would
        // fail the check.
        secao->SetTempoVolta(c.minutos + 1);
        EXPECT_EQ(secao->TempoIdaStr(), QString::fromLatin1(c.texto));
        auto *outra = g.Novo<TCidadeLinha>();
        // A second section with only the return time set checks TempoVoltaStr on its own.
        outra->SetTempoVolta(c.minutos);
        EXPECT_EQ(outra->TempoVoltaStr(), QString::fromLatin1(c.texto));
    }

    struct Escrita {
        const char *texto;
        int esperado;  // from 7 minutes
    };
    // Accepted texts are read as hours × 60 + minutes; for example, "02:30" gives 150. Every
    // rejected form leaves the earlier 7 minutes in place without throwing.
    const Escrita escritas[] = {
        {"02:30", 150}, {"00:05", 5}, {"99:59", 5999},
        {"2:3", 7},     // three digits: unchanged
        {"2:30", 7},    // three characters once cleared
        {"100:00", 7},  // five
        {"", 7},
        {"0230", 7},    // four digits without the separator
    };
    for (const Escrita &c : escritas) {
        auto *secao = g.Novo<TCidadeLinha>();
        secao->SetTempoIda(7);
        secao->SetTempoVolta(7);
        secao->SetTempoIdaStr(QString::fromLatin1(c.texto));
        EXPECT_EQ(secao->TempoIda(), c.esperado) << c.texto;
        // Writing the outbound time as text leaves the return time untouched.
        EXPECT_EQ(secao->TempoVolta(), 7);
        secao->SetTempoVoltaStr(QString::fromLatin1(c.texto));
        EXPECT_EQ(secao->TempoVolta(), c.esperado) << c.texto;
    }
}

// The "Linha: X |" part of Descricao appears only once a line is set. Both Descricao and DataHora
// cut the time to the minute: 07:45:30.500 becomes 07:45.
TEST_F(LinhaServico, DescricaoAndDataHoraOfAService)
{
    auto *linha = g.Novo<TLinha>();
    linha->SetPrefixo(QStringLiteral("X"));
    auto *servico = g.Novo<TServico>();
    servico->SetCodigo(1234);
    servico->SetData(QDate(2025, 3, 5));
    servico->SetHora(QTime(7, 45, 30, 500));
    EXPECT_EQ(servico->Descricao(), QStringLiteral("Serviço: 1234 | Saída: 05/03/2025 às 07:45"));
    servico->SetLinha(linha);
    EXPECT_EQ(servico->Descricao(), QStringLiteral("Serviço: 1234 | Linha: X | Saída: 05/03/2025 às 07:45"));
    EXPECT_EQ(servico->DataHora(), QDateTime(QDate(2025, 3, 5), QTime(7, 45)));
}

// VincularFrete checks in order: the service must be active, then a frete must be given, then that
// frete must be active. Any failure keeps the frete linked before.
TEST_F(LinhaServico, VincularFreteGuards)
{
    struct Case {
        TSituacaoServico servico;
        bool comFrete;
        TSituacaoPadrao frete;
        const char *erro;  // nullptr: linked
    };
    const Case cases[] = {
        {TSituacaoServico::ssCancelado, false, TSituacaoPadrao::spAtivo,
         "Este serviço não está ativo e não pode ser alterada"},
        {TSituacaoServico::ssBloqueado, true, TSituacaoPadrao::spAtivo,
         "Este serviço não está ativo e não pode ser alterada"},
        {TSituacaoServico::ssAtivo, false, TSituacaoPadrao::spAtivo, "O parâmetro \"AFrete\" não foi informado"},
        {TSituacaoServico::ssAtivo, true, TSituacaoPadrao::spCancelado,
         "Este frete não está ativo e não pode ser vinculado ao serviço"},
        {TSituacaoServico::ssAtivo, true, TSituacaoPadrao::spAtivo, nullptr},
    };
    for (const Case &c : cases) {
        auto *anterior = g.Novo<TFrete>();
        auto *servico = g.Novo<TServico>();
        // Linking succeeds here, before the status is changed, so the earlier frete exists for the
        // failure cases to check against.
        servico->VincularFrete(anterior);
        servico->SetSituacao(c.servico);
        auto *frete = g.Novo<TFrete>();
        frete->SetSituacao(c.frete);
        TFrete *argumento = c.comFrete ? frete : nullptr;
        if (c.erro) {
            try {
                servico->VincularFrete(argumento);
                ADD_FAILURE() << c.erro;
            } catch (const tarsel::Exception &e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.erro));
                // EMissingArgument is expected only for an active service given no frete. Every
                // other failure is EOperationNotAllowed. That includes an inactive service given
                // no frete, since the service check runs first.
                const bool tipoCerto = c.comFrete || c.servico != TSituacaoServico::ssAtivo
                                           ? dynamic_cast<const EOperationNotAllowed *>(&e) != nullptr
                                           : dynamic_cast<const EMissingArgument *>(&e) != nullptr;
                EXPECT_TRUE(tipoCerto) << c.erro;
            }
            EXPECT_EQ(servico->FreteVinculado(), anterior);
        } else {
            servico->VincularFrete(argumento);
            EXPECT_EQ(servico->FreteVinculado(), frete);
            EXPECT_TRUE(servico->TemFreteVinculado());
        }
    }
    // A new service has no frete linked.
    EXPECT_FALSE(g.Novo<TServico>()->TemFreteVinculado());
}

// VincularRota rejects a null route with EMissingArgument and an inactive route with
// EOperationNotAllowed. A rejected call links nothing.
TEST_F(LinhaServico, VincularRotaGuards)
{
    auto *rota = g.Novo<TRota>();
    auto *inativa = g.Novo<TRota>();
    inativa->SetSituacao(TSituacaoPadrao::spCancelado);
    auto *linha = g.Novo<TLinha>();
    EXPECT_FALSE(linha->TemRotaVinculada());

    try {
        linha->VincularRota(nullptr);
        ADD_FAILURE();
    } catch (const EMissingArgument &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O parâmetro \"ARota\" não foi informado"));
    }
    try {
        linha->VincularRota(inativa);
        ADD_FAILURE();
    } catch (const EOperationNotAllowed &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Esta rota não está ativa e não pode ser vinculada a linha"));
    }
    EXPECT_FALSE(linha->TemRotaVinculada());
    linha->VincularRota(rota);
    EXPECT_EQ(linha->RotaVinculada(), rota);

    // Once the line is inactive, both unlinking and linking are refused. The inactive line is
    // checked before the null argument.
    linha->SetSituacao(TSituacaoPadrao::spCancelado);
    for (int i = 0; i < 2; ++i) {
        try {
            if (i == 0)
                linha->DesvincularRota();
            else
                linha->VincularRota(nullptr);  // the inactive line is reported first
            ADD_FAILURE();
        } catch (const EOperationNotAllowed &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Esta linha não está ativa e não pode ser alterada"));
        }
    }
    // The refused calls keep the route linked earlier.
    EXPECT_EQ(linha->RotaVinculada(), rota);
    linha->SetSituacao(TSituacaoPadrao::spAtivo);
    linha->DesvincularRota();
    EXPECT_FALSE(linha->TemRotaVinculada());
}

// Equals compares Ids, so two new objects with no Id set are equal. A null argument throws for
// each class checked here.
TEST_F(LinhaServico, EqualsComparesIds)
{
    const QUuid id = QUuid::createUuid();
    auto *a = g.Novo<TTrajetoLinha>();
    auto *b = g.Novo<TTrajetoLinha>();
    EXPECT_TRUE(a->Equals(b));  // two new objects
    a->SetId(id);
    EXPECT_FALSE(a->Equals(b));
    b->SetId(id);
    EXPECT_TRUE(a->Equals(b));
    EXPECT_THROW(a->Equals(nullptr), tarsel::Exception);

    auto *f1 = g.Novo<TFrete>();
    auto *f2 = g.Novo<TFrete>();
    f1->SetId(id);
    // Ids differ when only one side has one set.
    EXPECT_FALSE(f1->Equals(f2));
    EXPECT_THROW(g.Novo<TRota>()->Equals(nullptr), tarsel::Exception);
    EXPECT_THROW(g.Novo<TCidadeRota>()->Equals(nullptr), tarsel::Exception);
    EXPECT_THROW(g.Novo<TTrajetoRota>()->Equals(nullptr), tarsel::Exception);
}

// FoiIncluidoPorServico is true for the oiServico origin and false for a new frete.
TEST_F(LinhaServico, FreteIncludedByAService)
{
    auto *frete = g.Novo<TFrete>();
    EXPECT_FALSE(frete->FoiIncluidoPorServico());
    frete->SetOrigemInclusao(TOrigemInclusaoFrete::oiServico);
    EXPECT_TRUE(frete->FoiIncluidoPorServico());
}

// --- A service sold on a stretch ------------------------------------------------

class ServicoTrajeto : public LinhaServico {
protected:
    struct Montagem {
        TServico *servico;
        TTrajetoTabela *preco;
    };
    // Service leaving the first section at AHora; A and B the stretch's ends.
    Montagem Montar(TSentidoLocomocao sentido, QTime hora, TCidadeLinha *inicial, TCidadeLinha *a,
                    TCidadeLinha *b)
    {
        auto *linha = g.Novo<TLinha>();
        linha->SetValorKm(0.123456);
        linha->SetTipoServico(TTipoServicoLinha::tslLeitoComAr);
        // Real Ids are set so that IdLinha and IdTrajeto are compared against non-null values.
        linha->SetId(QUuid::createUuid());
        a->SetLinha(linha);
        auto *trajeto = g.Novo<TTrajetoLinha>();
        trajeto->SetId(QUuid::createUuid());
        trajeto->SetCidadeA(a);
        trajeto->SetCidadeB(b);
        trajeto->SetDistancia(100.5);
        auto *preco = g.Novo<TTrajetoTabela>();
        preco->SetTrajetoLinha(trajeto);
        // With base fare 12.41, these discounts give 10.01 outbound and 11.41 return.
        preco->SetValorDescontoIda(M("2.40"));
        preco->SetValorDescontoVolta(M("1"));
        auto *servico = g.Novo<TServico>();
        servico->SetLinha(linha);
        servico->SetSentidoLinha(sentido);
        servico->SetData(QDate(2025, 3, 5));
        servico->SetHora(hora);
        // The first section's time and state are the reference that the boarding and alighting
        // times are measured from.
        servico->SetSecaoInicial(inicial);
        return {servico, preco};
    }
};

// Departure is Data + Hora plus the boarding section's time minus the first section's time, then
// shifted by state. Outbound boards at A and uses TempoIda; return boards at B and uses
// TempoVolta. For example, 8:00 + 90 − 30 = 9:00. Duration uses the unshifted times, so "three
// offsets" shows 2:00 even though departure and arrival read the same.
TEST_F(ServicoTrajeto, LocalDepartureAndArrival)
{
    struct Case {
        const char *nome;
        TSentidoLocomocao sentido;
        QTime hora;
        const char *ufInicial;
        int iniIda, iniVolta;
        const char *ufA;
        int aIda, aVolta;
        const char *ufB;
        int bIda, bVolta;
        QDateTime saida;
        QDateTime chegada;
        const char *duracao;
    };
    const QDate d(2025, 3, 5);
    const QDate d2(2025, 3, 6);
    const Case cases[] = {
        {"same offsets", TSentidoLocomocao::slIda, QTime(8, 0), "SP", 0, 0, "PR", 90, 0, "RJ", 210, 0,
         QDateTime(d, QTime(9, 30)), QDateTime(d, QTime(11, 30)), "2:00"},
        {"alighting an hour behind", TSentidoLocomocao::slIda, QTime(8, 0), "SP", 0, 0, "SP", 90, 0, "AM", 210, 0,
         QDateTime(d, QTime(9, 30)), QDateTime(d, QTime(10, 30)), "2:00"},
        // boarding and alighting in the same state, behind the first section: the arrival
        // moves with the first section's offset, not the boarding city's
        {"boarding state differs from first section", TSentidoLocomocao::slIda, QTime(8, 0), "SP", 0, 0, "AM", 90, 0,
         "MT", 210, 0, QDateTime(d, QTime(8, 30)), QDateTime(d, QTime(10, 30)), "2:00"},
        {"three offsets", TSentidoLocomocao::slIda, QTime(8, 0), "AM", 0, 0, "SP", 90, 0, "AC", 210, 0,
         QDateTime(d, QTime(10, 30)), QDateTime(d, QTime(10, 30)), "2:00"},
        {"first section behind, two hours to Acre", TSentidoLocomocao::slIda, QTime(8, 0), "SP", 0, 0, "SP", 90, 0,
         "AC", 210, 0, QDateTime(d, QTime(9, 30)), QDateTime(d, QTime(9, 30)), "2:00"},
        {"first section not at minute 0", TSentidoLocomocao::slIda, QTime(8, 0), "SP", 30, 0, "SP", 90, 0, "SP",
         185, 0, QDateTime(d, QTime(9, 0)), QDateTime(d, QTime(10, 35)), "1:35"},
        {"past midnight", TSentidoLocomocao::slIda, QTime(23, 10), "SP", 0, 0, "SP", 90, 0, "SP", 690, 0,
         QDateTime(d2, QTime(0, 40)), QDateTime(d2, QTime(10, 40)), "10:00"},
        {"return boards at B", TSentidoLocomocao::slVolta, QTime(8, 0), "SP", 0, 0, "SP", 0, 200, "SP", 0, 60,
         QDateTime(d, QTime(9, 0)), QDateTime(d, QTime(11, 20)), "2:20"},
        {"return alighting behind", TSentidoLocomocao::slVolta, QTime(8, 0), "SP", 0, 0, "RO", 0, 200, "SP", 0, 60,
         QDateTime(d, QTime(9, 0)), QDateTime(d, QTime(10, 20)), "2:20"},
        {"return boarding behind", TSentidoLocomocao::slVolta, QTime(8, 0), "SP", 0, 0, "SP", 0, 200, "MS", 0, 60,
         QDateTime(d, QTime(8, 0)), QDateTime(d, QTime(11, 20)), "2:20"},
        {"unknown state: no shift", TSentidoLocomocao::slIda, QTime(8, 0), "SP", 0, 0, "XX", 90, 0, "XX", 210, 0,
         QDateTime(d, QTime(9, 30)), QDateTime(d, QTime(11, 30)), "2:00"},
        {"seconds of the time are dropped", TSentidoLocomocao::slIda, QTime(8, 0, 59), "SP", 0, 0, "SP", 5, 0, "SP",
         6, 0, QDateTime(d, QTime(8, 5)), QDateTime(d, QTime(8, 6)), "0:01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        // Each case builds new sections, a new line and a new service, so nothing carries over
        // between cases.
        const Montagem m = Montar(c.sentido, c.hora, g.Secao(c.ufInicial, c.iniIda, c.iniVolta),
                                  g.Secao(c.ufA, c.aIda, c.aVolta), g.Secao(c.ufB, c.bIda, c.bVolta));
        // The car code is passed through unchanged to CodigoCarro.
        const TServicoTrajeto st(m.servico, m.preco, QStringLiteral("1020"));
        EXPECT_EQ(st.DtSaida(), c.saida);
        EXPECT_EQ(st.DtChegada(), c.chegada);
        EXPECT_EQ(st.Duracao(), QString::fromLatin1(c.duracao));
    }
}

// Direction value 2 is neither slIda nor slVolta. Departure is then plain Data + Hora, with no
// section minutes and no state shift. There is no arrival, and the duration is 0:00. Valor is
// zero, while ValorTarifa still gives the base fare.
TEST_F(ServicoTrajeto, ADirectionOtherThanOutboundAndReturnAppliesNoOffsetAndHasNoArrival)
{
    // Boarding, alighting and first section in three states, so that any shift would show.
    const Montagem m = Montar(static_cast<TSentidoLocomocao>(2), QTime(8, 0), g.Secao("SP", 30, 40),
                              g.Secao("AM", 90, 100), g.Secao("AC", 210, 220));
    const TServicoTrajeto st(m.servico, m.preco, QStringLiteral("1020"));
    EXPECT_EQ(st.DtSaida(), QDateTime(QDate(2025, 3, 5), QTime(8, 0)));
    EXPECT_TRUE(st.DtChegada().isNull());
    EXPECT_EQ(st.Duracao(), QStringLiteral("0:00"));
    EXPECT_EQ(st.Valor(), Money());
    EXPECT_EQ(st.ValorTarifa(), M("12.41"));
}

// Valor takes the fare for the service's direction. ValorTarifa is always the base fare, and
// TipoServico is the display text of the line's service type.
TEST_F(ServicoTrajeto, FaresAndIdsFollowTheDirection)
{
    for (const TSentidoLocomocao sentido : {TSentidoLocomocao::slIda, TSentidoLocomocao::slVolta}) {
        const Montagem m = Montar(sentido, QTime(8, 0), g.Secao("SP", 0), g.Secao("SP", 90), g.Secao("SP", 210));
        const TServicoTrajeto st(m.servico, m.preco, QStringLiteral("1020"));
        EXPECT_EQ(st.Valor(), sentido == TSentidoLocomocao::slIda ? M("10.01") : M("11.41"));
        EXPECT_EQ(st.ValorTarifa(), M("12.41"));
        EXPECT_EQ(st.TipoServico(), QStringLiteral("LEITO C/ AR"));
        EXPECT_EQ(st.IdLinha(), m.servico->Linha()->Id());
        EXPECT_EQ(st.IdTrajeto(), m.preco->TrajetoLinha()->Id());
        EXPECT_EQ(st.CodigoCarro(), QStringLiteral("1020"));
        EXPECT_EQ(st.Servico(), m.servico);
        EXPECT_EQ(st.Trajeto(), m.preco);
    }
}

// If either the service or the stretch is missing, the dates are null, the duration is 0:00 and
// Valor is zero. ValorTarifa needs only the stretch. Line data needs the service, and stretch data
// needs the price entry.
TEST_F(ServicoTrajeto, WithoutServiceOrStretchEverythingIsEmpty)
{
    const Montagem m = Montar(TSentidoLocomocao::slIda, QTime(8, 0), g.Secao("SP", 0), g.Secao("SP", 90),
                              g.Secao("AM", 210));
    const TServicoTrajeto semServico(nullptr, m.preco, QString());
    const TServicoTrajeto semTrajeto(m.servico, nullptr, QString());
    const TServicoTrajeto vazio;
    for (const TServicoTrajeto *st : {&semServico, &semTrajeto, &vazio}) {
        EXPECT_TRUE(st->DtSaida().isNull());
        EXPECT_TRUE(st->DtChegada().isNull());
        EXPECT_EQ(st->Duracao(), QStringLiteral("0:00"));
        EXPECT_EQ(st->Valor(), Money());
    }
    EXPECT_EQ(semServico.ValorTarifa(), M("12.41"));
    EXPECT_EQ(semTrajeto.ValorTarifa(), Money());
    EXPECT_TRUE(semTrajeto.IdTrajeto().isNull());
    EXPECT_TRUE(semServico.IdLinha().isNull());
    EXPECT_EQ(semServico.TipoServico(), QString());
}

// --- Enumerations of these modules ------------------------------------------------

TEST_F(LinhaServico, LineDisplayTextsAndFallbacks)
{
    const char *categorias[] = {"MUNICIPAL", "INTERMUNICIPAL", "INTERESTADUAL", "INTERNACIONAL", "NÃO IDENTIFICADO",
                                "NÃO IDENTIFICADO"};
    // Index 4, which is one past the last category, and the far value 200 both fall back to "NÃO
    // IDENTIFICADO".
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CategoriaLinhaToStr(static_cast<TCategoriaLinha>(i == 5 ? 200 : i)), QString::fromUtf8(categorias[i]));
    const char *tipos[] = {"CONV. S/ SANITÁRIO", "CONV. C/ SANITÁRIO", "EXECUTIVO", "SEMILEITO", "LEITO S/ AR",
                           "LEITO C/ AR", "SEMIURBANO", "NÃO IDENTIFICADO"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(TipoServicoLinhaToStr(static_cast<TTipoServicoLinha>(i)), QString::fromUtf8(tipos[i]));

    auto *linha = g.Novo<TLinha>();
    linha->SetTipoServico(TTipoServicoLinha::tslConvComSanitario);
    linha->SetCategoria(TCategoriaLinha::clInterestadual);
    EXPECT_EQ(linha->TipoServicoStr(), QStringLiteral("CONV. C/ SANITÁRIO"));
    EXPECT_EQ(linha->CategoriaStr(), QStringLiteral("INTERESTADUAL"));
}

// Checks that, for each index i, the enum value, the JSON name at i and the database code at i all
// map onto each other. The JSON name must work in both directions.
template<class E>
void ChecarNomesECodigos(const QStringList &nomes, const QString &codigos)
{
    const QStringList listaCodigos = codigos.split(QLatin1Char(','));
    ASSERT_EQ(nomes.size(), listaCodigos.size());
    for (int i = 0; i < nomes.size(); ++i) {
        const auto valor = static_cast<E>(i);
        EXPECT_EQ(tarsel::enumJsonName(valor), nomes.at(i));
        EXPECT_EQ(tarsel::enumFromJsonName<E>(nomes.at(i)), valor);
        EXPECT_EQ(EnumDbCode(valor), listaCodigos.at(i));
    }
    // Writing the value one past the named range throws instead of writing a number.
    EXPECT_THROW(tarsel::enumJsonName(static_cast<E>(nomes.size())), tarsel::entity::EEntityJsonError);
    // The database code never travels.
    if (listaCodigos.first() != nomes.first()) {
        EXPECT_THROW(tarsel::enumFromJsonName<E>(listaCodigos.first()), tarsel::entity::EEntityJsonError);
    }
}

TEST_F(LinhaServico, JsonNamesAndDatabaseCodes)
{
    ChecarNomesECodigos<TCategoriaLinha>(
        {"clMunicipal", "clIntermunicipal", "clInterestadual", "clInternacional"}, "MUN,IMU,IES,INA");
    ChecarNomesECodigos<TTipoServicoLinha>({QStringLiteral("Conv. s/ Sanitário"), QStringLiteral("Conv. c/ Sanitário"),
                                            "Executivo", "Semileito", "Leito s/ ar", "Leito c/ ar", "Semiurbano"},
                                           "CSS,CCS,EXE,SLE,LSA,LCA,SUR");
    ChecarNomesECodigos<TSituacaoServico>({"ssAtivo", "ssCancelado", "ssBloqueado"}, "A,C,B");
    // These JSON names have no prefix, and one contains a space.
    ChecarNomesECodigos<TSituacaoViagem>({"Iniciada", "Em Embarque", "Finalizada"}, "I,E,F");
    ChecarNomesECodigos<TTipoOperacaoViagem>(
        {"tovInicioViagem", "tovInicioEmbarque", "tovFinalizacaoEmbarque", "tovFinalizacaoViagem"},
        "INICIO_VIAGEM,INICIO_EMBARQUE,FINALIZACAO_EMBARQUE,FINALIZACAO_VIAGEM");
    ChecarNomesECodigos<TOrigemInclusaoFrete>({"Manual", "Servico"}, "M,S");
    EXPECT_THROW(tarsel::enumFromJsonName<TTipoServicoLinha>(QStringLiteral("LEITO C/ AR")),
                 tarsel::entity::EEntityJsonError);
}

} // namespace
