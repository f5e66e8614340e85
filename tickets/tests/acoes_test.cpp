// The service map's ticket actions, run as the agent runs them against the stand-in:
// the action panel and its keys, the seat map's keys, cancellation, refund, the
// transfer of a held seat, and the print actions' hooks.

#include "acoes_fixture.h"
#include "TestMain.h"

#include "Domain.Model.Autorizacao.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Linha.h"
#include "DecimalEdit.h"
#include "FixedListCombo.h"
#include "Kova.Presentation.DocumentosPassagem.h"
#include "LineEdit.h"
#include "LookupCombo.h"
#include "MaskedEdit.h"
#include "Modules.Kova.AlterarPoltrona.h"
#include "Modules.Kova.CancelamentoBilhete.h"
#include "Modules.Kova.DetalhesPassagens.h"
#include "Modules.Kova.ExtratoPassagem.h"
#include "Modules.Kova.LocalizarPassagem.h"
#include "Modules.Kova.Passageiro.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Modules.Kova.Passagem.h"
#include "Rest.Passagem.h"
#include "Rest.Empresa.h"
#include "Shared.Views.Autorizacao.h"
#include "Shared.Views.Texto.h"
#include "XDataClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <memory>
#include <ostream>

namespace {

using namespace acoes;

// The city names passed to the fixture's abrir and cidade helpers to pick the trips below.
const QString SaoPaulo = QStringLiteral("SAO PAULO");
const QString BeloHorizonte = QStringLiteral("BELO HORIZONTE");
const QString Curitiba = QStringLiteral("CURITIBA");

class AcoesTest : public AcoesFixture {
protected:
    // Today's 1010, SAO PAULO - BELO HORIZONTE: seat 10 sold here by ANA (K7Q2M9XA),
    // seat 11 sold and reserved on two stretches, seat 2 held for this unit.
    void abrir1010() { abrir(SaoPaulo, BeloHorizonte, hoje(), 1010); }

    // Walks the form's ticket list in order and returns the first ticket with this locator, or
    // null when none has it.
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

// The captions underline the action's key; the key belongs to the action, not to the button.
TEST_F(AcoesTest, PanelHoldsTheActionsWithTheirCaptionsPlacesAndKeys)
{
    // One expected panel button: the action's object name, the caption with & before the key
    // letter, a 1-based row and column, and the letter used with Alt.
    struct TBotao {
        const char *Acao;
        const char *Texto;
        int Linha;
        int Coluna;
        Qt::Key Tecla;
    };
    // Compared index by index with AcoesPainel, so this order must match the panel's action order.
    const TBotao botoes[] = {
        {"ActVender", "&Vender Passagem", 1, 1, Qt::Key_V},
        {"ActCancelar", "&Cancelar Passagem", 1, 2, Qt::Key_C},
        {"ActReservar", "&Reservar Poltrona", 1, 3, Qt::Key_R},
        {"ActConfirmar", "Con&firmar Reserva", 1, 4, Qt::Key_F},
        {"ActCriancaColo", "Criança de Co&lo", 1, 5, Qt::Key_L},
        {"ActMapa", "Emitir &Mapa", 1, 6, Qt::Key_M},
        {"ActDevolver", "&Devolver Passagem", 2, 1, Qt::Key_D},
        {"ActRemarcar", "Remarcar Passa&gem", 2, 2, Qt::Key_G},
        {"ActAlterarPoltrona", "&Alterar Poltrona", 2, 3, Qt::Key_A},
        {"ActInformarPassageiro", "&Informar Passageiro", 2, 4, Qt::Key_I},
        {"ActTransferirUnidade", "&Transferir Unidade", 2, 5, Qt::Key_T},
        {"ActEmitirPassagem", "&Emitir Passagem", 3, 1, Qt::Key_E},
        {"ActBilheteEmbarque", "&Bilhete de Embarque", 3, 2, Qt::Key_B},
        {"ActEmitirOfp", "Emitir &OFP", 3, 3, Qt::Key_O},
        {"ActExcessoBagagem", "E&xcesso de Bagagem", 3, 4, Qt::Key_X},
    };
    TFrmMapaServico &f = form();
    // Checks the count first; otherwise at(i) below could run past the panel's list.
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
        // Columns are 140 px apart and 136 px wide, and rows are PassoLinhaAcao apart and 30 px
        // tall. For example, ActEmitirOfp at row 3, column 3 sits at x 280, y 2 × PassoLinhaAcao.
        EXPECT_EQ(botao->geometry(), QRect((b.Coluna - 1) * 140, (b.Linha - 1) * TFrmMapaServico::PassoLinhaAcao, 136, 30));
        EXPECT_EQ(acao->shortcut(), QKeySequence(Qt::ALT | b.Tecla));
        // The caption's mnemonic must equal the action's shortcut: for example, "Con&firmar
        // Reserva" gives Alt+F, the same as ActConfirmar.
        EXPECT_EQ(QKeySequence::mnemonic(botao->text()), acao->shortcut());
        // An empty button shortcut means each Alt key is bound once, on the action, and does not
        // also trigger the button.
        EXPECT_TRUE(botao->shortcut().isEmpty());
        teclas.insert(acao->shortcut());
        // Off until a service is open.
        EXPECT_FALSE(botao->isEnabled());
    }
    // A set keeps one copy of each sequence, so 15 entries prove that no two actions share a key.
    EXPECT_EQ(teclas.size(), int(std::size(botoes)));
    // The ticket search is on F2 and enabled before any service is opened, unlike the panel
    // buttons.
    EXPECT_EQ(f.ActLocalizarPassagem->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_TRUE(f.ActLocalizarPassagem->isEnabled());
    EXPECT_EQ(f.BtnLocalizarPassagem->text(), QStringLiteral("F2 - Localizar Passagem"));
    // Every button of the panel, not only the 15 above, must lie wholly inside the panel's
    // rectangle.
    for (QPushButton *b : f.PnlAcoes->findChildren<QPushButton *>())
        EXPECT_TRUE(f.PnlAcoes->rect().contains(b->geometry())) << b->objectName().toStdString();
}

TEST_F(AcoesTest, ButtonsFollowTheSelectedSeat)
{
    abrir1010();
    TFrmMapaServico &f = form();
    // An open service with no seat: Mapa on, Vender off, the same as the table's "service open, no
    // seat" row.
    EXPECT_TRUE(f.BotaoAcao(f.ActMapa)->isEnabled());
    EXPECT_FALSE(f.BotaoAcao(f.ActVender)->isEnabled());

    // Seat 5 is free on this trip, so the free seat's actions follow.
    clicarPoltrona(5);
    for (QAction *a : {f.ActVender, f.ActReservar, f.ActMapa})
        EXPECT_TRUE(f.BotaoAcao(a)->isEnabled()) << a->objectName().toStdString();
    // TransferirUnidade is off on seat 5 because only a seat held for the unit opens it, as seat 2
    // shows below.
    for (QAction *a : {f.ActCancelar, f.ActDevolver, f.ActEmitirOfp, f.ActTransferirUnidade})
        EXPECT_FALSE(f.BotaoAcao(a)->isEnabled()) << a->objectName().toStdString();

    // ANA's own electronic sale: the sold ticket's actions.
    clicarPoltrona(10);
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->Localizador(), QStringLiteral("K7Q2M9XA"));
    for (QAction *a : {f.ActCancelar, f.ActDevolver, f.ActRemarcar, f.ActCriancaColo})
        EXPECT_TRUE(f.BotaoAcao(a)->isEnabled()) << a->objectName().toStdString();
    for (QAction *a : {f.ActVender, f.ActReservar, f.ActConfirmar})
        EXPECT_FALSE(f.BotaoAcao(a)->isEnabled()) << a->objectName().toStdString();
    // Issued by the server when sold: the boarding pass, never the OFP.
    EXPECT_TRUE(f.Passagem()->Emitida());
    EXPECT_TRUE(f.BotaoAcao(f.ActBilheteEmbarque)->isEnabled());
    // An issued ticket enables the boarding pass; the OFP button stays off.
    EXPECT_FALSE(f.BotaoAcao(f.ActEmitirOfp)->isEnabled());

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
    // The starting seat. The four arrows below move in opposite pairs, and the walk must end back
    // here.
    const QPoint inicio = f.PoltronaSelecionada().Localizacao;

