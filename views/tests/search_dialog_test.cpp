// The search dialogs against the stand-in, driven by keys and clicks: every catalogue
// entry opens with its title, columns and default field and sends its first request
// exactly; criteria rows (five at most) and the layout they push; the operators each
// field type offers; the keys of the editor and of the results; the memory of last
// criteria; a failed first load; and the newer API's coach search.

#include "Core.Views.Search.h"
#include "Domain.Common.Pesquisa.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Frete.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Usuario.h"
#include "EntityListModel.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "Framework.Common.SearchRepository.h"
#include "Framework.View.Search.h"
#include "DateEdit.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "Passagem.Application.Search.Model.Carro.h"
#include "Passagem.Application.Search.Service.Pesquisas.h"
#include "ViewsTest.h"
#include "XDataClient.h"
#include "XDataValues.h"
#include "TestToolkit.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>

using Core::Views::Search::TFrmSearchOld;
using Domain::Common::Pesquisa::TPesquisa;
using namespace tarsel::search;

namespace {

// Drives the old and new search dialogs through real key and mouse events, then checks what they
// show, what they send to the server and what the catalogue call returns. Each test first hands
// QuandoModal a callback that works on the dialog once it is shown, and then calls the catalogue
// method that opens it. Each callback ends by closing the dialog (Escape, OK, a chosen row or
// close()) so that the modal call can return. Checks placed after that call read the recorded
// requests. The fixture logs in, builds one TPesquisa on the logged-in client and empties the
// request log. The free helpers read combo items, header captions and column widths, and move the
// field and operator lists with arrow keys.
class SearchDialogTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        // A fatal failure in the base setup means there may be no usable session, so login and
        // catalogue construction are skipped and the test reports that failure.
        if (HasFatalFailure())
            return;
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"), QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
        catalogo = std::make_unique<TPesquisa>(&standin->client());
        // The log is emptied after login and after the catalogue is built, so the first-request
        // checks count only the queries that the dialogs themselves send.
        server().clearRequests();
    }
    void TearDown() override
    {
        // The catalogue was built on the address of the client, so it is released before the base
        // teardown runs.
        catalogo.reset();
        ViewsTest::TearDown();
    }

    // The query texts sent to the entity set, as the transport wrote them.
    QStringList entityQueries(const QString &ASet) const { return consultas(QStringLiteral("/tarsel/") + ASet); }
    // Encodes the expected query the way the transport does and reads it back as Latin-1, so a
    // plain query written in a test compares equal to a recorded one, escapes and accents
    // included.
    static QString sent(const QString &AQuery) { return QString::fromLatin1(tarsel::xdata::encodeTolerant(AQuery)); }

    // One catalogue per test, created in SetUp and released in TearDown.
    std::unique_ptr<TPesquisa> catalogo;
};

// Returns the combo's item texts in list order, so a test can compare the whole list with an
// expected one, order included.
QStringList Items(const QComboBox *ACombo)
{
    QStringList out;
    for (int i = 0; i < ACombo->count(); ++i)
        out << ACombo->itemText(i);
    return out;
}

// Reads each header caption from the result model, counting columns in the model rather than in
// the view.
QStringList Captions(const tarsel::search::TFrmSearchDialog *ADialog)
{
    QStringList out;
    for (int i = 0; i < ADialog->ResultModel()->columnCount(); ++i)
        out << ADialog->ResultModel()->headerData(i, Qt::Horizontal).toString();
    return out;
}

// Column widths in pixels as the grid holds them, one for each model column, in the same order as
// Captions.
QList<int> Widths(const tarsel::search::TFrmSearchDialog *ADialog)
{
    QList<int> out;
    for (int i = 0; i < ADialog->ResultModel()->columnCount(); ++i)
        out << ADialog->GrdSearch->columnWidth(i);
    return out;
}

void SelectField(tarsel::search::TFrmSearchDialog *ADialog, const QString &ACaption)
{
    const int i = ADialog->CmbFields->findText(ACaption);
    // A failed ASSERT here returns only from this helper, and the calling test carries on with
    // whatever field is current.
    ASSERT_GE(i, 0) << ACaption.toStdString();
    // The dialog has the keys (its activation focuses the editor), then the agent goes to
    // the field list.
    ASSERT_TRUE(QTest::qWaitFor([ADialog] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == ADialog; }, 3000));
    // The focus moves to the list only after the dialog owns the keyboard. Otherwise the arrow
    // keys would go to a widget outside the dialog.
    ADialog->CmbFields->setFocus();
    // The agent picks the entry: the combo moves to it by keys.
    while (ADialog->CmbFields->currentIndex() < i)
        QTest::keyClick(ADialog->CmbFields, Qt::Key_Down);
    while (ADialog->CmbFields->currentIndex() > i)
        QTest::keyClick(ADialog->CmbFields, Qt::Key_Up);
}

void SelectOperator(tarsel::search::TFrmSearchDialog *ADialog, const QString &ACaption)
{
    const int i = ADialog->CmbRelationalOperators->findText(ACaption);
    ASSERT_GE(i, 0) << ACaption.toStdString();
    // Unlike SelectField, this helper does not wait for the dialog to get focus; callers use it
    // after the dialog is already active.
    ADialog->CmbRelationalOperators->setFocus();
    while (ADialog->CmbRelationalOperators->currentIndex() < i)
        QTest::keyClick(ADialog->CmbRelationalOperators, Qt::Key_Down);
    while (ADialog->CmbRelationalOperators->currentIndex() > i)
        QTest::keyClick(ADialog->CmbRelationalOperators, Qt::Key_Up);
}

// One row of the catalogue table. It gives the call to make, the entity set whose queries are
// read, and everything the dialog must show when it opens.
struct CatalogueCase {
    const char *name;
    std::function<bool(TPesquisa &)> run; // whether an entity came back
    // Path segment under /tarsel/ whose recorded queries are compared with firstQuery.
    QString set;
    QString title;
    QStringList columns;
    // Pixel widths, compared one by one with Widths(); they must line up with columns.
    QList<int> widths;
    QString defaultField;
    QString firstQuery; // empty: the search does not load when it opens
};

} // namespace

