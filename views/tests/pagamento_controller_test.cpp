// The payment list controller with a view that records what it is told.

#include "Modules.Kova.Pagamento.h"

#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Registry.h"
#include "Exception.h"
#include "StandinSession.h"
#include "XDataClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using tarsel::Money;

namespace {

// Every amount in the tables goes through this parse, so a text like "0.125" reaches the
// controller with its sub-cent digits intact.
Money M(const char *AText)
{
    return Money::parse(QByteArrayView(AText));
}

// The expected values in the tables are written in this JSON text form, e.g. "99.88", "-10" or
// "0".
std::string Texto(Money AValor)
{
    return AValor.toJsonText().toStdString();
}

// The view stores each call it receives as a string in chamadas, in call order. A case can then
// compare the exact sequence the controller produced, not only the final state.
class TVisaoGravada : public IPagamentoView {
public:
    // The entry is "carregar" followed by each kind's name in list order, e.g. "carregar DINHEIRO
    // PIX".
    void CarregarFormasPagto(const QList<TFormaPagto *> &AFormasPagto) override
    {
        std::string s = "carregar";
        for (const TFormaPagto *f : AFormasPagto)
            s += " " + f->Nome().toStdString();
        chamadas.push_back(s);
    }
    void AtualizarValorRestante(Money AValor) override { chamadas.push_back("restante " + Texto(AValor)); }
    void IncluirPagamento(TPagamento *APagamento) override { chamadas.push_back("incluir " + Linha(APagamento)); }
    void AlterarPagamento(TPagamento *APagamento) override { chamadas.push_back("alterar " + Linha(APagamento)); }
    // The table shows this call on a partial removal too, carrying the line's amount after
    // removal: 30 less 10 gives "excluir DINHEIRO 20", and 30 less 30 gives "excluir DINHEIRO 0".
    void ExcluirPagamento(TPagamento *APagamento) override { chamadas.push_back("excluir " + Linha(APagamento)); }

    // Both the view's record and the fixture's Linhas() use this text, so view calls and the
    // controller's list read alike, e.g. "PIX 40".
    static std::string Linha(const TPagamento *APagamento)
    {
        return APagamento->FormaPagto->Nome().toStdString() + " " + Texto(APagamento->Valor);
    }

    std::vector<std::string> chamadas;
};

// Kinds by position: 0 DINHEIRO, 1 PIX, 2 a second DINHEIRO object with the same Id.
enum class Op { Total, Adicionar, Agrupar, Remover, Recarregar, Limpar };

// valor defaults to "0" and forma to index 0 (DINHEIRO), so a step such as {Op::Limpar} needs no
// other field.
struct Passo {
    Op op;
    const char *valor = "0";
    int forma = 0;
};

struct Caso {
    const char *nome;
    std::vector<Passo> preparo;     // runs before the checked step, calls not checked
    Passo passo;                    // the checked step
    // When erro is null, the step must succeed and linhas is checked. Otherwise linhas is ignored
    // and the list must stay as it was before the step.
    const char *erro;               // the refusal's text, or nullptr
    std::vector<std::string> chamadas;  // what the view is told by the checked step
    std::vector<std::string> linhas;    // the lines afterwards
    // restante and totalPagtos are checked after the step whether it was refused or not.
    const char *restante;
    const char *totalPagtos;
};

// gtest prints this name for a failing parameter instead of a byte dump of the struct.
void PrintTo(const Caso &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class ControllerComFormas : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *nomes[] = {"DINHEIRO", "PIX", "DINHEIRO"};
        for (const char *n : nomes) {
            auto f = std::make_unique<TFormaPagto>();
            f->SetNome(QString::fromLatin1(n));
            formas.push_back(std::move(f));
        }
        // The third kind shares both name and Id with the first. The table expects it never to
        // merge with or remove the first kind's line, so lines match by object rather than by Id
        // or name.
        formas[2]->SetId(formas[0]->Id());
        // Members are destroyed in reverse order, so the controller goes before the view and the
        // client it was given.
        controller = std::make_unique<TPagamentoController>(&visao, &semServidor);
    }

