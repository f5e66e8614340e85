// The authorization-code dialog against the stand-in (a code the agent holds comes
// back without a window and with one request; the explanation per operation; digits
// only, at most six, pasted text filtered) and the free-text dialog.

#include "Domain.Model.Registry.h"
#include "LineEdit.h"
#include "Shared.Views.Autorizacao.h"
#include "Shared.Views.Texto.h"
#include "ViewsTest.h"

#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class AutorizacaoTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        if (HasFatalFailure())
            return;
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"), QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
        server().clearRequests();
    }
};

} // namespace

TEST_F(AutorizacaoTest, ACodeTheAgentHoldsComesBackWithoutAWindowInOneRequest)
{
    VigiaModal<TFrmSolicitarAutorizacao> vigia;
    EXPECT_EQ(TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaDescVenda), QStringLiteral("482913"));
    // No window comes later either: the check is that nothing happens, so a fixed wait.
    QTest::qWait(50);
    EXPECT_FALSE(vigia.Mostrou());
    ASSERT_EQ(server().requests().size(), 1);
    EXPECT_TRUE(server().requests().at(0).path.endsWith(QStringLiteral("AutorizacaoRest/BuscarDisponiveisPorUsuario"),
                                                        Qt::CaseInsensitive));
}

TEST_F(AutorizacaoTest, WithoutACodeTheAgentTypesDigitsOnlyAtMostSix)
{
    QuandoModal<TFrmSolicitarAutorizacao>([&](TFrmSolicitarAutorizacao *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Autorização"));
        EXPECT_EQ(d->LblTexto->text(),
                  QStringLiteral("Você está tentando devolver uma passagem e precisa de um código de autorização para "
                                 "isto.\n\nSe você tem um código, digite-o abaixo:"));
        // An empty code is answered by a warning, the focus back in the field.
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        EXPECT_EQ(textos(), QStringList{"Informe o código"});
        EXPECT_EQ(mensagens.back().Title, QStringLiteral("Aviso"));
        EXPECT_EQ(QApplication::focusWidget(), d->EdtCodigo);
        QTest::keyClicks(d->EdtCodigo, QStringLiteral("1a2 3-4"));
        EXPECT_EQ(d->EdtCodigo->text(), QStringLiteral("1234"));
        QApplication::clipboard()->setText(QStringLiteral("5x6-789"));
        QTest::keyClick(d->EdtCodigo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d->EdtCodigo->text(), QStringLiteral("123456"));
        QTest::keyClicks(d->EdtCodigo, QStringLiteral("0"));
        EXPECT_EQ(d->EdtCodigo->text(), QStringLiteral("123456"));
        QTest::keyClick(d->EdtCodigo, Qt::Key_Backspace);
        QTest::keyClick(d->EdtCodigo, Qt::Key_Backspace);
        QTest::keyClick(d->EdtCodigo, Qt::Key_Return); // a shorter code is taken as typed
    });
    EXPECT_EQ(TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaDevolucao), QStringLiteral("1234"));

    QuandoModal<TFrmSolicitarAutorizacao>([&](TFrmSolicitarAutorizacao *d) {
        QTest::keyClicks(d->EdtCodigo, QStringLiteral("99"));
        QTest::keyClick(d->EdtCodigo, Qt::Key_Escape);
    });
    EXPECT_TRUE(TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaDevolucao).isEmpty());
}

