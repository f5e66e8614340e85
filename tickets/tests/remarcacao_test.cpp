// Moving a ticket from the service map, as the agent does it against the stand-in:
// the rebooking mode with its three steps, its confirmation and its cancellation,
// and the seat change by dragging one seat onto another.

#include "acoes_fixture.h"
#include "TestMain.h"

#include "Modules.Kova.OperacoesPassagem.h"
#include "Modules.Kova.Passagem.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "DecimalEdit.h"
#include "Rest.Passagem.h"
#include "Shared.Views.Autorizacao.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace acoes;

const QString SaoPaulo = QStringLiteral("SAO PAULO");
const QString BeloHorizonte = QStringLiteral("BELO HORIZONTE");
const QString Campinas = QStringLiteral("CAMPINAS");

const QString VariosTrajetos =
    QStringLiteral("Esta poltrona está associada a mais de um trajeto. Selecione o trajeto da passagem desejada");

class RemarcacaoTest : public AcoesFixture {
protected:
    // Today's 1010, SAO PAULO - BELO HORIZONTE: seat 10 sold by ANA (K7Q2M9XA), seat 11
    // sold and reserved on two stretches; tomorrow's 1011 holds seat 20.
    void abrir1010() { abrir(SaoPaulo, BeloHorizonte, hoje(), 1010); }

    // The server's clock well before the departure of the ticket's service.
    void relogioAntesDoEmbarque(const TPassagem *APassagem)
    {
        server().setClock(APassagem->DtEmbarque().addSecs(-600 * 60));
    }

    // Rebooking of the ticket of seat 10, then tomorrow typed in the date: its services
    // are listed at once and 1011 is opened with Enter.
    void remarcarPara1011()
    {
        TFrmMapaServico &f = form();
        clicarPoltrona(10);
        relogioAntesDoEmbarque(f.Passagem());
        clicar(f.ActRemarcar);
        ASSERT_TRUE(f.EmModoDeRemarcacao());
        f.EdtData->setFocus();
        f.EdtData->selectAll();
        QTest::keyClicks(f.EdtData, hoje().addDays(1).toString(QStringLiteral("ddMMyyyy")));
        server().clearRequests();
        QTest::keyClick(f.EdtData, Qt::Key_Return);
        ASSERT_TRUE(f.PnlServicos->isVisible());
        // One search for the new date.
        ASSERT_EQ(pedidos(QStringLiteral("ServicoRest/trajeto")).size(), 1);
        for (int linha = 0; linha < f.ServicosEncontrados().size(); ++linha) {
            const TServicoTrajeto *s = f.ServicosEncontrados().at(linha);
            if (s->Servico() && s->Servico()->Codigo() == 1011)
                f.GrdServicos->selectRow(linha);
        }
        QTest::keyClick(f.GrdServicos, Qt::Key_Return);
        ASSERT_NE(f.Servico(), nullptr);
        ASSERT_EQ(f.Servico()->Servico()->Codigo(), 1011);
    }

    // Press on the seat, move onto the other one, release there.
    void arrastar(int ADe, int APara)
    {
        TFrmMapaServico &f = form();
        const QPoint de = f.FraMapaCarro->GetLocalizacaoPoltrona(ADe);
        const QPoint para = f.FraMapaCarro->GetLocalizacaoPoltrona(APara);
        ASSERT_GE(de.x(), 0);
        ASSERT_GE(para.x(), 0);
        QWidget *origem = f.FraMapaCarro->Posicao(de.x(), de.y())->Imagem();
        QWidget *destino = f.FraMapaCarro->Posicao(para.x(), para.y())->Imagem();
        f.FraMapaCarro->ScbMapa()->ensureWidgetVisible(origem->parentWidget());
        const QPoint noDestino = origem->mapFromGlobal(destino->mapToGlobal(destino->rect().center()));
        QTest::mousePress(origem, Qt::LeftButton, Qt::NoModifier, origem->rect().center());
        QTest::mouseMove(origem, noDestino);
        QTest::mouseRelease(origem, Qt::LeftButton, Qt::NoModifier, noDestino);
    }

