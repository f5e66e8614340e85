// The rebooking form in a unit that sells on paper stock (00004, BETO), driven by keys
// and clicks: the paper ticket held for the rebooked ticket, sent with it, voided and
// replaced, and given back when the agent leaves.

#include "Modules.Kova.OperacoesPassagem.h"

#include "Core.Common.ResourceStrings.h"
#include "DecimalEdit.h"
#include "LineEdit.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"
#include "Shared.Views.Texto.h"
#include "gestao_fixture.h"
#include "servicos_teste.h"

#include <QCheckBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using gestao::GestaoTest;

using servicos_teste::kCuritiba;

class RemarcacaoBilheteTest : public GestaoTest {
protected:
    void SetUp() override
    {
        GestaoTest::SetUp();
        servicos_teste::EntrarBetoCuritiba(*standin);
        // Sold at 00004 on today's 14:00 service; rebooked onto tomorrow's 08:30 of the
        // same line, ten hours ahead by the server's clock.
        passagem = Passagem(QStringLiteral("E5BP7C2K"));
        novo = passagem ? ServicoTrajeto(2011, passagem) : nullptr;
        if (novo)
            standin->server().setClock(novo->DtSaida().addSecs(-10 * 3600));
        standin->server().clearRequests();
    }

    int EmUso() const { return standin->server().bilhetesEmUso(QString::fromLatin1(kCuritiba)); }

    static void Confirmar(TFrmOperacoesPassagem *f)
    {
        // Nothing to pay: Enter in the payment confirms at once.
        f->PnlPagamento->EdtValorPagamento->setFocus();
        QTest::keyClick(f->PnlPagamento->EdtValorPagamento, Qt::Key_Return);
    }

    // The agent acts once the opening steps are over (their server calls run a local
    // loop of their own, so the agent must not wait inside it).
    void QuandoPronto(std::function<void(TFrmOperacoesPassagem *)> AAgente)
    {
        auto relogio = std::make_shared<QElapsedTimer>();
        relogio->start();
        QuandoModal<TFrmOperacoesPassagem>([AAgente, relogio](TFrmOperacoesPassagem *f) { Pronto(f, AAgente, relogio); });
    }
    static void Pronto(TFrmOperacoesPassagem *f, std::function<void(TFrmOperacoesPassagem *)> AAgente,
                       std::shared_ptr<QElapsedTimer> ARelogio)
    {
        if (f->focusWidget() == f->EdtValorDescontoRemarcacao || ARelogio->elapsed() > 20000) {
            AAgente(f);
            if (f->isVisible()) {
                ADD_FAILURE() << "the form stayed open";
                f->reject();
            }
            return;
        }
        QTimer::singleShot(20, f, [f, AAgente, ARelogio] { Pronto(f, AAgente, ARelogio); });
    }

    // A paper ticket is held; otherwise the failure is reported and the agent leaves.
    bool Segura(TFrmOperacoesPassagem *f)
    {
        if (f->Bilhete())
            return true;
        ADD_FAILURE() << "no paper ticket held; shown: " << textos().join(QLatin1String(" | ")).toStdString();

        f->reject();
        return false;
    }

    TPassagem *passagem = nullptr;
    TServicoTrajeto *novo = nullptr;
};