TEST_F(SearchDialogTest, EveryCatalogueEntryOpensAsDeclaredAndSendsItsFirstRequestExactly)
{
    // The filter on active records that the "active" entries put first; its trailing '&' lets the
    // order, top and expand parameters follow it directly.
    const QString ativos = QStringLiteral("$filter=Situacao eq unaccent('A')&");
    const QList<CatalogueCase> cases = {
        {"ticket blocks", [](TPesquisa &p) { return bool(p.PesquisarBlocoPassagem()); }, "BlocoPassagem", "Pesquisa de Blocos de Passagem",
         {"Número", "Dt. Cadastro", "N.º Inicial", "N.º Final", "Tipo", "Unidade"}, {60, 110, 70, 70, 100, 200}, "Número", ""},
        {"cities", [](TPesquisa &p) { return bool(p.PesquisarCidade()); }, "Cidade", "Pesquisa de Cidades", {"Código", "Nome", "UF"},
         {50, 230, 65}, "Nome", ""},
        {"active clients", [](TPesquisa &p) { return bool(p.PesquisarCliente(true)); }, "Cliente", "Pesquisa de Clientes",
         {"Código", "Nome", "Tipo", "CPF/CNPJ", "RG/IE", "Situação"}, {50, 180, 120, 120, 120, 120}, "Nome",
         ativos + "$orderby=Pessoa/Codigo desc&$top=100&$expand=Pessoa"},
        {"all clients", [](TPesquisa &p) { return bool(p.PesquisarCliente(false)); }, "Cliente", "Pesquisa de Clientes",
         {"Código", "Nome", "Tipo", "CPF/CNPJ", "RG/IE", "Situação"}, {50, 180, 120, 120, 120, 120}, "Nome",
         "$orderby=Pessoa/Codigo desc&$top=100&$expand=Pessoa"},
        {"companies", [](TPesquisa &p) { return bool(p.PesquisarEmpresa()); }, "Empresa", "Pesquisa de Empresas",
         {"Código", "Nome Fantasia", "Razão Social", "CNPJ"}, {50, 180, 230, 120}, "Nome Fantasia",
         "$orderby=Codigo desc&$top=100"},
        {"active freights", [](TPesquisa &p) { return bool(p.PesquisarFrete(true)); }, "Frete", "Pesquisa de Fretes",
         {"Código", "Data", "Hora", "Origem", " ", "Destino", " "}, {65, 70, 50, 100, 30, 100, 30}, "Data",
         ativos + "$orderby=Data desc&$top=100&$expand=Origem/Cidade,Origem,Origem/Cidade/Estado,Destino/Cidade,Destino,"
                  "Destino/Cidade/Estado"},
        {"active lines", [](TPesquisa &p) { return bool(p.PesquisarLinha(true)); }, "Linha", "Pesquisa de Linhas",
         {"Prefixo", "Nome", "Tipo de Serviço", "Categoria"}, {70, 280, 160, 140}, "Nome",
         ativos + "$orderby=Prefixo asc&$top=100"},
        {"company parameters", [](TPesquisa &p) { return bool(p.PesquisarParametroEmpresa()); }, "ParametroEmpresa",
         "Pesquisa de Parâmetros de Empresa", {"Número", "Código", "Título"}, {60, 100, 250}, "Título",
         "$top=100&$expand=Parametro"},
        {"unit parameters", [](TPesquisa &p) { return bool(p.PesquisarParametroUnidade(QStringLiteral("00001"))); }, "ParametroUnidade",
         "Pesquisa de Parâmetros de Empresa", {"Número", "Código", "Título"}, {60, 100, 250}, "Título",
         "$filter=unaccent(Unidade/Codigo) eq unaccent('00001')&$top=100&$expand=Parametro"},
        {"active routes", [](TPesquisa &p) { return bool(p.PesquisarRota(true)); }, "Rota", "Pesquisa de Rotas", {"Código", "Nome"},
         {70, 280}, "Nome", ativos + "$orderby=Codigo asc&$top=100"},
        {"services", [](TPesquisa &p) { return bool(p.PesquisarServico()); }, "Servico", "Pesquisa de Serviços",
         {"Código", "Data", "Hora", "Linha", " "}, {65, 70, 50, 70, 180}, "Data", "$orderby=Data desc&$top=100&$expand=Linha"},
        {"price tables", [](TPesquisa &p) { return bool(p.PesquisarTabelaPreco()); }, "TabelaPreco", "Pesquisa de Tabelas de Preços",
         {"Código", "Nome", "Linha", " "}, {65, 150, 70, 180}, "Nome", "$orderby=Codigo desc&$top=100&$expand=Linha"},
        {"active units", [](TPesquisa &p) { return bool(p.PesquisarUnidade(true)); }, "UnidadeEmpresa", "Pesquisa de Unidades",
         {"Código", "Nome"}, {50, 250}, "Nome", ativos + "$orderby=Codigo asc&$top=100"},
        {"users of a unit", [](TPesquisa &p) { return bool(p.PesquisarUsuario(QStringLiteral("00001"))); }, "UsuarioUnidade",
         "Pesquisa de Usuários", {"Código", "Login", "Nome"}, {50, 60, 250}, "Nome",
         "$filter=unaccent(Unidade/Codigo) eq unaccent('00001')&$orderby=Usuario/Codigo asc&$top=100&$expand=Usuario"},
        {"users", [](TPesquisa &p) { return bool(p.PesquisarUsuario()); }, "Usuario", "Pesquisa de Usuários", {"Código", "Login", "Nome"},
         {50, 60, 250}, "Nome", "$orderby=Codigo asc&$top=100"},
    };
    // Each case opens its dialog, checks it, cancels it with Escape, and then compares the
    // requests that this case alone sent.
    for (const CatalogueCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied again for each case, so one entry's first load cannot be counted as another's.
        server().clearRequests();
        bool shown = false;
        QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
            shown = true;
            EXPECT_EQ(d->windowTitle(), c.title);
            EXPECT_EQ(Captions(d), c.columns);
            EXPECT_EQ(Widths(d), c.widths);
            EXPECT_EQ(d->CmbFields->currentText(), c.defaultField);
            // The "all" button is shown exactly when the entry loads on opening, that is, when a
            // first query is expected.
            EXPECT_EQ(d->BtnAll->isVisible(), !c.firstQuery.isEmpty());
            if (c.firstQuery.isEmpty())
                EXPECT_EQ(d->ResultModel()->rowCount(), 0);
            else
                EXPECT_GT(d->ResultModel()->rowCount(), 0);
            // The value editor has the focus: the agent types at once.
            EXPECT_EQ(QApplication::focusWidget(), d->EdtValue->isVisible() ? static_cast<QWidget *>(d->EdtValue)
                                                   : d->EdtDate->isVisible() ? static_cast<QWidget *>(d->EdtDate)
                                                                             : static_cast<QWidget *>(d->EdtCurrency));
            // Escape on the focused editor cancels the dialog, so the catalogue call below returns
            // an empty pointer.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        // Cancelled: nothing comes back.
        EXPECT_FALSE(c.run(*catalogo));
        // Guards against a catalogue call that returned without ever showing a dialog, which would
        // also pass the check above.
        EXPECT_TRUE(shown);
        const QStringList queries = entityQueries(c.set);
        // An entry without a preload must send nothing at all. Any other entry must send exactly
        // one query, byte for byte equal to the encoded firstQuery.
        if (c.firstQuery.isEmpty())
            EXPECT_TRUE(queries.isEmpty()) << queries.join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_EQ(queries, QStringList{sent(c.firstQuery)});
    }
}

