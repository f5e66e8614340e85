// The unit choice after the login (one unit, several, none, cancelled) and the unit
// picker by code.

#include "Core.Common.Factory.h"
#include "Domain.Model.Empresa.h"
#include "Exception.h"
#include "Framework.Common.AppContext.h"
#include "Core.Views.Search.h"
#include "MaskedEdit.h"
#include "Modules.Kova.SelecionarUnidade.h"
#include "Modules.Kova.UnidadesUsuario.h"
#include "Rest.Empresa.h"
#include "Rest.Usuario.h"
#include "WindowTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include "ButtonEdit.h"
#include "EntityListModel.h"

namespace {

using testing_support::demo::kAna;
using testing_support::demo::kBeto;

// Test base for the unit choice. It adds a login helper and a destination factory to the window
// base, and keeps the login's token so that each test can tell whether the choice replaced
// SessionToken.
class UnidadesTest : public WindowTest {
protected:
    // Logs in through the standin and keeps the token that the login returns. The id comes back
    // parsed from AId and is not looked up, so AId must be the demo id that belongs to that login
    // (kAna for ANA, kBeto for BETO).
    QUuid entrar(const char *ALogin, const char *ASenha, const char *AId)
    {
        tokenDoLogin = standin->login(QString::fromLatin1(ALogin), QString::fromLatin1(ASenha));
        return QUuid::fromString(QString::fromLatin1(AId));
    }
    QString tokenDoLogin;
    // The factory handed to every Selecionar call as the destination of the chosen unit.
    TObjectFactory bin;
};

// No QuandoModal handler is set up here, so a dialog opening would have nothing to close it. ANA's
// single active unit must therefore be returned directly, with a fresh session token and no
// message.
TEST_F(UnidadesTest, OneActiveUnitIsChosenWithoutADialogAndItsTokenReplacesTheLogins)
{
    const QUuid ana = entrar("ANA", "ana123", kAna);
    TUnidadeEmpresa *unidade = TFrmUnidadesUsuario::Selecionar(ana, bin);
    ASSERT_NE(unidade, nullptr);
    EXPECT_EQ(unidade->Codigo(), QStringLiteral("00001"));
    EXPECT_FALSE(SessionToken.isEmpty());
    EXPECT_NE(SessionToken, tokenDoLogin);
    EXPECT_TRUE(mensagens.empty());
}

TEST_F(UnidadesTest, WithSeveralUnitsTheAgentPicksOneAndLaterRequestsCarryItsToken)
{
    const QUuid beto = entrar("BETO", "beto123", kBeto);
    QStringList mostradas;
    // The handler receives the unit dialog once it is shown modally. The list starts on its first
    // row (00001), so one Down followed by Return confirms the second row, and 00003 is expected.
    QuandoModal<TFrmUnidadesUsuario>([&](TFrmUnidadesUsuario *d) {
        // Column 0 holds the code and column 1 the name, joined here by a space to compare whole
        // rows.
        for (int row = 0; row < d->AdsUnidades->rowCount(); ++row)
            mostradas << d->AdsUnidades->text(row, 0) + QLatin1Char(' ') + d->AdsUnidades->text(row, 1);
        d->GrdUnidades->setFocus();
        QTest::keyClick(d->GrdUnidades, Qt::Key_Down);
        QTest::keyClick(d->GrdUnidades, Qt::Key_Return);
    });
    TUnidadeEmpresa *unidade = TFrmUnidadesUsuario::Selecionar(beto, bin);
    ASSERT_NE(unidade, nullptr);
    // BETO's list holds four units in code order. 00002 is absent because it is not among his
    // units.
    EXPECT_EQ(mostradas, (QStringList{QStringLiteral("00001 TERMINAL TIETE - SAO PAULO"),
                                      QStringLiteral("00003 RODOVIARIA DE BELO HORIZONTE"),
                                      QStringLiteral("00004 RODOFERROVIARIA DE CURITIBA"),
                                      QStringLiteral("00005 RODOVIARIA DE CUIABA")}));
    EXPECT_EQ(unidade->Codigo(), QStringLiteral("00003"));

    // The unit's token is the one every later request of the application client carries.
    const QString tokenDaUnidade = SessionToken;
    ASSERT_NE(tokenDaUnidade, tokenDoLogin);
    // A request made after the choice. autorizacaoDe gives the Authorization header that the
    // server recorded for a path.
    IServicoEmpresaRest servicos;
    servicos.Buscar();
    EXPECT_EQ(autorizacaoDe(QStringLiteral("/ServicoEmpresaRest")), "Bearer " + tokenDaUnidade.toUtf8());
    // The unit-list request ran during Selecionar, before any unit token existed, so it still
    // carries the login's token.
    EXPECT_EQ(autorizacaoDe(QStringLiteral("/UsuarioUnidadeRest/unidade")), "Bearer " + tokenDoLogin.toUtf8());
}

TEST_F(UnidadesTest, EscapeReturnsNoUnitAndKeepsTheLoginToken)
{
    const QUuid beto = entrar("BETO", "beto123", kBeto);
    // Escape on the grid cancels the dialog. No unit is returned, and the login's token must stay
    // in SessionToken.
    QuandoModal<TFrmUnidadesUsuario>([](TFrmUnidadesUsuario *d) { QTest::keyClick(d->GrdUnidades, Qt::Key_Escape); });
    EXPECT_EQ(TFrmUnidadesUsuario::Selecionar(beto, bin), nullptr);
    EXPECT_EQ(SessionToken, tokenDoLogin);
}

TEST_F(UnidadesTest, AUserWithoutActiveUnitsIsToldSo)
{
    // EDU has no demo id constant, so his id is fetched by login before the choice.
    tokenDoLogin = standin->login(QStringLiteral("EDU"), QStringLiteral("edu123"));
    auto edu = IUsuarioRest().BuscarPorLogin(QStringLiteral("EDU"));
    ASSERT_TRUE(edu);
    EXPECT_EQ(TFrmUnidadesUsuario::Selecionar(edu->Id(), bin), nullptr);
    // The only text shown is the warning. It must be a single message titled "Aviso" with just an
    // OK button.
    EXPECT_EQ(textos(), QStringList{QStringLiteral("O usuário não possui unidades ativas vinculadas")});
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].Title, QStringLiteral("Aviso"));
    EXPECT_EQ(mensagens[0].Buttons, TMessageButton::mbOk);
    EXPECT_EQ(SessionToken, tokenDoLogin);
}