TEST_F(RemarcacaoBilheteTest, OBilheteDePapelSegueComARemarcacao)
{
    ASSERT_NE(novo, nullptr);
    QUuid bilhete;
    QuandoPronto([&](TFrmOperacoesPassagem *f) {
        EXPECT_TRUE(f->PnlBilhete->isVisible());
        EXPECT_TRUE(f->ChkEmitirPosteriormente->isEnabled());
        if (!Segura(f))
            return;
        bilhete = f->Bilhete()->Id();
        EXPECT_EQ(f->EdtNumeroPassagem->text(), QStringLiteral("4010003"));
        EXPECT_EQ(EmUso(), 1);
        respostas.push_back(TMessageReturn::msrYes);
        Confirmar(f);
    });
    ASSERT_TRUE(TFrmOperacoesPassagem::Remarcar(passagem, novo));
    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/Remarcar"));
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject enviada = Corpo(pedidos.first()).value(QStringLiteral("Passagem")).toObject();
    EXPECT_TRUE(enviada.value(QStringLiteral("Emitida")).toBool());
    EXPECT_TRUE(QString::fromUtf8(QJsonDocument(enviada).toJson()).contains(bilhete.toString(QUuid::WithoutBraces), Qt::CaseInsensitive));
    ASSERT_NE(passagem->Bilhete(), nullptr);
    EXPECT_EQ(passagem->Bilhete()->Id(), bilhete);
    EXPECT_EQ(EmUso(), 0);
}

