// The ticket search and the statement against the stand-in, typed and clicked: the
// field's filters, the query text encoded once, the rows coloured by situation, Enter
// and OK returning the chosen ticket (a cancelled one too, which the map then refuses),
// and the statement's formats.

#include "Modules.Kova.ExtratoPassagem.h"
#include "Modules.Kova.LocalizarPassagem.h"

#include "Core.Common.Components.h"
#include "EntityListModel.h"
#include "FixedListCombo.h"
#include "LineEdit.h"
#include "gestao_fixture.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

using gestao::GestaoTest;

// CommonComponents is a global created once and parented to qApp, so later tests reuse it. The
// tests compare row backgrounds against its styles.
class LocalizarPassagemTest : public GestaoTest {
protected:
    void SetUp() override
    {
        GestaoTest::SetUp();
        if (!CommonComponents)
            CommonComponents = new TCommonComponents(qApp);
    }

    // Presses Down until the combo reaches AIndice. It never moves up, so it does nothing when the
    // index is already at or past AIndice. In these tests 0 is the name, 1 the locator and 2 the
    // document.
    static void Campo(TFrmLocalizarPassagem *AForm, int AIndice)
    {
        AForm->CmbCampo->setFocus();
        while (AForm->CmbCampo->currentIndex() < AIndice)
            QTest::keyClick(AForm->CmbCampo, Qt::Key_Down);
    }
    static QColor Fundo(TFrmLocalizarPassagem *AForm, int ALinha)
    {
        // Reads the background of column 0 only, which stands for the whole row's colour.
        return AForm->GrdPassagens->model()->index(ALinha, 0).data(Qt::BackgroundRole).value<QColor>();
    }
};

TEST_F(LocalizarPassagemTest, FieldFiltersAndLimits)
{
    QuandoModal<TFrmLocalizarPassagem>([&](TFrmLocalizarPassagem *f) {
        EXPECT_TRUE(f->EdtValor->hasFocus());
        // The name field upper-cases its input and keeps the hyphen.
        Digitar(f->EdtValor, QStringLiteral("maria-j"));
        EXPECT_EQ(f->EdtValor->text(), QStringLiteral("MARIA-J"));
        Campo(f, 1);
        // Changing the field clears the value.
        EXPECT_TRUE(f->EdtValor->text().isEmpty());
        Digitar(f->EdtValor, QStringLiteral("k7-q2.m9xa99"));
        // The locator keeps letters and digits only, up to 8. "k7-q2.m9xa99" becomes K7Q2M9XA99,
        // which is cut to K7Q2M9XA.
        EXPECT_EQ(f->EdtValor->text(), QStringLiteral("K7Q2M9XA"));
        Campo(f, 2);
        Digitar(f->EdtValor, QStringLiteral("12a.34b5678901234567"));
        // The document keeps digits only, up to 15. The 17 digits 12345678901234567 are cut to
        // 123456789012345.
        EXPECT_EQ(f->EdtValor->text(), QStringLiteral("123456789012345"));
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
    });
    // OK without a search returns nothing.
    EXPECT_EQ(TFrmLocalizarPassagem::Executar(&standin->client()), nullptr);
}