    // Each arrow lands on a seat next in its direction, and the map follows it.
    const Qt::Key setas[] = {Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_Down};
    for (Qt::Key seta : setas) {
        const QPoint antes = f.PoltronaSelecionada().Localizacao;
        QTest::keyClick(f.FraMapaCarro, seta);
        const QPoint depois = f.PoltronaSelecionada().Localizacao;
        // Each arrow must land on a seat element, never on an aisle or another kind of position,
        // and the selection must hold only that seat.
        EXPECT_EQ(f.FraMapaCarro->GetElementoPosicao(depois.x(), depois.y()), epPoltrona);
        EXPECT_EQ(f.FraMapaCarro->PosicoesSelecionadas(), QList<QPoint>{depois});
        if (seta == Qt::Key_Right) {
            EXPECT_GT(depois.x(), antes.x());
        }
        if (seta == Qt::Key_Left) {
            EXPECT_LT(depois.x(), antes.x());
        }
        if (seta == Qt::Key_Up) {
            // Up raises the map's y and Down lowers it; Right and Left change x.
            EXPECT_GT(depois.y(), antes.y());
        }
        if (seta == Qt::Key_Down) {
            EXPECT_LT(depois.y(), antes.y());
        }
        // Only Right and Left keep the row (same y); Up and Down must change it.
        EXPECT_EQ(depois.y() == antes.y(), seta == Qt::Key_Right || seta == Qt::Key_Left);
        EXPECT_EQ(f.LblPoltrona->text(), QString::number(f.PoltronaSelecionada().Numero));
    }
    // After Right, Up, Left and Down the selection is back on the first seat.
    EXPECT_EQ(f.PoltronaSelecionada().Localizacao, inicio);