    // The balloons shown so far, as (control, title, text).
    QStringList baloes() const
    {
        QStringList out;
        for (const TMessageRequest &m : mensagens) {
            if (m.Control)
                out << m.Control->objectName() + QLatin1Char('|') + m.Title + QLatin1Char('|') + m.Message;
        }
        return out;
    }

    QStringList confirmacoes() const
    {
        QStringList out;
        for (const TMessageRequest &m : mensagens) {
            if (m.Type == TMessageType::mstConfirmation)
                out << m.Message;
        }
        return out;
    }

    // The rebooking form: Enter in the payment pays what is due and confirms.
    static void ConfirmarFormulario()
    {
        QuandoModal<TFrmOperacoesPassagem>([](TFrmOperacoesPassagem *d) {
            d->PnlPagamento->EdtValorPagamento->setFocus();
            QTest::keyClick(d->PnlPagamento->EdtValorPagamento, Qt::Key_Return);
            if (d->isVisible())
                QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
        });
    }
};

QString PastaCapturas()
{
    return TestScreenshotFolder();
}

// --- Rebooking mode ----------------------------------------------------------------------

TEST_F(RemarcacaoTest, RebookingWalksItsStepsAndCancellingBringsTheSavedServiceBack)
{
    abrir1010();
    TFrmMapaServico &f = form();
    f.resize(TFrmMapaServico::Largura, TFrmMapaServico::Altura);
    TServicoTrajeto *servicoAntes = f.Servico();
    remarcarPara1011();
    if (HasFatalFailure())
        return;

    // Step 1: the panels swap and only the date is left to the agent.
    EXPECT_TRUE(f.PnlRemarcacao->isVisible());
    EXPECT_FALSE(f.PnlAcoes->isVisible());
    EXPECT_FALSE(f.BtnLocalizarPassagem->isVisible());
    EXPECT_FALSE(f.CmbCidadeOrigem->isEnabled());
    EXPECT_FALSE(f.CmbCidadeDestino->isEnabled());
    EXPECT_FALSE(f.BtnInverterTrajetos->isEnabled());
    EXPECT_EQ(f.PnlRemarcacao->geometry(), f.PnlAcoes->geometry());
    // Step 2: the new service's map, open to the agent.
    EXPECT_TRUE(f.PnlMapaCarro->isEnabled());
    EXPECT_EQ(baloes(), (QStringList{QStringLiteral("EdtData|Informe a nova data para a viagem|Passo 1"),
                                     QStringLiteral("PnlMapaCarro|Selecione a nova poltrona|Passo 2")}));
    QCoreApplication::processEvents();
    ASSERT_TRUE(QDir().mkpath(PastaCapturas()));
    EXPECT_TRUE(
        f.grab().toImage().save(QDir(PastaCapturas()).filePath(QStringLiteral("mapa-servico-remarcacao.png")), "PNG"));

    // A sold seat cannot take the ticket; a free one can, with step 3.
    clicarPoltrona(20);
    EXPECT_FALSE(f.BtnConfirmarRemarcacao->isEnabled());
    EXPECT_EQ(baloes().size(), 2);
    clicarPoltrona(30);
    EXPECT_TRUE(f.BtnConfirmarRemarcacao->isEnabled());
    ASSERT_EQ(baloes().size(), 3);
    EXPECT_EQ(baloes().last(), QStringLiteral("BtnConfirmarRemarcacao|Confirme a remarcação|Passo 3"));

    // Another service in between, then cancel: the saved one comes back.
    f.EdtData->setFocus();
    QTest::keyClick(f.EdtData, Qt::Key_Return);
    ASSERT_TRUE(f.PnlServicos->isVisible());
    QTest::keyClick(f.GrdServicos, Qt::Key_Return);
    server().clearRequests();
    QTest::mouseClick(f.BtnCancelarRemarcacao, Qt::LeftButton);
    EXPECT_FALSE(f.EmModoDeRemarcacao());
    EXPECT_FALSE(f.PnlRemarcacao->isVisible());
    EXPECT_TRUE(f.PnlAcoes->isVisible());
    EXPECT_TRUE(f.BtnLocalizarPassagem->isVisible());
    EXPECT_TRUE(f.CmbCidadeOrigem->isEnabled());
    EXPECT_TRUE(f.BtnInverterTrajetos->isEnabled());
    EXPECT_TRUE(f.PnlMapaCarro->isEnabled());
    EXPECT_EQ(f.EdtData->date(), hoje());
    EXPECT_EQ(f.Servico(), servicoAntes);
    EXPECT_FALSE(f.TemPoltronaSelecionada());
    EXPECT_EQ(situacao(10), spOcupada);
    EXPECT_EQ(situacao(30), spLivre);
    // Its tickets read again from the server.
    const QList<standin::RecordedRequest> passagens = pedidos(QStringLiteral("PassagemRest/trajeto"));
    ASSERT_FALSE(passagens.isEmpty());
    EXPECT_TRUE(QString::fromLatin1(passagens.last().rawQuery)
                    .contains(servicoAntes->Servico()->Id().toString(QUuid::WithoutBraces), Qt::CaseInsensitive));
    EXPECT_TRUE(pedidos(QStringLiteral("PassagemRest/Remarcar")).isEmpty());
}

