// The service map's ticket actions, run as the agent runs them against the stand-in:
// the action panel and its keys, the seat map's keys, cancellation, refund, the
// transfer of a held seat, and the print actions' hooks.

#include "acoes_fixture.h"

#include "Domain.Model.Autorizacao.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Linha.h"
#include "Kova.Presentation.DocumentosPassagem.h"
#include "Modules.Kova.CancelamentoBilhete.h"
#include "Modules.Kova.ExtratoPassagem.h"
#include "Rest.Empresa.h"
#include "Shared.Views.Autorizacao.h"
#include "Shared.Views.Texto.h"
#include "XDataClient.h"

#include <QPlainTextEdit>
#include <QSignalSpy>

#include <ostream>

namespace {

using namespace acoes;

const QString SaoPaulo = QStringLiteral("SAO PAULO");
const QString BeloHorizonte = QStringLiteral("BELO HORIZONTE");
const QString Curitiba = QStringLiteral("CURITIBA");

class AcoesTest : public AcoesFixture {
protected:
    // Today's 1010, SAO PAULO - BELO HORIZONTE: seat 10 sold here by ANA (K7Q2M9XA),
    // seat 11 sold and reserved on two stretches, seat 2 held for this unit.
    void abrir1010() { abrir(SaoPaulo, BeloHorizonte, hoje(), 1010); }

