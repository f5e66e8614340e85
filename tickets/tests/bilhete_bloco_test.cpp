// The paper ticket holder on its own, against the stand-in (BETO at 00004, which sells on
// paper stock) with a bare dialog as its window: taking, giving back, replacing, voiding
// and handing over a ticket, a unit with no ticket left, a refused give-back, and the
// answers to the hold and the give-back cut after the server stored them.

#include "Passagem.Application.BilheteBloco.h"

#include "Core.Common.ResourceStrings.h"
#include "Domain.Model.Registry.h"
#include "Exception.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"
#include "Passagem.Presentation.Rest.BlocoPassagem.h"
#include "Shared.Views.Texto.h"
#include "WindowTest.h"
#include "servicos_teste.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

#include <deque>
#include <memory>
#include <ostream>

namespace {

using servicos_teste::kCuritiba;

class BilheteEmUsoTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterDomainModel();
        servicos_teste::EntrarBetoCuritiba(*standin);
        TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
            mensagens.push_back(ARequest);
            if (ARequest.Type != TMessageType::mstConfirmation)
                return TMessageReturn::msrOk;
            return resposta;
        });
        TServicoTrajeto *s = servicos_teste::Servico(standin->client(), bin, QStringLiteral("SAO PAULO"),
                                                     QStringLiteral("CURITIBA"), 2010);
        linha = s ? s->IdLinha() : QUuid();
        servico = std::make_unique<IBilheteBlocoRest>(&standin->client());
        janela = new QDialog;
        janela->show();
        standin->server().clearRequests();
    }

    void TearDown() override
    {
        bilhete.reset();
        delete janela.data();
        Sessao()->Limpar();
        bin.DestroyObjects();
        WindowTest::TearDown();
    }

    // The holder on the dialog: the line of today's 2010, normal tickets.
    TBilheteEmUso &Holder(bool AEmissaoPosterior = true, bool AFecharSemBilhete = false)
    {
        TJanelaBilhete j;
        j.Janela = janela;
        j.Linha = [this] { return linha; };
        j.TipoBloco = [] { return TTipoBlocoPassagem::tblNormal; };
        j.MostrarNumero = [this](const QString &ANumero) { numero = ANumero; };
        j.EmissaoPosteriorHabilitada = [AEmissaoPosterior] { return AEmissaoPosterior; };
        j.MarcarEmissaoPosterior = [this] { marcada = true; };
        j.FecharSemBilhete = AFecharSemBilhete;
        bilhete = std::make_unique<TBilheteEmUso>(servico.get(), &bin, std::move(j));
        bilhete->Configurar(true, true);
        return *bilhete;
    }

    int EmUso() const { return standin->server().bilhetesEmUso(QString::fromLatin1(kCuritiba)); }

    int Pedidos(const QString &AFim) const
    {
        int n = 0;
        for (const standin::RecordedRequest &r : standin->server().requests())
            n += r.path.endsWith(AFim, Qt::CaseInsensitive);
        return n;
    }

    // The window closed by the holder, with that result.
    bool Fechou(int AResultado)
    {
        return EsperarAte([this] { return !janela->isVisible(); }, 2000) && janela->result() == AResultado;
    }

    // The unit's stock runs out: the next paper ticket is never found.
    void SemEstoque()
    {
        standin->server().setHandler("POST", QStringLiteral("/tarsel/BilheteBlocoRest/BuscarProximo"),
                                     [](const standin::RecordedRequest &) { return standin::Reply{204, {}, {}, {}}; });
    }

    TObjectFactory bin;
    QUuid linha;
    std::unique_ptr<IBilheteBlocoRest> servico;
    std::unique_ptr<TBilheteEmUso> bilhete;
    QPointer<QDialog> janela;
    QString numero;
    bool marcada = false;
    TMessageReturn resposta = TMessageReturn::msrYes;
};

