// The client register against the stand-in, driven with keys: a physical person
// included and saved (the body the server gets), the client and the person found on
// leaving the CPF, the code look-up, cancelling with its question, the phone mask, the
// city look-up, the person type's masks, and Executar with a pre-filled client.

#include "Modules.Kova.CadCliente.h"

#include "ButtonEdit.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Pessoa.h"
#include "FixedListCombo.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "clientes_fixture.h"

#include <QAction>
#include <QDate>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

using namespace clientes;
using tarsel::widgets::MaskedEdit;

namespace {

// Each test opens a fresh register with no owner and waits until it is the active window with the
// focus in EdtCodigo, so every key the tests send starts from a known field.
class CadClienteTest : public ClientesTest {
protected:
    void SetUp() override
    {
        ClientesTest::SetUp();
        // The cast makes the null owner a QWidget pointer, so it is not taken for the XData client
        // pointer that the Executar tests pass to CreateForm.
        janela = TFrmBase::CreateForm<TFrmCadCliente>(static_cast<QWidget *>(nullptr));
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
        ASSERT_TRUE(EsperarAte([this] { return Foco() == janela->EdtCodigo; }));
    }
    void TearDown() override
    {
        if (janela)
            janela->SetTag(0); // closes without asking
        // janela is a QPointer: a window that deleted itself during a test leaves it null, and
        // deleting null does nothing.
        delete janela.data();
        ClientesTest::TearDown();
    }

    // F7, then the person type chosen by keys (Down once for "FÍSICA", twice for "JURÍDICA").
    void Incluir(int ATipo)
    {
        Tecla(Qt::Key_F7);
        // Tag 2 is the including state; these tests read 1 as a stored client shown, 3 as altering
        // one and 0 as the empty window.
        ASSERT_EQ(janela->Tag(), 2);
        ASSERT_EQ(Foco(), janela->CmbTipoPessoa);
        for (int i = 0; i <= ATipo; ++i)
            Tecla(Qt::Key_Down);
        // Choosing the type moves the focus to the name by itself; waiting for that keeps the next
        // keys out of the combo.
        ASSERT_TRUE(EsperarAte([this] { return Foco() == janela->EdtNome; }));
    }
    // The code typed and Enter.
    void Localizar(const QString &ACodigo)
    {
        janela->EdtCodigo->setFocus();
        // Selecting all makes the typed code replace the one shown instead of being appended to
        // it.
        janela->EdtCodigo->selectAll();
        Teclar(ACodigo);
        Tecla(Qt::Key_Return);
    }