    // Enter on a seat with a ticket is the entry gesture: its statement, read anew.
    QSignalSpy entrada(f.ActMaisInformacoes, &QAction::triggered);
    QString localizador;
    // Handles the statement dialog the Enter opens: records the locator label's text and closes it
    // with Ok.
    QuandoModal<TFrmExtratoPassagem>([&](TFrmExtratoPassagem *d) {
        localizador = d->LblLocalizador->text();
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    // Cleared so the count below holds only the requests caused by this Return.
    server().clearRequests();
    QTest::keyClick(f.FraMapaCarro, Qt::Key_Return);
    EXPECT_EQ(entrada.count(), 1);
    EXPECT_TRUE(localizador.contains(QStringLiteral("K7Q2M9XA"))) << localizador.toStdString();
    // Exactly one fetch of the ticket by id: the statement reads the ticket anew and does not
    // reuse the copy in the list.
    EXPECT_EQ(pedidos(QStringLiteral("PassagemRest/id")).size(), 1);
    EXPECT_TRUE(EsperarAte([&] { return f.FraMapaCarro->hasFocus(); }, 3000));
    // On a free seat there is no ticket to open.
    const QPoint livre = f.FraMapaCarro->GetLocalizacaoPoltrona(5);
    // Selects seat 5 directly, without a click, so only the Enter below is tested.
    f.FraMapaCarro->Selecionar(livre.x(), livre.y());
    // Key_Enter (the keypad key) as well as Key_Return: on a free seat neither opens anything, so
    // the count stays at 1.
    QTest::keyClick(f.FraMapaCarro, Qt::Key_Enter);
    EXPECT_EQ(entrada.count(), 1);
}

// A service just opened: no seat is selected and the first seat marks the keyboard's
// place. The first arrow moves on from that seat; with no seat that way it selects it.
TEST_F(AcoesTest, TheFirstArrowStartsFromTheSeatThatMarksTheKeys)
{
    // What the first arrow must do from the marked seat: move right, move down, or select the
    // marked seat itself.
    enum class TEsperado { ADireita, Abaixo, AMarcada };
    struct TCaso {
        Qt::Key Seta;
        TEsperado Esperado;
    };
    // The marked seat is the front one of the top row: nothing lies left of it or above it.
    const TCaso casos[] = {{Qt::Key_Right, TEsperado::ADireita},
                           {Qt::Key_Down, TEsperado::Abaixo},
                           {Qt::Key_Left, TEsperado::AMarcada},
                           {Qt::Key_Up, TEsperado::AMarcada}};
    for (const TCaso &caso : casos) {
        // QTest::toString returns a new[] buffer; unique_ptr<char[]> frees it after the trace
        // labels the case.
        const std::unique_ptr<char[]> seta(QTest::toString(caso.Seta));
        SCOPED_TRACE(seta.get());
        // Each case opens the service anew, so every first arrow starts with nothing selected.
        abrir1010();
        TFrmMapaServico &f = form();
        ASSERT_TRUE(EsperarAte([&] { return f.FraMapaCarro->hasFocus(); }, 3000));
        ASSERT_TRUE(f.FraMapaCarro->PosicoesSelecionadas().isEmpty());
        // PosicaoFoco is the keyboard's mark before any selection; the checks compare the first
        // arrow's result to it.
        ASSERT_NE(f.FraMapaCarro->PosicaoFoco(), nullptr);
        const QPoint marcada = f.FraMapaCarro->PosicaoFoco()->Localizacao();

        QTest::keyClick(f.FraMapaCarro, caso.Seta);
        const QPoint agora = f.PoltronaSelecionada().Localizacao;
        ASSERT_EQ(f.FraMapaCarro->PosicoesSelecionadas(), QList<QPoint>{agora});
        EXPECT_EQ(f.FraMapaCarro->GetElementoPosicao(agora.x(), agora.y()), epPoltrona);
        switch (caso.Esperado) {
        case TEsperado::ADireita:
            EXPECT_EQ(agora.y(), marcada.y());
            EXPECT_GT(agora.x(), marcada.x());
            break;
        case TEsperado::Abaixo:
            EXPECT_EQ(agora.x(), marcada.x());
            EXPECT_LT(agora.y(), marcada.y());
            break;
        case TEsperado::AMarcada:
            EXPECT_EQ(agora, marcada);
            break;
        }
        EXPECT_EQ(f.LblPoltrona->text(), QString::number(f.PoltronaSelecionada().Numero));
        // Another service clears the selection; the next case opens this one again.
        f.LimparServico();
    }
}

// Alt keys go through the enabled state of the actions: a disabled one neither triggers nor asks
// anything.
TEST_F(AcoesTest, ActionKeysRunOnlyEnabledActionsAndTheMapGetsTheFocusBack)
{
    abrir1010();
    TFrmMapaServico &f = form();
    clicarPoltrona(5);
    QSignalSpy cancelar(f.ActCancelar, &QAction::triggered);
    // Alt+C on a free seat: ActCancelar is disabled, so the spy stays at 0.
    QTest::keyClick(&f, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(cancelar.count(), 0);
    // Alt+T on seat 5: the transfer is disabled, so no question appears.
    QTest::keyClick(&f, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(mensagens.empty()) << "a disabled action asked something";

    clicarPoltrona(2);
    // Focus is moved to another field so the key is shown to work from anywhere on the form and to
    // give the focus back to the map afterwards.
    f.CmbCidadeDestino->setFocus();
    // Answering No ends the transfer at its question, so nothing is sent.
    responder = [](const TMessageRequest &) { return TMessageReturn::msrNo; };
    QTest::keyClick(&f, Qt::Key_T, Qt::AltModifier);
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens.back().Message, QStringLiteral("Tem certeza que deseja transferir esta poltrona para outra unidade?"));
    EXPECT_EQ(mensagens.back().Title, QStringLiteral("Confirmação"));
    EXPECT_TRUE(f.FraMapaCarro->hasFocus());
}

// With the service list shown over a selected seat, Alt+C and Alt+O are the list's
// "Cancelar" and "Ok", not the map's cancellation and OFP; with the list gone they are
// the map's again.
TEST_F(AcoesTest, ListKeysWinOverTheMapsWhileTheListShows)
{
    abrir1010();
    TFrmMapaServico &f = form();
    QSignalSpy cancelar(f.ActCancelar, &QAction::triggered);
    QSignalSpy ofp(f.ActEmitirOfp, &QAction::triggered);
    // Selects seat 10 so the map's Cancelar is enabled, opens the services list over it with
    // Return in the date field, and selects the row of service 1010.
    auto listar = [&] {
        clicarPoltrona(10);
        // An ASSERT inside the lambda only leaves the lambda; the ASSERT_NO_FATAL_FAILURE around
        // each call stops the test.
        ASSERT_TRUE(f.ActCancelar->isEnabled());
        f.EdtData->setFocus();
        QTest::keyClick(f.EdtData, Qt::Key_Return);
        ASSERT_TRUE(f.PnlServicos->isVisible());
        for (int linha = 0; linha < f.ServicosEncontrados().size(); ++linha) {
            const TServicoTrajeto *s = f.ServicosEncontrados().at(linha);
            if (s->Servico() && s->Servico()->Codigo() == 1010)
                f.GrdServicos->selectRow(linha);
        }
    };

    ASSERT_NO_FATAL_FAILURE(listar());
    // Alt+O goes to whatever has the focus while the list shows; it must reach the list's Ok.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    // A button's key clicks it a moment later, as a press would.
    EXPECT_TRUE(EsperarAte([&] { return !f.PnlServicos->isVisible(); }, 3000));
    ASSERT_NE(f.Servico(), nullptr);
    EXPECT_EQ(f.Servico()->Servico()->Codigo(), 1010);
    // The map's OFP action did not run, even though Alt+O is its key.
    EXPECT_EQ(ofp.count(), 0);
    EXPECT_TRUE(f.FraMapaCarro->hasFocus());

    ASSERT_NO_FATAL_FAILURE(listar());
    // Alt+C here is the list's Cancel: it closes the list and leaves no service open, and neither
    // the map's cancellation nor its question runs.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(EsperarAte([&] { return !f.PnlServicos->isVisible(); }, 3000));
    EXPECT_EQ(f.Servico(), nullptr);
    EXPECT_EQ(cancelar.count(), 0);
    EXPECT_TRUE(mensagens.empty());

    // The list gone, the map's keys are back.
    abrir1010();
    clicarPoltrona(10);
    // No stops the cancellation at its question; the spy still counts the trigger.
    responder = [](const TMessageRequest &) { return TMessageReturn::msrNo; };
    QTest::keyClick(&f, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(cancelar.count(), 1);
}

// A sale from the keys alone: after the search every key lands on the services list,
// the seat map, or the sale form; the details pop-up shows over an occupied seat
// without taking the keys, so the next arrow moves on at once.
TEST_F(AcoesTest, SaleFromTheMapByKeysAlone)
{
    // Installs the pop-up hook that shows the real details window, passing the default ticket's
    // id, or a null QUuid when there is no default ticket.
    TFrmMapaServico::SetMostrarDetalhesPassagens([](QWidget *, const QPoint &APosicao, const QList<TPassagem *> &APassagens,
                                                    TPassagem *APadrao, std::function<void(TPassagem *)> ASelecionar) {
        TFrmDetalhesPassagens::Mostrar(APosicao, APassagens, std::move(ASelecionar), APadrao ? APadrao->Id() : QUuid());
    });
    // foco reads the focus widget each time, and tecla sends a key to it, failing when nothing has
    // focus.
    auto foco = [] { return QApplication::focusWidget(); };
    auto tecla = [&](Qt::Key AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier) {
        ASSERT_NE(foco(), nullptr);
        QTest::keyClick(foco(), AKey, AMods);
    };
    TFrmMapaServico &f = form();
    f.CmbCidadeOrigem->setKeyValue(QVariant::fromValue(cidade(SaoPaulo)));
    f.CmbCidadeDestino->setKeyValue(QVariant::fromValue(cidade(BeloHorizonte)));
    f.EdtData->setDate(hoje());
    f.EdtData->setFocus();
    tecla(Qt::Key_Return);
    ASSERT_TRUE(f.PnlServicos->isVisible());
    ASSERT_EQ(foco(), f.GrdServicos);
    // The service code on the grid's current row, or 0 when the row is out of range or carries no
    // service.
    auto codigoAtual = [&] {
        const int linha = f.GrdServicos->currentIndex().row();
        const TServicoTrajeto *s = linha >= 0 && linha < f.ServicosEncontrados().size() ? f.ServicosEncontrados().at(linha) : nullptr;
        return s && s->Servico() ? s->Servico()->Codigo() : 0;
    };
    // At most 20 Down presses to reach service 1010; the assertion after the loop catches a list
    // where it never appears.
    for (int i = 0; i < 20 && codigoAtual() != 1010; ++i)
        tecla(Qt::Key_Down);
    ASSERT_EQ(codigoAtual(), 1010);
    tecla(Qt::Key_Return);
    ASSERT_NE(f.Servico(), nullptr);
    ASSERT_EQ(f.Servico()->Servico()->Codigo(), 1010);
    EXPECT_FALSE(f.PnlServicos->isVisible());

    // The map has the keys and shows where they are before any seat is selected.
    ASSERT_EQ(foco(), f.FraMapaCarro);
    ASSERT_NE(f.FraMapaCarro->PosicaoFoco(), nullptr);
    EXPECT_TRUE(f.FraMapaCarro->PosicoesSelecionadas().isEmpty());
    // The marked seat's number; Space must select that seat and remove the mark.
    const int marcada = f.FraMapaCarro->PosicaoFoco()->NumeroPoltrona();
    tecla(Qt::Key_Space);
    EXPECT_EQ(f.PoltronaSelecionada().Numero, marcada);
    EXPECT_EQ(f.FraMapaCarro->PosicaoFoco(), nullptr);

    // Arrows towards a seat: along its row first, then across the rows.
    auto irPara = [&](int ANumero) {
        const QPoint alvo = f.FraMapaCarro->GetLocalizacaoPoltrona(ANumero);
        ASSERT_GE(alvo.x(), 0);
        for (int i = 0; i < 80 && f.PoltronaSelecionada().Numero != ANumero; ++i) {
            const QPoint agora = f.PoltronaSelecionada().Localizacao;
            Qt::Key seta;
            if (agora.y() != alvo.y())
                seta = alvo.y() > agora.y() ? Qt::Key_Up : Qt::Key_Down;
            else
                seta = alvo.x() > agora.x() ? Qt::Key_Right : Qt::Key_Left;
            tecla(seta);
            ASSERT_EQ(foco(), f.FraMapaCarro) << "the keys left the map on seat " << f.PoltronaSelecionada().Numero;
            // An arrow that left the selection in place found no seat that way; one sideways step
            // (Left unless x is 0) opens another path before trying again.
            if (f.PoltronaSelecionada().Localizacao == agora) {
                // Nothing that way in this row or column: step across first.
                tecla(agora.x() > 0 ? Qt::Key_Left : Qt::Key_Right);
            }
        }
        ASSERT_EQ(f.PoltronaSelecionada().Numero, ANumero);
    };

    // On ANA's sold seat the pop-up shows its ticket and leaves the keys on the map.
    ASSERT_NO_FATAL_FAILURE(irPara(10));
    // A QPointer turns null if the pop-up is deleted, so the later check holds whether it is
    // hidden or destroyed.
    QPointer<TFrmDetalhesPassagens> popup;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<TFrmDetalhesPassagens *>(w); d && d->isVisible())
            popup = d;
    ASSERT_FALSE(popup.isNull());
    // The pop-up is visible but not active: the form keeps the active window and the map keeps the
    // keys.
    EXPECT_FALSE(popup->isActiveWindow());
    EXPECT_EQ(QApplication::activeWindow(), &f);
    EXPECT_EQ(foco(), f.FraMapaCarro);
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->Localizador(), QStringLiteral("K7Q2M9XA"));

    // On to a free seat: the pop-up goes with the first key.
    ASSERT_NO_FATAL_FAILURE(irPara(5));
    EXPECT_TRUE(EsperarAte([&] { return popup.isNull() || !popup->isVisible(); }, 3000));
    ASSERT_EQ(f.PoltronaSelecionada().Situacao, spLivre);

    // Only the sale confirmation is answered Yes; any other question gets No.
    responder = [](const TMessageRequest &ARequest) {
        return ARequest.Message == QStringLiteral("Confirma venda e emissão de passagem?") ? TMessageReturn::msrYes
                                                                                        : TMessageReturn::msrNo;
    };
    bool vendeu = false;
    // Walks the sale form with Return alone: each Return must move the focus to the next field,
    // waiting for it, from the document through to the payment value, whose Return completes the
    // sale.
    QuandoModal<TFrmPassagem>([&](TFrmPassagem *d) {
        TFraPassageiro *fp = d->FraPassageiro;
        ASSERT_EQ(foco(), fp->EdtDocumento);
        QTest::keyClicks(foco(), QStringLiteral("55443322"));
        tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([&] { return foco() == fp->EdtNome; }));
        QTest::keyClicks(foco(), QStringLiteral("maria souza"));
        tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([&] { return foco() == fp->EdtFone; }));
        tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([&] { return foco() == fp->EdtEmail; }));
        tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([&] { return foco() == d->EdtDesconto; }));
        tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([&] { return foco() == d->EdtPercDesconto; }));
        tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([&] { return foco() == d->PnlPagamento->CmbFormaPagto; }));
        tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([&] { return foco() == d->PnlPagamento->EdtValorPagamento; }));
        tecla(Qt::Key_Return);
        // True only if the form closes after the last Return, that is, the sale went through.
        vendeu = EsperarAte([d] { return !d->isVisible(); });
    });
    tecla(Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(vendeu);
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma venda e emissão de passagem?")));
    // The seat sold by keys is now taken, and exactly one Incluir request reached the server.
    EXPECT_EQ(situacao(5), spOcupada);
    EXPECT_TRUE(EsperarAte([&] { return foco() == f.FraMapaCarro; }, 3000));
    EXPECT_EQ(pedidos(QStringLiteral("PassagemRest/Incluir")).size(), 1);
}