TEST_F(SearchDialogTest, FiveCriteriaRowsPushTheEditorDownAndASixthIsRefused)
{
    // Expected criteria grid heights for one to five rows. The last loop checks the same values
    // against CriteriaGridHeight, so layout and function must agree.
    const QList<int> heights = {22, 44, 65, 87, 108};
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        // With no rows, the criteria grid is hidden and takes no room.
        EXPECT_FALSE(d->GrdFilters->isVisible());
        // An empty value adds nothing and says why at the editor.
        QTest::mouseClick(d->BtnAddFilter, Qt::LeftButton);
        EXPECT_TRUE(d->CriteriaRows().isEmpty());
        // Asserted first, because back() on an empty message list would be undefined.
        ASSERT_FALSE(mensagens.empty());
        EXPECT_EQ(mensagens.back().Message, QStringLiteral("O campo pesquisa não foi informado"));
        EXPECT_EQ(mensagens.back().Control.data(), d->EdtValue);

        // Worked example for n = 2: the grid is 44 high at y 56, so the editor, the field list and
        // the search button sit at 56 + 44 + 6 = 106, and the bevel grows to 44 + 49 = 93.
        for (int n = 1; n <= 5; ++n) {
            Digitar(d->EdtValue, QStringLiteral("cidade %1").arg(n));
            QTest::mouseClick(d->BtnAddFilter, Qt::LeftButton);
            ASSERT_EQ(d->CriteriaRows().size(), n);
            EXPECT_TRUE(d->GrdFilters->isVisible());
            EXPECT_EQ(d->GrdFilters->height(), heights[n - 1]);
            EXPECT_EQ(d->GrdFilters->y(), 56);
            EXPECT_EQ(d->EdtValue->y(), 56 + heights[n - 1] + 6);
            EXPECT_EQ(d->CmbFields->y(), d->EdtValue->y());
            EXPECT_EQ(d->BtnSearch->y(), d->EdtValue->y());
            EXPECT_EQ(d->BvlFields->height(), heights[n - 1] + 49);
            EXPECT_EQ(d->GrdSearch->y(), d->BvlFields->y() + d->BvlFields->height() + 6 + 8);
            // The results' bevel keeps its bottom edge; the grid lies 8 inside it.
            EXPECT_EQ(d->BvlGrid->geometry().bottom(), 96 + 305 - 1);
            EXPECT_EQ(d->GrdSearch->geometry().bottom(), d->BvlGrid->geometry().bottom() - 8);
            // Each added row empties the editor, ready for the next value.
            EXPECT_TRUE(d->EdtValue->text().isEmpty());
        }
        // The stored value is upper case ("cidade 1" becomes "CIDADE 1"). The first row takes the
        // defaults of the city search: "Começa com", logical "E", the string type and the Nome
        // field.
        EXPECT_EQ(d->CriteriaRows().at(0).SearchValue, QStringLiteral("CIDADE 1"));
        EXPECT_EQ(d->CriteriaRows().at(0).RelationalOperator, QStringLiteral("Começa com"));
        EXPECT_EQ(d->CriteriaRows().at(0).Logical, QStringLiteral("E"));
        EXPECT_EQ(d->CriteriaRows().at(0).Type, QStringLiteral("ftString"));
        EXPECT_EQ(d->CriteriaRows().at(0).Name, QStringLiteral("Nome"));

        Digitar(d->EdtValue, QStringLiteral("sexta"));
        // The old messages are dropped, so textos() holds only the refusal of the sixth row.
        mensagens.clear();
        QTest::mouseClick(d->BtnAddFilter, Qt::LeftButton);
        EXPECT_EQ(d->CriteriaRows().size(), 5);
        EXPECT_EQ(textos(), QStringList{QStringLiteral("Quantidade máxima de critérios adicionados")});
        EXPECT_EQ(mensagens.back().Title, QStringLiteral("Aviso"));
        // The refused value stays in the editor, in upper case, so it can be added once a row is
        // freed.
        EXPECT_EQ(d->EdtValue->text(), QStringLiteral("SEXTA"));

        // The row's "-" deletes it; then another fits.
        auto *remove = qobject_cast<QPushButton *>(d->GrdFilters->cellWidget(1, 0));
        ASSERT_NE(remove, nullptr);
        QTest::mouseClick(remove, Qt::LeftButton);
        ASSERT_EQ(d->CriteriaRows().size(), 4);
        EXPECT_EQ(d->CriteriaRows().at(1).SearchValue, QStringLiteral("CIDADE 3"));
        EXPECT_EQ(d->GrdFilters->height(), 87);
        // The value still in the editor becomes the fifth row without retyping.
        QTest::mouseClick(d->BtnAddFilter, Qt::LeftButton);
        EXPECT_EQ(d->CriteriaRows().size(), 5);
        EXPECT_EQ(d->CriteriaRows().at(4).SearchValue, QStringLiteral("SEXTA"));

        // Clearing empties rows, editor and (no preload) the grid.
        QTest::mouseClick(d->BtnClearFilters, Qt::LeftButton);
        EXPECT_TRUE(d->CriteriaRows().isEmpty());
        EXPECT_EQ(d->GrdFilters->height(), 0);
        // With no rows, the editor moves back up to y 56, where the criteria grid started.
        EXPECT_EQ(d->EdtValue->y(), 56);
        EXPECT_EQ(d->ResultModel()->rowCount(), 0);
        QTest::keyClick(d->EdtValue, Qt::Key_Escape);
    });
    // Opens the city search, which runs the callback above. The dialog was cancelled with Escape,
    // so the result is not read.
    catalogo->PesquisarCidade();
    // CriteriaGridHeight(0) must be 0, which matches the layout after clearing.
    for (int n = 0; n <= 5; ++n)
        EXPECT_EQ(tarsel::search::TFrmSearchDialog::CriteriaGridHeight(n), n == 0 ? 0 : heights[n - 1]);
}

// The agent steps through the fields and the operators with the arrows of the closed box:
// each step prepares the editor and the keyboard stays in the list under the keys; Tab
// goes on. (A choice in the open list sends the keys on to the editor: the desktop test
// of the parcel manager's search makes it on a real desktop.)
TEST_F(SearchDialogTest, StepsThroughTheListsKeepTheKeys)
{
    // The operators of the numeric and date fields, in the order the combo must list them.
    const QStringList ordem = {"Igual à", "Diferente de", "Maior que", "Menor que", "Maior ou igual à", "Menor ou igual à"};
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        // The checks stop at the first failure; the dialog closes after them either way.
        [&] {
            // The first check waits up to 3 s for the dialog to give the text editor the keys.
            ASSERT_TRUE(QTest::qWaitFor([d] { return QApplication::focusWidget() == d->EdtValue; }, 3000));
            const int codigo = d->CmbFields->findText(QStringLiteral("Código"));
            ASSERT_GE(codigo, 0);
            // Two backward tabs from the editor must land on the field list; the assert below
            // confirms the tab order.
            QTest::keyClick(d->EdtValue, Qt::Key_Tab, Qt::ShiftModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_EQ(QApplication::focusWidget(), d->CmbFields);
            // The direction is chosen from where the list starts, so the loop always walks towards
            // Código.
            const Qt::Key passo = codigo > d->CmbFields->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
            while (d->CmbFields->currentIndex() != codigo) {
                QTest::keyClick(QApplication::focusWidget(), passo);
                // Checked after each step, so a step that gives the focus away fails at once and
                // names the field it reached.
                ASSERT_EQ(QApplication::focusWidget(), d->CmbFields) << d->CmbFields->currentText().toStdString();
            }
            EXPECT_EQ(Items(d->CmbRelationalOperators), ordem);
            // Código is an integer field: it shows the number editor in place of the text editor.
            EXPECT_TRUE(d->EdtCurrency->isVisible());

            // Tab goes on to the operators; their steps keep the keys there too.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // One forward tab from the field list reaches the operator list.
            ASSERT_EQ(QApplication::focusWidget(), d->CmbRelationalOperators);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            EXPECT_EQ(d->CmbRelationalOperators->currentText(), ordem.at(1));
            EXPECT_EQ(QApplication::focusWidget(), d->CmbRelationalOperators);
        }();
        d->close();
    });
    catalogo->PesquisarCidade();
}