    void Executar(const Passo &APasso)
    {
        // The kind is looked up even for Total and Limpar, so forma must stay within 0..2.
        TFormaPagto *forma = formas[size_t(APasso.forma)].get();
        const Money valor = M(APasso.valor);
        switch (APasso.op) {
        case Op::Total: controller->SetValorTotal(valor); break;
        // Adicionar and Agrupar differ only in the last flag: with false a new line is always
        // made, with true the amount merges into the first line of the same kind.
        case Op::Adicionar: controller->AdicionarPagamento(valor, forma, false); break;
        case Op::Agrupar: controller->AdicionarPagamento(valor, forma, true); break;
        case Op::Remover: controller->RemoverPagamento(valor, forma); break;
        case Op::Recarregar: controller->RecarregarPagamento(valor, forma); break;
        case Op::Limpar: controller->LimparPagamentos(); break;
        }
    }

    // The list is read from the controller itself, independent of what the view was told.
    std::vector<std::string> Linhas() const
    {
        std::vector<std::string> out;
        for (const TPagamento *p : controller->Pagamentos())
            out.push_back(TVisaoGravada::Linha(p));
        return out;
    }

    // Nothing here calls the server.
    tarsel::xdata::XDataClient semServidor{QStringLiteral("http://127.0.0.1:9/tarsel"), QStringLiteral("Tarsel")};
    std::vector<std::unique_ptr<TFormaPagto>> formas;
    TVisaoGravada visao;
    std::unique_ptr<TPagamentoController> controller;
};

class PagamentoControllerCasos : public ControllerComFormas, public ::testing::WithParamInterface<Caso> {};

TEST_P(PagamentoControllerCasos, ListaValoresEVisao)
{
    const Caso &c = GetParam();
    for (const Passo &p : c.preparo)
        Executar(p);
    // The preparation's view calls are discarded, so chamadas holds only what the checked step
    // produced.
    visao.chamadas.clear();

    if (c.erro) {
        // A snapshot of the list before the refused step, so the check below can prove the refusal
        // left it untouched.
        const std::vector<std::string> antes = Linhas();
        try {
            Executar(c.passo);
            // This line is reached only when the step returns normally, which fails the case.
            FAIL() << "no refusal";
        } catch (const tarsel::EInvalidOpException &e) {
            EXPECT_EQ(e.message().toStdString(), c.erro);
        }
        EXPECT_EQ(Linhas(), antes) << "a refusal changes nothing";
    } else {
        Executar(c.passo);
        EXPECT_EQ(Linhas(), c.linhas);
    }
    // A refused case lists no calls, so a refusal must tell the view nothing.
    EXPECT_EQ(visao.chamadas, c.chamadas);
    // Restante is rounded to cents even when a line is not: 100 less a reloaded 10.125 is 89.875,
    // shown as 89.88.
    EXPECT_EQ(Texto(controller->ValorRestante()), c.restante);
    EXPECT_EQ(Texto(controller->TotalPagtos()), c.totalPagtos);
}

const Passo Total100{Op::Total, "100"};