// Choosing the new seat from the keys: every arrow chooses a seat and the keyboard stays
// on the map, also after the step-3 balloon; the rebooking's buttons are reached by Tab
// only, so an arrow and then Enter never ends the mode.
TEST_F(RemarcacaoTest, ArrowsChooseSeatsAndKeepTheKeyboardOnTheMapWhileRebooking)
{
    abrir1010();
    TFrmMapaServico &f = form();
    ASSERT_NO_FATAL_FAILURE(remarcarPara1011());
    ASSERT_TRUE(EsperarAte([&] { return f.FraMapaCarro->hasFocus(); }));
    const QString passo3 = QStringLiteral("BtnConfirmarRemarcacao|Confirme a remarcação|Passo 3");
    QList<int> escolhidas;
    for (Qt::Key seta : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right}) {
        QTest::keyClick(QApplication::focusWidget(), seta);
        SCOPED_TRACE(testing::Message() << "arrow " << seta << " on seat " << f.PoltronaSelecionada().Numero);
        EXPECT_TRUE(f.FraMapaCarro->hasFocus());
        EXPECT_TRUE(f.TemPoltronaSelecionada());
        escolhidas << f.PoltronaSelecionada().Numero;
    }
    EXPECT_GT(QSet<int>(escolhidas.cbegin(), escolhidas.cend()).size(), 1);
    ASSERT_TRUE(f.BtnConfirmarRemarcacao->isEnabled());
    EXPECT_EQ(baloes().last(), passo3);
    // Enter on a free seat ends nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(f.FraMapaCarro->hasFocus());
    EXPECT_TRUE(f.EmModoDeRemarcacao());
    EXPECT_TRUE(pedidos(QStringLiteral("PassagemRest/Remarcar")).isEmpty());
}

TEST_F(RemarcacaoTest, RebookingFromAWiderStretchClearsTheMapAndKeepsTheDate)
{
    // The ticket of seat 11 sold SAO PAULO - CAMPINAS, seen on the whole line.
    abrir1010();
    TFrmMapaServico &f = form();
    clicarPoltrona(11);
    ASSERT_EQ(f.PassagensSelecionadas().size(), 2);
    // The sold one is current; two tickets on the seat: the agent is asked first.
    responder = [](const TMessageRequest &) { return TMessageReturn::msrNo; };
    clicar(f.ActRemarcar);
    ASSERT_EQ(confirmacoes().size(), 1);
    EXPECT_TRUE(confirmacoes().first().endsWith(QStringLiteral(".\rConfirma a remarcação da passagem?")));
    EXPECT_FALSE(f.EmModoDeRemarcacao());
    EXPECT_TRUE(f.PnlAcoes->isVisible());

    responder = nullptr;
    clicar(f.ActRemarcar);
    ASSERT_TRUE(f.EmModoDeRemarcacao());
    EXPECT_EQ(f.CmbCidadeDestino->keyValue().toUuid(), cidade(Campinas));
    EXPECT_EQ(f.Servico(), nullptr);
    EXPECT_EQ(f.EdtData->date(), hoje());
    EXPECT_TRUE(f.EdtData->hasFocus());
}