TEST_F(UnidadesTest, NoListAtAllReturnsNoUnitAndSaysNothing)
{
    tokenDoLogin = standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"));
    auto ana = IUsuarioRest().BuscarPorLogin(QStringLiteral("ANA"));
    ASSERT_TRUE(ana);
    // The unit-list answer is replaced by a null value. Unlike an empty list, this returns no unit
    // and shows no message.
    server().setHandler("GET", QStringLiteral("/tarsel/UsuarioUnidadeRest/usuario"),
                        [](const standin::RecordedRequest &) { return standin::Reply{200, R"({"value": null})"}; });
    EXPECT_EQ(TFrmUnidadesUsuario::Selecionar(ana->Id(), bin), nullptr);
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(SessionToken, tokenDoLogin);
    // Restores the standin's normal answers so that later tests see the demo data again.
    server().clearHandlers();
}

// --- The unit picker ---------------------------------------------------------------------

class SelecionarUnidadeTest : public UnidadesTest {
protected:
    // ANA logs in already bound to the São Paulo unit, and the picker is created on the standin's
    // client for every picker test.
    void SetUp() override
    {
        UnidadesTest::SetUp();
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"), QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
        dialog.reset(TFrmBase::CreateForm<TFrmSelecionarUnidade>(&standin->client()));
    }
    void TearDown() override
    {
        // The dialog is destroyed first, while everything the base SetUp made is still in place.
        dialog.reset();
        UnidadesTest::TearDown();
    }
    // Calls PesquisarUnidade directly rather than sending keys. This skips the queued look-up, so
    // its result can be checked on the next line.
    void digitarCodigo(const QString &ACodigo)
    {
        dialog->EdtCodUnidade->setText(ACodigo);
        dialog->PesquisarUnidade(ACodigo);
    }
    std::unique_ptr<TFrmSelecionarUnidade> dialog;
};

