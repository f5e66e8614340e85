// The payment panel of the ticket windows in a window, against the stand-in's payment
// kinds, driven by keys and clicks; and the screenshot of the panel.

#include "Modules.Kova.Pagamento.Painel.h"

#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "DecimalEdit.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "EntityListModel.h"
#include "LineEdit.h"
#include "LookupCombo.h"
#include "MaskedEdit.h"
#include "TestMain.h"
#include "WindowTest.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

using tarsel::Money;

// Inicializar receives this as the over-amount message, and the refusal table expects it word for
// word.
const QString kExcesso = QStringLiteral("Valor do pagamento maior que o valor da passagem");

// The host form places the panel inside its client area at 8,8, so the panel can be driven and
// captured in a real window.
class TFrmHospedePagamento : public TFrmBase {
public:
    TFrmHospedePagamento()
    {
        resize(400, 250);
        Painel = new TPainelPagamento(ClientArea());
        Painel->move(8, 8);
    }
    TPainelPagamento *Painel = nullptr;
};

class PagamentoPainelTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The base setup runs first because standin and mensagens, used here and in the tests,
        // come from WindowTest.
        WindowTest::SetUp();
        RegisterDomainModel();
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"),
                       QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
        janela = TFrmBase::CreateForm<TFrmHospedePagamento>();
        painel = janela->Painel;
        // The arguments are the client, the window's factory, the over-amount text, the text for
        // totals that do not match, and a callback. The callback counts each confirmation in
        // confirmacoes.
        painel->Inicializar(&standin->client(), janela->Factory(), kExcesso,
                            QStringLiteral("O valor dos pagamentos não confere com o total da passagem"),
                            [this] { ++confirmacoes; });
        janela->show();
        // Key clicks reach the widgets only once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
        // Fetching the kinds fills the combo; the first test shows DINHEIRO chosen from the start.
        painel->Controller()->BuscarFormasPagto();
        // With 100 owed and nothing paid, the amount field proposes 100.
        painel->Controller()->SetValorTotal(Money::fromUnits(100));
        painel->EdtValorPagamento->setFocus();
        // Focus moves through the event loop, so the setup waits for it rather than assuming it.
        ASSERT_TRUE(EsperarAte([this] { return painel->EdtValorPagamento->hasFocus(); }));
    }

    void TearDown() override
    {
        // The window is deleted before the base teardown, while the session it used still exists.
        delete janela;
        WindowTest::TearDown();
    }

    // "KIND value" of each grid row as shown.
    QStringList Linhas() const
    {
        // The cast assumes the grid's model is an EntityListModel. Column 0 holds the kind and
        // column 1 the amount, as in "DINHEIRO 100,00".
        auto *model = static_cast<tarsel::widgets::EntityListModel *>(painel->GrdPagamentos->model());
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->text(r, 0) + QLatin1Char(' ') + model->text(r, 1);
        return out;
    }

    // The agent's amount typed over the proposed one, then Enter.
    void Pagar(const QString &AValor)
    {
        painel->EdtValorPagamento->setFocus();
        // Selecting everything first makes the typed text replace the proposed amount instead of
        // adding to it.
        painel->EdtValorPagamento->selectAll();
        QTest::keyClicks(painel->EdtValorPagamento, AValor);
        QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Return);
        // Pending events run here, so focus moves caused by Enter have happened before the test
        // checks them.
        QCoreApplication::processEvents();
    }

    void DuploCliqueNaLinha(int ALinha)
    {
        QTableView *grade = painel->GrdPagamentos;
        const QRect celula = grade->visualRect(grade->model()->index(ALinha, 0));
        // A single click before the double click makes the row current, then the double click acts
        // on it.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
        QCoreApplication::processEvents();
    }

    TFrmHospedePagamento *janela = nullptr;
    TPainelPagamento *painel = nullptr;
    int confirmacoes = 0;
};

TEST_F(PagamentoPainelTest, DinheiroEscolhidoEOValorDevidoProposto)
{
    EXPECT_EQ(painel->CmbFormaPagto->currentText(), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(painel->EdtValorPagamento->value(), Money::fromUnits(100));
    EXPECT_EQ(painel->LblTotalPagamentos->text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(painel->LblDica->text(), QStringLiteral("Duplo clique remove pagamento da lista"));
}

TEST_F(PagamentoPainelTest, EnterNoValorPropostoPagaTudoEConfirma)
{
    // The proposed 100 is taken as it is: one line pays everything and the confirm callback runs
    // once.
    QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Return);
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("DINHEIRO 100,00")});
    EXPECT_EQ(confirmacoes, 1);
    EXPECT_TRUE(painel->Controller()->ValorRestante().isZero());

    // Nothing left to pay: Enter confirms again and adds nothing.
    QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Return);
    EXPECT_EQ(confirmacoes, 2);
    EXPECT_EQ(Linhas().size(), 1);
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
}