TEST_F(RemarcacaoTest, ConfirmedRebookingLeavesTheMapOnTheNewService)
{
    abrir1010();
    TFrmMapaServico &f = form();
    remarcarPara1011();
    if (HasFatalFailure())
        return;
    clicarPoltrona(30);
    responder = [](const TMessageRequest &ARequest) {
        return ARequest.Message.startsWith(QStringLiteral("Deseja")) ? TMessageReturn::msrNo : TMessageReturn::msrYes;
    };
    server().clearRequests();
    ConfirmarFormulario();
    QTest::mouseClick(f.BtnConfirmarRemarcacao, Qt::LeftButton);

    const QList<standin::RecordedRequest> remarcar = pedidos(QStringLiteral("PassagemRest/Remarcar"));
    ASSERT_EQ(remarcar.size(), 1);
    EXPECT_EQ(corpo(remarcar.first()).value(QStringLiteral("Passagem")).toObject().value(QStringLiteral("NumAssento")).toInt(),
              30);
    EXPECT_FALSE(f.EmModoDeRemarcacao());
    EXPECT_TRUE(f.PnlAcoes->isVisible());
    EXPECT_EQ(f.Servico()->Servico()->Codigo(), 1011);
    EXPECT_EQ(situacao(30), spOcupada);
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->Localizador(), QStringLiteral("K7Q2M9XA"));
}

// A refused write in the mode changes nothing on the map and keeps the mode.
struct TFalhaNoModo {
    const char *Nome;
    const char *Caminho;
};

class FalhaNoModoTest : public RemarcacaoTest, public ::testing::WithParamInterface<TFalhaNoModo> {};

TEST_P(FalhaNoModoTest, RefusedWriteKeepsTheModeAndTheSeats)
{
    abrir1010();
    TFrmMapaServico &f = form();
    remarcarPara1011();
    if (HasFatalFailure())
        return;
    TPassagem *salva = f.PassagemRemarcacao();
    ASSERT_NE(salva, nullptr);
    server().failWithError(QString::fromLatin1(GetParam().Caminho), 400, QStringLiteral("OperationNotAllowed"),
                           QStringLiteral("Recusado pelo servidor."));
    server().clearRequests();
    if (QByteArray(GetParam().Nome) == "Remarcar") {
        clicarPoltrona(30);
        ConfirmarFormulario();
        QTest::mouseClick(f.BtnConfirmarRemarcacao, Qt::LeftButton);
        EXPECT_EQ(pedidos(QStringLiteral("PassagemRest/Remarcar")).size(), 1);
        EXPECT_EQ(f.PoltronaSelecionada().Numero, 30);
        EXPECT_TRUE(f.BtnConfirmarRemarcacao->isEnabled());
    } else {
        // Tomorrow's seat 20 dragged onto the free 31.
        TPassagem *movida = nullptr;
        arrastar(20, 31);
        movida = f.Passagem();
        ASSERT_NE(movida, nullptr);
        EXPECT_EQ(pedidos(QStringLiteral("PassagemRest/AlterarAssento")).size(), 1);
        EXPECT_EQ(movida->NumAssento(), 20);
        EXPECT_EQ(f.PoltronaSelecionada().Numero, 20);
        EXPECT_EQ(situacao(20), spOcupada);
        EXPECT_EQ(situacao(31), spLivre);
    }
    EXPECT_TRUE(mostrou(QStringLiteral("Recusado pelo servidor.")));
    EXPECT_TRUE(f.EmModoDeRemarcacao());
    EXPECT_TRUE(f.PnlRemarcacao->isVisible());
    EXPECT_EQ(f.PassagemRemarcacao(), salva);
    EXPECT_EQ(salva->NumAssento(), 10);
    EXPECT_EQ(situacao(30), spLivre);
}