TEST_F(SelecionarUnidadeTest, ACodeFillsTheNameOrClearsBothFields)
{
    struct Caso {
        const char *codigo;
        const char *nome;
        const char *mensagem;
    };
    // Three outcomes: an active code fills its name, an unknown code clears both fields silently,
    // and the inactive 00006 shows its message, aborts with EAbort and also clears both fields.
    const Caso casos[] = {
        {"00003", "RODOVIARIA DE BELO HORIZONTE", nullptr},
        {"00099", "", nullptr},
        {"00006", "", "Esta unidade não está ativa"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.codigo);
        // Every case starts with 00001 held, so that clearing the fields and dropping the unit can
        // be observed.
        digitarCodigo(QStringLiteral("00001")); // a unit held before
        ASSERT_NE(dialog->Unidade(), nullptr);
        mensagens.clear();
        if (caso.mensagem)
            EXPECT_THROW(digitarCodigo(QString::fromLatin1(caso.codigo)), tarsel::EAbort);
        else
            digitarCodigo(QString::fromLatin1(caso.codigo));
        EXPECT_EQ(dialog->EdtNomeUnidade->text(), QString::fromUtf8(caso.nome));
        // A non-empty expected name marks the cases where a unit is found.
        if (*caso.nome) {
            EXPECT_EQ(dialog->EdtCodUnidade->text(), QString::fromLatin1(caso.codigo));
            ASSERT_NE(dialog->Unidade(), nullptr);
            EXPECT_EQ(dialog->Unidade()->Nome(), QString::fromUtf8(caso.nome));
        } else {
            EXPECT_TRUE(dialog->EdtCodUnidade->text().isEmpty());
            // What is not shown is not held either.
            EXPECT_EQ(dialog->Unidade(), nullptr);
        }
        EXPECT_EQ(textos(), caso.mensagem ? QStringList{QString::fromUtf8(caso.mensagem)} : QStringList());
    }
}

TEST_F(SelecionarUnidadeTest, OkWithoutAUnitShowsTheBalloonAndStaysOpen)
{
    // OK with no unit aborts. The single message is anchored to the code field, and the dialog is
    // not accepted.
    EXPECT_THROW(dialog->BtnOkClick(), tarsel::EAbort);
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].Message, QStringLiteral("Informe a unidade"));
    EXPECT_EQ(mensagens[0].Control, dialog->EdtCodUnidade);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(SelecionarUnidadeTest, EnterOnTheShownCodeConfirmsAndTheUnitOutlivesTheDialog)
{
    // Selecionar creates its own modal picker, so the fixture's dialog is not needed here.
    dialog.reset();
    TObjectFactory destino;
    QuandoModal<TFrmSelecionarUnidade>([](TFrmSelecionarUnidade *d) {
        Digitar(d->EdtCodUnidade, QStringLiteral("00004"));
        // Keys are pressed only after the status bar shows the F2 hint, which marks the field as
        // ready.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d->StsPadrao->currentMessage() == QStringLiteral("F2 - Pesquisa"); }, 5000))
            << d->StsPadrao->currentMessage().toStdString();
        QTest::keyClick(d->EdtCodUnidade, Qt::Key_Return); // looks the code up
        // The look-up and the focus move are queued: wait for the name, not for a time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d->EdtNomeUnidade->text() == QStringLiteral("RODOFERROVIARIA DE CURITIBA"); }, 5000))
            << d->EdtNomeUnidade->text().toStdString();
        // Runs the queued events, the focus move among them, before focus is put back on the code
        // field. Return on a code that is already shown then confirms instead of looking it up
        // again.
        RodarPendentes();
        d->EdtCodUnidade->setFocus();
        QTest::keyClick(d->EdtCodUnidade, Qt::Key_Return); // the code shown: confirms
    });
    TUnidadeEmpresa *unidade = TFrmSelecionarUnidade::Selecionar(&standin->client(), destino);
    ASSERT_NE(unidade, nullptr);
    EXPECT_EQ(unidade->Nome(), QStringLiteral("RODOFERROVIARIA DE CURITIBA"));
    // The unit belongs to destino, which is why it stays usable after the dialog is gone.
    EXPECT_TRUE(destino.IsAdded(unidade));
}