TEST_F(SearchDialogTest, EachFieldTypeOffersItsOperatorsAndEditor)
{
    // The operators of a text field, in order. The first one, "Começa com", is the default.
    const QStringList texto = {"Começa com", "Contém", "Igual à", "Diferente de", "Termina com"};
    const QStringList ordem = {"Igual à", "Diferente de", "Maior que", "Menor que", "Maior ou igual à", "Menor ou igual à"};
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        EXPECT_EQ(Items(d->CmbRelationalOperators), texto);
        EXPECT_EQ(d->CmbRelationalOperators->currentText(), QStringLiteral("Começa com"));
        EXPECT_TRUE(d->EdtValue->isVisible());
        // Stepping from Nome to Código swaps both the operator list and the visible editor.
        SelectField(d, QStringLiteral("Código"));
        EXPECT_EQ(Items(d->CmbRelationalOperators), ordem);
        EXPECT_TRUE(d->EdtCurrency->isVisible());
        EXPECT_FALSE(d->EdtValue->isVisible());
        // Stepped to from the keys: the field list keeps the keyboard.
        EXPECT_EQ(QApplication::focusWidget(), d->CmbFields);
        // An integer field takes digits only.
        QTest::keyClicks(d->EdtCurrency, QStringLiteral("1a2,3"));
        EXPECT_EQ(d->EdtCurrency->text(), QStringLiteral("123"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    catalogo->PesquisarCidade();

    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        SelectField(d, QStringLiteral("CNPJ"));
        // A masked document field offers equality only, and its editor carries the mask.
        EXPECT_EQ(Items(d->CmbRelationalOperators), QStringList{"Igual à"});
        EXPECT_EQ(d->EdtValue->mask(), QStringLiteral("99.999.999/9999-99"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    catalogo->PesquisarEmpresa();

    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        EXPECT_EQ(Items(d->CmbRelationalOperators), ordem);
        // The freight search opens on Data: a date editor with no time editor.
        EXPECT_TRUE(d->EdtDate->isVisible());
        EXPECT_FALSE(d->EdtTime->isVisible());
        QTest::keyClick(d->EdtDate, Qt::Key_Escape);
    });
    catalogo->PesquisarFrete(true);

    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        SelectField(d, QStringLiteral("Dt. Cadastro"));
        EXPECT_EQ(Items(d->CmbRelationalOperators), ordem);
        EXPECT_TRUE(d->EdtDate->isVisible());
        // The ticket block's Dt. Cadastro shows a time editor next to the date one.
        EXPECT_TRUE(d->EdtTime->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    catalogo->PesquisarBlocoPassagem();

    // A time offers no operator and no editor.
    Core::Views::Search::TSearch horas(&standin->client());
    horas.AddFilterField(QStringLiteral("Codigo"), QStringLiteral("Código"));
    horas.AddFilterField(QStringLiteral("Hora"), QStringLiteral("Hora"), true);
    horas.AddGridField(QStringLiteral("Codigo"), QStringLiteral("Código"), 50);
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        EXPECT_EQ(d->CmbRelationalOperators->count(), 0);
        EXPECT_FALSE(d->EdtValue->isVisible());
        EXPECT_FALSE(d->EdtDate->isVisible());
        EXPECT_FALSE(d->EdtCurrency->isVisible());
        // Adding a row with no editor does nothing.
        QTest::mouseClick(d->BtnAddFilter, Qt::LeftButton);
        EXPECT_TRUE(d->CriteriaRows().isEmpty());
        d->close();
    });
    // Execute<TFrete> shows this search as a modal dialog. The callback closed it, so the result
    // is not read.
    horas.Execute<TFrete>();
}

TEST_F(SearchDialogTest, KeysOfTheEditorAndOfTheResults)
{
    // Declared outside the callback so the chosen city can be checked after the dialog is gone.
    std::shared_ptr<TCidade> escolhida;
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        Digitar(d->EdtValue, QStringLiteral("campinas"));
        // Enter runs the search. The default "Começa com" on Nome turns the upper-cased value into
        // an ilike with a trailing %25, which is the encoded percent sign.
        QTest::keyClick(d->EdtValue, Qt::Key_Return);
        // Enter searched, then the focus moved on.
        EXPECT_EQ(entityQueries(QStringLiteral("Cidade")),
                  QStringList{sent(QStringLiteral("$filter=unaccent(Nome) ilike unaccent('CAMPINAS%25')"
                                                  "&$orderby=Nome asc,Estado/Uf asc&$top=100&$expand=Estado"))});
        EXPECT_EQ(d->ResultModel()->rowCount(), 1);
        // The focus move to the search button is waited for instead of being read straight after
        // the key.
        EXPECT_TRUE(EsperarAte([&] { return QApplication::focusWidget() == d->BtnSearch; }));
        d->EdtValue->setFocus();
        // Down from the editor enters the results and Left goes back to the editor. The second
        // Down plus Return then picks the only row.
        QTest::keyClick(d->EdtValue, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), d->GrdSearch);
        QTest::keyClick(d->GrdSearch, Qt::Key_Left);
        EXPECT_EQ(QApplication::focusWidget(), d->EdtValue);
        QTest::keyClick(d->EdtValue, Qt::Key_Down);
        QTest::keyClick(d->GrdSearch, Qt::Key_Return);
    });
    escolhida = catalogo->PesquisarCidade();
    ASSERT_TRUE(escolhida);
    EXPECT_EQ(escolhida->Nome(), QStringLiteral("CAMPINAS"));
    // The answer lives on with the chosen city, the window being gone.
    ASSERT_NE(escolhida->Estado(), nullptr);
    // The state comes from the expand=Estado of the same query, read after the dialog has closed.
    EXPECT_EQ(escolhida->Estado()->Uf(), QStringLiteral("SP"));

    // Double-click on a row chooses it too; OK on an empty grid chooses nothing.
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        // Row 1 is clicked and then double-clicked at the centre of its second cell. The
        // double-click chooses the row and closes the dialog.
        const int row = 1;
        const QRect cell = d->GrdSearch->visualRect(d->ResultModel()->index(row, 1));
        QTest::mouseClick(d->GrdSearch->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(d->GrdSearch->viewport(), Qt::LeftButton, {}, cell.center());
    });
    const auto porClique = catalogo->PesquisarCliente(true);
    ASSERT_TRUE(porClique);
    ASSERT_NE(porClique->Pessoa(), nullptr);
    EXPECT_FALSE(porClique->Pessoa()->Nome().isEmpty());

    // With no stored criteria, the city search opens with an empty grid because it does not
    // preload. OK therefore has no row to return.
    ViewApi()->StoredSearchsOld().Clear();
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) { QTest::mouseClick(d->BtnOk, Qt::LeftButton); });
    EXPECT_FALSE(catalogo->PesquisarCidade());
}

