// The ticket details pop-up: the cards it shows, the callback once per newly reached
// ticket, the fade after the close time (shortened here) restored by a key, and the
// pop-up freeing itself at the end of the fade.

#include "Modules.Kova.DetalhesPassagens.h"

#include "gestao_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace {

using gestao::GestaoTest;

void Tecla(QWidget *AJanela, Qt::Key AKey)
{
    QTest::keyClick(AJanela->focusWidget() ? AJanela->focusWidget() : AJanela, AKey);
}

class DetalhesPassagensTest : public GestaoTest {
protected:
    void TearDown() override
    {
        TFrmDetalhesPassagens::SetIntervaloFechar(-1);
        TFrmDetalhesPassagens::SetIntervaloAnimacao(-1);
        GestaoTest::TearDown();
    }
};

// Elderly and young-ID reservations and a ticket reserved for integration have no
// card: only the sold ticket shows.
TEST_F(DetalhesPassagensTest, ReservedElderlyTicketsHaveNoCard)
{
    const QList<TPassagem *> lista{Passagem(QStringLiteral("MSA14IDO")), Passagem(QStringLiteral("MSA19VEN")),
                                   Passagem(QStringLiteral("MSA15JOV")), Passagem(QStringLiteral("MSA18INT"))};
    QList<TPassagem *> informadas;
    QPointer<TFrmDetalhesPassagens> popup =
        TFrmDetalhesPassagens::Mostrar(QPoint(200, 400), lista, [&](TPassagem *p) { informadas << p; }, QUuid());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    ASSERT_EQ(popup->Cartoes().size(), 1);
    EXPECT_EQ(popup->LblPosicao->text(), QStringLiteral("1 de 1"));
    EXPECT_EQ(popup->LblLocalizador->text(), QStringLiteral("MSA19VEN"));
    EXPECT_EQ(informadas, QList<TPassagem *>{lista.at(1)});
    EXPECT_FALSE(popup->BtnVoltar->isEnabled());
    EXPECT_FALSE(popup->BtnAvancar->isEnabled());
    // Its bottom edge 4 pixels above the point.
    EXPECT_EQ(popup->frameGeometry().bottom() + 1, 396);
    EXPECT_EQ(popup->x(), 200);
    popup->close();
}

TEST_F(DetalhesPassagensTest, CallbackOncePerNewlyReachedTicket)
{
    const QList<TPassagem *> lista{Passagem(QStringLiteral("K7Q2M9XA")), Passagem(QStringLiteral("P3LZ8W1C")),
                                   Passagem(QStringLiteral("B5NT4R7D"))};
    QStringList informadas;
    QPointer<TFrmDetalhesPassagens> popup = TFrmDetalhesPassagens::Mostrar(
        QPoint(100, 500), lista, [&](TPassagem *p) { informadas << p->Localizador(); }, QUuid());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_EQ(popup->LblPosicao->text(), QStringLiteral("1 de 3"));
    EXPECT_EQ(popup->LblPassageiro->text(), QStringLiteral("JOSE DA SILVA"));
    EXPECT_EQ(popup->LblTrajeto->text(), QStringLiteral("SAO PAULO-SP -> BELO HORIZONTE-MG"));
    QTest::mouseClick(popup->BtnAvancar, Qt::LeftButton);
    Tecla(popup, Qt::Key_Right);
    EXPECT_FALSE(popup->BtnAvancar->isEnabled());
    QTest::mouseClick(popup->BtnVoltar, Qt::LeftButton);
    QTest::mouseClick(popup->BtnAvancar, Qt::LeftButton);
    EXPECT_EQ(informadas, (QStringList{QStringLiteral("K7Q2M9XA"), QStringLiteral("P3LZ8W1C"), QStringLiteral("B5NT4R7D"),
                                       QStringLiteral("P3LZ8W1C"), QStringLiteral("B5NT4R7D")}));
    popup->close();

    // A default ticket opens on its card and reports it alone.
    informadas.clear();
    popup = TFrmDetalhesPassagens::Mostrar(QPoint(100, 500), lista, [&](TPassagem *p) { informadas << p->Localizador(); },
                                           lista.at(2)->Id());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_EQ(popup->LblPosicao->text(), QStringLiteral("3 de 3"));
    EXPECT_EQ(informadas, QStringList{QStringLiteral("B5NT4R7D")});
    Fotografar(popup, QStringLiteral("detalhes-passagens.png"));
    popup->close();
}