// Tab walks the sale form in its reading order: the seat and type, the options, the
// passenger (document, name, phone, e-mail), the agent's discount and the fees that are
// open, the payment (form, value, lines), the observation, Ok and Cancel; the controls
// that are closed in this sale are passed over.
TEST_F(AcoesTest, TabWalksTheSaleFormInItsReadingOrder)
{
    abrir1010();
    TFrmMapaServico &f = form();
    clicarPoltrona(5);
    ASSERT_EQ(f.PoltronaSelecionada().Situacao, spLivre);
    QStringList percorridos;
    QStringList esperados;
    // The inner lambda is called at once, so its ASSERT or early return leaves only the lambda and
    // d->close() still runs. Closing instead of confirming means no Incluir (checked below).
    QuandoModal<TFrmPassagem>([&](TFrmPassagem *d) {
        [&] {
            ASSERT_TRUE(EsperarAte([d] { return QApplication::focusWidget() == d->FraPassageiro->EdtDocumento; }, 3000));
            TFraPassageiro *fp = d->FraPassageiro;
            // The whole expected reading order. Entries that are hidden or disabled in this sale
            // are filtered out next.
            const QList<QWidget *> leitura{static_cast<QWidget *>(d->CmbPoltrona), d->CmbTipo, d->EdtBox, d->ChkEmitirPosteriormente,
                                           d->ChkPassageiroPosteriormente, fp->EdtDocumento, fp->EdtNome, fp->EdtFone,
                                           fp->EdtEmail, d->EdtDesconto, d->EdtPercDesconto, d->EdtTaxaEmb, d->EdtSeguro,
                                           d->EdtPedagio, d->PnlPagamento->CmbFormaPagto,
                                           d->PnlPagamento->EdtValorPagamento, d->PnlPagamento->GrdPagamentos, d->MemObs,
                                           d->BtnOk, d->BtnCancel};
            // Keeps only the controls visible within the form and enabled, which are the ones Tab
            // may reach.
            QList<QWidget *> abertos;
            for (QWidget *w : leitura)
                if (w->isVisibleTo(d) && w->isEnabled())
                    abertos << w;
            // From the document round to the document again.
            const qsizetype inicio = abertos.indexOf(fp->EdtDocumento);
            ASSERT_GE(inicio, 0);
            // Presses Tab once per open control, wrapping around. For example, with 14 open
            // controls and the document at index 5, the stops are indexes 6 to 13, then 0 to 5.
            for (qsizetype i = 1; i <= abertos.size(); ++i) {
                QWidget *proximo = abertos.at((inicio + i) % abertos.size());
                esperados << proximo->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget *agora = QApplication::focusWidget();
                percorridos << (agora ? agora->objectName() : QStringLiteral("(nada)"));
                // Stops at the first wrong stop, so both lists end on the mismatch and the
                // comparison shows where the order broke.
                if (agora != proximo)
                    return;
            }
        }();
        d->close();
    });
    QTest::keyClick(f.FraMapaCarro, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(percorridos.join(QStringLiteral(" > ")).toStdString(), esperados.join(QStringLiteral(" > ")).toStdString());
    // Guards against a walk that passes because almost every control was filtered out.
    EXPECT_GE(esperados.size(), 12);
    EXPECT_TRUE(EsperarAte([&] { return QApplication::focusWidget() == f.FraMapaCarro; }, 3000));
    EXPECT_EQ(pedidos(QStringLiteral("PassagemRest/Incluir")).size(), 0);
}

// Seat 10 refunded and sold again: the pop-up opens on the live ticket and that one is
// the current ticket, so the actions reach it.
TEST_F(AcoesTest, AfterARefundAndAResaleThePopupOpensOnTheLiveTicket)
{
    // Sets the server's state before opening the map: K7Q2M9XA is refunded and a new ticket is
    // sold on the same service, stretch and seat, and nova keeps the new locator.
    QString nova;
    {
        IPassagemRest passagens(&standin->client());
        TObjectFactory bin;
        TPassagem *antiga = bin.Adopt(passagens.BuscarPorLocalizador(QStringLiteral("K7Q2M9XA")));
        ASSERT_NE(antiga, nullptr);
        // Refunds with an empty Money fee.
        passagens.Devolver(antiga->Id(), tarsel::Money());
        auto *outra = new TPassagem;
        bin.AddObject(outra);
        outra->SetServico(antiga->Servico());
        outra->SetTrajeto(antiga->Trajeto());
        outra->SetNumAssento(antiga->NumAssento());
        outra->SetTipo(antiga->Tipo());
        outra->SetValor(antiga->Valor());
        outra->SetDtEmbarque(antiga->DtEmbarque());
        // Sells the copy with empty extra arguments; a null id means the sale failed.
        const QUuid id = passagens.Incluir(outra, {}, QString(), QString());
        ASSERT_FALSE(id.isNull());
        TPassagem *gravada = bin.Adopt(passagens.BuscarPorId(id));
        ASSERT_NE(gravada, nullptr);
        nova = gravada->Localizador();
    }
    TFrmMapaServico::SetMostrarDetalhesPassagens([](QWidget *, const QPoint &APosicao, const QList<TPassagem *> &APassagens,
                                                    TPassagem *APadrao, std::function<void(TPassagem *)> ASelecionar) {
        TFrmDetalhesPassagens::Mostrar(APosicao, APassagens, std::move(ASelecionar), APadrao ? APadrao->Id() : QUuid());
    });
    abrir1010();
    TFrmMapaServico &f = form();
    clicarPoltrona(10);
    // Seat 10 now carries two tickets, the refunded one and the new sale.
    ASSERT_EQ(f.PassagensSelecionadas().size(), 2);
    TFrmDetalhesPassagens *popup = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<TFrmDetalhesPassagens *>(w); d && d->isVisible())
            popup = d;
    ASSERT_NE(popup, nullptr);
    // Both the pop-up and the current ticket must be the new sale, not the refunded ticket.
    EXPECT_EQ(popup->LblLocalizador->text(), nova);
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->Localizador(), nova);
    EXPECT_EQ(f.Passagem()->Situacao(), TSituacaoPassagem::spVendida);
    EXPECT_TRUE(f.ActCancelar->isEnabled());
    popup->close();
}

