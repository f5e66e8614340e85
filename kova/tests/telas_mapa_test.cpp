// The service map's modal forms on the counter laptop's screen (1366 x 768), each opened
// as the agent opens it, from the map of routine 303 by the action's key or a click: it
// opens wholly on the screen, and one round of Tab from its first control reaches every
// control, each wholly in view while it has the focus. Their pictures at that size are
// taken by scripts/screenshots.sh.

#include "telas.h"

#include "DateEdit.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Servico.h"
#include "LookupCombo.h"
#include "Modules.Kova.MapaServico.h"
#include "Shared.Views.MapaCarro.h"
#include "Shared.Views.Texto.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

namespace {

using telas::Carregando;

const QString SaoPaulo = QStringLiteral("SAO PAULO");
const QString BeloHorizonte = QStringLiteral("BELO HORIZONTE");
const QString Curitiba = QStringLiteral("CURITIBA");

class TelasMapaTest : public telas::TelasTest {
protected:
    void SetUp() override
    {
        TelasTest::SetUp();
        // The agent says Yes to every question on the way to a form.
        SimAsPerguntas();
    }

    // The map of routine 303, its cities loaded.
    TFrmMapaServico *abrirMapa()
    {
        const QList<QWidget *> antes = QApplication::topLevelWidgets();
        rotina(QStringLiteral("303"));
        TFrmMapaServico *mapa = nullptr;
        EsperarAte([&] {
            mapa = qobject_cast<TFrmMapaServico *>(janelaNova(antes));
            return mapa && !mapa->Cidades().isEmpty() && !Carregando();
        });
        return mapa;
    }

    static QUuid cidade(TFrmMapaServico *AMapa, const QString &ANome)
    {
        for (const TCidade *c : AMapa->Cidades()) {
            if (c->Nome() == ANome)
                return c->Id();
        }
        ADD_FAILURE() << "no city " << ANome.toStdString();
        return QUuid();
    }

    // The stretch and the day in the filter, the search, and the service of that code
    // opened from the list with Enter.
    static void servico(TFrmMapaServico *AMapa, const QString &AOrigem, const QString &ADestino, const QDate &AData,
                        int ACodigo)
    {
        AMapa->CmbCidadeOrigem->setKeyValue(QVariant::fromValue(cidade(AMapa, AOrigem)));
        AMapa->CmbCidadeDestino->setKeyValue(QVariant::fromValue(cidade(AMapa, ADestino)));
        AMapa->EdtData->setDate(AData);
        QTest::mouseClick(AMapa->BtnLocalizarServicos, Qt::LeftButton);
        escolherNaLista(AMapa, ACodigo);
    }

    static void escolherNaLista(TFrmMapaServico *AMapa, int ACodigo)
    {
        ASSERT_TRUE(EsperarAte([AMapa] { return AMapa->PnlServicos->isVisible() && !Carregando(); }));
        for (int linha = 0; linha < AMapa->ServicosEncontrados().size(); ++linha) {
            const TServicoTrajeto *s = AMapa->ServicosEncontrados().at(linha);
            if (s->Servico() && s->Servico()->Codigo() == ACodigo) {
                AMapa->GrdServicos->selectRow(linha);
                break;
            }
        }
        QTest::keyClick(AMapa->GrdServicos, Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([] { return !Carregando(); }));
        ASSERT_NE(AMapa->Servico(), nullptr);
        ASSERT_EQ(AMapa->Servico()->Servico()->Codigo(), ACodigo);
    }

    // Clicks the seat's picture on the drawn floor.
    static void poltrona(TFrmMapaServico *AMapa, int ANumero)
    {
        const QPoint local = AMapa->FraMapaCarro->GetLocalizacaoPoltrona(ANumero);
        ASSERT_GE(local.x(), 0) << "no seat " << ANumero;
        TFraMapaCarro::TPosicaoMapa *posicao = AMapa->FraMapaCarro->Posicao(local.x(), local.y());
        AMapa->FraMapaCarro->ScbMapa()->ensureWidgetVisible(posicao);
        QTest::mouseClick(posicao->Imagem(), Qt::LeftButton);
        ASSERT_EQ(AMapa->PoltronaSelecionada().Numero, ANumero);
    }

    // The action's key, pressed where the focus is.
    static void tecla(TFrmMapaServico *AMapa, Qt::Key AKey)
    {
        QWidget *foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : AMapa, AKey, Qt::AltModifier);
    }
};

TEST_F(TelasMapaTest, TheMapShowsItsWholeActionPanelWithoutAScroll)
{
    entrar();
    TFrmMapaServico *mapa = abrirMapa();
    ASSERT_NE(mapa, nullptr) << "the map did not open";
    const QRect disponivel = mapa->screen()->availableGeometry();
    // Taller than the area below the strip: over the strip, at the top, whole.
    ASSERT_GT(mapa->DesignedSize().height(), disponivel.bottom() - janela->frameGeometry().bottom());
    EXPECT_EQ(mapa->ScrollArea(), nullptr) << "the map scrolls";
    EXPECT_EQ(mapa->frameGeometry().top(), disponivel.top());
    EXPECT_TRUE(disponivel.contains(mapa->frameGeometry()));
    const QList<QAction *> acoes = mapa->AcoesPainel();
    EXPECT_EQ(acoes.size(), 15);
    for (const QAction *acao : acoes)
        EXPECT_TRUE(InteiroNaTela(mapa->BotaoAcao(acao))) << acao->text().toStdString() << " is not whole in view";
}