INSTANTIATE_TEST_SUITE_P(Modo, FalhaNoModoTest,
                         ::testing::Values(TFalhaNoModo{"Remarcar", "/tarsel/PassagemRest/Remarcar"},
                                           TFalhaNoModo{"AlterarAssento", "/tarsel/PassagemRest/AlterarAssento"}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Nome); });

// --- Dragging --------------------------------------------------------------------------

TEST_F(RemarcacaoTest, DraggingASoldSeatOntoAFreeOneMovesItAfterYes)
{
    abrir1010();
    TFrmMapaServico &f = form();
    // No: nothing is sent.
    responder = [](const TMessageRequest &) { return TMessageReturn::msrNo; };
    server().clearRequests();
    arrastar(10, 30);
    EXPECT_EQ(confirmacoes(), QStringList{QStringLiteral("Tem certeza que deseja alterar a poltrona?")});
    EXPECT_TRUE(pedidos(QStringLiteral("PassagemRest/AlterarAssento")).isEmpty());
    EXPECT_EQ(situacao(10), spOcupada);

    responder = nullptr;
    arrastar(10, 30);
    TPassagem *passagem = f.Passagem();
    ASSERT_NE(passagem, nullptr);
    const QList<standin::RecordedRequest> alterar = pedidos(QStringLiteral("PassagemRest/AlterarAssento"));
    ASSERT_EQ(alterar.size(), 1);
    EXPECT_EQ(QUuid::fromString(corpo(alterar.first()).value(QStringLiteral("Id")).toString()), passagem->Id());
    EXPECT_EQ(corpo(alterar.first()).value(QStringLiteral("NovoAssento")).toInt(), 30);
    EXPECT_EQ(passagem->Localizador(), QStringLiteral("K7Q2M9XA"));
    EXPECT_EQ(passagem->NumAssento(), 30);
    EXPECT_EQ(situacao(10), spLivre);
    EXPECT_EQ(situacao(30), spOcupada);
    EXPECT_EQ(f.PoltronaSelecionada().Numero, 30);
    // The server holds it there too.
    EXPECT_EQ(registro(QStringLiteral("Passagem"), passagem->Id()).value(QStringLiteral("NumAssento")).toInt(), 30);
}

TEST_F(RemarcacaoTest, DraggingASeatOfSeveralStretchesIsRefused)
{
    abrir1010();
    TFrmMapaServico &f = form();
    server().clearRequests();
    arrastar(11, 31);
    EXPECT_TRUE(mostrou(VariosTrajetos));
    EXPECT_TRUE(confirmacoes().isEmpty());
    EXPECT_TRUE(pedidos(QStringLiteral("PassagemRest/AlterarAssento")).isEmpty());
    EXPECT_EQ(situacao(11), spOcupada);
    EXPECT_EQ(situacao(31), spLivre);
    for (const TPassagem *p : f.PassagensSelecionadas())
        EXPECT_EQ(p->NumAssento(), 11) << p->Localizador().toStdString();
}

// A parent with its lap child beside another stretch's ticket: still more than one
// stretch, refused before anything is asked or sent.
TEST_F(RemarcacaoTest, DraggingASeatOfSeveralStretchesWithALapChildIsRefused)
{
    abrir1010();
    clicarPoltrona(11);
    QString vendida;
    for (const TPassagem *p : form().PassagensSelecionadas())
        if (p->Situacao() == TSituacaoPassagem::spVendida)
            vendida = p->Localizador();
    ASSERT_FALSE(vendida.isEmpty());
    CriancaColoDe(*standin, vendida);
    abrir1010();
    TFrmMapaServico &f = form();
    server().clearRequests();
    mensagens.clear();
    arrastar(11, 31);
    ASSERT_EQ(f.PassagensSelecionadas().size(), 3);
    EXPECT_TRUE(mostrou(VariosTrajetos));
    EXPECT_TRUE(confirmacoes().isEmpty());
    EXPECT_TRUE(pedidos(QStringLiteral("PassagemRest/AlterarAssento")).isEmpty());
    EXPECT_EQ(situacao(11), spOcupada);
    EXPECT_EQ(situacao(31), spLivre);
    for (const TPassagem *p : f.PassagensSelecionadas())
        EXPECT_EQ(p->NumAssento(), 11) << p->Localizador().toStdString();
}

