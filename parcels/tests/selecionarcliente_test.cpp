// The client picker against the stand-in, driven with keys and clicks: its title and
// label, the code and CPF look-ups with what they refuse (an inactive client, a legal
// person at OK, a CNPJ, an invalid CPF, a code beyond 32 bits), the question for an
// unknown CPF and the register it opens, Enter on the code shown, and Cancel.

#include "Modules.Kova.SelecionarCliente.h"

#include "ButtonEdit.h"
#include "Core.Views.Message.h"
#include "Core.Views.Search.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Pessoa.h"
#include "FixedListCombo.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "Modules.Kova.CadCliente.h"
#include "clientes_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

using namespace clientes;

namespace {

class SelecionarClienteTest : public ClientesTest {
protected:
    void SetUp() override
    {
        ClientesTest::SetUp();
        janela = TFrmBase::CreateForm<TFrmSelecionarCliente>();
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
        janela->EdtCodigo->setFocus();
        ASSERT_TRUE(EsperarAte([this] { return Foco() == janela->EdtCodigo; }));
    }
    void TearDown() override
    {
        delete janela.data();
        ClientesTest::TearDown();
    }
    // Types into the code field and leaves it by Tab.
    void Informar(const QString &ATexto)
    {
        janela->EdtCodigo->setFocus();
        janela->EdtCodigo->selectAll();
        Teclar(ATexto);
        Avancar();
    }