// Merged and removed amounts are rounded to the even cent. For example, 1 + 0.375 = 1.375 becomes
// 1.38, giving restante 98.62, and 1 - 0.125 = 0.875 becomes 0.88. A total of 10.005 takes a
// payment of 10.005, stored as 10, with restante 0. Reloading skips every check: after Limpar, 120
// by PIX against 100 only reports restante -20.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PagamentoControllerCasos,
    ::testing::Values(
        Caso{"ValorTotalInformaORestante", {}, Total100, nullptr, {"restante 100"}, {}, "100", "0"},
        Caso{"CompletaOTotal", {Total100, {Op::Agrupar, "60"}}, {Op::Agrupar, "40", 1}, nullptr,
             {"incluir PIX 40", "restante 0"}, {"DINHEIRO 60", "PIX 40"}, "0", "100"},
        Caso{"UmCentavoAlemDoTotal", {Total100, {Op::Agrupar, "60"}}, {Op::Agrupar, "40.01", 1},
             "O valor informado ultrapassa o valor total", {}, {}, "40", "60"},
        Caso{"AgrupaAMesmaForma", {Total100, {Op::Agrupar, "10"}}, {Op::Agrupar, "10"}, nullptr,
             {"alterar DINHEIRO 20", "restante 80"}, {"DINHEIRO 20"}, "80", "20"},
        Caso{"SemAgruparFazOutraLinha", {Total100, {Op::Adicionar, "10"}}, {Op::Adicionar, "10"}, nullptr,
             {"incluir DINHEIRO 10", "restante 80"}, {"DINHEIRO 10", "DINHEIRO 10"}, "80", "20"},
        Caso{"MesmoNomeOutroObjetoNaoAgrupa", {Total100, {Op::Agrupar, "10"}}, {Op::Agrupar, "10", 2}, nullptr,
             {"incluir DINHEIRO 10", "restante 80"}, {"DINHEIRO 10", "DINHEIRO 10"}, "80", "20"},
        Caso{"AgrupaNaPrimeiraLinhaDaForma", {Total100, {Op::Adicionar, "10"}, {Op::Adicionar, "5"}}, {Op::Agrupar, "1"},
             nullptr, {"alterar DINHEIRO 11", "restante 84"}, {"DINHEIRO 11", "DINHEIRO 5"}, "84", "16"},
        // Sub-cent amounts go to cents, ties to the even cent, also in a new line.
        Caso{"LinhaNovaEmCentavos", {Total100}, {Op::Agrupar, "0.125"}, nullptr,
             {"incluir DINHEIRO 0.12", "restante 99.88"}, {"DINHEIRO 0.12"}, "99.88", "0.12"},
        Caso{"AgrupaEmCentavosParaOPar", {Total100, {Op::Agrupar, "1"}}, {Op::Agrupar, "0.375"}, nullptr,
             {"alterar DINHEIRO 1.38", "restante 98.62"}, {"DINHEIRO 1.38"}, "98.62", "1.38"},
        Caso{"RemoveEmCentavos", {Total100, {Op::Agrupar, "1"}}, {Op::Remover, "0.125"}, nullptr,
             {"excluir DINHEIRO 0.88", "restante 99.12"}, {"DINHEIRO 0.88"}, "99.12", "0.88"},
        Caso{"MeioCentavoAcimaDoTotalCabe", {{Op::Total, "10.005"}}, {Op::Agrupar, "10.005"}, nullptr,
             {"incluir DINHEIRO 10", "restante 0"}, {"DINHEIRO 10"}, "0", "10"},
        Caso{"SubtracaoNaoDeixaNegativo", {Total100, {Op::Adicionar, "30"}}, {Op::Adicionar, "-30.01"},
             "O valor total dos pagamentos não pode ser negativo", {}, {}, "70", "30"},
        Caso{"SubtracaoFazLinhaNegativa", {Total100, {Op::Adicionar, "30"}}, {Op::Adicionar, "-10"}, nullptr,
             {"incluir DINHEIRO -10", "restante 80"}, {"DINHEIRO 30", "DINHEIRO -10"}, "80", "20"},
        Caso{"RemoverTudoApagaALinha", {Total100, {Op::Agrupar, "30"}, {Op::Agrupar, "20", 1}}, {Op::Remover, "30"},
             nullptr, {"excluir DINHEIRO 0", "restante 80"}, {"PIX 20"}, "80", "20"},
        Caso{"RemoverParte", {Total100, {Op::Agrupar, "30"}}, {Op::Remover, "10"}, nullptr,
             {"excluir DINHEIRO 20", "restante 80"}, {"DINHEIRO 20"}, "80", "20"},
        Caso{"RemoverMaisQueALinha", {Total100, {Op::Agrupar, "30"}}, {Op::Remover, "30.01"},
             "O valor é a ser removido é superior ao valor já informado", {}, {}, "70", "30"},
        Caso{"RemoverFormaSemLinha", {Total100, {Op::Agrupar, "30"}}, {Op::Remover, "1", 1}, "Pagamento não encontrado",
             {}, {}, "70", "30"},
        Caso{"RemoverPorOutroObjetoDeMesmoNome", {Total100, {Op::Agrupar, "30"}}, {Op::Remover, "30", 2},
             "Pagamento não encontrado", {}, {}, "70", "30"},
        Caso{"TotalAbaixoDoPagoDaRestanteNegativo", {Total100, {Op::Agrupar, "100"}}, {Op::Total, "90"}, nullptr,
             {"restante -10"}, {"DINHEIRO 100"}, "-10", "100"},
        Caso{"RestanteNegativoRecusaQualquerValor", {Total100, {Op::Agrupar, "100"}, {Op::Total, "90"}},
             {Op::Agrupar, "0.01"}, "O valor informado ultrapassa o valor total", {}, {}, "-10", "100"},
        Caso{"RecarregarSemIncluirNemConferir", {Total100, {Op::Agrupar, "50"}, {Op::Limpar}}, {Op::Recarregar, "120", 1},
             nullptr, {"restante -20"}, {"PIX 120"}, "-20", "120"},
        Caso{"RecarregarGuardaOValorComoVeio", {Total100}, {Op::Recarregar, "10.125"}, nullptr,
             {"restante 89.88"}, {"DINHEIRO 10.125"}, "89.88", "10.125"},
        Caso{"LimparNaoAvisaAVisao", {Total100, {Op::Agrupar, "50"}, {Op::Agrupar, "5", 1}}, {Op::Limpar}, nullptr,
             {}, {}, "100", "0"}),
    [](const ::testing::TestParamInfo<Caso> &AInfo) { return std::string(AInfo.param.nome); });