// While rebooking only F2 acts: the hidden panel's keys neither restart the mode on
// another ticket nor open a sale; once the mode is cancelled they act again.
TEST_F(RemarcacaoTest, WhileRebookingThePanelKeysDoNothing)
{
    abrir1010();
    TFrmMapaServico &f = form();
    ASSERT_NO_FATAL_FAILURE(remarcarPara1011());
    TPassagem *salva = f.PassagemRemarcacao();
    ASSERT_NE(salva, nullptr);
    bool abriuVenda = false;
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<TFrmPassagem *>(QApplication::activeModalWidget())) {
            abriuVenda = true;
            d->close();
        }
    });
    vigia.start();
    QSignalSpy remarcar(f.ActRemarcar, &QAction::triggered);
    QSignalSpy vender(f.ActVender, &QAction::triggered);

    clicarPoltrona(20);
    QTest::keyClick(&f, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(remarcar.count(), 0);
    EXPECT_TRUE(f.EmModoDeRemarcacao());
    EXPECT_EQ(f.PassagemRemarcacao(), salva);
    clicarPoltrona(30);
    QTest::keyClick(&f, Qt::Key_V, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(vender.count(), 0);
    EXPECT_FALSE(abriuVenda);
    EXPECT_EQ(f.ActLocalizarPassagem->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_TRUE(f.ActLocalizarPassagem->isEnabled());

    QTest::mouseClick(f.BtnCancelarRemarcacao, Qt::LeftButton);
    ASSERT_FALSE(f.EmModoDeRemarcacao());
    clicarPoltrona(30);
    QTest::keyClick(&f, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(EsperarAte([&] { return abriuVenda; }, 5000));
    EXPECT_EQ(vender.count(), 1);
}

TEST_F(RemarcacaoTest, RefusedSeatChangeRedrawsNothing)
{
    abrir1010();
    TFrmMapaServico &f = form();
    server().failWithError(QStringLiteral("/tarsel/PassagemRest/AlterarAssento"), 400,
                           QStringLiteral("OperationNotAllowed"), QStringLiteral("Poltrona recusada."));
    server().clearRequests();
    arrastar(10, 30);
    EXPECT_EQ(pedidos(QStringLiteral("PassagemRest/AlterarAssento")).size(), 1);
    EXPECT_TRUE(mostrou(QStringLiteral("Poltrona recusada.")));
    EXPECT_EQ(situacao(10), spOcupada);
    EXPECT_EQ(situacao(30), spLivre);
    EXPECT_EQ(f.PoltronaSelecionada().Numero, 10);
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->NumAssento(), 10);
}

TEST_F(RemarcacaoTest, DraggingAParentSendsItAloneAndTheLapChildMovesWithIt)
{
    CriancaColoNo10(*standin);
    abrir1010();
    TFrmMapaServico &f = form();
    server().clearRequests();
    arrastar(10, 30);
    const QList<TPassagem *> movidas = f.PassagensSelecionadas();
    ASSERT_EQ(movidas.size(), 2);
    const QList<standin::RecordedRequest> alterar = pedidos(QStringLiteral("PassagemRest/AlterarAssento"));
    ASSERT_EQ(alterar.size(), 1);
    const QUuid enviada = QUuid::fromString(corpo(alterar.first()).value(QStringLiteral("Id")).toString());
    for (const TPassagem *p : movidas) {
        EXPECT_EQ(p->NumAssento(), 30) << p->Localizador().toStdString();
        if (p->Tipo() != TTipoPassagem::tpCriancaColo) {
            EXPECT_EQ(p->Id(), enviada);
        }
    }
    EXPECT_EQ(situacao(10), spLivre);
    EXPECT_EQ(situacao(30), spOcupada);
}

TEST_F(RemarcacaoTest, DraggingAReservationOfAnotherUnitAsksItsCode)
{
    // No code held: the dialog asks for one, and the agent closes it.
    server().setHandler("POST", QStringLiteral("/tarsel/AutorizacaoRest/BuscarDisponiveisPorUsuario"),
                        [](const standin::RecordedRequest &) { return standin::Reply{200, "{\"value\": []}"}; });
    // In five days' 1065, seat 13 is reserved at unit 00006.
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    QString texto;
    QuandoModal<TFrmSolicitarAutorizacao>([&](TFrmSolicitarAutorizacao *d) {
        texto = d->LblTexto->text();
        QTest::keyClick(d->EdtCodigo, Qt::Key_Escape);
    });
    server().clearRequests();
    arrastar(13, 30);
    EXPECT_EQ(confirmacoes(), QStringList{QStringLiteral("Tem certeza que deseja alterar a poltrona?")});
    EXPECT_EQ(texto.replace(QLatin1Char('\n'), QLatin1Char('\r')),
              TFrmSolicitarAutorizacao::TextoOperacao(TOperacaoAutorizacao::oaReservOutraUn));
    EXPECT_TRUE(pedidos(QStringLiteral("PassagemRest/AlterarAssento")).isEmpty());
    EXPECT_EQ(situacao(13), spReservada);
    EXPECT_EQ(situacao(30), spLivre);
}

// A seat move is its one write: the clock the map read when it drew the floor goes on,
// also when the seat left behind carries a mark. Reopening the service all day keeps
// the window's objects flat.
TEST_F(RemarcacaoTest, SeatMovesSendOnlyTheWriteAndReloadsKeepNothingOld)
{
    // In five days' 1065 seat 17 is sold on one stretch; seat 3 carries a young-ID mark.
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    TFrmMapaServico &f = form();
    const QPoint tres = f.BuscarPoltrona(3);
    ASSERT_NE(f.FraMapaCarro->GetReservaPoltrona(tres.x(), tres.y()), rpNenhum);
    ASSERT_EQ(situacao(3), spLivre);
    for (const auto &[de, para] : {std::pair{17, 3}, std::pair{3, 30}}) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(de).arg(para).toStdString());
        server().clearRequests();
        arrastar(de, para);
        QStringList feitos;
        for (const standin::RecordedRequest &r : server().requests())
            feitos << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        // The write, after at most the moved ticket's own operations read on demand.
        EXPECT_EQ(feitos.filter(QStringLiteral("POST ")), QStringList{QStringLiteral("POST /tarsel/PassagemRest/AlterarAssento")});
        EXPECT_EQ(feitos.filter(QStringLiteral("datahora")), QStringList{}) << feitos.join(QLatin1Char('\n')).toStdString();
        for (const QString &p : feitos.filter(QStringLiteral("GET ")))
            EXPECT_TRUE(p.endsWith(QLatin1String(")/Operacoes"))) << p.toStdString();
        EXPECT_EQ(situacao(para), spOcupada);
        EXPECT_EQ(situacao(de), spLivre);
    }
    EXPECT_NE(f.FraMapaCarro->GetReservaPoltrona(tres.x(), tres.y()), rpNenhum) << "the mark is still valid";

    auto reabrir = [&f] {
        f.GrdServicos->setFocus();
        QTest::keyClick(f.GrdServicos, Qt::Key_Return);
    };
    for (int i = 0; i < 3; ++i)
        reabrir();
    const qsizetype objetos = f.Factory()->Count();
    for (int i = 0; i < 30; ++i) {
        reabrir();
        ASSERT_EQ(f.Factory()->Count(), objetos) << "reopening " << i;
    }
    EXPECT_EQ(situacao(30), spOcupada);
}

} // namespace