    QPointer<TFrmSelecionarCliente> janela;
};

TEST_F(SelecionarClienteTest, TituloRotuloEDicaDoRecebedor)
{
    EXPECT_EQ(TipoClienteToStr(TTipoCliente::tcRecebedor), QStringLiteral("RECEBEDOR"));
    EXPECT_EQ(janela->Title(), QStringLiteral("   Informe o Recebedor"));
    EXPECT_EQ(janela->LblCliente->text(), QStringLiteral("CPF/Código - Recebedor"));
    EXPECT_EQ(janela->StsPadrao->currentMessage(), QStringLiteral("F2 - Pesquisa | F7 - Incluir"));
    EXPECT_EQ(janela->EdtCodigo->buttonCount(), 2);
    EXPECT_FALSE(janela->EdtNome->isEnabled());
}

struct CasoBusca {
    const char *nome;
    const char *digitado;
    const char *codigoMostrado;   // "" when no client is left
    const char *nomeMostrado;
    const char *mensagem;         // "" when nothing is said
    const char *pedido;           // the one request sent, "" for none
};

void PrintTo(const CasoBusca &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class SelecionarClienteBuscaTest : public SelecionarClienteTest, public ::testing::WithParamInterface<CasoBusca> {};

TEST_P(SelecionarClienteBuscaTest, AoSairDoCodigo)
{
    const CasoBusca &c = GetParam();
    // Informar selects the field's whole text first, so each row's input replaces what the field
    // held rather than being appended to it.
    Informar(QString::fromLatin1(c.digitado));
    EXPECT_EQ(janela->EdtCodigo->text(), QString::fromLatin1(c.codigoMostrado));
    EXPECT_EQ(janela->EdtNome->text(), QString::fromUtf8(c.nomeMostrado));
    // A client is held exactly when a code stays in the field: for example, the "ClienteInativo"
    // row leaves "" and so expects no client.
    EXPECT_EQ(bool(janela->Cliente()), *c.codigoMostrado != 0);
    if (*c.mensagem)
        EXPECT_EQ(textos(), QStringList{QString::fromUtf8(c.mensagem)});
    else
        EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
    if (*c.pedido)
        EXPECT_EQ(Pedidos(), QStringList{QString::fromLatin1(c.pedido)});
    else
        EXPECT_TRUE(Pedidos().isEmpty()) << Pedidos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// Worked rows: "CpfCadastrado" types eleven digits, sends one cpfcnpj query and shows code 1.
// "CnpjIgnorado" and "CodigoAlemDe32Bits" send no request and show no message. "9999999999" is
// above 4294967296. The invalid CPFs are refused with a message before any request is made.
INSTANTIATE_TEST_SUITE_P(
    Tabela, SelecionarClienteBuscaTest,
    ::testing::Values(
        CasoBusca{"CodigoAtivo", "1", "1", "JOSE DA SILVA", "", "GET /tarsel/ClienteRest/codigo Codigo=1"},
        CasoBusca{"CpfCadastrado", "52998224725", "1", "JOSE DA SILVA", "",
                  "GET /tarsel/ClienteRest/cpfcnpj CpfCnpj='52998224725'"},
        CasoBusca{"ClienteInativo", "6", "", "", "Este RECEBEDOR não está ativo", "GET /tarsel/ClienteRest/codigo Codigo=6"},
        CasoBusca{"PessoaSemCliente", "7", "", "", "", "GET /tarsel/ClienteRest/codigo Codigo=7"},
        CasoBusca{"CnpjIgnorado", "11222333000181", "", "", "", ""},
        CasoBusca{"CpfInvalido", "12345678900", "", "", "CPF inválido. Confira o número e digite novamente.", ""},
        CasoBusca{"CpfComLetraInvalido", "5299822472a", "", "", "CPF inválido. Confira o número e digite novamente.", ""},
        CasoBusca{"CodigoAlemDe32Bits", "9999999999", "", "", "", ""}),
    [](const ::testing::TestParamInfo<CasoBusca> &AInfo) { return std::string(AInfo.param.nome); });

// A CPF, or the 14 characters the field takes, shows whole beside its two buttons while
// it is typed.
TEST_F(SelecionarClienteTest, ODocumentoDigitadoApareceInteiro)
{
    // One 11-character CPF and one 14-character CNPJ are checked, covering both lengths the field
    // must show whole.
    for (const QString &documento : {QStringLiteral("52998224725"), QStringLiteral("11222333000181")}) {
        SCOPED_TRACE(documento.toStdString());
        janela->EdtCodigo->setFocus();
        janela->EdtCodigo->selectAll();
        Teclar(documento);
        EXPECT_EQ(janela->EdtCodigo->text(), documento);
        EXPECT_EQ(TextosCortados(janela).join(QLatin1Char('\n')).toStdString(), "");
    }
}

// The inactive client's message is a warning titled "Aviso" with Abort set, unlike the
// confirmation asked for an unknown CPF.
TEST_F(SelecionarClienteTest, InativoAvisaComoAviso)
{
    Informar(QStringLiteral("6"));
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
    EXPECT_EQ(mensagens.front().Type, TMessageType::mstWarning);
    EXPECT_TRUE(mensagens.front().Abort);
}

// Code 3 is accepted into the field without a message. The refusal comes only at OK, which points
// the message at EdtCodigo and keeps the window open with result 0.
TEST_F(SelecionarClienteTest, PessoaJuridicaRecusadaNoOk)
{
    Informar(QStringLiteral("3"));
    ASSERT_EQ(janela->EdtNome->text(), QStringLiteral("COMERCIAL DAVILA LTDA"));
    EXPECT_TRUE(mensagens.empty());
    QTest::mouseClick(janela->BtnOk, Qt::LeftButton);
    ASSERT_EQ(textos(), QStringList{QStringLiteral("O RECEBEDOR deve ser uma Pessoa Física")});
    EXPECT_EQ(mensagens.front().Control.data(), janela->EdtCodigo);
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->result(), 0);
}

// OK with an empty field asks for the RECEBEDOR and leaves the window open.
TEST_F(SelecionarClienteTest, OkSemClientePedeORecebedor)
{
    QTest::mouseClick(janela->BtnOk, Qt::LeftButton);
    ASSERT_EQ(textos(), QStringList{QStringLiteral("Informe o RECEBEDOR")});
    EXPECT_EQ(mensagens.front().Control.data(), janela->EdtCodigo);
    EXPECT_TRUE(janela->isVisible());
}

struct CasoCpfNovo {
    const char *nome;
    TMessageReturn resposta;
    bool cadastrado;
};

class SelecionarClienteCpfNovoTest : public SelecionarClienteTest, public ::testing::WithParamInterface<CasoCpfNovo> {};

// The fixture's answer to the confirmation is set from the row before the CPF is typed. The
// register is opened and driven only when that answer is Yes.
TEST_P(SelecionarClienteCpfNovoTest, CpfNaoCadastradoPerguntaECadastra)
{
    const CasoCpfNovo &c = GetParam();
    resposta = c.resposta;
    bool cadastro = false;
    if (c.resposta == TMessageReturn::msrYes) {
        // The handler is installed before Informar because the register opens modally while the
        // code field is being left.
        QuandoModal<TFrmCadCliente>([&](TFrmCadCliente *d) {
            cadastro = true;
            // Tag 2 is what the register shows when it opens for a new client; the F7 test expects
            // 3 when altering one.
            EXPECT_EQ(d->Tag(), 2);
            EXPECT_EQ(d->CmbTipoPessoa->currentText(), QStringLiteral("FÍSICA"));
            // The CPF typed as plain digits reaches the register formatted with dots and a dash.
            EXPECT_EQ(d->EdtCpfCnpj->text(), QStringLiteral("123.456.789-09"));
            EXPECT_EQ(Foco(), d->CmbTipoPessoa);
            Avancar();
            EXPECT_EQ(Foco(), d->EdtNome);
            Teclar(QStringLiteral("recebedor novo"));
            Tecla(Qt::Key_F8);
            // The test waits for Tag 1 after F8, so the save has finished before Escape closes the
            // register.
            EXPECT_TRUE(EsperarAte([d] { return d->Tag() == 1; }));
            Tecla(Qt::Key_Escape);
        });
    }
    Informar(QString::fromLatin1(kCpfNovo));
    ASSERT_FALSE(mensagens.empty());
    EXPECT_EQ(mensagens.front().Message, QStringLiteral("O CPF informado não está cadastrado. Deseja cadastrar agora?"));
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Confirmação"));
    EXPECT_EQ(mensagens.front().Type, TMessageType::mstConfirmation);
    EXPECT_EQ(mensagens.front().Buttons, TMessageButton::mbYesNoFocusYes);
    EXPECT_EQ(cadastro, c.cadastrado);
    EXPECT_EQ(bool(janela->Cliente()), c.cadastrado);
    if (c.cadastrado) {
        EXPECT_EQ(janela->EdtNome->text(), QStringLiteral("RECEBEDOR NOVO"));
        // After the save, the code field shows the new person's code, and the client carries a
        // non-null Id.
        EXPECT_EQ(janela->EdtCodigo->text(), QString::number(janela->Cliente()->Pessoa()->Codigo()));
        EXPECT_FALSE(janela->Cliente()->Id().isNull());
        // Exactly one request containing "Salvar" is made: the register's save.
        EXPECT_EQ(Pedidos().filter(QStringLiteral("Salvar")).size(), 1);
    } else {
        EXPECT_TRUE(janela->EdtCodigo->text().isEmpty());
        EXPECT_TRUE(janela->EdtNome->text().isEmpty());
        // On No, the only traffic is the CPF look-up itself.
        EXPECT_EQ(Pedidos(), QStringList{QStringLiteral("GET /tarsel/ClienteRest/cpfcnpj CpfCnpj='12345678909'")});
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Respostas, SelecionarClienteCpfNovoTest,
                         ::testing::Values(CasoCpfNovo{"Sim", TMessageReturn::msrYes, true},
                                           CasoCpfNovo{"Nao", TMessageReturn::msrNo, false}),
                         [](const ::testing::TestParamInfo<CasoCpfNovo> &AInfo) { return std::string(AInfo.param.nome); });

// A register closed without saving hands back a client nobody stored: no client.
TEST_F(SelecionarClienteTest, CadastroFechadoSemSalvarNaoDeixaCliente)
{
    QuandoModal<TFrmCadCliente>([&](TFrmCadCliente *d) {
        EXPECT_EQ(d->EdtCpfCnpj->text(), QStringLiteral("123.456.789-09"));
        Tecla(Qt::Key_Escape); // answered Yes: the typed data are dropped
    });
    Informar(QString::fromLatin1(kCpfNovo));
    EXPECT_FALSE(janela->Cliente());
    EXPECT_TRUE(janela->EdtCodigo->text().isEmpty());
    EXPECT_TRUE(Pedidos().filter(QStringLiteral("Salvar")).isEmpty());
}

// F7 on a client shown opens the register altering it; what it saves comes back.
TEST_F(SelecionarClienteTest, F7AlteraOClienteMostrado)
{
    // Client 2 is shown first, because F7 alters only the client already in the field.
    Informar(QStringLiteral("2"));
    ASSERT_EQ(janela->EdtNome->text(), QStringLiteral("MARIA JOSÉ DE OLIVEIRA"));
    bool cadastro = false;
    QuandoModal<TFrmCadCliente>([&](TFrmCadCliente *d) {
        cadastro = true;
        EXPECT_EQ(d->Tag(), 3);
        EXPECT_EQ(d->EdtNome->text(), QStringLiteral("MARIA JOSÉ DE OLIVEIRA"));
        d->EdtNome->setFocus();
        d->EdtNome->selectAll();
        Teclar(QStringLiteral("maria jose oliveira"));
        Tecla(Qt::Key_F8);
        EXPECT_TRUE(EsperarAte([d] { return d->Tag() == 1; }));
        Tecla(Qt::Key_Escape);
    });
    janela->EdtCodigo->setFocus();
    Tecla(Qt::Key_F7);
    ASSERT_TRUE(cadastro);
    // The saved name comes back upper-cased, the code stays 2, and focus moves on to OK.
    EXPECT_EQ(janela->EdtNome->text(), QStringLiteral("MARIA JOSE OLIVEIRA"));
    EXPECT_EQ(janela->EdtCodigo->text(), QStringLiteral("2"));
    EXPECT_EQ(janela->focusWidget(), janela->BtnOk);
}

TEST_F(SelecionarClienteTest, F2PesquisaSoClientesAtivos)
{
    QuandoModal<Core::Views::Search::TFrmSearchOld>([&](Core::Views::Search::TFrmSearchOld *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Pesquisa de Clientes"));
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_F2);
    // The trailing space keeps the search resource apart from the ClienteRest look-ups, so only
    // the search query is counted.
    const QStringList consultas = Pedidos().filter(QStringLiteral("/tarsel/Cliente "));
    ASSERT_EQ(consultas.size(), 1) << Pedidos().join(QLatin1Char('|')).toStdString();
    // The search query must carry a filter on Situacao, which keeps inactive clients out of the
    // list.
    EXPECT_TRUE(consultas.front().contains(QStringLiteral("$filter=Situacao eq "))) << consultas.front().toStdString();
    EXPECT_FALSE(janela->Cliente());
}

// --- The keyboard after a message of the code's check ----------------------------------

struct CasoAviso {
    // Each row gives the input that triggers a message, the text expected in it, and whether it is
    // a question closed with No instead of Return.
    const char *nome;
    const char *digitado;
    const char *mensagem;
    bool pergunta; // a question, answered No
};

void PrintTo(const CasoAviso &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class SelecionarClienteAvisoTest : public SelecionarClienteTest, public ::testing::WithParamInterface<CasoAviso> {};

// The message of the check on leaving the code is a real window: once it closes, the
// keyboard is back in the code field the agent left, and the digits typed next land
// there, not on Ok.
TEST_P(SelecionarClienteAvisoTest, DepoisDaMensagemOsDigitosVaoParaOCodigo)
{
    const CasoAviso &c = GetParam();
    TViewApi::GetInstance()->SetDialogResponder({});
    QString mostrada;
    QuandoModal<TFrmMessage>([&](TFrmMessage *d) {
        mostrada = d->LblMessage()->text();
        if (c.pergunta)
            QTest::mouseClick(d->BtnNo(), Qt::LeftButton);
        else
            Tecla(Qt::Key_Return);
    });
    Teclar(QString::fromLatin1(c.digitado));
    // Tab is sent straight to EdtCodigo, leaving the field as an agent would.
    QTest::keyClick(janela->EdtCodigo, Qt::Key_Tab);
    // The test waits until the text has been captured and no modal window remains before it looks
    // at focus.
    ASSERT_TRUE(EsperarAte([&] { return !mostrada.isEmpty() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(mostrada, QString::fromUtf8(c.mensagem));
    ASSERT_TRUE(EsperarAte([this] { return Foco() == janela->EdtCodigo; }))
        << "the keyboard is with " << (Foco() ? Foco()->objectName().toStdString() : std::string("nobody"));
    // After any of the three messages the field is empty, so "1" typed next is the whole code and
    // leads to code 1's client.
    EXPECT_TRUE(janela->EdtCodigo->text().isEmpty());
    Teclar(QStringLiteral("1"));
    EXPECT_EQ(janela->EdtCodigo->text(), QStringLiteral("1"));
    Avancar();
    EXPECT_TRUE(EsperarAte([this] { return janela->EdtNome->text() == QStringLiteral("JOSE DA SILVA"); }));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Mensagens, SelecionarClienteAvisoTest,
    ::testing::Values(CasoAviso{"CpfInvalido", "12345678900", "CPF inválido. Confira o número e digite novamente.", false},
                      CasoAviso{"ClienteInativo", "6", "Este RECEBEDOR não está ativo", false},
                      CasoAviso{"CpfNovoRecusado", kCpfNovo, "O CPF informado não está cadastrado. Deseja cadastrar agora?", true}),
    [](const ::testing::TestParamInfo<CasoAviso> &AInfo) { return std::string(AInfo.param.nome); });

// --- Selecionar -------------------------------------------------------------------

class SelecionarTest : public ClientesTest {};

TEST_F(SelecionarTest, EnterNoCodigoMostradoConfirmaEOClienteSobrevive)
{
    // The handler is installed before Selecionar because that call blocks while the picker is
    // modal.
    QuandoModal<TFrmSelecionarCliente>([&](TFrmSelecionarCliente *d) {
        Digitar(d->EdtCodigo, QStringLiteral("4"));
        // The first Return leaves the code field and looks up code 4. The second, with the code
        // still shown, confirms the picker.
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([d] { return d->EdtNome->text() == QStringLiteral("JOÃO PEDRO D'AVILA"); }));
        d->EdtCodigo->setFocus();
        Tecla(Qt::Key_Return);
    });
    std::shared_ptr<TCliente> cliente = TFrmSelecionarCliente::Selecionar(TTipoCliente::tcRecebedor);
    // Flushing deferred deletes destroys the picker before the returned client is used, so the
    // client must outlive its form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(cliente);
    ASSERT_NE(cliente->Pessoa(), nullptr);
    EXPECT_EQ(cliente->Pessoa()->Codigo(), 4);
    EXPECT_EQ(cliente->Pessoa()->Nome(), QStringLiteral("JOÃO PEDRO D'AVILA"));
    // Only one ClienteRest request is counted: confirming with the code already shown does not
    // look the client up again.
    EXPECT_EQ(Pedidos().filter(QStringLiteral("ClienteRest")).size(), 1) << Pedidos().join(QLatin1Char('|')).toStdString();
}

TEST_F(SelecionarTest, CancelarEEscNaoDevolvemNada)
{
    // Cancel and Escape are both tried after a client is shown, and neither may hand one back.
    for (bool esc : {false, true}) {
        QuandoModal<TFrmSelecionarCliente>([&](TFrmSelecionarCliente *d) {
            Digitar(d->EdtCodigo, QStringLiteral("1"));
            Tecla(Qt::Key_Tab);
            ASSERT_TRUE(EsperarAte([d] { return !d->EdtNome->text().isEmpty(); }));
            if (esc)
                Tecla(Qt::Key_Escape);
            else
                QTest::mouseClick(d->BtnCancelar, Qt::LeftButton);
        });
        EXPECT_FALSE(TFrmSelecionarCliente::Selecionar(TTipoCliente::tcRecebedor)) << esc;
    }
}

} // namespace