TEST_F(SearchDialogTest, ReopeningRestoresTheLastCriteriaAndSearchesAtOnce)
{
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        // A "Termina com" row is added for "paulo", its logical combo (column 4) is switched from
        // "E" to "OU", and "sao" is left in the editor under "Começa com" without being added.
        SelectOperator(d, QStringLiteral("Termina com"));
        Digitar(d->EdtValue, QStringLiteral("paulo"));
        QTest::mouseClick(d->BtnAddFilter, Qt::LeftButton);
        auto *logical = qobject_cast<QComboBox *>(d->GrdFilters->cellWidget(0, 4));
        ASSERT_NE(logical, nullptr);
        logical->setFocus();
        QTest::keyClick(logical, Qt::Key_Down);
        EXPECT_EQ(d->CriteriaRows().at(0).Logical, QStringLiteral("OU"));
        SelectOperator(d, QStringLiteral("Começa com"));
        Digitar(d->EdtValue, QStringLiteral("sao"));
        QTest::keyClick(d->EdtValue, Qt::Key_Escape); // Cancel still stores
    });
    EXPECT_FALSE(catalogo->PesquisarCidade());
    // The cancelled dialog left one stored entry for the city class.
    ASSERT_EQ(ViewApi()->StoredSearchsOld().Count(), 1);
    // Emptied so that the only query left is the one the restored dialog sends when it opens.
    server().clearRequests();

    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        ASSERT_EQ(d->CriteriaRows().size(), 1);
        EXPECT_EQ(d->CriteriaRows().at(0).SearchValue, QStringLiteral("PAULO"));
        EXPECT_EQ(d->CriteriaRows().at(0).RelationalOperator, QStringLiteral("Termina com"));
        EXPECT_EQ(d->CriteriaRows().at(0).Logical, QStringLiteral("OU"));
        EXPECT_EQ(d->EdtValue->text(), QStringLiteral("SAO"));
        EXPECT_EQ(d->CmbRelationalOperators->currentText(), QStringLiteral("Começa com"));
        // Already searched when it showed.
        EXPECT_EQ(entityQueries(QStringLiteral("Cidade")),
                  QStringList{sent(QStringLiteral("$filter=unaccent(Nome) ilike unaccent('%25PAULO') or unaccent(Nome) "
                                                  "ilike unaccent('SAO%25')&$orderby=Nome asc,Estado/Uf asc&$top=100"
                                                  "&$expand=Estado"))});
        QStringList nomes;
        for (QObject *o : d->ResultObjects())
            nomes << qobject_cast<TCidade *>(o)->Nome();
        // Only two cities match either side, and they come back in the order the query asked for,
        // by name.
        EXPECT_EQ(nomes, (QStringList{"SAO PAULO", "SÃO JOSÉ DOS CAMPOS"}));
        QTest::keyClick(d->EdtValue, Qt::Key_Escape);
    });
    catalogo->PesquisarCidade();
    // Reopening the same class replaces its entry; the count stays 1.
    EXPECT_EQ(ViewApi()->StoredSearchsOld().Count(), 1);

    // Another entity class gets its own entry; a masked value comes back with its mask.
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        SelectField(d, QStringLiteral("CNPJ"));
        // Only digits are typed; the mask lays them out as 99.999.999/9999-99.
        Digitar(d->EdtValue, QStringLiteral("12345678000195"));
        QTest::keyClick(d->EdtValue, Qt::Key_Escape);
    });
    catalogo->PesquisarEmpresa();
    // The company class adds its own entry beside the city one.
    EXPECT_EQ(ViewApi()->StoredSearchsOld().Count(), 2);
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        EXPECT_EQ(d->CmbFields->currentText(), QStringLiteral("CNPJ"));
        // The stored digits come back laid out by the mask.
        EXPECT_EQ(d->EdtValue->text(), QStringLiteral("12.345.678/0001-95"));
        QTest::keyClick(d->EdtValue, Qt::Key_Escape);
    });
    catalogo->PesquisarEmpresa();
}

TEST_F(SearchDialogTest, AFailedFirstLoadLeavesNoWindowNoStoredEntryAndNoOverlay)
{
    // The first read of the Cliente set answers 500 with an error body, so the preload of the
    // active-clients search fails.
    server().failWithError(QStringLiteral("/tarsel/Cliente"), 500, QStringLiteral("SomeError"), QStringLiteral("Falhou."), 1);
    {
        // Scoped so that the watcher stops before the counts below are read.
        VigiaModal<TFrmSearchOld> vigia;
        // The failure reaches the caller as a tarsel::Exception instead of showing a dialog.
        EXPECT_THROW(catalogo->PesquisarCliente(true), tarsel::Exception);
        // No window comes later either: the check is that nothing happens, so a fixed wait.
        QTest::qWait(50);
        EXPECT_FALSE(vigia.Mostrou());
    }
    EXPECT_EQ(ViewApi()->StoredSearchsOld().Count(), 0);
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
    // Runs pending deleteLater calls, so that a dialog already scheduled for deletion is gone
    // before the top-level windows are scanned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFrmSearchOld *>(w), nullptr);
    // The next search works.
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        // The client search preloads, so any rows at all show that the failure did not carry over.
        EXPECT_GT(d->ResultModel()->rowCount(), 0);
        d->close();
    });
    catalogo->PesquisarCliente(true);
}

// The busy panel as the agent meets it on Enter in the editor: a search that answers at
// once never shows or paints it; one that lasts shows "Carregando dados. Aguarde..." over
// the dialog while it waits, and the panel is gone when the grid is filled.
TEST_F(SearchDialogTest, TheBusyPanelShowsOnlyForASearchThatLasts)
{
    // What happened to the panel during one Enter: its texts while shown, and its paints.
    struct TPanelSeen : QObject {
        // Texts of the busy label, one per paint of it.
        QStringList ShownTexts;
        int Paints = 0;
        // The window the label was painted in, held weakly so the record is safe to read after the
        // panel is deleted.
        QPointer<QWidget> ShownOn;
        // Counts only paints of a QLabel named PnlLoading. It always returns false, so every event
        // still reaches its target.
        bool eventFilter(QObject *AObject, QEvent *AEvent) override
        {
            auto *panel = qobject_cast<QLabel *>(AObject);
            if (!panel || panel->objectName() != QLatin1String("PnlLoading"))
                return false;
            if (AEvent->type() == QEvent::Paint) {
                ++Paints;
                ShownTexts << panel->text();
                ShownOn = panel->window();
            }
            return false;
        }
    };
    struct TCase {
        const char *name;
        int delayMs;
    };
    // The late case waits three times the loading delay, leaving the panel time to show and paint
    // before the answer arrives.
    for (const TCase &c : {TCase{"answers at once", 0}, TCase{"answers late", 3 * TViewApi::LoadingDelayMs}}) {
        SCOPED_TRACE(c.name);
        QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
            d->EdtValue->setFocus();
            Digitar(d->EdtValue, QStringLiteral("A"));
            // Waits until the typed text is really in the editor, so Return searches for "A" and
            // not for an empty value.
            ASSERT_TRUE(TARSEL_WAIT_UNTIL(d->EdtValue->text() == QStringLiteral("A")));
            if (c.delayMs > 0)
                server().delay(QStringLiteral("/tarsel/Cliente"), c.delayMs, 1);
            TPanelSeen seen;
            // Installed only around the Return, so paints from earlier searches are not counted.
            qApp->installEventFilter(&seen);
            QElapsedTimer clock;
            clock.start();
            // The search runs inside this key press, so the elapsed time covers the whole request.
            QTest::keyClick(d->EdtValue, Qt::Key_Return);
            const qint64 took = clock.elapsed();
            // Delivers paints still queued before the filter is removed, so a panel painted at the
            // end is still counted.
            QCoreApplication::processEvents();
            qApp->removeEventFilter(&seen);

            EXPECT_GT(d->ResultModel()->rowCount(), 0);
            // In both cases, the view API no longer holds a panel and the dialog has no PnlLoading
            // child left.
            EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
            EXPECT_TRUE(d->findChildren<QLabel *>(QStringLiteral("PnlLoading")).isEmpty());
            // The late case must have painted the panel with its loading text, over this dialog.
            if (c.delayMs > 0) {
                ASSERT_FALSE(seen.ShownTexts.isEmpty()) << "no busy panel in " << took << " ms";
                EXPECT_EQ(seen.ShownTexts.front(), QStringLiteral("Carregando dados. Aguarde..."));
                EXPECT_EQ(seen.ShownOn, d);
            } else if (took < TViewApi::LoadingDelayMs) {
                // Only a search that really answered early proves anything on a busy machine.
                EXPECT_EQ(seen.Paints, 0) << "the panel was painted for a search of " << took << " ms";
            }
            d->close();
        });
        catalogo->PesquisarCliente(true);
    }
}