    QPointer<TFrmCadCliente> janela;
};

TEST_F(CadClienteTest, IncluiPessoaFisicaEEnviaOQueFoiDigitado)
{
    // Every field is typed in tab order, as an agent would, and the checks further down show how
    // each one is normalised: upper case, digits only, masks.
    Incluir(0);
    EXPECT_EQ(janela->LblCpfCnpj->text(), QStringLiteral("CPF"));
    EXPECT_EQ(janela->LblRgIe->text(), QStringLiteral("RG"));
    // The name is typed in lower case and is expected in upper case once the field is left.
    Teclar(QStringLiteral("maria teste"));
    Avancar();
    Teclar(QString::fromLatin1(kCpfNovo));
    // The CPF mask applies while typing: eleven digits show as 123.456.789-09.
    EXPECT_EQ(janela->EdtCpfCnpj->text(), QStringLiteral("123.456.789-09"));
    Avancar();
    // Letters are dropped from the RG: 12a34 ends as 1234.
    Teclar(QStringLiteral("12a34"));
    Avancar();
    Teclar(QStringLiteral("11912345678"));
    Avancar();
    Teclar(QStringLiteral("Maria.Teste@Email.COM"));
    Avancar();
    Teclar(QStringLiteral("rua das acacias"));
    Avancar();
    // The house number keeps only digits: 1x23 ends as 123.
    Teclar(QStringLiteral("1x23"));
    Avancar();
    Teclar(QStringLiteral("fundos"));
    Avancar();
    Teclar(QStringLiteral("01310100"));
    Avancar();
    Teclar(QStringLiteral("bela vista"));
    Avancar();
    // This is asserted because the city look-up below must run in EdtCodCidade, the field after
    // the district.
    ASSERT_EQ(Foco(), janela->EdtCodCidade);
    Teclar(QStringLiteral("3550308"));
    Avancar();
    // The city name arrives with the server's answer, so the test waits for it instead of reading
    // it at once.
    ASSERT_TRUE(EsperarAte([this] { return janela->EdtNomeCidade->text() == QStringLiteral("SAO PAULO"); }));
    EXPECT_EQ(janela->EdtNome->text(), QStringLiteral("MARIA TESTE"));
    EXPECT_EQ(janela->EdtEmail->text(), QStringLiteral("maria.teste@email.com"));
    EXPECT_EQ(janela->EdtRgIe->text(), QStringLiteral("1234"));
    EXPECT_EQ(janela->EdtNumero->text(), QStringLiteral("123"));
    // The documents looked up nobody: the clients and then the people.
    EXPECT_EQ(Pedidos().filter(QStringLiteral("/tarsel/Pessoa")).join(QLatin1Char('|')) + QLatin1Char('|') +
                  Pedidos().filter(QStringLiteral("/tarsel/ClienteRest")).join(QLatin1Char('|')),
              QStringLiteral("GET /tarsel/PessoaRest/cpfcnpj CpfCnpj='123.456.789-09'|GET /tarsel/PessoaRest/rg RgIe='1234'|"
                             "GET /tarsel/ClienteRest/cpfcnpj CpfCnpj='123.456.789-09'|GET /tarsel/ClienteRest/rgie RgIe='1234'"));

    // F8 saves; Tag 1 marks the client as stored, and the errors are printed if that state never
    // comes.
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(EsperarAte([this] { return janela->Tag() == 1; })) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString() << Pedidos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();

    // The body of the Salvar request holds the client, with the person and the person's address
    // nested inside it.
    const QJsonObject cliente = Corpo(QStringLiteral("/ClienteRest/Salvar")).value(QStringLiteral("Cliente")).toObject();
    const QJsonObject pessoa = cliente.value(QStringLiteral("Pessoa")).toObject();
    EXPECT_EQ(pessoa.value(QStringLiteral("Tipo")).toString(), QStringLiteral("Fisica"));
    EXPECT_EQ(pessoa.value(QStringLiteral("Nome")).toString(), QStringLiteral("MARIA TESTE"));
    EXPECT_EQ(pessoa.value(QStringLiteral("CpfCnpj")).toString(), QString::fromLatin1(kCpfNovo));
    EXPECT_EQ(pessoa.value(QStringLiteral("RgIe")).toString(), QStringLiteral("1234"));
    // The phone is sent with its mask, unlike the CEP below, which is sent as bare digits.
    EXPECT_EQ(pessoa.value(QStringLiteral("Fone")).toString(), QStringLiteral("(11) 91234-5678"));
    EXPECT_EQ(pessoa.value(QStringLiteral("Email")).toString(), QStringLiteral("maria.teste@email.com"));
    const QJsonObject endereco = pessoa.value(QStringLiteral("Endereco")).toObject();
    EXPECT_EQ(endereco.value(QStringLiteral("Logradouro")).toString(), QStringLiteral("RUA DAS ACACIAS"));
    // Numero must travel as a JSON number, not as the text that was typed.
    ASSERT_TRUE(endereco.value(QStringLiteral("Numero")).isDouble());
    EXPECT_EQ(endereco.value(QStringLiteral("Numero")).toInteger(), 123);
    EXPECT_EQ(endereco.value(QStringLiteral("Complemento")).toString(), QStringLiteral("FUNDOS"));
    EXPECT_EQ(endereco.value(QStringLiteral("Cep")).toString(), QStringLiteral("01310100"));
    EXPECT_EQ(endereco.value(QStringLiteral("Bairro")).toString(), QStringLiteral("BELA VISTA"));

    // The window shows the client as stored, with the code the server gave.
    ASSERT_TRUE(janela->Cliente());
    EXPECT_FALSE(janela->Cliente()->Id().isNull());
    EXPECT_EQ(janela->EdtCodigo->text(), QString::number(janela->Cliente()->Pessoa()->Codigo()));
    EXPECT_EQ(janela->EdtSituacao->text(), QStringLiteral("ATIVO"));
    // The registration date is today's, shown as dd/MM/yyyy.
    EXPECT_EQ(janela->EdtDtCadastro->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    ASSERT_NE(janela->Cliente()->Pessoa()->Endereco(), nullptr);
    ASSERT_NE(janela->Cliente()->Pessoa()->Endereco()->Cidade(), nullptr);
    EXPECT_EQ(janela->Cliente()->Pessoa()->Endereco()->Cidade()->Nome(), QStringLiteral("SAO PAULO"));
    // Once the client is stored, its CPF can no longer be edited.
    EXPECT_FALSE(janela->EdtCpfCnpj->isEnabled());
    // The hints list what the stored-client state allows, among them F9 to alter and F11 to
    // cancel.
    EXPECT_EQ(janela->KeyHints(),
              QStringLiteral("F7 - Incluir | F9 - Alterar | F11 - Cancelar | F10 - Voltar | F2 - Pesquisar | Esc - Fechar"));

    // Found again by its code.
    const QString codigo = janela->EdtCodigo->text();
    // F10 goes back to the empty state (Tag 0) and clears the fields.
    Tecla(Qt::Key_F10);
    ASSERT_EQ(janela->Tag(), 0);
    EXPECT_TRUE(janela->EdtNome->text().isEmpty());
    // The code saved a moment ago finds the same person again through the server.
    Localizar(codigo);
    EXPECT_TRUE(EsperarAte([this] { return janela->EdtNome->text() == QStringLiteral("MARIA TESTE"); }));
}

// Each row is one refused save: whether a person type is chosen, the house number typed, the
// warning expected and where that warning points.
struct CasoRecusa {
    const char *nome;
    bool escolheTipo;
    const char *numero;
    const char *mensagem;
    bool balao;  // at the number field rather than a dialog
};

// PrintTo makes gtest print the case by its name instead of dumping its raw bytes.
void PrintTo(const CasoRecusa &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class CadClienteRecusaTest : public CadClienteTest, public ::testing::WithParamInterface<CasoRecusa> {};

// The save is refused before anything is sent; the state and the data stay.
TEST_P(CadClienteRecusaTest, AvisaENaoSalva)
{
    const CasoRecusa &c = GetParam();
    // Without a type, F7 followed by Tab passes over the combo and reaches the name with no type
    // chosen.
    if (c.escolheTipo) {
        Incluir(0);
    } else {
        Tecla(Qt::Key_F7);
        Tecla(Qt::Key_Tab);
    }
    ASSERT_EQ(Foco(), janela->EdtNome);
    Teclar(QStringLiteral("rascunho"));
    IrPara(janela->EdtNumero);
    Teclar(QString::fromLatin1(c.numero));
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(EsperarAte([this] { return !mensagens.empty(); }));
    // Exactly one message comes, and it is the one the case expects.
    EXPECT_EQ(textos(), QStringList{QString::fromUtf8(c.mensagem)});
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
    EXPECT_EQ(mensagens.front().Type, TMessageType::mstWarning);
    // The warning carries the abort flag, and the checks below show that nothing left the window:
    // the Tag is still 2, the draft is intact, the save action is still enabled and no Salvar
    // request was made.
    EXPECT_TRUE(mensagens.front().Abort);
    // Only the number case points at a field; the missing type is shown as a plain dialog with no
    // control.
    EXPECT_EQ(mensagens.front().Control.data(), c.balao ? static_cast<QWidget *>(janela->EdtNumero) : nullptr);
    EXPECT_EQ(janela->Tag(), 2);
    EXPECT_EQ(janela->EdtNome->text(), QStringLiteral("RASCUNHO"));
    EXPECT_TRUE(janela->ActSave->isEnabled());
    EXPECT_EQ(Pedido(QStringLiteral("/ClienteRest/Salvar")), nullptr);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// 12 is an acceptable number, so the missing type alone is refused; 32768 is one past the 32767
// the message names, so the type is chosen and only the number is refused.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CadClienteRecusaTest,
    ::testing::Values(CasoRecusa{"SemTipoDePessoa", false, "12", "Informe o TIPO DE PESSOA", false},
                      CasoRecusa{"NumeroAlemDoQueOEnderecoGuarda", true, "32768", "O NÚMERO deve ser de no máximo 32767", true}),
    [](const ::testing::TestParamInfo<CasoRecusa> &AInfo) { return std::string(AInfo.param.nome); });

// Each row is one document refused at save: the person type, the digits typed and the message
// expected.
struct CasoDocumento {
    const char *nome;
    int tipo;  // 0 "FÍSICA", 1 "JURÍDICA"
    const char *digitado;
    const char *mensagem;
};

void PrintTo(const CasoDocumento &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class CadClienteDocumentoTest : public CadClienteTest, public ::testing::WithParamInterface<CasoDocumento> {};

// A document whose check digits do not match is refused at the save, at its field, while it
// can still be mended: a client stored with it could never be found by it again (the parcel
// form and the client picker refuse it before looking anybody up).
TEST_P(CadClienteDocumentoTest, DocumentoInvalidoNaoSalva)
{
    const CasoDocumento &c = GetParam();
    Incluir(0);
    if (c.tipo == 1) {
        // The choice sends the keyboard to the name: back to the type for the second item.
        janela->CmbTipoPessoa->setFocus();
        Tecla(Qt::Key_Down);
        // JURÍDICA must be chosen before the document is typed, so that the CNPJ mask is in place.
        ASSERT_EQ(janela->CmbTipoPessoa->currentText(), QStringLiteral("JURÍDICA"));
        ASSERT_TRUE(EsperarAte([this] { return Foco() == janela->EdtNome; }));
    }
    Teclar(QStringLiteral("documento errado"));
    Avancar();
    ASSERT_EQ(Foco(), janela->EdtCpfCnpj);
    Teclar(QString::fromLatin1(c.digitado));
    Avancar();
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(EsperarAte([this] { return !mensagens.empty(); })) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(textos(), QStringList{QString::fromUtf8(c.mensagem)});
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
    EXPECT_TRUE(mensagens.front().Abort);
    // The warning points at the document field, which stays enabled so the digits can still be
    // corrected.
    EXPECT_EQ(mensagens.front().Control.data(), static_cast<QWidget *>(janela->EdtCpfCnpj));
    EXPECT_EQ(janela->Tag(), 2);
    EXPECT_TRUE(janela->EdtCpfCnpj->isEnabled());
    EXPECT_EQ(Pedido(QStringLiteral("/ClienteRest/Salvar")), nullptr);
}

// 12345678900 has eleven digits but wrong check digits, and 1234567 is too short. 11222333000180
// differs only in its last digit from 11.222.333/0001-81, the CNPJ stored for code 3 further down.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CadClienteDocumentoTest,
    ::testing::Values(CasoDocumento{"CpfComDigitoErrado", 0, "12345678900", "CPF inválido. Confira o número e digite novamente."},
                      CasoDocumento{"CpfIncompleto", 0, "1234567", "CPF inválido. Confira o número e digite novamente."},
                      CasoDocumento{"CnpjComDigitoErrado", 1, "11222333000180", "CNPJ inválido. Confira o número e digite novamente."}),
    [](const ::testing::TestParamInfo<CasoDocumento> &AInfo) { return std::string(AInfo.param.nome); });

// A CPF that a client already holds turns the inclusion into altering that client.
TEST_F(CadClienteTest, CpfDeClienteCadastradoPassaAAlterarEsseCliente)
{
    Incluir(0);
    // Avancar leaves the name empty; the name that shows up is the stored client's.
    Avancar();
    Teclar(QString::fromLatin1(kCpfJose));
    Avancar();
    // Tag 3 (altering) is reached once the client answer arrives; if it never does, the requests
    // made are printed.
    ASSERT_TRUE(EsperarAte([this] { return janela->Tag() == 3; })) << Pedidos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(janela->EdtCodigo->text(), QStringLiteral("1"));
    EXPECT_EQ(janela->EdtNome->text(), QStringLiteral("JOSE DA SILVA"));
    EXPECT_EQ(janela->EdtRgIe->text(), QStringLiteral("123456789"));
    EXPECT_EQ(janela->EdtNomeCidade->text(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(janela->EdtSituacao->text(), QStringLiteral("ATIVO"));
    // Documents shown are locked; the person type is only chosen while including.
    EXPECT_FALSE(janela->EdtCpfCnpj->isEnabled());
    EXPECT_FALSE(janela->EdtRgIe->isEnabled());
    EXPECT_FALSE(janela->CmbTipoPessoa->isEnabled());
    EXPECT_TRUE(janela->EdtNome->isEnabled());
    // No loading overlay is left behind after the look-up.
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);

    // Sent as shown (with the mask), encoded once; the people are not asked.
    const standin::RecordedRequest *pedido = Pedido(QStringLiteral("/ClienteRest/cpfcnpj"));
    ASSERT_NE(pedido, nullptr);
    // The quotes arrive percent-encoded as %27, while the CPF's dots and dash stay as shown;
    // encoding twice would have turned each % into %25.
    EXPECT_EQ(pedido->rawQuery, QByteArray("CpfCnpj=%27529.982.247-25%27"));
    // A client was found, so the people look-up never runs.
    EXPECT_EQ(Pedido(QStringLiteral("/PessoaRest/cpfcnpj")), nullptr);

    // Saving alters that client.
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(EsperarAte([this] { return janela->Tag() == 1; })) << erros.join(QLatin1Char('|')).toStdString();
    const QJsonObject cliente = Corpo(QStringLiteral("/ClienteRest/Salvar")).value(QStringLiteral("Cliente")).toObject();
    // The saved body carries the Id of the client that was found, so the server alters it instead
    // of making a second one.
    EXPECT_EQ(QUuid::fromString(cliente.value(QStringLiteral("Id")).toString()), QUuid::fromString(QString::fromLatin1(kClienteJose)));
}

TEST_F(CadClienteTest, CpfDePessoaSemClienteTrazAPessoaParaUmClienteNovo)
{
    // This CPF belongs to a person who has no client, so the form is filled from that person while
    // the window keeps including.
    Incluir(0);
    Teclar(QStringLiteral("nome digitado"));
    Avancar();
    Teclar(QString::fromLatin1(kCpfCarlos));
    Avancar();
    // The typed name is replaced by the person's.
    ASSERT_TRUE(EsperarAte([this] { return janela->EdtNome->text() == QStringLiteral("CARLOS EDUARDO RAMOS"); }));
    EXPECT_EQ(janela->Tag(), 2);
    EXPECT_EQ(janela->EdtRgIe->text(), QStringLiteral("445556667"));
    EXPECT_EQ(janela->EdtFone->text(), QStringLiteral("(11) 95555-6000"));
    EXPECT_EQ(janela->EdtLogradouro->text(), QStringLiteral("RUA DAS FLORES"));
    EXPECT_EQ(janela->EdtNumero->text(), QStringLiteral("107"));
    EXPECT_EQ(janela->EdtCep->text(), QStringLiteral("01001-000"));
    EXPECT_EQ(janela->EdtCodCidade->text(), QStringLiteral("3550308"));
    EXPECT_EQ(janela->EdtUfCidade->text(), QStringLiteral("SP"));
    // Both look-ups are made, the clients first and then the people.
    EXPECT_EQ(Pedidos().filter(QStringLiteral("cpfcnpj")),
              (QStringList{QStringLiteral("GET /tarsel/ClienteRest/cpfcnpj CpfCnpj='153.509.460-56'"),
                           QStringLiteral("GET /tarsel/PessoaRest/cpfcnpj CpfCnpj='153.509.460-56'")}));

    Tecla(Qt::Key_F8);
    ASSERT_TRUE(EsperarAte([this] { return janela->Tag() == 1; })) << erros.join(QLatin1Char('|')).toStdString();
    const QJsonObject cliente = Corpo(QStringLiteral("/ClienteRest/Salvar")).value(QStringLiteral("Cliente")).toObject();
    // The save sends a new client (null Id) for the existing person (that person's Id).
    EXPECT_EQ(QUuid::fromString(cliente.value(QStringLiteral("Id")).toString()), QUuid());
    EXPECT_EQ(QUuid::fromString(cliente.value(QStringLiteral("Pessoa")).toObject().value(QStringLiteral("Id")).toString()),
              QUuid::fromString(QString::fromLatin1(kPessoaCarlos)));
    // The code shown after saving is the person's, 7.
    EXPECT_EQ(janela->EdtCodigo->text(), QStringLiteral("7"));
    EXPECT_EQ(janela->Cliente()->Pessoa()->Id(), QUuid::fromString(QString::fromLatin1(kPessoaCarlos)));
}

// A document's look-up runs once the focus has moved on, and fills the edit that has it:
// the agent's next keys replace the value found instead of being appended to it.
struct CasoPreenchidoComFoco {
    const char *nome;
    bool peloRg;            // the look-up of the RG (else of the CPF)
    const char *documento;  // a person without client
    const char *preenchido; // what the look-up puts in the edit that has the focus
    // The keys typed after the fill; they must replace the found value, not extend it.
    const char *digitado;
    const char *esperado;
};

class CadClientePreenchidoComFocoTest : public CadClienteTest, public ::testing::WithParamInterface<CasoPreenchidoComFoco> {};

TEST_P(CadClientePreenchidoComFocoTest, TeclasSubstituemOValorEncontrado)
{
    const CasoPreenchidoComFoco &c = GetParam();
    Incluir(0);
    Teclar(QStringLiteral("nome digitado"));
    Avancar();
    // In the RG case, a second Avancar passes over the CPF and lands in the RG.
    if (c.peloRg)
        Avancar();
    Teclar(QString::fromLatin1(c.documento));
    Avancar();
    // The look-up leaves the focus in the field after the document: the RG after the CPF, the
    // phone after the RG.
    tarsel::widgets::LineEdit *alvo = c.peloRg ? janela->EdtFone : janela->EdtRgIe;
    ASSERT_TRUE(EsperarAte([&] { return Foco() == alvo && alvo->text() == QString::fromLatin1(c.preenchido); }))
        << alvo->text().toStdString();
    RodarPendentes();
    Teclar(QString::fromLatin1(c.digitado));
    EXPECT_EQ(alvo->text().toStdString(), c.esperado);
}

// RgDepoisDoCpf: 12 replaces 445556667 whole. FoneDepoisDoRg: eleven digits replace the phone
// found and take the mask, giving (11) 91234-5678.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CadClientePreenchidoComFocoTest,
    ::testing::Values(CasoPreenchidoComFoco{"RgDepoisDoCpf", false, kCpfCarlos, "445556667", "12", "12"},
                      CasoPreenchidoComFoco{"FoneDepoisDoRg", true, "334445556", "(65) 96666-4000", "11912345678",
                                            "(11) 91234-5678"}),
    [](const ::testing::TestParamInfo<CasoPreenchidoComFoco> &AInfo) { return std::string(AInfo.param.nome); });

TEST_F(CadClienteTest, FalhaNaBuscaDoDocumentoChegaAoTratadorUmaVezSemOverlay)
{
    // The clients-by-CPF request is made to fail with status 500 and the message that the error
    // check below looks for.
    server().failWithError(QStringLiteral("/tarsel/ClienteRest/cpfcnpj"), 500, QStringLiteral("SomeError"),
                           QStringLiteral("Falha ao buscar cliente"), 1);
    Incluir(0);
    Teclar(QStringLiteral("digitado"));
    Avancar();
    Teclar(QString::fromLatin1(kCpfJose));
    Avancar();
    ASSERT_TRUE(EsperarAte([this] { return !erros.isEmpty(); }));
    // No second error follows: nothing more happens, so a fixed wait.
    QTest::qWait(50);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.front().contains(QStringLiteral("Falha ao buscar cliente"))) << erros.front().toStdString();
    // overlayNoErro records, for each error, whether the loading overlay was up when it was
    // handled: here one error arrived, with no overlay.
    EXPECT_EQ(overlayNoErro, std::vector<bool>{false});
    // The window keeps including with the typed name, and the failed client look-up does not fall
    // through to the people look-up.
    EXPECT_EQ(janela->Tag(), 2);
    EXPECT_EQ(janela->EdtNome->text(), QStringLiteral("DIGITADO"));
    EXPECT_EQ(Pedido(QStringLiteral("/PessoaRest/cpfcnpj")), nullptr);
}

// The answer to a save is cut: the client may be stored. Nothing is sent again; the
// window shows what the server holds.
TEST_F(CadClienteTest, SalvarSemRespostaNaoRepeteEMostraOQueOServidorTem)
{
    Incluir(0);
    Teclar(QStringLiteral("cliente incerto"));
    Avancar();
    Teclar(QString::fromLatin1(kCpfNovo));
    Avancar();
    server().cutBody(QStringLiteral("/tarsel/ClienteRest/Salvar"), 1);
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(EsperarAte([this] { return !erros.isEmpty(); }));
    // No second error follows: nothing more happens, so a fixed wait.
    QTest::qWait(50);
    EXPECT_EQ(erros.size(), 1);
    // Exactly one Salvar request is recorded.
    EXPECT_EQ(Pedidos().filter(QStringLiteral("Salvar")).size(), 1);
    // Tag 1 with a code and an Id shows the window found the stored client again, through the CPF
    // typed before saving; the next test, without a document, closes instead.
    EXPECT_EQ(janela->Tag(), 1);
    EXPECT_EQ(janela->EdtNome->text(), QStringLiteral("CLIENTE INCERTO"));
    EXPECT_FALSE(janela->EdtCodigo->text().isEmpty());
    ASSERT_TRUE(janela->Cliente());
    EXPECT_FALSE(janela->Cliente()->Id().isNull());
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
}

// Without a document the client the server may have stored cannot be found again: the
// window closes instead of keeping a save that could be sent twice.
TEST_F(CadClienteTest, SalvarSemRespostaSemDocumentoFecha)
{
    Incluir(0);
    Teclar(QStringLiteral("cliente sem documento"));
    Avancar();
    server().cutBody(QStringLiteral("/tarsel/ClienteRest/Salvar"), 1);
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(EsperarAte([this] { return !erros.isEmpty(); }));
    // The window may be deleted or only hidden; either counts as closed, and the QPointer copes
    // with the deleted case.
    EXPECT_TRUE(EsperarAte([this] { return !janela || !janela->isVisible(); }));
    EXPECT_EQ(Pedidos().filter(QStringLiteral("Salvar")).size(), 1);
    EXPECT_EQ(erros.size(), 1);
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
}

struct CasoCancelar {
    const char *nome;
    // The answer the message box gives to the cancel question.
    TMessageReturn resposta;
    // Whether the Cancelar request must follow.
    bool cancelado;
};

class CadClienteCancelarTest : public CadClienteTest, public ::testing::WithParamInterface<CasoCancelar> {};

TEST_P(CadClienteCancelarTest, CancelarPergunta)
{
    const CasoCancelar &c = GetParam();
    resposta = c.resposta;
    // Code 1 is the stored client JOSE DA SILVA.
    Localizar(QStringLiteral("1"));
    ASSERT_TRUE(EsperarAte([this] { return janela->Tag() == 1; }));
    EXPECT_EQ(janela->EdtNome->text(), QStringLiteral("JOSE DA SILVA"));
    // For a stored client the exclude button reads Cancelar.
    EXPECT_EQ(janela->BtnExclude->text(), QStringLiteral("Cancelar"));
    QTest::mouseClick(janela->BtnExclude, Qt::LeftButton);

    ASSERT_EQ(textos(), QStringList{QStringLiteral("Tem certeza que deseja cancelar?")});
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Confirmação"));
    const standin::RecordedRequest *pedido = Pedido(QStringLiteral("/ClienteRest/Cancelar"));
    // The Cancelar request is sent only when the answer is Yes.
    EXPECT_EQ(pedido != nullptr, c.cancelado);
    if (c.cancelado) {
        // Its body names the client by its Id.
        EXPECT_EQ(QUuid::fromString(QJsonDocument::fromJson(pedido->body).object().value(QStringLiteral("Id")).toString()),
                  QUuid::fromString(QString::fromLatin1(kClienteJose)));
        EXPECT_EQ(janela->Tag(), 0);
        EXPECT_TRUE(janela->EdtNome->text().isEmpty());
        EXPECT_TRUE(janela->EdtCodigo->text().isEmpty());
        // The server has it cancelled now.
        Localizar(QStringLiteral("1"));
        EXPECT_TRUE(EsperarAte([this] { return janela->EdtSituacao->text() == QStringLiteral("CANCELADO"); }));
    } else {
        // On No, the client stays shown as stored.
        EXPECT_EQ(janela->Tag(), 1);
        EXPECT_EQ(janela->EdtNome->text(), QStringLiteral("JOSE DA SILVA"));
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Respostas, CadClienteCancelarTest,
                         ::testing::Values(CasoCancelar{"Sim", TMessageReturn::msrYes, true},
                                           CasoCancelar{"Nao", TMessageReturn::msrNo, false}),
                         [](const ::testing::TestParamInfo<CasoCancelar> &AInfo) { return std::string(AInfo.param.nome); });

TEST_F(CadClienteTest, CodigoPesquisaECodigoSemClienteVolta)
{
    // Code 3 is a legal person: the type, both labels and the CNPJ mask switch to match.
    Localizar(QStringLiteral("3"));
    ASSERT_TRUE(EsperarAte([this] { return janela->Tag() == 1; }));
    EXPECT_EQ(janela->EdtNome->text(), QStringLiteral("COMERCIAL DAVILA LTDA"));
    EXPECT_EQ(janela->CmbTipoPessoa->currentText(), QStringLiteral("JURÍDICA"));
    EXPECT_EQ(janela->LblCpfCnpj->text(), QStringLiteral("CNPJ"));
    EXPECT_EQ(janela->LblRgIe->text(), QStringLiteral("Inscrição Estadual"));
    EXPECT_EQ(janela->EdtCpfCnpj->text(), QStringLiteral("11.222.333/0001-81"));

    // A person without a client is no client: the window empties.
    Localizar(QStringLiteral("7"));
    ASSERT_TRUE(EsperarAte([this] { return janela->Tag() == 0 && janela->EdtNome->text().isEmpty(); }));
    EXPECT_TRUE(janela->EdtCodigo->text().isEmpty());
    // The look-up of code 7 did reach the server; it is the answer that holds no client.
    EXPECT_TRUE(Pedidos().contains(QStringLiteral("GET /tarsel/ClienteRest/codigo Codigo=7")));

    // Beyond 32 bits nothing is looked up; the conversion error is reported.
    server().clearRequests();
    // 99999999999 is above 2147483647, the largest int, so the conversion fails with the text
    // expected and no request is made.
    Localizar(QStringLiteral("99999999999"));
    ASSERT_TRUE(EsperarAte([this] { return !erros.isEmpty(); }));
    EXPECT_EQ(erros, QStringList{QStringLiteral("'99999999999' não é um valor inteiro válido")});
    EXPECT_TRUE(Pedidos().isEmpty()) << Pedidos().join(QLatin1Char('|')).toStdString();
}

TEST_F(CadClienteTest, TipoDePessoaTrocaAMascaraDoDocumento)
{
    Incluir(0);
    Avancar();
    // Seven digits fill the CPF mask in part: 123.456.7__-__.
    Teclar(QStringLiteral("1234567"));
    EXPECT_EQ(janela->EdtCpfCnpj->displayText(), QStringLiteral("123.456.7__-__"));
    janela->CmbTipoPessoa->setFocus();
    Tecla(Qt::Key_Down);
    ASSERT_EQ(janela->CmbTipoPessoa->currentText(), QStringLiteral("JURÍDICA"));
    EXPECT_EQ(janela->EdtCpfCnpj->mask(), TFrmCadCliente::MascaraCnpj);
    // Switching to JURÍDICA re-lays the same seven digits in the CNPJ mask, 12.345.67_/____-__,
    // relabels the field, and sends the focus back to the name.
    EXPECT_EQ(janela->EdtCpfCnpj->displayText(), QStringLiteral("12.345.67_/____-__"));
    EXPECT_EQ(janela->LblCpfCnpj->text(), QStringLiteral("CNPJ"));
    EXPECT_EQ(Foco(), janela->EdtNome);
}

struct CasoFone {
    const char *nome;
    // The keys typed into the phone field.
    const char *teclas;
    const char *digitado;  // the text while the mask is on
    const char *aoSair;    // the text after leaving
    bool comMascara;       // the mask stays after leaving
};

void PrintTo(const CasoFone &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class CadClienteFoneTest : public CadClienteTest, public ::testing::WithParamInterface<CasoFone> {};

TEST_P(CadClienteFoneTest, MascaraEnquantoEditaELimpaSemDigitos)
{
    const CasoFone &c = GetParam();
    Incluir(0);
    IrPara(janela->EdtFone);
    // While the field is being edited, the phone mask is a regular-expression mask.
    EXPECT_EQ(janela->EdtFone->maskKind(), MaskedEdit::MaskKind::RegExp);
    Teclar(QString::fromLatin1(c.teclas));
    EXPECT_EQ(janela->EdtFone->text(), QString::fromLatin1(c.digitado));
    Avancar();
    EXPECT_EQ(Foco(), janela->EdtEmail);
    EXPECT_EQ(janela->EdtFone->text(), QString::fromLatin1(c.aoSair));
    // The mask stays after leaving unless the text held no digit at all.
    EXPECT_EQ(janela->EdtFone->maskKind() != MaskedEdit::MaskKind::None, c.comMascara);
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
}

// Eleven digits split 5+4 after the area code and ten split 4+4, and an incomplete number may be
// left as it is. In 01 the leading 0 is refused as an area-code digit and only 1 is taken. A lone
// ( or nothing at all clears the field and drops the mask.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CadClienteFoneTest,
    ::testing::Values(CasoFone{"Celular", "11912345678", "(11) 91234-5678", "(11) 91234-5678", true},
                      CasoFone{"Fixo", "4133334444", "(41) 3333-4444", "(41) 3333-4444", true},
                      CasoFone{"IncompletoPodeSair", "119", "(11) 9", "(11) 9", true},
                      CasoFone{"DddComZeroRecusado", "01", "(1", "(1", true},
                      CasoFone{"SoOsLiteraisLimpaETiraAMascara", "(", "(", "", false},
                      CasoFone{"VazioTiraAMascara", "", "", "", false}),
    [](const ::testing::TestParamInfo<CasoFone> &AInfo) { return std::string(AInfo.param.nome); });

TEST_F(CadClienteTest, CidadePorCodigoComDicaNaBarra)
{
    Incluir(0);
    IrPara(janela->EdtCodCidade);
    // Entering the city code shows the F2 search hint in the status bar; leaving the field clears
    // it again.
    EXPECT_EQ(janela->StatusMessage(), QStringLiteral("F2 - Pesquisar"));
    Teclar(QStringLiteral("3106200"));
    // Backtab leaves the field backwards and still runs the look-up.
    Tecla(Qt::Key_Backtab);
    ASSERT_TRUE(EsperarAte([this] { return janela->EdtNomeCidade->text() == QStringLiteral("BELO HORIZONTE"); }));
    EXPECT_EQ(janela->EdtUfCidade->text(), QStringLiteral("MG"));
    EXPECT_TRUE(janela->StatusMessage().isEmpty());
    ASSERT_TRUE(janela->Cidade());
    // Cidade() holds the city that was found, with its code.
    EXPECT_EQ(janela->Cidade()->Codigo(), 3106200);

    // A code of no city clears the three fields.
    janela->EdtCodCidade->setFocus();
    janela->EdtCodCidade->selectAll();
    // Code 1 matches no city: the request is made, and its empty answer clears the code, the name
    // and the state and leaves Cidade() null.
    Teclar(QStringLiteral("1"));
    Tecla(Qt::Key_Backtab);
    ASSERT_TRUE(EsperarAte([this] { return janela->EdtNomeCidade->text().isEmpty(); }));
    EXPECT_TRUE(janela->EdtCodCidade->text().isEmpty());
    EXPECT_TRUE(janela->EdtUfCidade->text().isEmpty());
    EXPECT_FALSE(janela->Cidade());
    EXPECT_TRUE(Pedidos().contains(QStringLiteral("GET /tarsel/CidadeRest/codigo Codigo=1")));
}

TEST_F(CadClienteTest, FecharIncluindoPerguntaEMantemComNao)
{
    // The close question will be answered No.
    resposta = TMessageReturn::msrNo;
    Incluir(0);
    Teclar(QStringLiteral("rascunho"));
    Tecla(Qt::Key_Escape);
    // Esc while including with a draft asks before closing, and No keeps the window open with the
    // draft.
    ASSERT_EQ(textos(), QStringList{QStringLiteral("Os dados que não foram salvos serão perdidos. Deseja realmente fechar?")});
    ASSERT_TRUE(janela);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->EdtNome->text(), QStringLiteral("RASCUNHO"));
}

// --- Executar ---------------------------------------------------------------------

struct CasoExecutar {
    const char *nome;
    // Whether the window saves before it is closed.
    bool salvar;
    Qt::Key fechar;  // Esc (answered Yes while including) or F10 (Back)
    // Whether Executar returns a client.
    bool devolveCliente;
};

// A new, unsaved client of a natural person with that CPF, as the parcel form and the
// client picker hand one to the register; the client keeps its person alive.
std::shared_ptr<TCliente> ClienteNovoComCpf(const char *ACpf)
{
    auto pessoa = std::make_shared<TPessoa>();
    pessoa->SetTipo(TTipoPessoa::tpFisica);
    pessoa->SetCpfCnpj(QString::fromLatin1(ACpf));
    auto novo = std::make_shared<TCliente>();
    novo->SetPessoa(pessoa.get());
    return Manter(novo, std::move(pessoa));
}

void PrintTo(const CasoExecutar &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

// This derives from ClientesTest, not CadClienteTest, because Executar creates and shows its own
// window.
class CadClienteExecutarTest : public ClientesTest, public ::testing::WithParamInterface<CasoExecutar> {};

TEST_P(CadClienteExecutarTest, ClientePreenchidoNaInclusao)
{
    const CasoExecutar &c = GetParam();
    std::shared_ptr<TCliente> novo = ClienteNovoComCpf(kCpfNovo);

    bool mostrou = false;
    // QuandoModal is set before Executar: the callback drives the window while it is modal, and
    // Executar returns once the callback's last key has closed it.
    QuandoModal<TFrmCadCliente>([&](TFrmCadCliente *d) {
        mostrou = true;
        // The handed client is shown in include mode, with its CPF masked and locked, as a natural
        // person with no code yet.
        EXPECT_EQ(d->Tag(), 2);
        EXPECT_EQ(d->EdtCpfCnpj->text(), QStringLiteral("123.456.789-09"));
        EXPECT_FALSE(d->EdtCpfCnpj->isEnabled());
        EXPECT_EQ(d->CmbTipoPessoa->currentText(), QStringLiteral("FÍSICA"));
        EXPECT_TRUE(d->EdtCodigo->text().isEmpty());
        d->EdtNome->setFocus();
        Teclar(QStringLiteral("novo recebedor"));
        if (c.salvar) {
            Tecla(Qt::Key_F8);
            EXPECT_TRUE(EsperarAte([d] { return d->Tag() == 1; }));
        }
        Tecla(c.fechar);
    });
    // Operation 2 includes the handed client.
    std::shared_ptr<TCliente> devolvido = TFrmBase::CreateForm<TFrmCadCliente>(&standin->client())->Executar(novo, 2);
    ASSERT_TRUE(mostrou);
    // The window is gone; what it handed back is not.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFrmCadCliente *>(w), nullptr);
    // Only saving and then closing with Esc returns a client; F10 after saving goes back to the
    // empty window, so nothing is returned.
    EXPECT_EQ(bool(devolvido), c.devolveCliente);
    if (devolvido) {
        EXPECT_FALSE(devolvido->Id().isNull());
        ASSERT_NE(devolvido->Pessoa(), nullptr);
        EXPECT_EQ(devolvido->Pessoa()->Nome(), QStringLiteral("NOVO RECEBEDOR"));
        EXPECT_EQ(devolvido->Pessoa()->CpfCnpj(), QStringLiteral("123.456.789-09"));
        // The code is the one the server gave on saving.
        EXPECT_GT(devolvido->Pessoa()->Codigo(), 0);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // The handed client was never stored, whatever the window did with it.
    EXPECT_TRUE(novo->Id().isNull());
}

// The parcel form and the client picker hand in a new client for a CPF that no client
// has; when a person (a passenger) already has it, that person is shown and the save makes
// the client for that person, instead of a second person the server refuses.
TEST_F(ClientesTest, ClientePreenchidoComCpfDePessoaSemClienteUsaEssaPessoa)
{
    // This CPF belongs to a person with code 7 who has no client.
    std::shared_ptr<TCliente> novo = ClienteNovoComCpf(kCpfCarlos);

    bool mostrou = false;
    QuandoModal<TFrmCadCliente>([&](TFrmCadCliente *d) {
        mostrou = true;
        EXPECT_EQ(d->Tag(), 2);
        EXPECT_EQ(d->EdtNome->text(), QStringLiteral("CARLOS EDUARDO RAMOS"));
        // The person's own data and code 7 replace the person that carried only the CPF.
        EXPECT_EQ(d->EdtCodigo->text(), QStringLiteral("7"));
        Tecla(Qt::Key_F8);
        EXPECT_TRUE(EsperarAte([d] { return d->Tag() == 1; })) << erros.join(QLatin1Char('|')).toStdString();
        Tecla(Qt::Key_Escape);
    });
    std::shared_ptr<TCliente> devolvido = TFrmBase::CreateForm<TFrmCadCliente>(&standin->client())->Executar(novo, 2);
    ASSERT_TRUE(mostrou);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(devolvido);
    EXPECT_FALSE(devolvido->Id().isNull());
    ASSERT_NE(devolvido->Pessoa(), nullptr);
    EXPECT_EQ(devolvido->Pessoa()->Codigo(), 7);
    const QJsonObject enviada =
        Corpo(QStringLiteral("/ClienteRest/Salvar")).value(QStringLiteral("Cliente")).toObject().value(QStringLiteral("Pessoa")).toObject();
    // The saved body names person 7, so the server attaches the client to that person instead of
    // making another.
    EXPECT_EQ(enviada.value(QStringLiteral("Codigo")).toInteger(), 7);
}

// SalvoEVoltar shows that saving alone is not enough: F10 after the save empties the window, and
// Executar returns null.
INSTANTIATE_TEST_SUITE_P(
    Tabela, CadClienteExecutarTest,
    ::testing::Values(CasoExecutar{"SalvoEFechado", true, Qt::Key_Escape, true},
                      CasoExecutar{"SalvoEVoltar", true, Qt::Key_F10, false},
                      CasoExecutar{"FechadoSemSalvar", false, Qt::Key_Escape, false},
                      CasoExecutar{"VoltarSemSalvar", false, Qt::Key_F10, false}),
    [](const ::testing::TestParamInfo<CasoExecutar> &AInfo) { return std::string(AInfo.param.nome); });

} // namespace