TEST_F(LocalizarPassagemTest, TypedNameGoesIntoTheQueryEncodedOnce)
{
    // Clears earlier requests so only this search is counted.
    standin->server().clearRequests();
    QuandoModal<TFrmLocalizarPassagem>([&](TFrmLocalizarPassagem *f) {
        // "&" and "=" would break a query that is not encoded. Encoded once they give A%26B%3DC.
        // Encoded twice they would give %2526, which the raw-query check would not find.
        Digitar(f->EdtValor, QStringLiteral("A&B=C"));
        QTest::keyClick(f->EdtValor, Qt::Key_Return);
        // Enter runs the search but leaves focus in the value.
        EXPECT_TRUE(f->EdtValor->hasFocus());
        QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(TFrmLocalizarPassagem::Executar(&standin->client()), nullptr);
    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/nomepassageiro"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(pedidos.first().rawQuery.contains("A%26B%3DC")) << pedidos.first().rawQuery.constData();
    ASSERT_EQ(pedidos.first().query.size(), 1);
    EXPECT_TRUE(pedidos.first().query.first().second.contains(QStringLiteral("A&B=C")));
}

TEST_F(LocalizarPassagemTest, DocumentSearchColoursRowsAndReturnsTheCancelledTicketChosen)
{
    // ANTONIA SOUZA LIMA (334445556) travels on a cancelled, an integration and two sold tickets.
    QMap<QString, QColor> fundos;
    QString focoAposBusca;
    QuandoModal<TFrmLocalizarPassagem>([&](TFrmLocalizarPassagem *f) {
        Campo(f, 2);
        Digitar(f->EdtValor, QStringLiteral("334445556"));
        QTest::mouseClick(f->BtnLocalizarPassagem, Qt::LeftButton);
        // Focus is captured right after the search, before any key moves it.
        focoAposBusca = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        auto *model = static_cast<tarsel::widgets::EntityListModel *>(f->GrdPassagens->model());
        for (int r = 0; r < model->rowCount(); ++r)
            fundos.insert(model->text(r, model->columnIndex(u"Localizador")), Fundo(f, r));
        Fotografar(f, QStringLiteral("localizar-passagem.png"));
        // Down moves to the grid; walk to the cancelled ticket and press Enter.
        QTest::keyClick(f->EdtValor, Qt::Key_Down);
        EXPECT_TRUE(f->GrdPassagens->hasFocus());
        for (int r = 0; r < model->rowCount(); ++r) {
            // Relies on the first Down from the value selecting row 0. Each Down in the grid then
            // moves one row until the cancelled ticket is current.
            if (model->text(r, model->columnIndex(u"Localizador")) == QStringLiteral("H2CW6Y3E"))
                break;
            QTest::keyClick(f->GrdPassagens, Qt::Key_Down);
        }
        QTest::keyClick(f->GrdPassagens, Qt::Key_Return);
    });
    TPassagem *escolhida = TFrmLocalizarPassagem::Executar(&standin->client());

    EXPECT_EQ(focoAposBusca, QStringLiteral("EdtValor"));
    // Each expected colour comes from the CommonComponents style for that ticket, and the
    // cancelled one is light red.
    EXPECT_EQ(fundos.value(QStringLiteral("H2CW6Y3E")), CommonComponents->StyleFontePretaFundoVermelhoClaro().Background);
    EXPECT_EQ(fundos.value(QStringLiteral("W4RA7N8H")), CommonComponents->StyleFontePretaFundoLaranja().Background);
    EXPECT_EQ(fundos.value(QStringLiteral("E5BP7C2K")), CommonComponents->StyleFontePretaFundoVerdeClaro().Background);
    ASSERT_NE(escolhida, nullptr);
    EXPECT_EQ(escolhida->Localizador(), QStringLiteral("H2CW6Y3E"));
    EXPECT_EQ(escolhida->Situacao(), TSituacaoPassagem::spCancelada);
}

TEST_F(LocalizarPassagemTest, LocatorWithoutTicketShowsAnEmptyGrid)
{
    // Stays -1 if the handler never runs, so the check below fails.
    int linhas = -1;
    QuandoModal<TFrmLocalizarPassagem>([&](TFrmLocalizarPassagem *f) {
        Campo(f, 1);
        Digitar(f->EdtValor, QStringLiteral("ZZZZ0000"));
        QTest::keyClick(f->EdtValor, Qt::Key_Return);
        linhas = f->GrdPassagens->model()->rowCount();
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
    });
    EXPECT_EQ(TFrmLocalizarPassagem::Executar(&standin->client()), nullptr);
    EXPECT_EQ(linhas, 0);
}

TEST_F(LocalizarPassagemTest, StatementShowsTheTicketInItsFormats)
{
    struct TCaso {
        const char *Localizador;
        const char *Box;
        const char *Valor;
        const char *Passageiro;
    };
    // The second ticket shows "-" for Box and an empty passenger. Values use a comma for the
    // decimal separator, as in R$ 120,25.
    for (const TCaso &caso : {TCaso{"E5BP7C2K", "2", "R$ 120,24", "ANTONIA SOUZA LIMA"},
                              TCaso{"MSA19VEN", "-", "R$ 120,25", ""}}) {
        SCOPED_TRACE(caso.Localizador);
        TPassagem *passagem = Passagem(QString::fromLatin1(caso.Localizador));
        QMap<QString, QString> visto;
        int operacoes = -1;
        QuandoModal<TFrmExtratoPassagem>([&](TFrmExtratoPassagem *f) {
            // Collects the text of every label whose object name starts with Lbl, keyed by that
            // name.
            for (QLabel *rotulo : f->findChildren<QLabel *>())
                if (rotulo->objectName().startsWith(QLatin1String("Lbl")))
                    visto.insert(rotulo->objectName(), rotulo->text());
            operacoes = f->GrdOperacoes->model()->rowCount();
            QTest::mouseClick(f->BtnOk, Qt::LeftButton);
        });
        TFrmExtratoPassagem::Executar(passagem);
        EXPECT_EQ(visto.value(QStringLiteral("LblLocalizador")), QString::fromLatin1(caso.Localizador));
        EXPECT_EQ(visto.value(QStringLiteral("LblBox")), QString::fromLatin1(caso.Box));
        EXPECT_EQ(visto.value(QStringLiteral("LblValorTotal")), QString::fromLatin1(caso.Valor));
        EXPECT_EQ(visto.value(QStringLiteral("LblPassageiro")), QString::fromUtf8(caso.Passageiro));
        EXPECT_EQ(visto.value(QStringLiteral("LblDtEmbarque")), passagem->DtEmbarque().toString(QStringLiteral("dd/MM/yyyy")));
        // The hour gets a trailing H, for example 14:05H.
        EXPECT_EQ(visto.value(QStringLiteral("LblHoraEmbarque")), passagem->DtEmbarque().toString(QStringLiteral("HH:mm")) + QLatin1Char('H'));
        EXPECT_EQ(operacoes, int(passagem->Operacoes()->Count()));
        EXPECT_GE(operacoes, 1);
    }
}

// Down in the value goes into the results on their first row, whatever row was current
// before; each Down after it moves one row, and Enter returns the row reached. The agent
// may have walked the rows before going back to the value.
TEST_F(LocalizarPassagemTest, TheFirstDownFromTheValueSelectsTheFirstRow)
{
    struct TCaso {
        const char *Nome;
        int Antes;   // Downs in the results before going back to the value; -1: none
        int Descidas; // Downs from the value
    };
    // "after the search" goes straight to rows 0, 1, 2. "back in the value after walking" first
    // reaches row 3, then two Downs from the value give rows 0, 1 rather than 4, 5. "one Down"
    // first walks to row 2, then gives row 0.
    const TCaso casos[] = {{"after the search", -1, 3}, {"back in the value after walking", 3, 2}, {"one Down", 2, 1}};
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Nome);
        QList<int> linhas;
        QString esperado;
        QuandoModal<TFrmLocalizarPassagem>([&](TFrmLocalizarPassagem *f) {
            Campo(f, 2);
            Digitar(f->EdtValor, QStringLiteral("334445556"));
            QTest::keyClick(f->EdtValor, Qt::Key_Return);
            auto *model = static_cast<tarsel::widgets::EntityListModel *>(f->GrdPassagens->model());
            // Four rows are needed so that Antes = 3 can reach row 3.
            ASSERT_GE(model->rowCount(), 4);
            QItemSelectionModel *selecao = f->GrdPassagens->selectionModel();
            // Returns -1 unless exactly one row is selected.
            auto selecionada = [selecao] {
                const QModelIndexList rows = selecao->selectedRows();
                return rows.size() == 1 ? rows.first().row() : -1;
            };
            if (c.Antes >= 0) {
                QTest::keyClick(f->EdtValor, Qt::Key_Down);
                for (int i = 0; i < c.Antes; ++i)
                    QTest::keyClick(f->GrdPassagens, Qt::Key_Down);
                ASSERT_EQ(selecionada(), c.Antes);
                QTest::mouseClick(f->EdtValor, Qt::LeftButton);
                // Waits until the click has moved focus back before the Downs from the value
                // begin.
                ASSERT_TRUE(EsperarAte([f] { return f->EdtValor->hasFocus(); }));
            }
            for (int i = 0; i < c.Descidas; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                EXPECT_EQ(QApplication::focusWidget(), f->GrdPassagens);
                linhas << selecionada();
            }
            // The expected ticket is the last row reached. With no Downs the row is -1.
            esperado = model->text(linhas.isEmpty() ? -1 : linhas.last(), model->columnIndex(u"Localizador"));
            QTest::keyClick(f->GrdPassagens, Qt::Key_Return);
        });
        TPassagem *escolhida = TFrmLocalizarPassagem::Executar(&standin->client());
        // Builds 0 to Descidas - 1, the rows each Down from the value must select in turn.
        QList<int> seguidas;
        for (int i = 0; i < c.Descidas; ++i)
            seguidas << i;
        EXPECT_EQ(linhas, seguidas);
        ASSERT_NE(escolhida, nullptr);
        EXPECT_EQ(escolhida->Localizador(), esperado);
    }
}

} // namespace