TEST_F(SearchDialogTest, ActiveClientsOnlyAndOnePageOfResultsInOneRequest)
{
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        // The preload returns one full page of 100 rows, every one of them an active client.
        EXPECT_EQ(d->ResultModel()->rowCount(), 100);
        for (QObject *o : d->ResultObjects())
            EXPECT_EQ(qobject_cast<TCliente *>(o)->Situacao(), TSituacaoPadrao::spAtivo);
        // Renders the whole grid off screen, so any value that needs another request would send it
        // here, before the count below.
        d->GrdSearch->grab();
        d->close();
    });
    catalogo->PesquisarCliente(true);
    // Painting read no association: one request in all.
    EXPECT_EQ(server().requests().size(), 1);

    server().clearRequests();
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        // Código ≤ 7 on the unfiltered search gives five clients, a cancelled one among them,
        // which shows that PesquisarCliente(false) adds no filter on active records.
        SelectField(d, QStringLiteral("Código"));
        SelectOperator(d, QStringLiteral("Menor ou igual à"));
        Digitar(d->EdtCurrency, QStringLiteral("7"));
        QTest::keyClick(d->EdtCurrency, Qt::Key_Return);
        QStringList situacoes;
        for (QObject *o : d->ResultObjects())
            situacoes << qobject_cast<TCliente *>(o)->DescricaoSituacao();
        EXPECT_EQ(situacoes.size(), 5);
        EXPECT_TRUE(situacoes.contains(QStringLiteral("CANCELADO"))) << situacoes.join(',').toStdString();
        d->close();
    });
    catalogo->PesquisarCliente(false);
}

// A new page of results, as many rows as the one before, shows from its first row,
// current and selected, also after the agent scrolled the grid down by its bar.
TEST_F(SearchDialogTest, ANewPageOfResultsShowsFromItsFirstRow)
{
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        EXPECT_EQ(d->ResultModel()->rowCount(), 100);
        QScrollBar *bar = d->GrdSearch->verticalScrollBar();
        // Clicks the bar's trough just above its bottom arrow, taking the arrow to be as tall as
        // the bar is wide, which pages the grid down.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - bar->width() - 4));
        EXPECT_TRUE(EsperarAte([&] { return bar->value() > 0; }));
        // Scrolling moves the view only; the current row stays at 0.
        EXPECT_EQ(d->GrdSearch->currentIndex().row(), 0);
        // Enter in the empty editor loads the fixed criteria's page again.
        server().clearRequests();
        d->EdtValue->setFocus();
        // Enter with an empty editor sends the fixed criteria again; exactly one request is
        // expected.
        QTest::keyClick(d->EdtValue, Qt::Key_Return);
        EXPECT_EQ(entityQueries(QStringLiteral("Cliente")).size(), 1);
        EXPECT_EQ(d->ResultModel()->rowCount(), 100);
        // The new page starts back at the top, with row 0 both current and the only selected row.
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(d->GrdSearch->currentIndex().row(), 0);
        EXPECT_EQ(d->GrdSearch->selectionModel()->selectedRows(), QModelIndexList{d->ResultModel()->index(0, 0)});
        d->close();
    });
    catalogo->PesquisarCliente(true);
}

// A new search keeps the answer on screen until its own is shown; the one it replaced
// is freed once the grid has painted the new one, so no two answers pile up.
TEST_F(SearchDialogTest, TheReplacedAnswerIsFreedOnceTheNewOneIsPainted)
{
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        ASSERT_FALSE(d->ResultObjects().isEmpty());
        // A weak pointer to an object of the first answer; it becomes null once that object is
        // deleted.
        QPointer<QObject> primeiro = d->ResultObjects().first();
        SelectField(d, QStringLiteral("Código"));
        SelectOperator(d, QStringLiteral("Menor ou igual à"));
        Digitar(d->EdtCurrency, QStringLiteral("7"));
        QTest::keyClick(d->EdtCurrency, Qt::Key_Return);
        ASSERT_FALSE(d->ResultObjects().isEmpty());
        // The new answer is already in the grid, while the old object is still alive.
        EXPECT_FALSE(d->ResultObjects().contains(primeiro.data()));
        EXPECT_FALSE(primeiro.isNull()) << "freed before the new results were on screen";

        // A synchronous repaint shows the new answer, and processEvents then runs the deferred
        // release of the old one.
        d->GrdSearch->viewport()->repaint();
        QCoreApplication::processEvents();
        EXPECT_TRUE(primeiro.isNull()) << "kept after the new results were painted";

        // A search whose call fails empties the grid and keeps nothing.
        QPointer<QObject> segundo = d->ResultObjects().first();
        server().failWithError(QStringLiteral("/tarsel/Cliente"), 500, QStringLiteral("SomeError"), QStringLiteral("Falhou."), 1);
        mensagens.clear();
        d->EdtCurrency->setFocus();
        QTest::keyClick(d->EdtCurrency, Qt::Key_Return);
        // The failure is reported in exactly one message, and the grid is emptied, releasing the
        // answer it showed.
        EXPECT_EQ(mensagens.size(), 1u);
        EXPECT_EQ(d->ResultModel()->rowCount(), 0);
        EXPECT_TRUE(segundo.isNull());
        d->close();
    });
    catalogo->PesquisarCliente(true);
}