// Part in cash, the rest by PIX, from the keyboard only.
TEST_F(PagamentoPainelTest, DuasFormasPeloTeclado)
{
    // Paying 60 of 100 adds a line without confirming. Focus goes back to the kind, and the amount
    // field proposes 40.
    Pagar(QStringLiteral("60"));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("DINHEIRO 60,00")});
    EXPECT_EQ(confirmacoes, 0);
    ASSERT_TRUE(EsperarAte([this] { return painel->CmbFormaPagto->hasFocus(); }));
    // The form's move to the next field must not follow: nothing more happens, so a fixed wait.
    QTest::qWait(20);
    EXPECT_TRUE(painel->CmbFormaPagto->hasFocus()) << "the form's move to the next field does not follow";
    EXPECT_EQ(painel->EdtValorPagamento->value(), Money::fromUnits(40));

    // Typing the name picks PIX in the combo. Tab returns to the amount, and Enter accepts the
    // proposed 40.
    QTest::keyClicks(painel->CmbFormaPagto, QStringLiteral("PIX"));
    EXPECT_EQ(painel->CmbFormaPagto->currentText(), QStringLiteral("PIX"));
    QTest::keyClick(painel->CmbFormaPagto, Qt::Key_Tab);
    ASSERT_TRUE(EsperarAte([this] { return painel->EdtValorPagamento->hasFocus(); }));
    QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Return);

    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("DINHEIRO 60,00"), QStringLiteral("PIX 40,00")}));
    EXPECT_EQ(painel->LblTotalPagamentos->text(), QStringLiteral("R$ 100,00"));
    EXPECT_EQ(confirmacoes, 1);
    ASSERT_EQ(painel->Pagamentos().size(), 2);
    EXPECT_EQ(painel->Pagamentos().at(1)->FormaPagto()->Nome(), QStringLiteral("PIX"));
    // The new payment was registered with the window's factory, so it is part of what the window
    // keeps.
    EXPECT_TRUE(janela->Factory()->IsAdded(painel->Pagamentos().at(1)));
}

TEST_F(PagamentoPainelTest, MesmaFormaSomaNaMesmaLinha)
{
    Pagar(QStringLiteral("10"));
    // The same kind merges: 10 + 12,50 = 22,50 in one line, and the proposal becomes 100 - 22,50 =
    // 77,50, which is 7750 cents.
    Pagar(QStringLiteral("12,5"));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("DINHEIRO 22,50")});
    EXPECT_EQ(painel->LblTotalPagamentos->text(), QStringLiteral("R$ 22,50"));
    EXPECT_EQ(painel->EdtValorPagamento->value(), Money::fromCents(7750));
}

struct CasoRecusa {
    const char *nome;
    const char *valor;
    // When semForma is set, the combo is emptied before paying, which tests the missing-kind
    // refusal.
    bool semForma;
    const char *texto;
    bool noCombo;  // the balloon points at the kind, else at the amount
};

void PrintTo(const CasoRecusa &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class PagamentoPainelRecusaTest : public PagamentoPainelTest, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(PagamentoPainelRecusaTest, BalaoNoCampoENadaMuda)
{
    const CasoRecusa &c = GetParam();
    if (c.semForma)
        painel->CmbFormaPagto->clearValue();
    Pagar(QString::fromUtf8(c.valor));

    // Exactly one warning is expected, titled "Atenção" and aimed at the field named by noCombo.
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens.front().Message, QString::fromUtf8(c.texto));
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Atenção"));
    EXPECT_EQ(mensagens.front().Type, TMessageType::mstWarning);
    QWidget *campo = c.noCombo ? static_cast<QWidget *>(painel->CmbFormaPagto) : painel->EdtValorPagamento;
    EXPECT_EQ(mensagens.front().Control.data(), campo);
    EXPECT_TRUE(Linhas().isEmpty());
    EXPECT_EQ(confirmacoes, 0);
    // A refusal leaves the list empty, no confirmation, and 100 still owed.
    EXPECT_EQ(painel->Controller()->ValorRestante(), Money::fromUnits(100));
}