TEST(AutorizacaoTextos, EachOperationExplainsWhyACodeIsNeeded)
{
    const QString fim = QStringLiteral("\r\rSe você tem um código, digite-o abaixo:");
    const QString reserva = QStringLiteral("Você está tentando alterar uma reserva feita por outra unidade e precisa de um "
                                           "código de autorização para isto.");
    const QList<QPair<TOperacaoAutorizacao, QString>> cases = {
        {TOperacaoAutorizacao::oaDescVenda, "Você aplicou um desconto na venda da passagem e precisa de um código de autorização para isto." + fim},
        {TOperacaoAutorizacao::oaDescDevol, "Você aplicou um desconto na taxa de devolução da passagem e precisa de um código de autorização para isto." + fim},
        {TOperacaoAutorizacao::oaDescRemarc, "Você aplicou um desconto na taxa de remarcação da passagem e precisa de um código de autorização para isto." + fim},
        {TOperacaoAutorizacao::oaCancelamento, "Você está tentando cancelar uma passagem e precisa de um código de autorização para isto." + fim},
        {TOperacaoAutorizacao::oaReservOutraUn, reserva + fim},
        {TOperacaoAutorizacao::oaDevolOutraUn, "Você está tentando devolver uma passagem vendida por outra unidade e precisa de um código de autorização para isto." + fim},
        {TOperacaoAutorizacao::oaDevolucao, "Você está tentando devolver uma passagem e precisa de um código de autorização para isto." + fim},
        {TOperacaoAutorizacao::oaRemarcacao, reserva + "\r\rDigite o código abaixo:"},
        {TOperacaoAutorizacao::oaReserva, reserva + "\r\rDigite o código abaixo:"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFrmSolicitarAutorizacao::TextoOperacao(c.first), c.second) << int(c.first);
}

TEST_F(AutorizacaoTest, TheFreeTextIsMandatoryAndLimited)
{
    QuandoModal<TFrmSolicitarTexto>([&](TFrmSolicitarTexto *d) {
        EXPECT_EQ(d->LblTitulo->text(), QStringLiteral("Informe o texto"));
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        EXPECT_EQ(textos(), QStringList{"Informe o texto"});
        EXPECT_EQ(QApplication::focusWidget(), d->MemTexto);
        QTest::keyClicks(d->MemTexto, QStringLiteral("Motivo longo"));
        EXPECT_EQ(d->MemTexto->toPlainText(), QStringLiteral("Motivo"));
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    EXPECT_EQ(TFrmSolicitarTexto::SolicitarTexto(6, QString()), QStringLiteral("Motivo"));

    QuandoModal<TFrmSolicitarTexto>([&](TFrmSolicitarTexto *d) {
        EXPECT_EQ(d->LblTitulo->text(), QStringLiteral("Informe o motivo de cancelamento"));
        // The title strip is not left blank.
        EXPECT_EQ(d->Title(), QStringLiteral("   Informe o motivo de cancelamento"));
        QTest::keyClicks(d->MemTexto, QStringLiteral("x"));
        QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(TFrmSolicitarTexto::SolicitarTexto(255, QStringLiteral("Informe o motivo de cancelamento")).isEmpty());

    // Enter in the reason box moves on to Ok without a line break; Enter there confirms.
    QuandoModal<TFrmSolicitarTexto>([&](TFrmSolicitarTexto *d) {
        QTRY_COMPARE(QApplication::focusWidget(), d->MemTexto);
        QTest::keyClicks(d->MemTexto, QStringLiteral("DESISTENCIA"));
        QTest::keyClick(d->MemTexto, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), d->BtnOk);
        EXPECT_EQ(d->MemTexto->toPlainText(), QStringLiteral("DESISTENCIA"));
        QTest::keyClick(d->BtnOk, Qt::Key_Return);
    });
    EXPECT_EQ(TFrmSolicitarTexto::SolicitarTexto(255, QStringLiteral("Informe o motivo de cancelamento")),
              QStringLiteral("DESISTENCIA"));

    QuandoModal<TFrmSolicitarTexto>([&](TFrmSolicitarTexto *d) {
        EXPECT_FALSE(d->BtnCancel->isVisible());
        EXPECT_TRUE(d->MemTexto->isReadOnly());
        EXPECT_EQ(d->MemTexto->toPlainText(), QStringLiteral("Texto mostrado"));
        EXPECT_EQ(d->Title(), QStringLiteral("   Título"));
        QTest::keyClick(d->MemTexto, Qt::Key_Escape);
    });
    TFrmSolicitarTexto::MostrarTexto(QStringLiteral("Título"), QStringLiteral("Texto mostrado"));
}