TEST_F(SearchDialogTest, TheNewerApisCoachSearch)
{
    // The newer API reads the same server through its own repository, with its own query syntax.
    TSearchRepository repositorio(TBaseUrl(server().baseUrl()));
    Passagem::Application::Search::Service::Pesquisas::TPesquisa pesquisa(&repositorio);
    QuandoModal<Framework::View::Search::TFrmSearch>([&](Framework::View::Search::TFrmSearch *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Pesquisa de Carros"));
        EXPECT_EQ(Captions(d), (QStringList{"Código", "Marca", "Modelo", "Placa"}));
        EXPECT_EQ(Widths(d), (QList<int>{50, 150, 150, 90}));
        EXPECT_EQ(d->CmbFields->currentText(), QStringLiteral("Placa"));
        // The plate is shown through its mask: 8 characters with a dash.
        EXPECT_EQ(d->ResultModel()->text(0, 3).size(), 8); // "FTK-4821": the plate through its mask
        EXPECT_TRUE(d->ResultModel()->text(0, 3).contains(QLatin1Char('-')));
        SelectField(d, QStringLiteral("Marca"));
        // Marca is a text field whose default operator is "Contém".
        EXPECT_EQ(d->CmbRelationalOperators->currentText(), QStringLiteral("Contém"));
        SelectField(d, QStringLiteral("Placa"));
        // Typed in lower case and without the dash; the query below carries 'FTK4821' in upper
        // case and without the mask.
        Digitar(d->EdtValue, QStringLiteral("ftk4821"));
        QTest::keyClick(d->EdtValue, Qt::Key_Return);
        ASSERT_EQ(d->ResultModel()->rowCount(), 1);
        QTest::keyClick(d->EdtValue, Qt::Key_Down);
        QTest::keyClick(d->GrdSearch, Qt::Key_Return);
    });
    const std::shared_ptr<TCarroSearch> carro = pesquisa.PesquisarCarro(true);
    // Runs pending deferred deletes, so the checks below show that the car outlives the dialog
    // that found it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(carro);
    ASSERT_NE(carro->Veiculo(), nullptr);
    EXPECT_EQ(carro->Veiculo()->Placa(), QStringLiteral("FTK4821"));
    // Two queries: the preload on active cars, and then the same one with the plate joined by
    // "and".
    EXPECT_EQ(consultas(QStringLiteral("/carros")),
              (QStringList{sent(QStringLiteral("filter=veiculo.situacao=='A'&sort=veiculo.codigo&size=100")),
                           sent(QStringLiteral("filter=veiculo.situacao=='A' and veiculo.placa=='FTK4821'"
                                               "&sort=veiculo.codigo&size=100"))}));
    // The newer API keeps its stored criteria in its own list, apart from StoredSearchsOld.
    ASSERT_EQ(ViewApi()->StoredSearchs().Count(), 1);

    // The second search reopens with the first one's criteria and runs them at once.
    server().clearRequests();
    QuandoModal<Framework::View::Search::TFrmSearch>([&](Framework::View::Search::TFrmSearch *d) {
        // The stored plate comes back through its mask, and the one row is already loaded.
        EXPECT_EQ(d->EdtValue->text(), QStringLiteral("FTK-4821"));
        EXPECT_EQ(d->ResultModel()->rowCount(), 1);
        d->close();
    });
    EXPECT_FALSE(pesquisa.PesquisarCarro(true));
    // On reopening, a single query both restores and runs the stored criteria.
    EXPECT_EQ(consultas(QStringLiteral("/carros")).size(), 1);
}

// Three criteria joined to the fixed one, with their results; TARSEL_SCREENSHOT_DIR names a
// folder for a picture of the window.
TEST_F(SearchDialogTest, ThreeCriteriaWithTheirResults)
{
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        // Two rows on Código (greater than 100, less than 150) are added, then Nome "Contém"
        // "pereira" is left in the editor and searched with Enter.
        SelectField(d, QStringLiteral("Código"));
        SelectOperator(d, QStringLiteral("Maior que"));
        Digitar(d->EdtCurrency, QStringLiteral("100"));
        QTest::mouseClick(d->BtnAddFilter, Qt::LeftButton);
        SelectOperator(d, QStringLiteral("Menor que"));
        Digitar(d->EdtCurrency, QStringLiteral("150"));
        QTest::mouseClick(d->BtnAddFilter, Qt::LeftButton);
        SelectField(d, QStringLiteral("Nome"));
        SelectOperator(d, QStringLiteral("Contém"));
        Digitar(d->EdtValue, QStringLiteral("pereira"));
        QTest::keyClick(d->EdtValue, Qt::Key_Return);
        // The fixed filter on active records stays outside. The rows and the editor value are
        // grouped in parentheses and joined by "and"; Código maps to Pessoa/Codigo, and "Contém"
        // wraps the value in %25 on both sides.
        EXPECT_EQ(d->QueryString(),
                  QStringLiteral("$filter=Situacao eq unaccent('A') and (Pessoa/Codigo gt 100 and Pessoa/Codigo lt 150 and "
                                 "unaccent(Pessoa/Nome) ilike unaccent('%25PEREIRA%25'))&$orderby=Pessoa/Codigo desc"
                                 "&$top=100&$expand=Pessoa"));
        EXPECT_EQ(entityQueries(QStringLiteral("Cliente")).last(), sent(d->QueryString()));
        // Asserted first, so an empty page cannot pass the per-row checks.
        ASSERT_GT(d->ResultModel()->rowCount(), 0);
        for (QObject *o : d->ResultObjects()) {
            auto *c = qobject_cast<TCliente *>(o);
            EXPECT_GT(c->Pessoa()->Codigo(), 100);
            EXPECT_LT(c->Pessoa()->Codigo(), 150);
            EXPECT_TRUE(c->Pessoa()->Nome().contains(QStringLiteral("PEREIRA")));
        }
        // 44 is the two-row height: the editor's criterion takes part in the query but is not a
        // row.
        EXPECT_EQ(d->GrdFilters->height(), 44);
        const QString folder = ReviewScreenshotFolder();
        // With no folder named, no picture is taken.
        if (!folder.isEmpty()) {
            d->EdtValue->setFocus();
            // Waits for the focus, so the picture shows the editor in its focused state.
            EXPECT_TRUE(TARSEL_WAIT_UNTIL(d->EdtValue->hasFocus()));
            EXPECT_TRUE(d->grab().save(QDir(folder).filePath(QStringLiteral("search-dialog.png"))));
        }
        d->close();
    });
    catalogo->PesquisarCliente(true);
}

TEST_F(SearchDialogTest, ResultsSortByTheirTypedValuesAndEnterInAnEmptyEditorShowsTheFixedCriteria)
{
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        ASSERT_GT(d->ResultModel()->rowCount(), 3);
        QHeaderView *header = d->GrdSearch->horizontalHeader();
        // Clicks 5 pixels inside the section's left edge, halfway down the header.
        const auto clickHeader = [&](int ASection) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(ASection) + 5, header->height() / 2));
        };
        // Reads the raw values of a column, not their display texts, so dates and numbers compare
        // by their own types.
        const auto column = [&](int AColumn) {
            QList<QVariant> out;
            for (int r = 0; r < d->ResultModel()->rowCount(); ++r)
                out << d->ResultModel()->value(r, AColumn);
            return out;
        };
        // A text sort of dd/mm/yyyy would order by day; comparing QDate values proves the sort is
        // chronological.
        clickHeader(1); // Data, ascending: chronological, not by the text dd/mm/yyyy
        QList<QVariant> datas = column(1);
        for (int i = 1; i < datas.size(); ++i)
            EXPECT_LE(datas[i - 1].toDate(), datas[i].toDate()) << i;
        clickHeader(0); // Código: by number
        QList<QVariant> codigos = column(0);
        for (int i = 1; i < codigos.size(); ++i)
            EXPECT_LE(codigos[i - 1].toLongLong(), codigos[i].toLongLong()) << i;
        // A second click on the same header reverses the order.
        clickHeader(0); // again: descending
        codigos = column(0);
        for (int i = 1; i < codigos.size(); ++i)
            EXPECT_GE(codigos[i - 1].toLongLong(), codigos[i].toLongLong()) << i;

        // Enter in the empty editor of a preloading search loads the fixed criteria's results.
        server().clearRequests();
        d->EdtDate->setFocus();
        // The service search has a date editor; Return on it while empty reloads the fixed
        // criteria only.
        QTest::keyClick(d->EdtDate, Qt::Key_Return);
        EXPECT_EQ(entityQueries(QStringLiteral("Servico")), QStringList{sent(QStringLiteral("$orderby=Data desc&$top=100&$expand=Linha"))});
        d->close();
    });
    catalogo->PesquisarServico();
}