// --- Seats of five days' 1065, SAO PAULO - BELO HORIZONTE -------------------------------

// Seat 14 holds an elderly reservation (MSA14IDO) and seat 15 a young-ID one (MSA15JOV):
// the seat stays free, no pop-up opens on it, and it is sold or reserved like any free
// seat. Seat 17 holds a young-ID ticket sold (MSA17JOV): the seat is taken and its card
// shows.
TEST_F(AcoesTest, ElderlyAndYoungIdReservationsLeaveTheSeatFreeASoldOneTakesIt)
{
    TFrmMapaServico::SetMostrarDetalhesPassagens([](QWidget *, const QPoint &APosicao, const QList<TPassagem *> &APassagens,
                                                    TPassagem *APadrao, std::function<void(TPassagem *)> ASelecionar) {
        TFrmDetalhesPassagens::Mostrar(APosicao, APassagens, std::move(ASelecionar), APadrao ? APadrao->Id() : QUuid());
    });
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    TFrmMapaServico &f = form();
    // Returns the last visible details pop-up among the top-level windows, or null when none
    // shows.
    auto popupVisivel = [] {
        TFrmDetalhesPassagens *popup = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TFrmDetalhesPassagens *>(w); d && d->isVisible())
                popup = d;
        return popup;
    };
    for (const int poltrona : {14, 15}) {
        SCOPED_TRACE(poltrona);
        clicarPoltrona(poltrona);
        EXPECT_EQ(situacao(poltrona), spLivre);
        EXPECT_EQ(popupVisivel(), nullptr);
        for (QAction *a : {f.ActVender, f.ActReservar})
            EXPECT_TRUE(f.BotaoAcao(a)->isEnabled()) << a->objectName().toStdString();
        // No reservation action reaches these tickets: the seat behaves as plainly free.
        for (QAction *a : {f.ActConfirmar, f.ActDevolver, f.ActEmitirPassagem, f.ActRemarcar})
            EXPECT_FALSE(f.BotaoAcao(a)->isEnabled()) << a->objectName().toStdString();
    }
    clicarPoltrona(17);
    EXPECT_EQ(situacao(17), spOcupada);
    TFrmDetalhesPassagens *popup = popupVisivel();
    ASSERT_NE(popup, nullptr);
    // On the sold seat the pop-up opens on that ticket, which also becomes current.
    EXPECT_EQ(popup->LblLocalizador->text(), QStringLiteral("MSA17JOV"));
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->Localizador(), QStringLiteral("MSA17JOV"));
    EXPECT_FALSE(f.BotaoAcao(f.ActVender)->isEnabled());
    popup->close();
}

// Seat 19 holds MSA19VEN, sold without a passenger, and a reservation of another
// stretch: the questions of a seat of several tickets name the ticket by its locator.
TEST_F(AcoesTest, QuestionsOnASeatOfSeveralTicketsNameATicketWithoutPassengerByItsLocator)
{
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    TFrmMapaServico &f = form();
    struct TCaso {
        Qt::Key Tecla;
        const char *Pergunta;
    };
    const TCaso casos[] = {
        {Qt::Key_C, "Confirma o cancelamento da passagem?"},
        {Qt::Key_D, "Confirma a devolução da passagem?"},
        {Qt::Key_G, "Confirma a remarcação da passagem?"},
    };
    // Every question is answered No, so the ticket stays on the seat for the next case.
    responder = [](const TMessageRequest &) { return TMessageReturn::msrNo; };
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Pergunta);
        clicarPoltrona(19);
        ASSERT_NE(f.Passagem(), nullptr);
        ASSERT_EQ(f.Passagem()->Localizador(), QStringLiteral("MSA19VEN"));
        ASSERT_EQ(f.Passagem()->Passageiro(), nullptr);
        // Cleared per case so the single message checked belongs to this key.
        mensagens.clear();
        QTest::keyClick(&f, c.Tecla, Qt::AltModifier);
        ASSERT_EQ(mensagens.size(), 1u);
        // The question is prefixed with the locator line and a carriage return, because the ticket
        // has no passenger to name.
        EXPECT_EQ(mensagens.back().Message, QStringLiteral("A passagem atual selecionada é a de localizador MSA19VEN.\r")
                                                + QString::fromUtf8(c.Pergunta));
        // Declining the rebooking question leaves the map out of rebooking mode.
        EXPECT_FALSE(f.EmModoDeRemarcacao());
    }
}

// F2 given up: the seat's ticket stays current and its buttons still act on it.
TEST_F(AcoesTest, AGivenUpTicketSearchLeavesTheSeatsTicketAndButtons)
{
    abrir1010();
    TFrmMapaServico &f = form();
    clicarPoltrona(10);
    ASSERT_NE(f.Passagem(), nullptr);
    ASSERT_EQ(f.Passagem()->Localizador(), QStringLiteral("K7Q2M9XA"));
    bool abriu = false;
    QuandoModal<TFrmLocalizarPassagem>([&](TFrmLocalizarPassagem *d) {
        abriu = true;
        QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
    });
    // F2 opens the ticket search, which the handler above cancels at once.
    QTest::keyClick(&f, Qt::Key_F2);
    ASSERT_TRUE(abriu);
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->Localizador(), QStringLiteral("K7Q2M9XA"));
    EXPECT_TRUE(f.BotaoAcao(f.ActCancelar)->isEnabled());
    responder = [](const TMessageRequest &) { return TMessageReturn::msrNo; };
    mensagens.clear();
    clicar(f.ActCancelar);
    // The enabled button must still reach the ticket, which shows as one confirmation question.
    ASSERT_EQ(mensagens.size(), 1u) << "the enabled cancellation did nothing";
    EXPECT_EQ(mensagens.back().Title, QStringLiteral("Confirmação"));
}

// --- Transfer of a held seat -----------------------------------------------------------