    TPassagem *passagemNaLista(const QString &ALocalizador)
    {
        for (TPassagem *p : form().ListaPassagens()) {
            if (p->Localizador() == ALocalizador)
                return p;
        }
        return nullptr;
    }

};

// --- Panel ---------------------------------------------------------------------------

TEST_F(AcoesTest, PanelHoldsTheActionsWithTheirCaptionsPlacesAndKeys)
{
    struct TBotao {
        const char *Acao;
        const char *Texto;
        int Linha;
        int Coluna;
        Qt::Key Tecla;
    };
    const TBotao botoes[] = {
        {"ActVender", "Vender Passagem", 1, 1, Qt::Key_V},
        {"ActCancelar", "Cancelar Passagem", 1, 2, Qt::Key_C},
        {"ActReservar", "Reservar Poltrona", 1, 3, Qt::Key_R},
        {"ActConfirmar", "Confirmar Reserva", 1, 4, Qt::Key_F},
        {"ActCriancaColo", "Criança de Colo", 1, 5, Qt::Key_L},
        {"ActMapa", "Emitir Mapa", 1, 6, Qt::Key_M},
        {"ActDevolver", "Devolver Passagem", 2, 1, Qt::Key_D},
        {"ActRemarcar", "Remarcar Passagem", 2, 2, Qt::Key_G},
        {"ActAlterarPoltrona", "Alterar Poltrona", 2, 3, Qt::Key_A},
        {"ActInformarPassageiro", "Informar Passageiro", 2, 4, Qt::Key_I},
        {"ActTransferirUnidade", "Transferir Unidade", 2, 5, Qt::Key_T},
        {"ActEmitirPassagem", "Emitir Passagem", 3, 1, Qt::Key_E},
        {"ActBilheteEmbarque", "Bilhete de Embarque", 3, 2, Qt::Key_B},
        {"ActEmitirOfp", "Emitir OFP", 3, 3, Qt::Key_O},
        {"ActExcessoBagagem", "Excesso de Bagagem", 3, 4, Qt::Key_X},
    };
    TFrmMapaServico &f = form();
    ASSERT_EQ(f.AcoesPainel().size(), int(std::size(botoes)));
    QSet<QKeySequence> teclas;
    for (int i = 0; i < int(std::size(botoes)); ++i) {
        const TBotao &b = botoes[i];
        SCOPED_TRACE(b.Acao);
        QAction *acao = f.AcoesPainel().at(i);
        EXPECT_EQ(acao->objectName(), QString::fromLatin1(b.Acao));
        QPushButton *botao = f.BotaoAcao(acao);
        ASSERT_NE(botao, nullptr);
        EXPECT_EQ(botao->parentWidget(), f.PnlAcoes);
        EXPECT_EQ(botao->text(), QString::fromUtf8(b.Texto));
        EXPECT_EQ(botao->geometry(), QRect((b.Coluna - 1) * 140, (b.Linha - 1) * TFrmMapaServico::PassoLinhaAcao, 136, 30));
        EXPECT_EQ(acao->shortcut(), QKeySequence(Qt::ALT | b.Tecla));
        teclas.insert(acao->shortcut());
        // Off until a service is open.
        EXPECT_FALSE(botao->isEnabled());
    }
    EXPECT_EQ(teclas.size(), int(std::size(botoes)));
    EXPECT_EQ(f.ActLocalizarPassagem->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_TRUE(f.ActLocalizarPassagem->isEnabled());
    EXPECT_EQ(f.BtnLocalizarPassagem->text(), QStringLiteral("F2 - Localizar Passagem"));
    for (QPushButton *b : f.PnlAcoes->findChildren<QPushButton *>())
        EXPECT_TRUE(f.PnlAcoes->rect().contains(b->geometry())) << b->objectName().toStdString();
}

TEST_F(AcoesTest, ButtonsFollowTheSelectedSeat)
{
    abrir1010();
    TFrmMapaServico &f = form();
    EXPECT_TRUE(f.BotaoAcao(f.ActMapa)->isEnabled());
    EXPECT_FALSE(f.BotaoAcao(f.ActVender)->isEnabled());

    clicarPoltrona(5);
    for (QAction *a : {f.ActVender, f.ActReservar, f.ActMapa})
        EXPECT_TRUE(f.BotaoAcao(a)->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : {f.ActCancelar, f.ActDevolver, f.ActEmitirOfp, f.ActTransferirUnidade})
        EXPECT_FALSE(f.BotaoAcao(a)->isEnabled()) << a->objectName().toStdString();

    // ANA's own sale, not issued on paper: sold ticket actions and the OFP.
    clicarPoltrona(10);
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->Localizador(), QStringLiteral("K7Q2M9XA"));
    for (QAction *a : {f.ActCancelar, f.ActDevolver, f.ActRemarcar, f.ActCriancaColo})
        EXPECT_TRUE(f.BotaoAcao(a)->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : {f.ActVender, f.ActReservar, f.ActConfirmar})
        EXPECT_FALSE(f.BotaoAcao(a)->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(f.BotaoAcao(f.ActBilheteEmbarque)->isEnabled(), f.Passagem()->Emitida());
    EXPECT_EQ(f.BotaoAcao(f.ActEmitirOfp)->isEnabled(), !f.Passagem()->Emitida());

    // Seat 2 is held for this unit: free to it, and it may hand it over.
    clicarPoltrona(2);
    EXPECT_TRUE(f.BotaoAcao(f.ActTransferirUnidade)->isEnabled());
}

// --- Keys ----------------------------------------------------------------------------

TEST_F(AcoesTest, ArrowsWalkTheSeatsAndEnterOpensTheTicket)
{
    abrir1010();
    TFrmMapaServico &f = form();
    clicarPoltrona(10);
    EXPECT_TRUE(f.FraMapaCarro->hasFocus());
    const QPoint inicio = f.PoltronaSelecionada().Localizacao;

    // Each arrow lands on a seat next in its direction, and the map follows it.
    const Qt::Key setas[] = {Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down};
    for (Qt::Key seta : setas) {
        const QPoint antes = f.PoltronaSelecionada().Localizacao;
        QTest::keyClick(f.FraMapaCarro, seta);
        const QPoint depois = f.PoltronaSelecionada().Localizacao;
        EXPECT_EQ(f.FraMapaCarro->GetElementoPosicao(depois.x(), depois.y()), epPoltrona);
        EXPECT_EQ(f.FraMapaCarro->PosicoesSelecionadas(), QList<QPoint>{depois});
        if (seta == Qt::Key_Right) {
            EXPECT_GT(depois.x(), antes.x());
        }
        if (seta == Qt::Key_Left) {
            EXPECT_LT(depois.x(), antes.x());
        }
        if (seta == Qt::Key_Up) {
            EXPECT_GT(depois.y(), antes.y());
        }
        if (seta == Qt::Key_Down) {
            EXPECT_LT(depois.y(), antes.y());
        }
        EXPECT_EQ(depois.y() == antes.y(), seta == Qt::Key_Right || seta == Qt::Key_Left);
        EXPECT_EQ(f.LblPoltrona->text(), QString::number(f.PoltronaSelecionada().Numero));
    }
    EXPECT_EQ(f.PoltronaSelecionada().Localizacao, inicio);

    // Enter on a seat with a ticket is the entry gesture: its statement, read anew.
    QSignalSpy entrada(f.ActMaisInformacoes, &QAction::triggered);
    QString localizador;
    QuandoModal<TFrmExtratoPassagem>([&](TFrmExtratoPassagem *d) {
        localizador = d->LblLocalizador->text();
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    server().clearRequests();
    QTest::keyClick(f.FraMapaCarro, Qt::Key_Return);
    EXPECT_EQ(entrada.count(), 1);
    EXPECT_TRUE(localizador.contains(QStringLiteral("K7Q2M9XA"))) << localizador.toStdString();
    EXPECT_EQ(pedidos(QStringLiteral("PassagemRest/id")).size(), 1);
    EXPECT_TRUE(EsperarAte([&] { return f.FraMapaCarro->hasFocus(); }, 3000));
    // On a free seat there is no ticket to open.
    const QPoint livre = f.FraMapaCarro->GetLocalizacaoPoltrona(5);
    f.FraMapaCarro->Selecionar(livre.x(), livre.y());
    QTest::keyClick(f.FraMapaCarro, Qt::Key_Enter);
    EXPECT_EQ(entrada.count(), 1);
}

TEST_F(AcoesTest, ActionKeysRunOnlyEnabledActionsAndTheMapGetsTheFocusBack)
{
    abrir1010();
    TFrmMapaServico &f = form();
    clicarPoltrona(5);
    QSignalSpy cancelar(f.ActCancelar, &QAction::triggered);
    QTest::keyClick(&f, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(cancelar.count(), 0);
    QTest::keyClick(&f, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(mensagens.empty()) << "a disabled action asked something";

    clicarPoltrona(2);
    f.CmbCidadeDestino->setFocus();
    responder = [](const TMessageRequest &) { return TMessageReturn::msrNo; };
    QTest::keyClick(&f, Qt::Key_T, Qt::AltModifier);
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens.back().Message, QStringLiteral("Tem certeza que deseja transferir esta poltrona para outra unidade?"));
    EXPECT_EQ(mensagens.back().Title, QStringLiteral("Confirmação"));
    EXPECT_TRUE(f.FraMapaCarro->hasFocus());
}

// --- Transfer of a held seat -----------------------------------------------------------

struct TCasoTransferencia {
    const char *Nome;
    const char *Unidade; // code of the chosen unit; null: the picker was closed
    bool Grava;
};

void PrintTo(const TCasoTransferencia &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.Nome;
}

class TransferenciaTest : public AcoesTest, public ::testing::WithParamInterface<TCasoTransferencia> {};

TEST_P(TransferenciaTest, HeldSeatGoesToTheChosenUnit)
{
    const TCasoTransferencia &caso = GetParam();
    int escolhas = 0;
    TFrmMapaServico::SetSelecionarUnidade([&](tarsel::xdata::XDataClient *AClient, TObjectFactory &ADestino) {
        ++escolhas;
        if (!caso.Unidade)
            return static_cast<TUnidadeEmpresa *>(nullptr);
        IUnidadeEmpresaRest unidades(AClient);
        return ADestino.Adopt(unidades.BuscarPorCodigo(QString::fromLatin1(caso.Unidade)));
    });
    abrir1010();
    TFrmMapaServico &f = form();
    clicarPoltrona(2);
    server().clearRequests();
    clicar(f.ActTransferirUnidade);
    EXPECT_EQ(escolhas, 1);
    const QList<standin::RecordedRequest> salvar = pedidos(QStringLiteral("ServicoRest/Salvar"));
    if (!caso.Grava) {
        EXPECT_TRUE(salvar.isEmpty());
        EXPECT_EQ(situacao(2), spLivre);
        return;
    }
    ASSERT_EQ(salvar.size(), 1);
    EXPECT_EQ(situacao(2), spBloqueada);
    EXPECT_EQ(f.PoltronaSelecionada().Numero, 2);
    EXPECT_FALSE(f.BotaoAcao(f.ActTransferirUnidade)->isEnabled());
    // The server holds the seat for the other unit now: a fresh map shows it blocked.
    f.LocalizarServicos(1010);
    EXPECT_EQ(situacao(2), spBloqueada);
}

const TCasoTransferencia CasosTransferencia[] = {
    {"to another unit", "00002", true},
    {"to the agent's own unit does nothing", "00001", false},
    {"closed picker does nothing", nullptr, false},
};

INSTANTIATE_TEST_SUITE_P(Transferencia, TransferenciaTest, ::testing::ValuesIn(CasosTransferencia));

} // namespace