TEST_F(SearchDialogTest, TheUsersOfAUnitAreSearchedByTheirLinksAndAUserComesBack)
{
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        ASSERT_GT(d->ResultObjects().size(), 0);
        for (QObject *o : d->ResultObjects())
            EXPECT_EQ(qobject_cast<TUsuarioUnidade *>(o)->Unidade()->Codigo(), QStringLiteral("00001"));
        QTest::keyClick(d->EdtValue, Qt::Key_Down);
        QTest::keyClick(d->GrdSearch, Qt::Key_Return);
    });
    const std::shared_ptr<TUsuario> usuario = catalogo->PesquisarUsuario(QStringLiteral("00001"));
    ASSERT_TRUE(usuario);
    EXPECT_FALSE(usuario->Login().isEmpty());
    // The call returns the user, not the link that the grid listed.
    EXPECT_NE(qobject_cast<TUsuario *>(usuario.get()), nullptr);

    // Cities fill a page of results too.
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        SelectField(d, QStringLiteral("Código"));
        SelectOperator(d, QStringLiteral("Maior que"));
        // Código greater than 0 matches every city, so the page fills to its 100-row limit.
        Digitar(d->EdtCurrency, QStringLiteral("0"));
        QTest::keyClick(d->EdtCurrency, Qt::Key_Return);
        EXPECT_EQ(d->ResultModel()->rowCount(), 100);
        d->close();
    });
    catalogo->PesquisarCidade();
}

// The freight search's dates, times, codes and cities and the city search's names show
// whole in the columns their searches declare (no tip needed).
TEST_F(SearchDialogTest, FreightAndCityResultsShowWholeInTheirColumns)
{
    // A failed ASSERT inside the lambda ends only the lambda; the caller still closes the dialog.
    auto inteiras = [](TFrmSearchOld *d, QStringList &ATextos) {
        const auto *m = d->ResultModel();
        ASSERT_GT(m->rowCount(), 0);
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                const QModelIndex i = m->index(r, c);
                ATextos << i.data().toString();
                // CelulaInteira checks, for each cell, that its whole text fits the column.
                EXPECT_TRUE(CelulaInteira(d->GrdSearch, i)) << i.data().toString().toStdString();
            }
    };
    QStringList fretes;
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        inteiras(d, fretes);
        d->close();
    });
    catalogo->PesquisarFrete(true);
    // The values that must have been seen: a date and a city name.
    EXPECT_TRUE(fretes.contains(QStringLiteral("05/01/2026")));
    EXPECT_TRUE(fretes.contains(QStringLiteral("BELO HORIZONTE")));

    QStringList cidades;
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        SelectOperator(d, QStringLiteral("Contém"));
        Digitar(d->EdtValue, QStringLiteral("o"));
        QTest::keyClick(d->EdtValue, Qt::Key_Return);
        inteiras(d, cidades);
        d->close();
    });
    catalogo->PesquisarCidade();
    EXPECT_TRUE(cidades.contains(QStringLiteral("BELO HORIZONTE")));
    EXPECT_TRUE(cidades.contains(QStringLiteral("SÃO JOSÉ DOS CAMPOS")));
}

// The first arrow in the results moves from the row the agent sees selected, also when the
// grid's current cell is unset or on another row: Qt moves from the current cell, and its
// first arrow only set that cell.
TEST_F(SearchDialogTest, TheFirstArrowInTheResultsMovesFromTheSelectedRow)
{
    struct TCase {
        const char *Name;
        int Selected;
        int Current; // -1: none
        Qt::Key Key;
        int Expected;
    };
    // Worked example: in the second case, row 1 is selected and row 0 is current, so Down must go
    // to row 2 (from the selected row), not to row 1 (from the current one).
    const TCase cases[] = {
        {"no current cell", 0, -1, Qt::Key_Down, 1},
        {"current cell on another row", 1, 0, Qt::Key_Down, 2},
        {"up from the selected row", 2, 0, Qt::Key_Up, 1},
    };
    for (const TCase &c : cases) {
        QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
            QTableView *grid = d->GrdSearch;
            const auto *model = d->ResultModel();
            ASSERT_GE(model->rowCount(), 3);
            QItemSelectionModel *selection = grid->selectionModel();
            // NoUpdate sets the current cell without touching the selection, so the two can
            // differ.
            selection->setCurrentIndex(c.Current < 0 ? QModelIndex() : model->index(c.Current, 0),
                                       QItemSelectionModel::NoUpdate);
            selection->select(model->index(c.Selected, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            d->BtnSearch->setFocus();
            // Tab from the search button must bring the focus into the grid.
            QTest::keyClick(d->BtnSearch, Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), grid) << c.Name;
            QTest::keyClick(grid, c.Key);
            EXPECT_EQ(grid->currentIndex().row(), c.Expected) << c.Name;
            // The row reached must also be the selected one.
            EXPECT_TRUE(selection->isRowSelected(c.Expected, {})) << c.Name;
            d->close();
        });
        catalogo->PesquisarFrete(true);
    }
}

// Down from the criterion's value goes into the results on their first row, also after
// the agent walked the rows and came back to the value; each Down after it moves one row.
TEST_F(SearchDialogTest, DownFromTheValueSelectsTheFirstResultRow)
{
    // Stays -1 unless row 1 holds a freight, so a missing row fails the final comparison.
    qint64 esperado = -1;
    QuandoModal<TFrmSearchOld>([&](TFrmSearchOld *d) {
        QTableView *grid = d->GrdSearch;
        const auto *model = d->ResultModel();
        ASSERT_GE(model->rowCount(), 3);
        QItemSelectionModel *selection = grid->selectionModel();
        grid->setFocus();
        ASSERT_TRUE(EsperarAte([grid] { return QApplication::focusWidget() == grid; }));
        // Two Downs from the grid's start leave row 2 current, checked by the assert below.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        ASSERT_EQ(grid->currentIndex().row(), 2);
        QTest::keyClick(grid, Qt::Key_Left);
        // Left goes back to whichever editor the default field shows, so it is read from the
        // focus.
        QWidget *valor = QApplication::focusWidget();
        ASSERT_NE(valor, grid);
        QTest::keyClick(valor, Qt::Key_Down);
        ASSERT_EQ(QApplication::focusWidget(), grid);
        // Down from the value starts at row 0 again, whatever row was current before.
        EXPECT_EQ(grid->currentIndex().row(), 0);
        EXPECT_TRUE(selection->isRowSelected(0, {}));
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_TRUE(selection->isRowSelected(1, {}));
        // The code of the freight on row 1, which Return below chooses.
        if (const auto *frete = model->objectAt<TFrete>(1))
            esperado = frete->Codigo();
        QTest::keyClick(grid, Qt::Key_Return);
    });
    const auto escolhido = catalogo->PesquisarFrete(true);
    ASSERT_TRUE(escolhido);
    EXPECT_EQ(escolhido->Codigo(), esperado);
}