struct TCasoTransferencia {
    const char *Nome;
    // A unit code the picker hook looks up; null makes the hook return no unit.
    const char *Unidade; // code of the chosen unit; null: the picker was closed
    // Whether the case expects exactly one ServicoRest/Salvar and the seat turned blocked.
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
    // Replaces the unit picker: counts its calls, returns null for a closed picker, and otherwise
    // fetches the unit by code through REST into the caller's factory.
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
    // Cleared so the Salvar count below belongs to this transfer alone.
    server().clearRequests();
    clicar(f.ActTransferirUnidade);
    EXPECT_EQ(escolhas, 1);
    const QList<standin::RecordedRequest> salvar = pedidos(QStringLiteral("ServicoRest/Salvar"));
    // No save: the seat stays free to this unit.
    if (!caso.Grava) {
        EXPECT_TRUE(salvar.isEmpty());
        EXPECT_EQ(situacao(2), spLivre);
        return;
    }
    ASSERT_EQ(salvar.size(), 1);
    EXPECT_EQ(situacao(2), spBloqueada);
    EXPECT_EQ(f.PoltronaSelecionada().Numero, 2);
    // Once blocked, seat 2 no longer opens the transfer, matching the table's blocked-seat row,
    // where only Mapa is left.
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


// --- Cancellation --------------------------------------------------------------------

// The agent's answers in the dialogs of a cancellation; by the keys, Enter after the
// reason goes on to Ok and Enter there confirms.
void Motivo(const QString &ATexto, bool APorTeclado = false)
{
    // Registers the answer to the next reason dialog. An empty text presses Cancel; otherwise the
    // text is typed and Ok is pressed by mouse, or by keys: Return in the text moves the focus to
    // Ok (QTRY_COMPARE waits for it), and Return there confirms.
    QuandoModal<TFrmSolicitarTexto>([ATexto, APorTeclado](TFrmSolicitarTexto *d) {
        EXPECT_EQ(d->LblTitulo->text(), QStringLiteral("Informe o motivo de cancelamento"));
        if (ATexto.isEmpty()) {
            QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
            return;
        }
        Digitar(d->MemTexto, ATexto);
        if (!APorTeclado) {
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
            return;
        }
        QTest::keyClick(d->MemTexto, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), d->BtnOk);
        QTest::keyClick(d->BtnOk, Qt::Key_Return);
    });
}

// Reutilizar picks the dialog's reuse or void button; SituacaoBilhete is the paper ticket's stored
// state expected afterwards.
struct TCasoBilhete {
    const char *Nome;
    bool Reutilizar;
    const char *SituacaoBilhete;
};

void PrintTo(const TCasoBilhete &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.Nome;
}

class CancelamentoBilheteTest : public AcoesTest, public ::testing::WithParamInterface<TCasoBilhete> {};

// Today's 2020, CURITIBA - SAO PAULO: seat 8 issued on paper ticket 4010001 at Curitiba.
TEST_P(CancelamentoBilheteTest, IssuedPaperTicketIsReusedOrVoided)
{
    const TCasoBilhete &caso = GetParam();
    abrir(Curitiba, SaoPaulo, hoje(), 2020);
    TFrmMapaServico &f = form();
    clicarPoltrona(8);
    TPassagem *passagem = f.Passagem();
    ASSERT_NE(passagem, nullptr);
    ASSERT_NE(passagem->Bilhete(), nullptr);
    const QUuid id = passagem->Id();
    const QUuid bilhete = passagem->Bilhete()->Id();
    // Characters such as &, %, + and ? must reach the request unchanged, as the Obs check below
    // compares the text exactly.
    const QString motivo = QStringLiteral("Passageiro desistiu & pediu 100% + taxa?");
    // Both dialog answers are registered before the click, in the order the cancellation opens
    // them: the reason, then the paper ticket question.
    Motivo(motivo);
    bool perguntou = false;
    QuandoModal<TFrmCancelamentoBilhete>([&](TFrmCancelamentoBilhete *d) {
        perguntou = true;
        QTest::mouseClick(caso.Reutilizar ? d->BtnReutilizarBilhete : d->BtnInutilizarBilhete, Qt::LeftButton);
    });
    server().clearRequests();
    clicar(f.ActCancelar);

    EXPECT_TRUE(perguntou);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Confirma o cancelamento da passagem?")});
    const QList<standin::RecordedRequest> cancelar = pedidos(QStringLiteral("PassagemRest/Cancelar"));
    ASSERT_EQ(cancelar.size(), 1);
    const QJsonObject c = corpo(cancelar.first());
    EXPECT_EQ(QUuid::fromString(c.value(QStringLiteral("Id")).toString()), id);
    // The default passed to toBool is the opposite of the expected value, so a missing key fails
    // instead of passing.
    EXPECT_EQ(c.value(QStringLiteral("ReutilizaBilhete")).toBool(!caso.Reutilizar), caso.Reutilizar);
    // The agent's own code for cancellations, given without a dialog.
    EXPECT_EQ(c.value(QStringLiteral("Autorizacao")).toString(), QStringLiteral("551204"));
    EXPECT_EQ(c.value(QStringLiteral("Obs")).toString(), motivo);

    // After a cancellation the seat is free, the ticket is out of the list and no longer current,
    // and Vender is open on the seat again.
    EXPECT_EQ(situacao(8), spLivre);
    EXPECT_FALSE(f.ListaPassagens().contains(passagem));
    EXPECT_EQ(f.Passagem(), nullptr);
    EXPECT_EQ(registro(QStringLiteral("Passagem"), id).value(QStringLiteral("Situacao")).toString(),
              QStringLiteral("spCancelada"));
    // The server stores the paper ticket as available when reused or voided when not.
    EXPECT_EQ(registro(QStringLiteral("BilheteBloco"), bilhete).value(QStringLiteral("Situacao")).toString(),
              QString::fromLatin1(caso.SituacaoBilhete));
    EXPECT_TRUE(f.BotaoAcao(f.ActVender)->isEnabled());
}

const TCasoBilhete CasosBilhete[] = {
    {"reused", true, "sbDisponivel"},
    {"voided", false, "sbInutilizado"},
};

INSTANTIATE_TEST_SUITE_P(Bilhete, CancelamentoBilheteTest, ::testing::ValuesIn(CasosBilhete));

TEST_F(AcoesTest, CancellationStopsWithoutSendingWhenTheAgentGivesUp)
{
    abrir1010();
    TFrmMapaServico &f = form();
    // No to the question: nothing more is asked.
    clicarPoltrona(10);
    server().clearRequests();
    // No to the confirmation question: the cancellation stops there and asks nothing more.
    responder = [](const TMessageRequest &) { return TMessageReturn::msrNo; };
    clicar(f.ActCancelar);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Confirma o cancelamento da passagem?")});
    // An empty reason: the dialog closed without one.
    responder = nullptr;
    Motivo(QString());
    clicar(f.ActCancelar);
    EXPECT_TRUE(pedidos(QStringLiteral("PassagemRest/Cancelar")).isEmpty());
    EXPECT_EQ(situacao(10), spOcupada);
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->Localizador(), QStringLiteral("K7Q2M9XA"));
}

TEST_F(AcoesTest, RefusedCancellationChangesNothingOnTheMap)
{
    abrir1010();
    TFrmMapaServico &f = form();
    clicarPoltrona(10);
    TPassagem *passagem = f.Passagem();
    // Snapshots of the free count and the list size, compared after the refused request to show
    // the map unchanged.
    const QString livres = f.LblQtLivres->text();
    const qsizetype quantidade = f.ListaPassagens().size();
    server().failWithError(QStringLiteral("/tarsel/PassagemRest/Cancelar"), 400, QStringLiteral("OperationNotAllowed"),
                           QStringLiteral("Cancelamento recusado."));
    Motivo(QStringLiteral("motivo"));
    clicar(f.ActCancelar);
    EXPECT_EQ(pedidos(QStringLiteral("PassagemRest/Cancelar")).size(), 1);
    EXPECT_EQ(situacao(10), spOcupada);
    EXPECT_EQ(f.Passagem(), passagem);
    EXPECT_EQ(f.ListaPassagens().size(), quantidade);
    EXPECT_TRUE(f.ListaPassagens().contains(passagem));
    EXPECT_EQ(f.LblQtLivres->text(), livres);
    EXPECT_TRUE(f.BotaoAcao(f.ActCancelar)->isEnabled());
}