// "100,01" is one cent above the 100 owed. Zero and negative amounts share the "Informe o valor"
// text.
INSTANTIATE_TEST_SUITE_P(Tabela, PagamentoPainelRecusaTest,
                         ::testing::Values(CasoRecusa{"AcimaDoDevido", "100,01", false,
                                                      "Valor do pagamento maior que o valor da passagem", false},
                                           CasoRecusa{"Zero", "0", false, "Informe o valor", false},
                                           CasoRecusa{"Negativo", "-5", false, "Informe o valor", false},
                                           CasoRecusa{"SemForma", "10", true, "Informe a forma de pagamento", true}),
                         [](const ::testing::TestParamInfo<CasoRecusa> &AInfo) { return std::string(AInfo.param.nome); });

TEST_F(PagamentoPainelTest, BotaoAdicionaComoOEnter)
{
    painel->EdtValorPagamento->selectAll();
    QTest::keyClicks(painel->EdtValorPagamento, QStringLiteral("30"));
    // Clicking the button adds 30 just as Enter would, and the proposal drops to 70.
    QTest::mouseClick(painel->BtnAdicionarValor, Qt::LeftButton);
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("DINHEIRO 30,00")});
    EXPECT_EQ(painel->EdtValorPagamento->value(), Money::fromUnits(70));
}

TEST_F(PagamentoPainelTest, DuploCliqueRemoveALinha)
{
    Pagar(QStringLiteral("30"));
    Pagar(QStringLiteral("20"));
    // The kind combo must have focus before its name is typed, because Pagar focuses only the
    // amount field.
    painel->CmbFormaPagto->setFocus();
    QTest::keyClicks(painel->CmbFormaPagto, QStringLiteral("PIX"));
    Pagar(QStringLiteral("15"));
    // The two DINHEIRO payments merged into 50, and PIX has its own line.
    ASSERT_EQ(Linhas(), (QStringList{QStringLiteral("DINHEIRO 50,00"), QStringLiteral("PIX 15,00")}));

    // A double click removes the whole DINHEIRO line: the total becomes 15, and the proposal
    // becomes 100 - 15 = 85.
    DuploCliqueNaLinha(0);

    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("PIX 15,00")});
    EXPECT_EQ(painel->LblTotalPagamentos->text(), QStringLiteral("R$ 15,00"));
    EXPECT_EQ(painel->EdtValorPagamento->value(), Money::fromUnits(85));
    EXPECT_EQ(painel->Controller()->Pagamentos().size(), 1);
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
}

// From the keys: Tab from the amount into the lines, the first one chosen, Delete.
TEST_F(PagamentoPainelTest, DeleteNaGradeRemoveALinha)
{
    Pagar(QStringLiteral("30"));
    painel->CmbFormaPagto->setFocus();
    QTest::keyClicks(painel->CmbFormaPagto, QStringLiteral("PIX"));
    Pagar(QStringLiteral("15"));
    ASSERT_EQ(Linhas(), (QStringList{QStringLiteral("DINHEIRO 30,00"), QStringLiteral("PIX 15,00")}));
    painel->EdtValorPagamento->setFocus();
    ASSERT_TRUE(EsperarAte([this] { return painel->EdtValorPagamento->hasFocus(); }));
    // Tab from the amount field moves into the grid. Ctrl+Home makes the first row current for
    // Delete.
    QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Tab);
    ASSERT_TRUE(EsperarAte([this] { return painel->GrdPagamentos->hasFocus(); }));
    QTest::keyClick(painel->GrdPagamentos, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(painel->GrdPagamentos, Qt::Key_Delete);

    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("PIX 15,00")});
    EXPECT_EQ(painel->EdtValorPagamento->value(), Money::fromUnits(85));
    // The last line taken back, the keys go to the amount for the next one.
    QTest::keyClick(painel->GrdPagamentos, Qt::Key_Delete);
    EXPECT_TRUE(Linhas().isEmpty());
    EXPECT_EQ(painel->EdtValorPagamento->value(), Money::fromUnits(100));
    EXPECT_TRUE(EsperarAte([this] { return painel->EdtValorPagamento->hasFocus(); }));
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
}

// The rows of a stored operation are not the controller's lines: removing one is refused.
TEST_F(PagamentoPainelTest, DuploCliqueEmLinhaQueOControleNaoTemAvisa)
{
    // This kind is a separate object with the same name, so the controller has no line for the
    // bound row.
    TFormaPagto outra;
    outra.SetNome(QStringLiteral("DINHEIRO"));
    TPagtoPassagem guardado;
    guardado.SetFormaPagto(&outra);
    guardado.SetValor(Money::fromUnits(10));
    // Binding these rows changes only what the grid shows, not the controller's list.
    painel->SetPagamentos({&guardado});

    DuploCliqueNaLinha(0);

    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens.front().Message, QStringLiteral("Pagamento não encontrado"));
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
    // This notice, titled "Aviso", points at no control, and the row stays.
    EXPECT_EQ(mensagens.front().Control.data(), nullptr);
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("DINHEIRO 10,00")});
    // The binding is cleared before the local objects are destroyed at the end of the test.
    painel->SetPagamentos({});
}