TEST_F(SelecionarUnidadeTest, F2AndTheFieldsButtonSearchTheActiveUnits)
{
    dialog.reset();
    TObjectFactory destino;
    QuandoModal<TFrmSelecionarUnidade>([](TFrmSelecionarUnidade *d) {
        d->EdtCodUnidade->setFocus();
        // Handler for the search dialog that F2 opens from the code field.
        QuandoModal<Core::Views::Search::TFrmSearchOld>([](Core::Views::Search::TFrmSearchOld *s) {
            EXPECT_EQ(s->windowTitle(), QStringLiteral("Pesquisa de Unidades"));
            // Only active units: the cancelled 00006 is not there.
            EXPECT_EQ(s->ResultObjects().size(), 5);
            s->CmbRelationalOperators->setFocus();
            // Down on the closed operator list changes the operator without opening the list,
            // moving it to "Contém".
            QTest::keyClick(s->CmbRelationalOperators, Qt::Key_Down);
            EXPECT_EQ(s->CmbRelationalOperators->currentText(), QStringLiteral("Contém"));
            // A step through the closed list keeps the keys there; Tab goes on to the value.
            QTest::keyClick(s->CmbRelationalOperators, Qt::Key_Tab);
            ASSERT_TRUE(QTest::qWaitFor([s] { return s->EdtValue->hasFocus(); }));
            // Typing "campinas" and pressing Return filters the grid. Down then moves into the
            // grid, and Return picks the only match, 00002.
            QTest::keyClicks(s->EdtValue, QStringLiteral("campinas"));
            QTest::keyClick(s->EdtValue, Qt::Key_Return);
            s->EdtValue->setFocus();
            QTest::keyClick(s->EdtValue, Qt::Key_Down);
            QTest::keyClick(s->GrdSearch, Qt::Key_Return);
        });
        QTest::keyClick(d->EdtCodUnidade, Qt::Key_F2);
        EXPECT_EQ(d->EdtCodUnidade->text(), QStringLiteral("00002"));
        EXPECT_EQ(d->EdtNomeUnidade->text(), QStringLiteral("RODOVIARIA DE CAMPINAS"));
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    TUnidadeEmpresa *unidade = TFrmSelecionarUnidade::Selecionar(&standin->client(), destino);
    ASSERT_NE(unidade, nullptr);
    EXPECT_EQ(unidade->Nome(), QStringLiteral("RODOVIARIA DE CAMPINAS"));
    EXPECT_TRUE(destino.IsAdded(unidade));

    // A cancelled search (the field's button) leaves no unit and both fields empty.
    std::unique_ptr<TFrmSelecionarUnidade> outro(TFrmBase::CreateForm<TFrmSelecionarUnidade>(&standin->client()));
    outro->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(outro.get()));
    outro->EdtCodUnidade->setText(QStringLiteral("00001"));
    outro->PesquisarUnidade(QStringLiteral("00001"));
    ASSERT_NE(outro->Unidade(), nullptr);
    QuandoModal<Core::Views::Search::TFrmSearchOld>(
        [](Core::Views::Search::TFrmSearchOld *s) { QTest::keyClick(s->EdtValue, Qt::Key_Escape); });
    ASSERT_TRUE(outro->EdtCodUnidade->clickButton(0));
    // A cancelled search drops the unit held before (00001) and empties both fields.
    EXPECT_EQ(outro->Unidade(), nullptr);
    EXPECT_TRUE(outro->EdtCodUnidade->text().isEmpty());
    EXPECT_TRUE(outro->EdtNomeUnidade->text().isEmpty());
}

} // namespace