// What every window asks before it sends its payments.
struct CasoConferencia {
    // Each case runs its steps in order from a fresh fixture, then compares PagamentosConferem
    // with conferem.
    const char *nome;
    std::vector<Passo> passos;
    bool conferem;
};

// gtest shows only the case name for a failing parameter.
void PrintTo(const CasoConferencia &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class PagamentosConferem : public ControllerComFormas, public ::testing::WithParamInterface<CasoConferencia> {};

TEST_P(PagamentosConferem, SoComOValorDevidoExato)
{
    for (const Passo &p : GetParam().passos)
        Executar(p);
    // The question is asked after the steps, with no view calls involved.
    EXPECT_EQ(controller->PagamentosConferem(), GetParam().conferem);
}

// Examples from the table: nothing owed and nothing paid conferem, and so does a negative total
// with nothing paid. Paying 50 and then setting the total to 0 does not. A total of 10.005 against
// 10 paid conferem, but 10.01 against 10 does not. A reload of 120 against 100 does not.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PagamentosConferem,
    ::testing::Values(
        CasoConferencia{"NadaDevidoNadaPago", {}, true},
        CasoConferencia{"NadaPago", {Total100}, false},
        CasoConferencia{"PagoEmParte", {Total100, {Op::Agrupar, "60"}}, false},
        CasoConferencia{"PagoEmDuasFormas", {Total100, {Op::Agrupar, "60"}, {Op::Agrupar, "40", 1}}, true},
        CasoConferencia{"TotalBaixadoAbaixoDoPago", {Total100, {Op::Agrupar, "100"}, {Op::Total, "90"}}, false},
        CasoConferencia{"TotalZeradoDepoisDePago", {Total100, {Op::Agrupar, "50"}, {Op::Total, "0"}}, false},
        CasoConferencia{"TotalEmCentavos", {{Op::Total, "10.005"}, {Op::Agrupar, "10"}}, true},
        CasoConferencia{"UmCentavoAMenos", {{Op::Total, "10.01"}, {Op::Agrupar, "10"}}, false},
        CasoConferencia{"DevidoNegativoNadaPago", {{Op::Total, "-5"}}, true},
        CasoConferencia{"RecarregadoAlemDoTotal", {Total100, {Op::Recarregar, "120"}}, false},
        CasoConferencia{"LimpoDepoisDePago", {Total100, {Op::Agrupar, "100"}, {Op::Limpar}}, false}),
    [](const ::testing::TestParamInfo<CasoConferencia> &AInfo) { return std::string(AInfo.param.nome); });