// A window that binds a new list keeps the controller's lines: a merge then finds no
// row and shows one.
TEST_F(PagamentoPainelTest, AgruparSemLinhaNaGradeAcrescentaALinha)
{
    Pagar(QStringLiteral("10"));
    // After an empty list is bound, the controller still holds DINHEIRO 10. The next payment of 5
    // merges into 15, and since no row matches, one row is added showing 15.
    painel->SetPagamentos({});
    Pagar(QStringLiteral("5"));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("DINHEIRO 15,00")});
}

TEST_F(PagamentoPainelTest, DevidoAbaixoDoPagoPropoeONegativoERecusa)
{
    Pagar(QStringLiteral("60"));
    // Lowering the total below the 60 paid proposes 50 - 60 = -10. Enter on that amount is refused
    // as a missing amount.
    painel->Controller()->SetValorTotal(Money::fromUnits(50));
    EXPECT_EQ(painel->EdtValorPagamento->value(), -Money::fromUnits(10));
    painel->EdtValorPagamento->setFocus();
    QTest::keyClick(painel->EdtValorPagamento, Qt::Key_Return);
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens.front().Message, QStringLiteral("Informe o valor"));
    EXPECT_EQ(confirmacoes, 0);
}

TEST_F(PagamentoPainelTest, OrdemDoTabNaTela)
{
    painel->CmbFormaPagto->setFocus();
    ASSERT_TRUE(EsperarAte([this] { return painel->CmbFormaPagto->hasFocus(); }));
    QStringList caminho;
    // Two Tab presses are taken from the combo, recording where focus lands each time: first the
    // amount field, then the grid.
    for (int i = 0; i < 2; ++i) {
        QWidget *antes = QApplication::focusWidget();
        QTest::keyClick(antes, Qt::Key_Tab);
        // Each hop waits for the focus to change, because focus moves are delivered through the
        // event loop.
        ASSERT_TRUE(EsperarAte([antes] { return QApplication::focusWidget() != antes; }));
        caminho << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(caminho, (QStringList{"EdtValorPagamento", "GrdPagamentos"}));

    // Enter in the kind moves on to the amount, as Tab does.
    painel->CmbFormaPagto->setFocus();
    ASSERT_TRUE(EsperarAte([this] { return painel->CmbFormaPagto->hasFocus(); }));
    QTest::keyClick(painel->CmbFormaPagto, Qt::Key_Return);
    EXPECT_TRUE(EsperarAte([this] { return painel->EdtValorPagamento->hasFocus(); }));
    // Enter in the combo adds no line.
    EXPECT_TRUE(Linhas().isEmpty());
}

QString PastaCapturas()
{
    return TestScreenshotFolder();
}

// Two lines are built, DINHEIRO 60 and PIX 15,50, before the window is checked and captured.
TEST_F(PagamentoPainelTest, CapturaDoPainel)
{
    Pagar(QStringLiteral("60"));
    painel->CmbFormaPagto->setFocus();
    QTest::keyClicks(painel->CmbFormaPagto, QStringLiteral("PIX"));
    Pagar(QStringLiteral("15,5"));

    const QString pasta = QDir::cleanPath(PastaCapturas());
    // The folder is created if needed, since the PNG is saved into it.
    ASSERT_TRUE(QDir().mkpath(pasta));
    // What the picture shows: the two lines and nothing cut by its panel.
    EXPECT_EQ(Linhas().size(), 2);
    EXPECT_TRUE(painel->CmbFormaPagto->isEnabled());
    // The capture is taken only after checking that no control is cut off; the names of any cut
    // control are printed on failure.
    EXPECT_TRUE(ControlesCortados(janela).isEmpty()) << ControlesCortados(janela).join(QLatin1Char(',')).toStdString();
    // The whole host window is grabbed, not only the panel.
    const QImage imgPainel = janela->grab().toImage();
    ASSERT_FALSE(imgPainel.isNull());
    EXPECT_TRUE(imgPainel.save(QDir(pasta).filePath(QStringLiteral("pagamento-painel.png")), "PNG"));
}

} // namespace