// The pop-up shows over the window the agent works in without taking its keys; a key
// pressed there, or that window losing the activation, ends it.
TEST_F(DetalhesPassagensTest, ShowsWithoutTakingTheKeysAndGoesOnTheNextKeyBelow)
{
    QWidget janela;
    auto *campo = new QLineEdit(&janela);
    janela.resize(400, 300);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    campo->setFocus();
    const QList<TPassagem *> lista{Passagem(QStringLiteral("K7Q2M9XA")), Passagem(QStringLiteral("P3LZ8W1C"))};
    QPointer<TFrmDetalhesPassagens> popup =
        TFrmDetalhesPassagens::Mostrar(QPoint(100, 500), lista, [](TPassagem *) {}, QUuid());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &janela);
    EXPECT_FALSE(popup->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), campo);
    // A click on the card keeps it and leaves the keys where they were.
    QTest::mouseClick(popup->BtnAvancar, Qt::LeftButton);
    EXPECT_EQ(popup->LblPosicao->text(), QStringLiteral("2 de 2"));
    EXPECT_EQ(QApplication::focusWidget(), campo);
    QTest::keyClick(campo, Qt::Key_A);
    EXPECT_EQ(campo->text(), QStringLiteral("a"));
    EXPECT_TRUE(EsperarAte([&] { return popup.isNull(); }, 5000));

    // The next one goes when the window below loses the activation.
    popup = TFrmDetalhesPassagens::Mostrar(QPoint(100, 500), lista, [](TPassagem *) {}, QUuid());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    QWidget outra;
    outra.show();
    outra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
    EXPECT_TRUE(EsperarAte([&] { return popup.isNull(); }, 5000));
}

// A window that opens over the one below (the search of F2) ends the pop-up as it
// shows, before any activation reaches it: a window manager activates at its own time.
TEST_F(DetalhesPassagensTest, GoesAsAnotherWindowOpensOverTheWindowBelow)
{
    QWidget janela;
    auto *campo = new QLineEdit(&janela);
    janela.resize(400, 300);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    campo->setFocus();
    const QList<TPassagem *> lista{Passagem(QStringLiteral("K7Q2M9XA"))};
    QPointer<TFrmDetalhesPassagens> popup =
        TFrmDetalhesPassagens::Mostrar(QPoint(100, 500), lista, [](TPassagem *) {}, QUuid());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    // F2 in the window below opens the search.
    QWidget busca;
    busca.setWindowTitle(QStringLiteral("Localizar Passagem"));
    bool coberto = false;
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), &janela);
    QObject::connect(f2, &QShortcut::activated, &janela, [&] {
        busca.show();
        coberto = popup && !popup->isVisible();
    });
    QTest::keyClick(campo, Qt::Key_F2);
    ASSERT_TRUE(busca.isVisible());
    EXPECT_TRUE(coberto) << "the pop-up stayed over the search";
    EXPECT_TRUE(EsperarAte([&] { return popup.isNull(); }, 5000));
}

TEST_F(DetalhesPassagensTest, FadeAfterTheCloseTimeIsUndoneByAKeyAndEndsByFreeingThePopup)
{
    TFrmDetalhesPassagens::SetIntervaloFechar(200);
    TFrmDetalhesPassagens::SetIntervaloAnimacao(20);
    const QList<TPassagem *> lista{Passagem(QStringLiteral("K7Q2M9XA")), Passagem(QStringLiteral("P3LZ8W1C"))};
    QPointer<TFrmDetalhesPassagens> popup =
        TFrmDetalhesPassagens::Mostrar(QPoint(100, 500), lista, [](TPassagem *) {}, QUuid());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_EQ(popup->TmrFechar->interval(), 200);

    ASSERT_TRUE(EsperarAte([&] { return popup && popup->Opacidade() < 200; }, 5000));
    EXPECT_TRUE(popup->TmrAnimacao->isActive());
    Tecla(popup, Qt::Key_Right);
    EXPECT_EQ(popup->Opacidade(), 255);
    EXPECT_FALSE(popup->TmrAnimacao->isActive());
    EXPECT_TRUE(popup->TmrFechar->isActive());
    EXPECT_EQ(popup->LblPosicao->text(), QStringLiteral("2 de 2"));

    // Left alone, it fades to nothing in steps of 3 and frees itself.
    int menor = 255;
    EXPECT_TRUE(EsperarAte([&] {
        if (popup)
            menor = std::min(menor, popup->Opacidade());
        return popup.isNull();
    }, 10000));
    EXPECT_LT(menor, 255);
}

} // namespace