class CancelamentoColoTest : public AcoesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelamentoColoTest, ParentIsCancelledAloneAndTakesTheLapChild)
{
    const bool confirma = GetParam();
    CriancaColoNo10(*standin);
    abrir1010();
    TFrmMapaServico &f = form();
    clicarPoltrona(10);
    // Two tickets on the seat, the parent and the lap child; the parent is the current one.
    ASSERT_EQ(f.PassagensSelecionadas().size(), 2);
    TPassagem *pai = f.Passagem();
    ASSERT_EQ(pai->Localizador(), QStringLiteral("K7Q2M9XA"));
    // A seat that already has a lap child does not offer another.
    EXPECT_FALSE(f.BotaoAcao(f.ActCriancaColo)->isEnabled());
    server().clearRequests();
    responder = [confirma](const TMessageRequest &) { return confirma ? TMessageReturn::msrYes : TMessageReturn::msrNo; };
    // The reason dialog is answered only when the question is confirmed; it is typed and confirmed
    // by keys.
    if (confirma)
        Motivo(QStringLiteral("viagem adiada"), true);
    clicar(f.ActCancelar);

    ASSERT_FALSE(mensagens.empty());
    // The first question names the parent's passenger and warns that the linked ticket goes too.
    EXPECT_EQ(mensagens.front().Message,
              QStringLiteral("O passageiro atual selecionado é ") + pai->Passageiro()->Pessoa()->Nome()
                  + QStringLiteral(" e possui uma passagem vinculada que também será cancelada.\r"
                                   "Confirma o cancelamento das passagens?"));
    // Yes/No with the focus on No, so a stray Enter does not cancel two tickets.
    EXPECT_EQ(mensagens.front().Buttons, TMessageButton::mbYesNoFocusNo);
    const QList<standin::RecordedRequest> cancelar = pedidos(QStringLiteral("PassagemRest/Cancelar"));
    if (!confirma) {
        EXPECT_TRUE(cancelar.isEmpty());
        EXPECT_EQ(situacao(10), spOcupada);
        return;
    }
    // One request, for the parent.
    ASSERT_EQ(cancelar.size(), 1);
    EXPECT_EQ(QUuid::fromString(corpo(cancelar.first()).value(QStringLiteral("Id")).toString()), pai->Id());
    // The reason as typed: the Enter that went on to Ok left no line break in it.
    EXPECT_EQ(corpo(cancelar.first()).value(QStringLiteral("Obs")).toString().toStdString(), "viagem adiada");
    EXPECT_EQ(situacao(10), spLivre);
    EXPECT_TRUE(f.PassagensSelecionadas().isEmpty());
    EXPECT_EQ(f.Passagem(), nullptr);
    // No ticket is left on seat 10: the lap child went with the parent.
    for (const TPassagem *p : f.ListaPassagens())
        EXPECT_NE(p->NumAssento(), 10) << p->Localizador().toStdString();
}

// Names the instances Yes and No instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Colo, CancelamentoColoTest, ::testing::Values(true, false),
                         [](const auto &AInfo) { return std::string(AInfo.param ? "Yes" : "No"); });

// --- Refund ------------------------------------------------------------------------------

// In five days' 1065, SAO PAULO - BELO HORIZONTE: seat 17, a young-ID ticket sold at
// another unit (00006).
TEST_F(AcoesTest, RefundOfAnotherUnitsSaleAsksItsCode)
{
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    TFrmMapaServico &f = form();
    clicarPoltrona(17);
    ASSERT_NE(f.Passagem(), nullptr);
    ASSERT_EQ(f.Passagem()->Localizador(), QStringLiteral("MSA17JOV"));
    const QUuid id = f.Passagem()->Id();
    server().clearRequests();
    // Alt+D runs the refund from the keys, as the agent would.
    QTest::keyClick(&f, Qt::Key_D, Qt::AltModifier);

    // The company does not put refunds under a code; another unit's sale still needs one.
    QStringList operacoes;
    // Collects the operation of each authorization lookup; exactly one, for another unit's refund,
    // must appear.
    for (const standin::RecordedRequest &r : pedidos(QStringLiteral("BuscarDisponiveisPorUsuario")))
        operacoes << corpo(r).value(QStringLiteral("Operacao")).toString();
    EXPECT_EQ(operacoes, QStringList{QStringLiteral("oaDevolOutraUn")});
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Confirma a devolução da passagem?")});
    const QList<standin::RecordedRequest> devolver = pedidos(QStringLiteral("PassagemRest/Devolver"));
    ASSERT_EQ(devolver.size(), 1);
    const QJsonObject d = corpo(devolver.first());
    EXPECT_EQ(QUuid::fromString(d.value(QStringLiteral("Id")).toString()), id);
    EXPECT_EQ(d.value(QStringLiteral("Autorizacao")).toString(), QStringLiteral("660917"));
    // -1 is the default, so a missing ValorTaxa fails rather than reading as 0.
    EXPECT_DOUBLE_EQ(d.value(QStringLiteral("ValorTaxa")).toDouble(-1), 0.0);
    EXPECT_EQ(situacao(17), spLivre);
    EXPECT_EQ(registro(QStringLiteral("Passagem"), id).value(QStringLiteral("Situacao")).toString(),
              QStringLiteral("spCancelada"));
}

TEST_F(AcoesTest, RefundWithoutTheOtherUnitsCodeSendsNothing)
{
    // No code held: the dialog asks for one, and the agent closes it.
    server().setHandler("POST", QStringLiteral("/tarsel/AutorizacaoRest/BuscarDisponiveisPorUsuario"),
                        [](const standin::RecordedRequest &) { return standin::Reply{200, "{\"value\": []}"}; });
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    TFrmMapaServico &f = form();
    clicarPoltrona(17);
    QString texto;
    QuandoModal<TFrmSolicitarAutorizacao>([&](TFrmSolicitarAutorizacao *d) {
        texto = d->LblTexto->text();
        // Escape in the code field closes the dialog without a code, and the refund is dropped.
        QTest::keyClick(d->EdtCodigo, Qt::Key_Escape);
    });
    server().clearRequests();
    clicar(f.ActDevolver);
    // The label shows the text's carriage returns as line breaks.
    EXPECT_EQ(texto.replace(QLatin1Char('\n'), QLatin1Char('\r')),
              TFrmSolicitarAutorizacao::TextoOperacao(TOperacaoAutorizacao::oaDevolOutraUn));
    EXPECT_TRUE(pedidos(QStringLiteral("PassagemRest/Devolver")).isEmpty());
    EXPECT_EQ(situacao(17), spOcupada);
}

// --- Sale, reservation and confirmation ----------------------------------------------

// The ticket form as the agent fills it: a passenger by document and name, then Ok
// (paying what is due where the form takes payments).
void PreencherFormulario(const QString &ADocumento, const QString &ANome, bool *AAbriu)
{
    // Copies the strings and the pointer into the handler; *AAbriu turns true only if the ticket
    // form opens.
    QuandoModal<TFrmPassagem>([=](TFrmPassagem *d) {
        *AAbriu = true;
        PassageiroEConfirmar(d, ADocumento, ANome);
    });
}

