// Every ticket write a window sends, run from the service map as the agent runs it, once
// with its answer cut after the server stored it and once refused with a 500. A lost
// answer: one request, the outcome-unknown text, then the map on what the server holds
// (the ticket window closed). A refusal: the server's message, the window open with what
// was typed, nothing stored. Then the same writes answered, with the read right after them
// failing (a 500, a cut answer, a dropped connection): one request, the failure shown, the
// ticket window closed and the map on what the server holds.

#include "acoes_fixture.h"

#include "Core.Common.ResourceStrings.h"
#include "Modules.Kova.AlterarPoltrona.h"
#include "Modules.Kova.ExcessoBagagem.h"
#include "Modules.Kova.InformarPassageiro.h"
#include "Modules.Kova.OperacoesPassagem.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Modules.Kova.Passageiro.h"
#include "Modules.Kova.Passagem.h"
#include "DecimalEdit.h"
#include "LookupCombo.h"
#include "Rest.Empresa.h"
#include "Shared.Views.Texto.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <ostream>
#include <tuple>
#include <vector>

namespace {

using namespace acoes;

const QString SaoPaulo = QStringLiteral("SAO PAULO");
const QString BeloHorizonte = QStringLiteral("BELO HORIZONTE");
const QString MensagemServidor = QStringLiteral("Falha interna ao gravar.");
const QString MensagemLeitura = QStringLiteral("Falha interna ao ler.");

// Of the write, or of the read that follows a write that went through.
enum class TFalha { Corte, Erro500, LeituraErro500, LeituraCortada, LeituraSemConexao };

void PrintTo(TFalha AFalha, std::ostream *AOut)
{
    switch (AFalha) {
    case TFalha::Corte: *AOut << "answer cut"; break;
    case TFalha::Erro500: *AOut << "500"; break;
    case TFalha::LeituraErro500: *AOut << "next read 500"; break;
    case TFalha::LeituraCortada: *AOut << "next read cut"; break;
    case TFalha::LeituraSemConexao: *AOut << "next read dropped"; break;
    }
}

class GravacaoPassagensTest;

struct TCasoGravacao {
    const char *Nome;
    const char *Rota;   // the write's address under /tarsel
    // Opens the map and sends the write once, through the window the agent uses.
    void (*Agir)(GravacaoPassagensTest &);
    // The map shows the write done (true) or not done (false), as the server holds it.
    void (*Conferir)(GravacaoPassagensTest &, bool AGravada);
    bool Janela;   // the write is sent from a ticket window the map opens
    int Servico;   // the service the map shows
    bool LeDepois = false;   // what follows the write reads from the server
};

void PrintTo(const TCasoGravacao &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.Nome;
}

class GravacaoPassagensTest : public AcoesFixture,
                              public ::testing::WithParamInterface<std::tuple<TCasoGravacao, TFalha>> {
public:
    // The agent's steps below are free functions of the table.
    using AcoesFixture::abrir;
    using AcoesFixture::clicar;
    using AcoesFixture::clicarPoltrona;
    using AcoesFixture::form;
    using AcoesFixture::hoje;
    using AcoesFixture::responder;
    using AcoesFixture::situacao;
    using WindowTest::server;

    void abrir1010() { abrir(SaoPaulo, BeloHorizonte, hoje(), 1010); }

    // What the ticket window showed right after its OK.
    void Observar(QWidget *AJanela, const QString &ADigitado)
    {
        janelaAberta = AJanela->isVisible();
        digitado = ADigitado;
    }

    // Faults take the write from here on; what came before is forgotten.
    void Armar()
    {
        if (armado)
            return;
        armado = true;
        const QString caminho = QStringLiteral("/tarsel/") + QString::fromLatin1(std::get<0>(GetParam()).Rota);
        standin::StandinServer &s = server();
        switch (std::get<1>(GetParam())) {
        case TFalha::Corte:
            s.cutBody(caminho, 1);
            break;
        case TFalha::Erro500:
            // Not "SomeError": on a sale that code says the sale was stored without its
            // electronic document.
            s.failWithError(caminho, 500, QStringLiteral("OperationNotAllowed"), MensagemServidor, 1);
            break;
        case TFalha::LeituraErro500:
            s.afterSuccess(caminho, [&s] {
                s.failWithError(QStringLiteral("/"), 500, QStringLiteral("OperationNotAllowed"), MensagemLeitura, 1);
            });
            break;
        case TFalha::LeituraCortada:
            s.afterSuccess(caminho, [&s] { s.cutBody(QStringLiteral("/"), 1); });
            break;
        case TFalha::LeituraSemConexao:
            s.afterSuccess(caminho, [&s] { s.dropConnection(QStringLiteral("/"), 1); });
            break;
        }
        server().clearRequests();
        mensagens.clear();
    }

    // Closes the window when the write left it open (the agent gives up).
    static void Desistir(QDialog *AJanela, QPushButton *ACancelar)
    {
        if (AJanela->isVisible())
            QTest::mouseClick(ACancelar, Qt::LeftButton);
    }

    bool armado = false;
    bool janelaAberta = false;
    QString digitado;
    QString esperado;   // what the agent typed in the window
};

// --- The agent's steps, one per write -------------------------------------------------------

// The ticket form as the agent fills it: the document, the name when none came, OK.
void PreencherPassageiroEGravar(GravacaoPassagensTest &t, const QString &ADocumento)
{
    QuandoModal<TFrmPassagem>([&t, ADocumento](TFrmPassagem *d) {
        TFraPassageiro *p = d->FraPassageiro;
        Digitar(p->EdtDocumento, ADocumento);
        QTest::keyClick(p->EdtDocumento, Qt::Key_Return);
        EsperarAte([p] { return p->EdtNome->hasFocus(); });
        RodarPendentes();
        if (p->EdtNome->text().isEmpty())
            Digitar(p->EdtNome, t.esperado);
        d->PnlPagamento->EdtValorPagamento->setFocus();
        t.Armar();
        // Enter in the payment pays what is due and confirms.
        QTest::keyClick(d->PnlPagamento->EdtValorPagamento, Qt::Key_Return);
        t.Observar(d, p->EdtNome->text());
        GravacaoPassagensTest::Desistir(d, d->BtnCancel);
    });
}

void Venda(GravacaoPassagensTest &t)
{
    t.abrir1010();
    t.clicarPoltrona(30);
    t.responder = [](const TMessageRequest &ARequest) {
        return ARequest.Message.startsWith(QStringLiteral("Deseja")) ? TMessageReturn::msrNo : TMessageReturn::msrYes;
    };
    t.esperado = QStringLiteral("PASSAGEIRO TRINTA");
    PreencherPassageiroEGravar(t, QStringLiteral("30303030"));
    QTest::keyClick(&t.form(), Qt::Key_V, Qt::AltModifier);
}

void Reserva(GravacaoPassagensTest &t)
{
    t.abrir1010();
    t.clicarPoltrona(31);
    t.esperado = QStringLiteral("RESERVADO TRINTA E UM");
    QuandoModal<TFrmPassagem>([&t](TFrmPassagem *d) {
        TFraPassageiro *p = d->FraPassageiro;
        Digitar(p->EdtNome, t.esperado);
        d->BtnOk->setFocus();
        t.Armar();
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        t.Observar(d, p->EdtNome->text());
        GravacaoPassagensTest::Desistir(d, d->BtnCancel);
    });
    t.clicar(t.form().ActReservar);
}

void Cancelamento(GravacaoPassagensTest &t)
{
    t.abrir1010();
    t.clicarPoltrona(10);
    QuandoModal<TFrmSolicitarTexto>([&t](TFrmSolicitarTexto *d) {
        Digitar(d->MemTexto, QStringLiteral("viagem adiada"));
        t.Armar();
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    t.clicar(t.form().ActCancelar);
}

void Devolucao(GravacaoPassagensTest &t)
{
    t.abrir1010();
    t.clicarPoltrona(10);
    t.esperado = QStringLiteral("devolvida no guiche");
    QuandoModal<TFrmOperacoesPassagem>([&t](TFrmOperacoesPassagem *d) {
        Digitar(d->MemObs, t.esperado);
        t.Armar();
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        t.Observar(d, d->MemObs->toPlainText());
        GravacaoPassagensTest::Desistir(d, d->BtnCancel);
    });
    QTest::keyClick(&t.form(), Qt::Key_D, Qt::AltModifier);
}

// A young-ID ticket is refunded by the map itself, without the refund form.
void DevolucaoSemFormulario(GravacaoPassagensTest &t)
{
    t.abrir(SaoPaulo, BeloHorizonte, GravacaoPassagensTest::hoje().addDays(5), 1065);
    t.clicarPoltrona(17);
    t.responder = [&t](const TMessageRequest &) {
        t.Armar();
        return TMessageReturn::msrYes;
    };
    t.clicar(t.form().ActDevolver);
}

void AlteracaoPoltrona(GravacaoPassagensTest &t)
{
    t.abrir1010();
    t.clicarPoltrona(10);
    t.esperado = QStringLiteral("30");
    QuandoModal<TFrmAlterarPoltrona>([&t](TFrmAlterarPoltrona *d) {
        d->CmbPoltrona->setFocus();
        d->CmbPoltrona->setCurrentIndex(d->CmbPoltrona->findText(t.esperado));
        t.Armar();
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        t.Observar(d, d->CmbPoltrona->currentText());
        GravacaoPassagensTest::Desistir(d, d->BtnCancel);
    });
    QTest::keyClick(&t.form(), Qt::Key_A, Qt::AltModifier);
}

void Transferencia(GravacaoPassagensTest &t)
{
    TFrmMapaServico::SetSelecionarUnidade([&t](tarsel::xdata::XDataClient *AClient, TObjectFactory &ADestino) {
        IUnidadeEmpresaRest unidades(AClient);
        TUnidadeEmpresa *unidade = ADestino.Adopt(unidades.BuscarPorCodigo(QStringLiteral("00002")));
        t.Armar();
        return unidade;
    });
    t.abrir1010();
    t.clicarPoltrona(2);
    t.clicar(t.form().ActTransferirUnidade);
}

void ExcessoBagagem(GravacaoPassagensTest &t)
{
    t.abrir1010();
    t.clicarPoltrona(10);
    t.esperado = QStringLiteral("35,50");
    QuandoModal<TFrmExcessoBagagem>([&t](TFrmExcessoBagagem *d) {
        auto valor = [](tarsel::widgets::MoneyEdit *AEdit, const QString &ATexto) {
            AEdit->setFocus();
            AEdit->selectAll();
            QTest::keyClicks(AEdit, ATexto);
        };
        valor(d->EdtValorExcesso, QStringLiteral("35,5"));
        QTest::keyClick(d->EdtValorExcesso, Qt::Key_Tab);
        TPainelPagamento *painel = d->PnlPagamento;
        valor(painel->EdtValorPagamento, QStringLiteral("20"));
        QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Return);
        EsperarAte([painel] { return painel->CmbFormaPagto->hasFocus(); });
        QTest::keyClicks(painel->CmbFormaPagto, QStringLiteral("PIX"));
        QTest::keyClick(painel->CmbFormaPagto, Qt::Key_Tab);
        EsperarAte([painel] { return painel->EdtValorPagamento->hasFocus(); });
        t.Armar();
        // The last payment leaves nothing to pay: the charge is confirmed at once.
        QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Return);
        t.Observar(d, d->EdtValorExcesso->text());
        GravacaoPassagensTest::Desistir(d, d->BtnCancel);
    });
    t.clicar(t.form().ActExcessoBagagem);
}

// A lap child on ANA's sale of seat 10.
void CriancaColo(GravacaoPassagensTest &t)
{
    t.abrir1010();
    t.clicarPoltrona(10);
    t.responder = [](const TMessageRequest &ARequest) {
        return ARequest.Message.startsWith(QStringLiteral("Deseja")) ? TMessageReturn::msrNo : TMessageReturn::msrYes;
    };
    t.esperado = QStringLiteral("CRIANCA DE COLO");
    PreencherPassageiroEGravar(t, QStringLiteral("12121212"));
    t.clicar(t.form().ActCriancaColo);
}

// Seat 31 reserved first (no fault), then its reservation confirmed.
void Confirmacao(GravacaoPassagensTest &t)
{
    t.abrir1010();
    t.clicarPoltrona(31);
    QuandoModal<TFrmPassagem>([](TFrmPassagem *d) {
        Digitar(d->FraPassageiro->EdtNome, QStringLiteral("RESERVADO TRINTA E UM"));
        d->BtnOk->setFocus();
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    t.clicar(t.form().ActReservar);
    ASSERT_EQ(t.situacao(31), spReservada);
    t.responder = [](const TMessageRequest &ARequest) {
        return ARequest.Message.startsWith(QStringLiteral("Deseja")) ? TMessageReturn::msrNo : TMessageReturn::msrYes;
    };
    t.esperado = QStringLiteral("31313131");
    QuandoModal<TFrmPassagem>([&t](TFrmPassagem *d) {
        TFraPassageiro *p = d->FraPassageiro;
        Digitar(p->EdtDocumento, t.esperado);
        QTest::keyClick(p->EdtDocumento, Qt::Key_Return);
        EsperarAte([p] { return p->EdtNome->hasFocus(); });
        RodarPendentes();
        d->PnlPagamento->EdtValorPagamento->setFocus();
        t.Armar();
        QTest::keyClick(d->PnlPagamento->EdtValorPagamento, Qt::Key_Return);
        t.Observar(d, p->EdtDocumento->text());
        GravacaoPassagensTest::Desistir(d, d->BtnCancel);
    });
    t.clicar(t.form().ActConfirmar);
}

// Seat 10 dragged onto the free 30, after Yes.
void Arrasto(GravacaoPassagensTest &t)
{
    t.abrir1010();
    t.clicarPoltrona(10);
    t.responder = [&t](const TMessageRequest &) {
        t.Armar();
        return TMessageReturn::msrYes;
    };
    TFrmMapaServico &f = t.form();
    const QPoint de = f.FraMapaCarro->GetLocalizacaoPoltrona(10);
    const QPoint para = f.FraMapaCarro->GetLocalizacaoPoltrona(30);
    QWidget *origem = f.FraMapaCarro->Posicao(de.x(), de.y())->Imagem();
    QWidget *destino = f.FraMapaCarro->Posicao(para.x(), para.y())->Imagem();
    f.FraMapaCarro->ScbMapa()->ensureWidgetVisible(origem->parentWidget());
    const QPoint noDestino = origem->mapFromGlobal(destino->mapToGlobal(destino->rect().center()));
    QTest::mousePress(origem, Qt::LeftButton, Qt::NoModifier, origem->rect().center());
    QTest::mouseMove(origem, noDestino);
    QTest::mouseRelease(origem, Qt::LeftButton, Qt::NoModifier, noDestino);
}

// Seat 10's ticket rebooked onto tomorrow's 1011, seat 30.
void Remarcacao(GravacaoPassagensTest &t)
{
    t.abrir1010();
    TFrmMapaServico &f = t.form();
    t.clicarPoltrona(10);
    t.server().setClock(f.Passagem()->DtEmbarque().addSecs(-600 * 60));
    t.clicar(f.ActRemarcar);
    ASSERT_TRUE(f.EmModoDeRemarcacao());
    f.EdtData->setFocus();
    f.EdtData->selectAll();
    QTest::keyClicks(f.EdtData, GravacaoPassagensTest::hoje().addDays(1).toString(QStringLiteral("ddMMyyyy")));
    QTest::keyClick(f.EdtData, Qt::Key_Return);
    ASSERT_TRUE(f.PnlServicos->isVisible());
    for (int linha = 0; linha < f.ServicosEncontrados().size(); ++linha) {
        const TServicoTrajeto *s = f.ServicosEncontrados().at(linha);
        if (s->Servico() && s->Servico()->Codigo() == 1011)
            f.GrdServicos->selectRow(linha);
    }
    QTest::keyClick(f.GrdServicos, Qt::Key_Return);
    ASSERT_EQ(f.Servico()->Servico()->Codigo(), 1011);
    t.clicarPoltrona(30);
    t.responder = [](const TMessageRequest &ARequest) {
        return ARequest.Message.startsWith(QStringLiteral("Deseja")) ? TMessageReturn::msrNo : TMessageReturn::msrYes;
    };
    t.esperado = QStringLiteral("troca de data");
    QuandoModal<TFrmOperacoesPassagem>([&t](TFrmOperacoesPassagem *d) {
        Digitar(d->MemObs, t.esperado);
        d->PnlPagamento->EdtValorPagamento->setFocus();
        t.Armar();
        // Enter in the payment pays what is due and confirms.
        QTest::keyClick(d->PnlPagamento->EdtValorPagamento, Qt::Key_Return);
        t.Observar(d, d->MemObs->toPlainText());
        GravacaoPassagensTest::Desistir(d, d->BtnCancel);
    });
    QTest::mouseClick(f.BtnConfirmarRemarcacao, Qt::LeftButton);
}

// Seat 17 of the 1065 in five days: sold without its passenger.
void InformacaoPassageiro(GravacaoPassagensTest &t)
{
    t.abrir(SaoPaulo, BeloHorizonte, GravacaoPassagensTest::hoje().addDays(5), 1065);
    t.clicarPoltrona(17);
    t.esperado = QStringLiteral("PASSAGEIRO DEZESSETE");
    QuandoModal<TFrmInformarPassageiro>([&t](TFrmInformarPassageiro *d) {
        TFraPassageiro *p = d->FraPassageiro;
        Digitar(p->EdtDocumento, QStringLiteral("17171717"));
        QTest::keyClick(p->EdtDocumento, Qt::Key_Tab);
        RodarPendentes();
        Digitar(p->EdtNome, t.esperado);
        t.Armar();
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        t.Observar(d, p->EdtNome->text());
        GravacaoPassagensTest::Desistir(d, d->BtnCancel);
    });
    t.clicar(t.form().ActInformarPassageiro);
}

// --- What the map shows afterwards ------------------------------------------------------------

void Poltrona30Vendida(GravacaoPassagensTest &t, bool AGravada)
{
    EXPECT_EQ(t.situacao(30), AGravada ? spOcupada : spLivre);
}

void Poltrona31Reservada(GravacaoPassagensTest &t, bool AGravada)
{
    EXPECT_EQ(t.situacao(31), AGravada ? spReservada : spLivre);
}

void Poltrona10Liberada(GravacaoPassagensTest &t, bool AGravada)
{
    EXPECT_EQ(t.situacao(10), AGravada ? spLivre : spOcupada);
}

void Poltrona17Liberada(GravacaoPassagensTest &t, bool AGravada)
{
    EXPECT_EQ(t.situacao(17), AGravada ? spLivre : spOcupada);
}

void Poltrona10Para30(GravacaoPassagensTest &t, bool AGravada)
{
    EXPECT_EQ(t.situacao(10), AGravada ? spLivre : spOcupada);
    EXPECT_EQ(t.situacao(30), AGravada ? spOcupada : spLivre);
}

void Poltrona2Transferida(GravacaoPassagensTest &t, bool AGravada)
{
    EXPECT_EQ(t.situacao(2), AGravada ? spBloqueada : spLivre);
}

void CriancaNo10(GravacaoPassagensTest &t, bool AGravada)
{
    t.clicarPoltrona(10);
    int colo = 0;
    for (const TPassagem *p : t.form().PassagensSelecionadas())
        colo += p->Tipo() == TTipoPassagem::tpCriancaColo;
    EXPECT_EQ(colo, AGravada ? 1 : 0);
}

void Poltrona31Confirmada(GravacaoPassagensTest &t, bool AGravada)
{
    EXPECT_EQ(t.situacao(31), AGravada ? spOcupada : spReservada);
}

// Tomorrow's 1011: the rebooked ticket on seat 30, and the map out of the rebooking mode
// after a lost answer.
void Poltrona30Remarcada(GravacaoPassagensTest &t, bool AGravada)
{
    EXPECT_EQ(t.situacao(30), AGravada ? spOcupada : spLivre);
    if (AGravada) {
        EXPECT_FALSE(t.form().EmModoDeRemarcacao());
    }
}

// An informed passenger is not informed again.
void Passageiro17Informado(GravacaoPassagensTest &t, bool AGravada)
{
    t.clicarPoltrona(17);
    EXPECT_EQ(t.form().BotaoAcao(t.form().ActInformarPassageiro)->isEnabled(), !AGravada);
}

// A charged ticket cannot be charged again: the seat's button says what the server holds.
void ExcessoCobrado(GravacaoPassagensTest &t, bool AGravada)
{
    t.clicarPoltrona(10);
    EXPECT_EQ(t.form().BotaoAcao(t.form().ActExcessoBagagem)->isEnabled(), !AGravada);
}

const TCasoGravacao Casos[] = {
    {"Venda", "PassagemRest/Incluir", Venda, Poltrona30Vendida, true, 1010, true},
    {"Reserva", "PassagemRest/Reservar", Reserva, Poltrona31Reservada, true, 1010, true},
    {"Cancelamento", "PassagemRest/Cancelar", Cancelamento, Poltrona10Liberada, false, 1010},
    {"Devolucao", "PassagemRest/Devolver", Devolucao, Poltrona10Liberada, true, 1010},
    {"DevolucaoSemFormulario", "PassagemRest/Devolver", DevolucaoSemFormulario, Poltrona17Liberada, false, 1065},
    {"AlteracaoPoltrona", "PassagemRest/AlterarAssento", AlteracaoPoltrona, Poltrona10Para30, true, 1010},
    {"Transferencia", "ServicoRest/Salvar", Transferencia, Poltrona2Transferida, false, 1010},
    {"ExcessoBagagem", "PassagemRest/CobrarExcessoBag", ExcessoBagagem, ExcessoCobrado, true, 1010, true},
    {"CriancaColo", "PassagemRest/IncluirCriancaColo", CriancaColo, CriancaNo10, true, 1010, true},
    {"Confirmacao", "PassagemRest/Confirmar", Confirmacao, Poltrona31Confirmada, true, 1010, true},
    {"Arrasto", "PassagemRest/AlterarAssento", Arrasto, Poltrona10Para30, false, 1010},
    {"Remarcacao", "PassagemRest/Remarcar", Remarcacao, Poltrona30Remarcada, true, 1011, true},
    {"InformacaoPassageiro", "PassagemRest/InformarPassageiro", InformacaoPassageiro, Passageiro17Informado, true, 1065, true},
};

TEST_P(GravacaoPassagensTest, OneWriteThenWhatTheServerHolds)
{
    const TCasoGravacao &caso = std::get<0>(GetParam());
    const TFalha falha = std::get<1>(GetParam());
    caso.Agir(*this);

    EXPECT_EQ(pedidos(QString::fromLatin1(caso.Rota)).size(), 1) << "a write is sent once";
    const QString vistos = textos().join(QLatin1Char('|'));
    EXPECT_TRUE(form().isVisible());
    if (falha == TFalha::Corte) {
        EXPECT_TRUE(mostrou(ResourceStrings::MsgOutcomeUnknown())) << vistos.toStdString();
        // Nothing is offered for a write nobody knows about.
        EXPECT_FALSE(vistos.contains(QStringLiteral("Deseja imprimir")) || vistos.contains(QStringLiteral("Deseja emitir")))
            << vistos.toStdString();
        if (caso.Janela) {
            EXPECT_FALSE(janelaAberta) << "the window closed for the map to reload";
        }
        caso.Conferir(*this, true);
    } else {
        EXPECT_TRUE(mostrou(MensagemServidor)) << vistos.toStdString();
        EXPECT_FALSE(vistos.contains(ResourceStrings::MsgOutcomeUnknown()));
        if (caso.Janela) {
            EXPECT_TRUE(janelaAberta) << "the window stays open after a refusal";
            EXPECT_EQ(digitado, esperado);
        }
        caso.Conferir(*this, false);
    }
    // The same from a fresh look at the server.
    form().LocalizarServicos(caso.Servico);
    caso.Conferir(*this, falha == TFalha::Corte);
}

std::vector<TCasoGravacao> CasosQueLeem()
{
    std::vector<TCasoGravacao> casos;
    for (const TCasoGravacao &c : Casos)
        if (c.LeDepois)
            casos.push_back(c);
    return casos;
}

const char *NomeDaLeitura(TFalha AFalha)
{
    switch (AFalha) {
    case TFalha::LeituraErro500: return "_LeituraErro500";
    case TFalha::LeituraCortada: return "_LeituraCortada";
    case TFalha::LeituraSemConexao: return "_LeituraSemConexao";
    default: return "";
    }
}

// The write went through and what the window or the map reads next fails.
class LeituraAposGravacaoTest : public GravacaoPassagensTest {};

TEST_P(LeituraAposGravacaoTest, TheWriteStandsAndIsNeverSentAgain)
{
    const TCasoGravacao &caso = std::get<0>(GetParam());
    const TFalha falha = std::get<1>(GetParam());
    caso.Agir(*this);
    server().clearFaults();

    EXPECT_EQ(pedidos(QString::fromLatin1(caso.Rota)).size(), 1) << "a write is sent once";
    const QString vistos = textos().join(QLatin1Char('|'));
    EXPECT_FALSE(vistos.contains(ResourceStrings::MsgOutcomeUnknown())) << vistos.toStdString();
    if (falha == TFalha::LeituraErro500) {
        EXPECT_TRUE(mostrou(MensagemLeitura)) << vistos.toStdString();
    } else {
        EXPECT_TRUE(mostrou(QStringLiteral("Você não está conectado à internet no momento."))) << vistos.toStdString();
    }
    EXPECT_TRUE(form().isVisible());
    if (caso.Janela) {
        EXPECT_FALSE(janelaAberta) << "the ticket window closed as saved";
    }
    // The map asked the server again for what failed to come.
    const QList<standin::RecordedRequest> vistosNoServidor = server().requests();
    qsizetype escrita = -1;
    for (qsizetype i = 0; i < vistosNoServidor.size() && escrita < 0; ++i)
        if (vistosNoServidor[i].path.endsWith(QString::fromLatin1(caso.Rota), Qt::CaseInsensitive))
            escrita = i;
    ASSERT_GE(escrita, 0);
    ASSERT_LT(escrita + 1, vistosNoServidor.size()) << "a read after the write";
    const QString falhou = vistosNoServidor[escrita + 1].path;
    bool deNovo = false;
    for (qsizetype i = escrita + 2; i < vistosNoServidor.size(); ++i)
        deNovo = deNovo || (vistosNoServidor[i].path == falhou && vistosNoServidor[i].body == vistosNoServidor[escrita + 1].body
                            && (falha != TFalha::LeituraSemConexao || i > escrita + 2));
    EXPECT_TRUE(deNovo) << "the map reloads " << falhou.toStdString();
    // It shows the write done, as the server holds it.
    caso.Conferir(*this, true);
    form().LocalizarServicos(caso.Servico);
    caso.Conferir(*this, true);
    EXPECT_EQ(pedidos(QString::fromLatin1(caso.Rota)).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Passagens, LeituraAposGravacaoTest,
    ::testing::Combine(::testing::ValuesIn(CasosQueLeem()),
                       ::testing::Values(TFalha::LeituraErro500, TFalha::LeituraCortada, TFalha::LeituraSemConexao)),
    [](const ::testing::TestParamInfo<std::tuple<TCasoGravacao, TFalha>> &AInfo) {
        return std::string(std::get<0>(AInfo.param).Nome) + NomeDaLeitura(std::get<1>(AInfo.param));
    });

INSTANTIATE_TEST_SUITE_P(
    Passagens, GravacaoPassagensTest, ::testing::Combine(::testing::ValuesIn(Casos), ::testing::Values(TFalha::Corte, TFalha::Erro500)),
    [](const ::testing::TestParamInfo<std::tuple<TCasoGravacao, TFalha>> &AInfo) {
        return std::string(std::get<0>(AInfo.param).Nome)
               + (std::get<1>(AInfo.param) == TFalha::Corte ? "_RespostaCortada" : "_Erro500");
    });

} // namespace