TEST_F(BilheteEmUsoTest, TomaDevolveTrocaInutilizaEEntrega)
{
    TBilheteEmUso &b = Holder();
    b.Buscar();
    ASSERT_NE(b.Bilhete(), nullptr);
    EXPECT_EQ(numero, QStringLiteral("4010003"));
    EXPECT_EQ(b.TipoBloco(), TTipoBlocoPassagem::tblNormal);
    EXPECT_EQ(EmUso(), 1);

    b.Estornar();
    EXPECT_EQ(b.Bilhete(), nullptr);
    EXPECT_EQ(EmUso(), 0);

    // Replaced: the one given back is the first in stock again.
    b.Buscar();
    b.Trocar();
    ASSERT_NE(b.Bilhete(), nullptr);
    EXPECT_EQ(numero, QStringLiteral("4010003"));
    EXPECT_EQ(Pedidos(QStringLiteral("EstornarUtilizacao")), 2);
    EXPECT_EQ(EmUso(), 1);

    const QUuid anulado = b.Bilhete()->Id();
    QuandoModal<TFrmSolicitarTexto>([](TFrmSolicitarTexto *d) {
        Digitar(d->MemTexto, QStringLiteral("rasgado"));
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    b.Inutilizar();
    ASSERT_NE(b.Bilhete(), nullptr);
    EXPECT_NE(b.Bilhete()->Id(), anulado);
    EXPECT_EQ(numero, QStringLiteral("4010004"));
    EXPECT_EQ(EmUso(), 1);

    // Handed to the operation: nothing goes back.
    b.Liberar();
    EXPECT_FALSE(b.EstornarAoFechar());
    EXPECT_EQ(Pedidos(QStringLiteral("EstornarUtilizacao")), 2);
    EXPECT_EQ(EmUso(), 1);
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(BilheteEmUsoTest, SemEstoqueOuOperacaoSemBilheteNaoToma)
{
    struct TCaso {
        bool Estoque, Operacao;
        const char *Numero;
    };
    for (const TCaso &c : {TCaso{false, true, ""}, TCaso{true, false, "0"}}) {
        numero.clear();
        TBilheteEmUso &b = Holder();
        b.Configurar(c.Estoque, c.Operacao);
        b.Buscar();
        EXPECT_EQ(b.Bilhete(), nullptr);
        EXPECT_EQ(numero, QString::fromLatin1(c.Numero));
        EXPECT_FALSE(b.EstornarAoFechar());
    }
    EXPECT_TRUE(standin->server().requests().isEmpty());
}

// No ticket left: later issue offered when it can be used (Yes marks it, No closes the
// window); otherwise a warning, and the window closes only where it says so.
struct TCasoSemBilhete {
    const char *nome;
    bool emissaoPosterior;
    TMessageReturn resposta;
    bool fecharSemBilhete;
    const char *mensagem;
    bool marcada;
    bool fecha;
};

void PrintTo(const TCasoSemBilhete &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class BilheteEmUsoSemEstoque : public BilheteEmUsoTest, public ::testing::WithParamInterface<TCasoSemBilhete> {};

TEST_P(BilheteEmUsoSemEstoque, OfereceEmissaoPosteriorOuAvisa)
{
    const TCasoSemBilhete &caso = GetParam();
    SemEstoque();
    resposta = caso.resposta;
    TBilheteEmUso &b = Holder(caso.emissaoPosterior, caso.fecharSemBilhete);
    bool encerrou = false;
    try {
        b.Buscar();
    } catch (const tarsel::EAbort &) {
        encerrou = true;
    }
    EXPECT_EQ(encerrou, !caso.marcada) << "the action ends unless later issue was chosen";
    EXPECT_EQ(textos(), QStringList{QString::fromUtf8(caso.mensagem)});
    EXPECT_EQ(marcada, caso.marcada);
    EXPECT_EQ(b.Bilhete(), nullptr);
    EXPECT_EQ(numero, QStringLiteral("0"));
    if (caso.fecha) {
        EXPECT_TRUE(Fechou(QDialog::Rejected));
    } else {
        // The window does not close later: nothing more happens, so a fixed wait.
        QTest::qWait(50);
        EXPECT_TRUE(janela->isVisible());
    }
    EXPECT_EQ(Pedidos(QStringLiteral("IniciarUtilizacao")), 0);
}

const char kPergunta[] = "Não existe bilhete disponível para esta unidade. Deseja usar a opção de emissão posterior?";
const char kAvisoSemBilhete[] = "Não existe bilhete disponível para esta unidade";

INSTANTIATE_TEST_SUITE_P(
    Tabela, BilheteEmUsoSemEstoque,
    ::testing::Values(
        TCasoSemBilhete{"EmissaoPosteriorSim", true, TMessageReturn::msrYes, false, kPergunta, true, false},
        TCasoSemBilhete{"EmissaoPosteriorNao", true, TMessageReturn::msrNo, false, kPergunta, false, true},
        TCasoSemBilhete{"SemEmissaoPosteriorNoFormulario", false, TMessageReturn::msrYes, false, kAvisoSemBilhete, false,
                        false},
        TCasoSemBilhete{"SemEmissaoPosteriorNaRemarcacao", false, TMessageReturn::msrYes, true, kAvisoSemBilhete, false,
                        true}),
    [](const auto &AInfo) { return std::string(AInfo.param.nome); });

// A give-back the server refuses changed nothing: the ticket is still held and in use.
TEST_F(BilheteEmUsoTest, EstornoRecusadoContinuaComOBilhete)
{
    TBilheteEmUso &b = Holder();
    b.Buscar();
    ASSERT_NE(b.Bilhete(), nullptr);
    standin->server().failWithError(QStringLiteral("/tarsel/BilheteBlocoRest/EstornarUtilizacao"), 500,
                                    QStringLiteral("OperationNotAllowed"), QStringLiteral("Falha interna."), 1);
    EXPECT_ANY_THROW(b.Estornar());
    EXPECT_NE(b.Bilhete(), nullptr);
    EXPECT_EQ(EmUso(), 1);
    EXPECT_TRUE(janela->isVisible());
}

// The answer to the hold or to a give-back cut after the server stored it: one request,
// the outcome-unknown text, the ticket neither held nor given back afterwards, and the
// window closed as uncertain (at its end, the window's own close goes on).
enum class TEscritaHolder { Tomar, Devolver, DevolverAoFechar };

struct TCasoCorte {
    const char *nome;
    TEscritaHolder escrita;
    const char *rota;
    int emUso;   // as the server holds it afterwards
};

void PrintTo(const TCasoCorte &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class BilheteEmUsoCorte : public BilheteEmUsoTest, public ::testing::WithParamInterface<TCasoCorte> {};

TEST_P(BilheteEmUsoCorte, UmPedidoOAvisoEAJanelaFechada)
{
    const TCasoCorte &caso = GetParam();
    TBilheteEmUso &b = Holder();
    const QString caminho = QStringLiteral("/tarsel/BilheteBlocoRest/") + QString::fromLatin1(caso.rota);
    if (caso.escrita != TEscritaHolder::Tomar) {
        b.Buscar();
        ASSERT_NE(b.Bilhete(), nullptr);
    }
    standin->server().cutBody(caminho, 1);
    standin->server().clearRequests();
    mensagens.clear();
    switch (caso.escrita) {
    case TEscritaHolder::Tomar:
        EXPECT_THROW(b.Buscar(), tarsel::EAbort);
        break;
    case TEscritaHolder::Devolver:
        EXPECT_THROW(b.Estornar(), tarsel::EAbort);
        break;
    case TEscritaHolder::DevolverAoFechar:
        EXPECT_TRUE(b.EstornarAoFechar());
        break;
    }
    EXPECT_TRUE(mostrou(ResourceStrings::MsgOutcomeUnknown())) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(b.Bilhete(), nullptr);
    if (caso.escrita == TEscritaHolder::DevolverAoFechar) {
        // The window does not close later: nothing more happens, so a fixed wait.
        QTest::qWait(50);
        EXPECT_TRUE(janela->isVisible()) << "the window closing decides its own result";
    } else {
        EXPECT_TRUE(Fechou(kova::kGravacaoIncerta));
    }
    // Nothing is given back or sold on afterwards.
    EXPECT_FALSE(b.EstornarAoFechar());
    b.Estornar();
    EXPECT_EQ(Pedidos(QString::fromLatin1(caso.rota)), 1);
    EXPECT_EQ(Pedidos(QStringLiteral("EstornarUtilizacao")) + Pedidos(QStringLiteral("IniciarUtilizacao")), 1);
    EXPECT_EQ(EmUso(), caso.emUso);
}

INSTANTIATE_TEST_SUITE_P(Tabela, BilheteEmUsoCorte,
                         ::testing::Values(TCasoCorte{"Tomar", TEscritaHolder::Tomar, "IniciarUtilizacao", 1},
                                           TCasoCorte{"Devolver", TEscritaHolder::Devolver, "EstornarUtilizacao", 0},
                                           TCasoCorte{"DevolverAoFechar", TEscritaHolder::DevolverAoFechar,
                                                      "EstornarUtilizacao", 0}),
                         [](const auto &AInfo) { return std::string(AInfo.param.nome); });

} // namespace