TEST_F(AcoesTest, SaleTurnsTheSeatSoldAndOffersItsDocument)
{
    abrir1010();
    TFrmMapaServico &f = form();
    // The occupied count read as a number, to check that the sale adds exactly one.
    const int ocupadas = f.LblQtOcupados->text().toInt();
    clicarPoltrona(30);
    // The print offer is declined; the form's own questions are answered Yes.
    responder = [](const TMessageRequest &ARequest) {
        // Questions that start with "Deseja" are the print offers, and these get No; the rest get
        // Yes.
        return ARequest.Message.startsWith(QStringLiteral("Deseja")) ? TMessageReturn::msrNo : TMessageReturn::msrYes;
    };
    bool abriu = false;
    // Registered before the key, so the form opened by Alt+V is answered.
    PreencherFormulario(QStringLiteral("30303030"), QStringLiteral("PASSAGEIRO TRINTA"), &abriu);
    server().clearRequests();
    QTest::keyClick(&f, Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(abriu);

    ASSERT_EQ(pedidos(QStringLiteral("PassagemRest/Incluir")).size(), 1);
    EXPECT_EQ(situacao(30), spOcupada);
    // The sale raises the occupied count by one.
    EXPECT_EQ(f.LblQtOcupados->text().toInt(), ocupadas + 1);
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->NumAssento(), 30);
    EXPECT_FALSE(f.Passagem()->Id().isNull());
    EXPECT_EQ(f.Passagem()->Situacao(), TSituacaoPassagem::spVendida);
    // The tickets again, not the coach or the service.
    EXPECT_EQ(pedidos(QStringLiteral("PassagemRest/trajeto")).size(), 1);
    EXPECT_TRUE(pedidos(QStringLiteral("/carros")).isEmpty());
    EXPECT_TRUE(pedidos(QStringLiteral("ServicoRest/trajeto")).isEmpty());
    // An electronic sale is issued by the server: the boarding document is offered.
    EXPECT_TRUE(f.Passagem()->Emitida());
    EXPECT_TRUE(mostrou(QStringLiteral("Deseja imprimir o bilhete de embarque?"))) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(mostrou(QStringLiteral("Deseja emitir a OFP?")));
    EXPECT_TRUE(f.BotaoAcao(f.ActCancelar)->isEnabled());
    EXPECT_FALSE(f.BotaoAcao(f.ActVender)->isEnabled());
}

TEST_F(AcoesTest, ReservationOnAShorterStretchIsConfirmedOnItsOwnStretch)
{
    const QString Campinas = QStringLiteral("CAMPINAS");
    abrir(Campinas, BeloHorizonte, hoje(), 1010);
    TFrmMapaServico &f = form();
    clicarPoltrona(33);
    bool abriu = false;
    // A reservation needs no document, only a name.
    PreencherFormulario(QString(), QStringLiteral("RESERVADO CAMPINAS"), &abriu);
    clicar(f.ActReservar);
    ASSERT_TRUE(abriu);
    EXPECT_EQ(situacao(33), spReservada);
    EXPECT_TRUE(f.BotaoAcao(f.ActConfirmar)->isEnabled());

    // From the whole line, the seat shows reserved; confirming goes to its stretch.
    mensagens.clear();
    // Reopens the same service over the whole line, from SAO PAULO, where the Campinas reservation
    // must still show as reserved.
    abrir(SaoPaulo, BeloHorizonte, hoje(), 1010);
    clicarPoltrona(33);
    EXPECT_EQ(situacao(33), spReservada);
    // No to the issue and print offers, Yes to the rest, including the move to the reservation's
    // stretch.
    responder = [](const TMessageRequest &ARequest) {
        return ARequest.Message.startsWith(QStringLiteral("Deseja emitir"))
                       || ARequest.Message.startsWith(QStringLiteral("Deseja imprimir"))
                   ? TMessageReturn::msrNo
                   : TMessageReturn::msrYes;
    };
    abriu = false;
    PreencherFormulario(QStringLiteral("33333333"), QString(), &abriu);
    clicar(f.ActConfirmar);
    ASSERT_GE(mensagens.size(), 2u);
    EXPECT_EQ(mensagens.at(0).Message, QStringLiteral("Tem certeza que deseja confirmar esta reserva?"));
    // The second question names the reservation's stretch, and Yes moves the search to it.
    EXPECT_EQ(mensagens.at(1).Message, QStringLiteral("Esta poltrona está reservada para o trajeto CAMPINAS-SP -> "
                                                      "BELO HORIZONTE-MG.\rDeseja ser direcionado para o trajeto da reserva?"));
    ASSERT_TRUE(abriu);
    // The map's filter now starts at Campinas, the stretch the confirmation ran on.
    EXPECT_EQ(f.FiltroServico().IdCidadeOrigem, cidade(Campinas));
    EXPECT_EQ(situacao(33), spOcupada);
    EXPECT_EQ(pedidos(QStringLiteral("PassagemRest/Confirmar")).size(), 1);
}


// --- Seat change -----------------------------------------------------------------------

TEST_F(AcoesTest, SeatChangeMovesTheTicketAndFreesItsSeat)
{
    abrir1010();
    TFrmMapaServico &f = form();
    clicarPoltrona(10);
    TPassagem *passagem = f.Passagem();
    ASSERT_NE(passagem, nullptr);
    QStringList oferecidas;
    QuandoModal<TFrmAlterarPoltrona>([&](TFrmAlterarPoltrona *d) {
        // Records every seat the dialog offers, then picks 30 and confirms with Ok.
        for (int i = 0; i < d->CmbPoltrona->count(); ++i)
            oferecidas << d->CmbPoltrona->itemText(i);
        d->CmbPoltrona->setCurrentIndex(d->CmbPoltrona->findText(QStringLiteral("30")));
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    server().clearRequests();
    QTest::keyClick(&f, Qt::Key_A, Qt::AltModifier);
    // Only free seats are offered: not the sold 10 and 11, nor the blocked 1.
    EXPECT_TRUE(oferecidas.contains(QStringLiteral("30")));
    for (const char *ocupada : {"1", "10", "11"})
        EXPECT_FALSE(oferecidas.contains(QString::fromLatin1(ocupada))) << ocupada;
    const QList<standin::RecordedRequest> alterar = pedidos(QStringLiteral("PassagemRest/AlterarAssento"));
    ASSERT_EQ(alterar.size(), 1);
    // The request carries the new seat number, 30.
    EXPECT_EQ(corpo(alterar.first()).value(QStringLiteral("NovoAssento")).toInt(), 30);
    EXPECT_EQ(situacao(10), spLivre);
    EXPECT_EQ(situacao(30), spOcupada);
    EXPECT_EQ(f.PoltronaSelecionada().Numero, 30);
    // The same ticket object stays current and now sits on seat 30.
    EXPECT_EQ(f.Passagem(), passagem);
    EXPECT_EQ(passagem->NumAssento(), 30);
}

// --- Screenshots -----------------------------------------------------------------------

QString PastaCapturas()
{
    // The folder from the test runner's setup where screenshots are written.
    return TestScreenshotFolder();
}

TEST_F(AcoesTest, ScreenshotsOfTheActionPanelAndAfterASale)
{
    abrir1010();
    TFrmMapaServico &f = form();
    // The window as designed, whatever the test screen's width.
    f.resize(TFrmMapaServico::Largura, TFrmMapaServico::Altura);
    clicarPoltrona(10);
    // Creates the folder if it is missing; the saves below fail otherwise.
    ASSERT_TRUE(QDir().mkpath(PastaCapturas()));
    // Lets pending paint and layout events run so the grab shows the selected seat and its
    // buttons.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.grab().toImage().save(QDir(PastaCapturas()).filePath(QStringLiteral("mapa-servico-acoes.png")), "PNG"));

    clicarPoltrona(31);
    responder = [](const TMessageRequest &ARequest) {
        return ARequest.Message.startsWith(QStringLiteral("Deseja")) ? TMessageReturn::msrNo : TMessageReturn::msrYes;
    };
    bool abriu = false;
    // Sells seat 31 so the second screenshot shows the map after a sale.
    PreencherFormulario(QStringLiteral("31313131"), QStringLiteral("PASSAGEIRO 31"), &abriu);
    clicar(f.ActVender);
    ASSERT_TRUE(abriu);
    EXPECT_EQ(situacao(31), spOcupada);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.grab().toImage().save(QDir(PastaCapturas()).filePath(QStringLiteral("mapa-servico-venda.png")), "PNG"));
}

} // namespace