TEST(PagamentoController, RecarregarDepoisDeLimparReconstroiSemIncluir)
{
    // Neither kind is given an Id; the controller still keeps them apart by object.
    TFormaPagto dinheiro, pix;
    dinheiro.SetNome(QStringLiteral("DINHEIRO"));
    pix.SetNome(QStringLiteral("PIX"));
    TVisaoGravada visao;
    tarsel::xdata::XDataClient semServidor(QStringLiteral("http://127.0.0.1:9/tarsel"), QStringLiteral("Tarsel"));
    TPagamentoController controller(&visao, &semServidor);
    controller.SetValorTotal(M("80"));
    controller.AdicionarPagamento(M("30"), &dinheiro, false);
    // The cleared list starts the rebuild, and the view calls so far are dropped so only the
    // reloads are compared.
    controller.LimparPagamentos();
    visao.chamadas.clear();

    // Each reload tells the view only the new restante: 80 less 30 is 50, then 50 less 25 is 25.
    // No incluir call is made.
    controller.RecarregarPagamento(M("30"), &dinheiro);
    controller.RecarregarPagamento(M("25"), &pix);

    EXPECT_EQ(visao.chamadas, (std::vector<std::string>{"restante 50", "restante 25"}));
    ASSERT_EQ(controller.Pagamentos().size(), 2);
    // Reloaded lines keep their arrival order, so PIX is second.
    EXPECT_EQ(controller.Pagamentos().at(1)->FormaPagto, &pix);
}

// The kinds come from the server, are handed to the view and stay in the controller.
TEST(PagamentoController, BuscarFormasPagtoCarregaAVisao)
{
    // The domain model is registered before the session so the kinds the server returns can be
    // built.
    RegisterDomainModel();
    testing_support::StandinSession session;
    ASSERT_TRUE(session.ok()) << session.error().toStdString();
    // The login comes before the controller asks for kinds, so the request is made as a signed-in
    // user.
    session.login(QStringLiteral("ANA"), QStringLiteral("ana123"));
    TVisaoGravada visao;
    TPagamentoController controller(&visao, &session.client());

    const QList<TFormaPagto *> formas = controller.BuscarFormasPagto();

    // The session's server has five kinds, and all of them are returned to the caller.
    ASSERT_EQ(formas.size(), 5);
    // The view gets one carregar call with every name, in the order the server sent them.
    EXPECT_EQ(visao.chamadas,
              (std::vector<std::string>{"carregar CARTAO DE CREDITO CARTAO DE DEBITO DINHEIRO PIX VALE"}));
    // The last request made is the one for kinds, at this path.
    EXPECT_EQ(session.server().requests().last().path, QStringLiteral("/tarsel/FormaPagtoRest"));
}

TEST(PagamentoController, FalhaAoBuscarFormasChegaAoChamador)
{
    RegisterDomainModel();
    testing_support::StandinSession session;
    ASSERT_TRUE(session.ok()) << session.error().toStdString();
    session.login(QStringLiteral("ANA"), QStringLiteral("ana123"));
    // From here on, this path answers with status 500 and the given error.
    session.server().failWithError(QStringLiteral("/tarsel/FormaPagtoRest"), 500, QStringLiteral("InternalError"),
                                   QStringLiteral("Falha no servidor"));
    TVisaoGravada visao;
    TPagamentoController controller(&visao, &session.client());

    // The server's error reaches the caller as an exception.
    EXPECT_ANY_THROW(controller.BuscarFormasPagto());
    // A failed fetch hands nothing to the view.
    EXPECT_TRUE(visao.chamadas.empty());
}

} // namespace