TEST_F(RemarcacaoBilheteTest, InutilizarTomaOProximoEEmitirDepoisNaoLevaBilhete)
{
    ASSERT_NE(novo, nullptr);
    QUuid anulado;
    QuandoPronto([&](TFrmOperacoesPassagem *f) {
        if (!Segura(f))
            return;
        anulado = f->Bilhete()->Id();
        QuandoModal<TFrmSolicitarTexto>([](TFrmSolicitarTexto *d) {
            EXPECT_EQ(d->LblTitulo->text(), QStringLiteral("Informe o motivo da inutilização do bilhete"));
            Digitar(d->MemTexto, QStringLiteral("IMPRESSAO FALHOU"));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnInutilizar, Qt::LeftButton);
        if (!Segura(f))
            return;
        EXPECT_NE(f->Bilhete()->Id(), anulado);
        EXPECT_EQ(f->EdtNumeroPassagem->text(), QStringLiteral("4010004"));
        // Later issue: the new ticket goes back to the stock.
        QTest::mouseClick(f->ChkEmitirPosteriormente, Qt::LeftButton);
        EXPECT_EQ(f->Bilhete(), nullptr);
        EXPECT_EQ(EmUso(), 0);
        respostas.push_back(TMessageReturn::msrYes);
        Confirmar(f);
    });
    ASSERT_TRUE(TFrmOperacoesPassagem::Remarcar(passagem, novo));
    const auto inutilizar = Pedidos(QStringLiteral("BilheteBlocoRest/Inutilizar"));
    ASSERT_EQ(inutilizar.size(), 1);
    EXPECT_EQ(QUuid::fromString(Corpo(inutilizar.first()).value(QStringLiteral("Id")).toString()), anulado);
    EXPECT_EQ(Corpo(inutilizar.first()).value(QStringLiteral("Motivo")).toString(), QStringLiteral("IMPRESSAO FALHOU"));
    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/Remarcar"));
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject enviada = Corpo(pedidos.first()).value(QStringLiteral("Passagem")).toObject();
    EXPECT_FALSE(enviada.value(QStringLiteral("Emitida")).toBool(true));
    const QJsonValue semBilhete = enviada.value(QStringLiteral("Bilhete"));
    EXPECT_TRUE(semBilhete.isNull() || semBilhete.isUndefined());
    EXPECT_EQ(EmUso(), 0);
}

TEST_F(RemarcacaoBilheteTest, CancelarDevolveOBilhete)
{
    ASSERT_NE(novo, nullptr);
    QuandoPronto([&](TFrmOperacoesPassagem *f) {
        EXPECT_NE(f->Bilhete(), nullptr);
        EXPECT_EQ(EmUso(), 1);
        QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TFrmOperacoesPassagem::Remarcar(passagem, novo));
    EXPECT_EQ(EmUso(), 0);
    EXPECT_EQ(Pedidos(QStringLiteral("BilheteBlocoRest/EstornarUtilizacao")).size(), 1);
    EXPECT_TRUE(Pedidos(QStringLiteral("PassagemRest/Remarcar")).isEmpty());
}

// The paper ticket's own writes with their answer cut after the server stored them: the
// hold as the form opens or when later issue is unmarked, the give-back when it is marked
// or the agent cancels. One request, the outcome-unknown text, nothing rebooked or given
// back afterwards, and the form closed as uncertain for the map to reload.
struct TCasoBilheteCortado {
    const char *nome;
    const char *rota;
    bool aoAbrir;                                        // cut before the form opens
    std::function<void(TFrmOperacoesPassagem *)> antes;  // the agent's steps before the cut
    std::function<void(TFrmOperacoesPassagem *)> agir;   // the step whose write is cut
    int emUso;                                           // as the server holds it afterwards
};

void PrintTo(const TCasoBilheteCortado &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class RemarcacaoBilheteCortado : public RemarcacaoBilheteTest, public ::testing::WithParamInterface<TCasoBilheteCortado> {};

TEST_P(RemarcacaoBilheteCortado, UmPedidoOAvisoEOFormularioFechado)
{
    const TCasoBilheteCortado &caso = GetParam();
    ASSERT_NE(novo, nullptr);
    const QString caminho = QStringLiteral("/tarsel/BilheteBlocoRest/") + QString::fromLatin1(caso.rota);
    auto armar = [&] {
        standin->server().cutBody(caminho, 1);
        standin->server().clearRequests();
        mensagens.clear();
    };
    if (caso.aoAbrir) {
        armar();
    } else {
        QuandoPronto([&](TFrmOperacoesPassagem *f) {
            if (!Segura(f))
                return;
            if (caso.antes)
                caso.antes(f);
            armar();
            caso.agir(f);
            EsperarAte([f] { return !f->isVisible(); }, 5000);
        });
    }
    const FechaSeFicarAberto<TFrmOperacoesPassagem> guarda;
    const kova::TRetornoJanela retorno = TFrmOperacoesPassagem::Remarcar(passagem, novo);

    EXPECT_TRUE(retorno.Incerta()) << "closed for the map to reload";
    EXPECT_TRUE(mostrou(ResourceStrings::MsgOutcomeUnknown())) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Pedidos(QString::fromLatin1(caso.rota)).size(), 1);
    // Nothing given back, taken or rebooked after the cut.
    EXPECT_EQ(Pedidos(QStringLiteral("EstornarUtilizacao")).size() + Pedidos(QStringLiteral("IniciarUtilizacao")).size(), 1);
    EXPECT_TRUE(Pedidos(QStringLiteral("PassagemRest/Remarcar")).isEmpty());
    EXPECT_EQ(EmUso(), caso.emUso);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, RemarcacaoBilheteCortado,
    ::testing::Values(
        TCasoBilheteCortado{"RetencaoAoAbrir", "IniciarUtilizacao", true, {}, {}, 1},
        TCasoBilheteCortado{"RetencaoAoDesmarcarEmissaoPosterior", "IniciarUtilizacao", false,
                            [](TFrmOperacoesPassagem *f) { QTest::mouseClick(f->ChkEmitirPosteriormente, Qt::LeftButton); },
                            [](TFrmOperacoesPassagem *f) { QTest::mouseClick(f->ChkEmitirPosteriormente, Qt::LeftButton); },
                            1},
        TCasoBilheteCortado{"EstornoAoMarcarEmissaoPosterior", "EstornarUtilizacao", false, {},
                            [](TFrmOperacoesPassagem *f) { QTest::mouseClick(f->ChkEmitirPosteriormente, Qt::LeftButton); },
                            0},
        TCasoBilheteCortado{"EstornoAoCancelar", "EstornarUtilizacao", false, {},
                            [](TFrmOperacoesPassagem *f) { QTest::mouseClick(f->BtnCancel, Qt::LeftButton); }, 0}),
    [](const auto &AInfo) { return std::string(AInfo.param.nome); });

} // namespace