TEST_F(TelasMapaTest, EveryFormOfTheServiceMapIsWholeAndTabReachesEveryControlInView)
{
    entrar();
    struct Caso {
        const char *nome;
        const char *classe;
        QString origem, destino;
        int dias, servico, poltrona;
        // What the agent does on the map once the seat is selected, up to the form.
        std::function<void(TFrmMapaServico *)> abrir;
    };
    const Caso casos[] = {
        // Today's 1010: seat 10 sold here by ANA, seats 30 and 31 free.
        {"ticket sale", "TFrmPassagem", SaoPaulo, BeloHorizonte, 0, 1010, 30,
         [](TFrmMapaServico *m) { tecla(m, Qt::Key_V); }},
        {"ticket reservation", "TFrmPassagem", SaoPaulo, BeloHorizonte, 0, 1010, 31,
         [](TFrmMapaServico *m) { tecla(m, Qt::Key_R); }},
        {"refund", "TFrmOperacoesPassagem", SaoPaulo, BeloHorizonte, 0, 1010, 10,
         [](TFrmMapaServico *m) { tecla(m, Qt::Key_D); }},
        {"seat change", "TFrmAlterarPoltrona", SaoPaulo, BeloHorizonte, 0, 1010, 10,
         [](TFrmMapaServico *m) { tecla(m, Qt::Key_A); }},
        {"excess baggage", "TFrmExcessoBagagem", SaoPaulo, BeloHorizonte, 0, 1010, 10,
         [](TFrmMapaServico *m) { tecla(m, Qt::Key_X); }},
        {"cancellation reason", "TFrmSolicitarTexto", SaoPaulo, BeloHorizonte, 0, 1010, 10,
         [](TFrmMapaServico *m) { tecla(m, Qt::Key_C); }},
        // Today's 2020: seat 8 issued on a paper ticket; the reason typed, the ticket's fate asked.
        {"paper ticket void", "TFrmCancelamentoBilhete", Curitiba, SaoPaulo, 0, 2020, 8,
         [](TFrmMapaServico *m) {
             QuandoModal<TFrmSolicitarTexto>([](TFrmSolicitarTexto *d) {
                 Digitar(d->MemTexto, QStringLiteral("passageiro desistiu"));
                 QTest::mouseClick(d->BtnOk, Qt::LeftButton);
             });
             tecla(m, Qt::Key_C);
         }},
        // In five days' 1065: seat 17 sold at another unit, whose refund needs a code.
        {"passenger information", "TFrmInformarPassageiro", SaoPaulo, BeloHorizonte, 5, 1065, 17,
         [](TFrmMapaServico *m) { tecla(m, Qt::Key_I); }},
        {"authorization", "TFrmSolicitarAutorizacao", SaoPaulo, BeloHorizonte, 5, 1065, 17,
         [this](TFrmMapaServico *m) {
             // No code held: the dialog asks for one.
             server().setHandler("POST", QStringLiteral("/tarsel/AutorizacaoRest/BuscarDisponiveisPorUsuario"),
                                 [](const standin::RecordedRequest &) {
                                     standin::Reply vazio;
                                     vazio.body = "{\"value\": []}";
                                     return vazio;
                                 });
             tecla(m, Qt::Key_D);
         }},
        // Seat 10 rebooked onto tomorrow's 1011, seat 30: the form comes with the confirmation.
        {"rebooking", "TFrmOperacoesPassagem", SaoPaulo, BeloHorizonte, 0, 1010, 10,
         [this](TFrmMapaServico *m) {
             server().setClock(m->Passagem()->DtEmbarque().addSecs(-600 * 60));
             tecla(m, Qt::Key_G);
             ASSERT_TRUE(m->EmModoDeRemarcacao());
             m->EdtData->setFocus();
             m->EdtData->selectAll();
             QTest::keyClicks(m->EdtData, QDate::currentDate().addDays(1).toString(QStringLiteral("ddMMyyyy")));
             QTest::keyClick(m->EdtData, Qt::Key_Return);
             escolherNaLista(m, 1011);
             poltrona(m, 30);
             QTest::mouseClick(m->BtnConfirmarRemarcacao, Qt::LeftButton);
         }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        server().clearHandlers();
        server().setClock(QDateTime());
        TFrmMapaServico *mapa = abrirMapa();
        ASSERT_NE(mapa, nullptr) << "the map did not open";
        ASSERT_NO_FATAL_FAILURE(servico(mapa, caso.origem, caso.destino, QDate::currentDate().addDays(caso.dias), caso.servico));
        ASSERT_NO_FATAL_FAILURE(poltrona(mapa, caso.poltrona));
        EXPECT_TRUE(telas::VerificarModal(caso.classe, QString::fromLatin1(caso.nome), [&] { caso.abrir(mapa); }))
            << caso.nome << " did not open";
        // The map goes, and the next case opens a fresh one.
        QPointer<TFrmMapaServico> fechar(mapa);
        QTest::mouseClick(mapa->BtnClose, Qt::LeftButton);
        EXPECT_TRUE(EsperarAte([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return fechar.isNull();
        }, 5000)) << "the map did not close";
    }
}

} // namespace
