// The parcel form against the stand-in, driven with keys and clicks: the cities and the
// origin of the unit, the three parties' look-ups, the volume entry, the money, the
// payment lines, the save with its questions and requests, a failed save, the
// alteration and the payment finalisation.

#include "encomenda_fixture.h"
#include "TestMain.h"

#include "Core.Common.Exceptions.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Pessoa.h"
#include "FixedListCombo.h"
#include "MaskedEdit.h"
#include "MemTableModel.h"
#include "Modules.Kova.CadCliente.h"
#include "Modules.Kova.EtiquetaEncomenda.h"
#include "ReportPreview.h"
#include "ToggleSwitch.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

using namespace clientes;
using namespace encomendas;
using tarsel::Money;
using tarsel::report::ReportPreview;

namespace {

// Parses a dot-decimal text into Money. Expected amounts are therefore written as "12.5", while
// amounts typed into the form use the comma, as in "12,5".
Money M(const char *AText)
{
    return Money::parse(QByteArrayView(AText));
}

// Opens a new posting and checks what the form proposes before anything is typed: the unit's
// origin city, an empty destination, no payment situation and DINHEIRO as the payment form.
TEST_F(EncomendaTest, NovaPostagemCarregaCidadesEPropoeAOrigemDaUnidade)
{
    Abrir();
    // The origin is matched by the unit's key. The check on the name alone would also pass for the
    // other SAO PAULO, so the key check is what matters here.
    EXPECT_EQ(janela->CmbCidadeOrigem->keyValue().toUuid(), QUuid::fromString(QLatin1String(kSaoPaulo)));
    EXPECT_EQ(janela->CmbCidadeOrigem->currentText(), QStringLiteral("SAO PAULO"));
    // The unit's city by its key, though another city of that name comes first.
    QList<QUuid> mesmoNome;
    // Collects, in lookup order, the ids of every city named SAO PAULO. The expected list puts
    // kOutraSaoPaulo first, so a match by name would have picked the wrong city.
    for (const QObject *c : static_cast<tarsel::widgets::EntityListModel *>(janela->CmbCidadeOrigem->lookupModel())->objects())
        if (c->property("Nome").toString() == QLatin1String("SAO PAULO"))
            mesmoNome << c->property("Id").toUuid();
    EXPECT_EQ(mesmoNome, (QList<QUuid>{QUuid::fromString(QLatin1String(kOutraSaoPaulo)), QUuid::fromString(QLatin1String(kSaoPaulo))}));
    // With the origin already filled, the destination is left without a key and takes the focus.
    EXPECT_FALSE(janela->CmbCidadeDestino->keyValue().isValid());
    EXPECT_EQ(Foco(), janela->CmbCidadeDestino);
    // The resource's state until the first change: all three buttons.
    EXPECT_TRUE(janela->BtnSalvar->isVisible());
    EXPECT_TRUE(janela->BtnCancelar->isVisible());
    // No situation is checked (checkedId is -1), so the payment panel stays hidden.
    EXPECT_FALSE(janela->PnlPagamento->isVisible());
    EXPECT_TRUE(janela->RdgSituacaoPagto->isVisible());
    EXPECT_EQ(janela->GrpSituacaoPagto->checkedId(), -1);
    EXPECT_TRUE(janela->EdtDespacho->text().isEmpty());
    EXPECT_EQ(janela->CmbFormaPagto->currentText(), QStringLiteral("DINHEIRO"));
    // The errors are joined with '|' so that a failure prints every error shown.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// A unit city on no route is found by its name, accents dropped; a name on no route
// proposes nothing.
TEST_F(EncomendaTest, OrigemPeloNomeQuandoAChaveNaoEstaNasRotas)
{
    // The unit key is on no route, so the origin can only be found through the name CURITIBA.
    SelecionarUnidade("C0000000-0000-4000-8000-0000000000FF", QStringLiteral("CURITIBA"));
    Abrir();
    EXPECT_EQ(janela->CmbCidadeOrigem->currentText(), QStringLiteral("CURITIBA"));
    // Deletes the widget behind janela so that the next Abrir builds a fresh form for the second
    // unit.
    delete janela.data();
    SelecionarUnidade("C0000000-0000-4000-8000-0000000000FF", QStringLiteral("GOIÂNIA"));
    Abrir();
    // GOIÂNIA matches no route city even with its accent dropped. No key is set and the focus
    // stays on the origin for the agent to choose.
    EXPECT_FALSE(janela->CmbCidadeOrigem->keyValue().isValid());
    EXPECT_EQ(Foco(), janela->CmbCidadeOrigem);
}

// Selects which of the three party rows a table case drives.
enum class Campo { Remetente, Destinatario, Entregador };

// One row of the party look-up table. The test treats an empty codigoMostrado as "no party bound",
// and an empty mensagem or pedido as "none expected".
struct CasoParte {
    const char *nome;
    Campo campo;
    const char *digitado;
    const char *codigoMostrado; // "" when the party is left empty
    const char *nomeMostrado;
    const char *mensagem;       // "" when nothing is said
    const char *pedido;         // the one request, "" for none
};

// Lets the test framework print a case by its name alone in failure output, instead of dumping the
// struct's bytes.
void PrintTo(const CasoParte &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

// Maps a Campo to the widgets and bound client of that party, so one test body serves all three
// rows.
class EncomendaParteTest : public EncomendaTest, public ::testing::WithParamInterface<CasoParte> {
protected:
    tarsel::widgets::ButtonEdit *Codigo(Campo ACampo) const
    {
        return ACampo == Campo::Remetente ? janela->EdtCodRemetente
               : ACampo == Campo::Destinatario ? janela->EdtCodDestinatario
                                                : janela->EdtCodEntregador;
    }
    tarsel::widgets::LineEdit *Nome(Campo ACampo) const
    {
        return ACampo == Campo::Remetente ? janela->EdtNomeRemetente
               : ACampo == Campo::Destinatario ? janela->EdtNomeDestinatario
                                                : janela->EdtNomeEntregador;
    }
    TCliente *Cliente(Campo ACampo) const
    {
        return ACampo == Campo::Remetente ? janela->Remetente()
               : ACampo == Campo::Destinatario ? janela->Destinatario()
                                                : janela->Entregador();
    }
};

// Answers No to any question first, so a "register now?" offer is refused and the party stays
// empty.
TEST_P(EncomendaParteTest, AoSairDoCodigo)
{
    const CasoParte &c = GetParam();
    Abrir();
    resposta = TMessageReturn::msrNo;
    Informar(Codigo(c.campo), QString::fromLatin1(c.digitado));
    EXPECT_EQ(Codigo(c.campo)->text(), QString::fromLatin1(c.codigoMostrado));
    EXPECT_EQ(Nome(c.campo)->text(), QString::fromUtf8(c.nomeMostrado));
    // A client is bound exactly when the code field shows a code, for example "1" after typing
    // Jose's CPF.
    EXPECT_EQ(Cliente(c.campo) != nullptr, *c.codigoMostrado != 0);
    // Exactly the one expected message, or none at all.
    if (*c.mensagem)
        EXPECT_EQ(textos(), QStringList{QString::fromUtf8(c.mensagem)});
    else
        EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
    // Exactly the one expected request, or none. The invalid CPF and CNPJ cases are refused before
    // any look-up.
    if (*c.pedido)
        EXPECT_EQ(Pedidos(), QStringList{QString::fromLatin1(c.pedido)});
    else
        EXPECT_TRUE(Pedidos().isEmpty()) << Pedidos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// Each case is named by its nome field, so each name must be a unique, valid test-name identifier.
// A code goes to the codigo look-up, while 11 or 14 digits go to the cpfcnpj look-up in quotes.
// Longer codes, 12 and 13 digits, and a CNPJ in the courier row show and ask nothing.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EncomendaParteTest,
    ::testing::Values(
        CasoParte{"RemetentePorCodigo", Campo::Remetente, "1", "1", "JOSE DA SILVA", "", "GET /tarsel/ClienteRest/codigo Codigo=1"},
        CasoParte{"RemetentePorCpf", Campo::Remetente, "52998224725", "1", "JOSE DA SILVA", "",
                  "GET /tarsel/ClienteRest/cpfcnpj CpfCnpj='52998224725'"},
        CasoParte{"RemetentePorCnpj", Campo::Remetente, "11222333000181", "3", "COMERCIAL DAVILA LTDA", "",
                  "GET /tarsel/ClienteRest/cpfcnpj CpfCnpj='11222333000181'"},
        CasoParte{"DestinatarioPorCodigo", Campo::Destinatario, "2", "2", "MARIA JOSÉ DE OLIVEIRA", "",
                  "GET /tarsel/ClienteRest/codigo Codigo=2"},
        CasoParte{"CodigoSemCliente", Campo::Destinatario, "999", "", "", "", "GET /tarsel/ClienteRest/codigo Codigo=999"},
        CasoParte{"CpfInvalido", Campo::Remetente, "12345678900", "", "", "CPF inválido. Confira o número e digite novamente.", ""},
        CasoParte{"CnpjInvalido", Campo::Destinatario, "11222333000100", "", "",
                  "CNPJ inválido. Confira o número e digite novamente.", ""},
        CasoParte{"CpfNovoRecusado", Campo::Remetente, kCpfNovo, "", "",
                  "O CPF informado não está cadastrado. Deseja cadastrar agora?",
                  "GET /tarsel/ClienteRest/cpfcnpj CpfCnpj='12345678909'"},
        CasoParte{"CnpjNovoRecusado", Campo::Destinatario, "11444777000161", "", "",
                  "O CNPJ informado não está cadastrado. Deseja cadastrar agora?",
                  "GET /tarsel/ClienteRest/cpfcnpj CpfCnpj='11444777000161'"},
        CasoParte{"CodigoAlemDe32Bits", Campo::Remetente, "9999999999", "", "", "", ""},
        CasoParte{"DozeDigitos", Campo::Remetente, "123456789012", "", "", "", ""},
        CasoParte{"TrezeDigitos", Campo::Destinatario, "1234567890123", "", "", "", ""},
        CasoParte{"EntregadorPorCpf", Campo::Entregador, "52998224725", "1", "JOSE DA SILVA", "",
                  "GET /tarsel/ClienteRest/cpfcnpj CpfCnpj='52998224725'"},
        CasoParte{"EntregadorCnpjIgnorado", Campo::Entregador, "11222333000181", "", "", "", ""},
        CasoParte{"EntregadorCpfInvalido", Campo::Entregador, "12345678900", "", "",
                  "CPF inválido. Confira o número e digite novamente.", ""}),
    [](const ::testing::TestParamInfo<CasoParte> &AInfo) { return std::string(AInfo.param.nome); });

// Typing the party's own code or document digits again looks nothing up.
// A CNPJ typed in a party's code field shows whole beside its two buttons; it is wiped
// before the field is left, so nothing is looked up.
TEST_F(EncomendaTest, DocumentoDigitadoApareceInteiro)
{
    Abrir();
    const QString cnpj = QStringLiteral("11222333000181");
    // The three code edits are cast to QLineEdit so that the initializer list has one element
    // type.
    for (QLineEdit *campo : {static_cast<QLineEdit *>(janela->EdtCodRemetente),
                             static_cast<QLineEdit *>(janela->EdtCodDestinatario),
                             static_cast<QLineEdit *>(janela->EdtCodEntregador)}) {
        // Puts the field's object name in any failure from this pass.
        SCOPED_TRACE(campo->objectName().toStdString());
        campo->setFocus();
        // Typed keys go to the focused widget, so the loop waits until the focus has really landed
        // before typing.
        ASSERT_TRUE(EsperarAte([campo] { return Foco() == campo; }));
        Teclar(cnpj);
        EXPECT_EQ(campo->text(), cnpj);
        // TextosCortados returns texts that do not fit their widgets; an empty join means all 14
        // digits are visible.
        EXPECT_EQ(TextosCortados(janela).join(QLatin1Char('\n')).toStdString(), "");
        // Clears the field with Ctrl+A and Delete while it still has the focus, so leaving it has
        // nothing to look up.
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Tecla(Qt::Key_Delete);
    }
    EXPECT_TRUE(Pedidos().filter(QStringLiteral("ClienteRest")).isEmpty());
}

TEST_F(EncomendaTest, ParteRedigitadaNaoBuscaDeNovo)
{
    Abrir();
    Informar(janela->EdtCodRemetente, QStringLiteral("1"));
    ASSERT_EQ(janela->EdtNomeRemetente->text(), QStringLiteral("JOSE DA SILVA"));
    // Forgets the first look-up so that only requests made by the retyping below are counted.
    server().clearRequests();
    Informar(janela->EdtCodRemetente, QStringLiteral("1"));
    Informar(janela->EdtCodRemetente, QString::fromLatin1(kCpfJose));
    EXPECT_TRUE(Pedidos().isEmpty()) << Pedidos().join(QLatin1Char('|')).toStdString();
    // After retyping the same party's document, the field still shows the party's code, not the
    // digits typed.
    EXPECT_EQ(janela->EdtCodRemetente->text(), QStringLiteral("1"));
    // Emptied, the party goes.
    Informar(janela->EdtCodRemetente, QString());
    janela->EdtCodRemetente->setFocus();
    janela->EdtCodRemetente->selectAll();
    Tecla(Qt::Key_Delete);
    Avancar();
    EXPECT_EQ(janela->Remetente(), nullptr);
    EXPECT_TRUE(janela->EdtNomeRemetente->text().isEmpty());
}

// One offer-to-register case. documento is typed, tipo and mascarado are what the register dialog
// must show, entregador picks the courier row, and pergunta is the question expected.
struct CasoCadastro {
    const char *nome;
    const char *documento;
    const char *tipo;
    const char *mascarado;
    bool entregador;
    const char *pergunta;
};

class EncomendaCadastroTest : public EncomendaTest, public ::testing::WithParamInterface<CasoCadastro> {};

// The register offered for an unknown document starts filled in; backing out leaves
// the party empty. The question proposes Yes.
TEST_P(EncomendaCadastroTest, DocumentoNovoAbreOCadastroPreenchido)
{
    const CasoCadastro &c = GetParam();
    Abrir();
    bool cadastro = false;
    QuandoModal<TFrmCadCliente>([&](TFrmCadCliente *d) {
        cadastro = true;
        EXPECT_EQ(d->Tag(), 2);
        EXPECT_EQ(d->CmbTipoPessoa->currentText(), QString::fromUtf8(c.tipo));
        EXPECT_EQ(d->EdtCpfCnpj->text(), QString::fromLatin1(c.mascarado));
        // Escape backs out of the register without saving a client.
        Tecla(Qt::Key_Escape);
    });
    auto *codigo = c.entregador ? janela->EdtCodEntregador : janela->EdtCodRemetente;
    Informar(codigo, QString::fromLatin1(c.documento));
    EXPECT_TRUE(cadastro);
    // Backing out leaves no party bound and the code field cleared.
    EXPECT_EQ(c.entregador ? janela->Entregador() : janela->Remetente(), nullptr);
    EXPECT_TRUE(codigo->text().isEmpty());
    // No client save request was made.
    EXPECT_TRUE(Pedidos().filter(QStringLiteral("Salvar")).isEmpty());
    ASSERT_FALSE(mensagens.empty());
    // The first message is the register question, titled Confirmação, with Yes focused.
    EXPECT_EQ(mensagens.front().Message, QString::fromUtf8(c.pergunta));
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Confirmação"));
    EXPECT_EQ(mensagens.front().Buttons, TMessageButton::mbYesNoFocusYes);
}

INSTANTIATE_TEST_SUITE_P(Documentos, EncomendaCadastroTest,
                         ::testing::Values(CasoCadastro{"Cpf", kCpfNovo, "FÍSICA", "123.456.789-09", false,
                                                        "O CPF informado não está cadastrado. Deseja cadastrar agora?"},
                                           CasoCadastro{"Cnpj", "11444777000161", "JURÍDICA", "11.444.777/0001-61", false,
                                                        "O CNPJ informado não está cadastrado. Deseja cadastrar agora?"},
                                           CasoCadastro{"Entregador", kCpfNovo, "FÍSICA", "123.456.789-09", true,
                                                        "O CPF informado não está cadastrado. Deseja cadastrar agora?"}),
                         [](const ::testing::TestParamInfo<CasoCadastro> &AInfo) { return std::string(AInfo.param.nome); });

// The toggle hides the courier's label, code and name, and a second click shows them again.
TEST_F(EncomendaTest, EntregadorEscondidoQuandoORemetenteEntrega)
{
    Abrir();
    ASSERT_TRUE(janela->EdtCodEntregador->isVisible());
    QTest::mouseClick(janela->TgsEntregadorRemetente, Qt::LeftButton);
    EXPECT_FALSE(janela->LblEntregador->isVisible());
    EXPECT_FALSE(janela->EdtCodEntregador->isVisible());
    EXPECT_FALSE(janela->EdtNomeEntregador->isVisible());
    QTest::mouseClick(janela->TgsEntregadorRemetente, Qt::LeftButton);
    EXPECT_TRUE(janela->EdtCodEntregador->isVisible());
}

// Three identical volumes of 12,5 each become three items of 12.5, with subtotal, total and
// proposed payment all equal to 3 × 12.5 = 37.5.
TEST_F(EncomendaTest, VolumesIguaisComOValorUnitario)
{
    Abrir();
    IncluirVolume(QStringLiteral("caixa de livros"), 3, QStringLiteral("12,5"), QStringLiteral("fragil"));
    ASSERT_EQ(janela->Itens().size(), 3);
    for (const TItemEncomenda *item : janela->Itens()) {
        // The description is stored in upper case, while the note keeps its case.
        EXPECT_EQ(item->Descricao(), QStringLiteral("CAIXA DE LIVROS"));
        EXPECT_EQ(item->Valor(), M("12.5"));
        EXPECT_EQ(item->Obs(), QStringLiteral("fragil"));
        // The locator and note number stay 0 because nothing has been stored yet.
        EXPECT_EQ(item->Localizador(), 0);
        EXPECT_EQ(item->Situacao(), TSituacaoItemEncomenda::siePostado);
        EXPECT_EQ(item->NumNota(), 0);
    }
    EXPECT_EQ(Linhas(janela->GrdItens).size(), 3);
    EXPECT_EQ(janela->EdtValor->value(), M("37.5"));
    EXPECT_EQ(janela->EdtValorTotal->value(), M("37.5"));
    // The payment amount is proposed as the whole total.
    EXPECT_EQ(janela->EdtValorPagamento->value(), M("37.5"));
    // The first change leaves Salvar and Cancelar.
    EXPECT_FALSE(janela->BtnOk->isVisible());
    EXPECT_TRUE(janela->BtnSalvar->isVisible());
    // Adding volumes is local to the form and asks the server nothing.
    EXPECT_TRUE(Pedidos().isEmpty()) << Pedidos().join(QLatin1Char('|')).toStdString();
}

// One refused volume entry: description and quantity typed, and the error expected.
struct CasoEntrada {
    const char *nome;
    const char *descricao;
    int qtde;
    const char *mensagem;
};

class EncomendaEntradaTest : public EncomendaTest, public ::testing::WithParamInterface<CasoEntrada> {};

// What the entry refuses stays in the dialog; Cancelar adds nothing.
TEST_P(EncomendaEntradaTest, EntradaRecusada)
{
    // Inside the dialog: type the description, replace the default quantity through Ctrl+A, press
    // Ok, check that the dialog stays open, then cancel.
    const CasoEntrada &c = GetParam();
    Abrir();
    QuandoModal<TFrmItemEncomenda>([&](TFrmItemEncomenda *d) {
        d->EdtDescricao->setFocus();
        Teclar(QString::fromUtf8(c.descricao));
        d->EdtQtVolumes->setFocus();
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Teclar(QString::number(c.qtde));
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        // The description edit upper-cases what is typed, even when it is refused.
        EXPECT_EQ(d->EdtDescricao->text(), QString::fromUtf8(c.descricao).toUpper());
        QTest::mouseClick(d->BtnCancelar, Qt::LeftButton);
    });
    QTest::mouseClick(janela->BtnIncluirVolume, Qt::LeftButton);
    EXPECT_TRUE(janela->Itens().isEmpty());
    // The refusal is reported as one error, and cancelling adds no item.
    EXPECT_EQ(erros, QStringList{QString::fromUtf8(c.mensagem)}) << textos().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tabela, EncomendaEntradaTest,
                         ::testing::Values(CasoEntrada{"SemDescricao", "", 2, "O campo DESCRIÇÃO não foi informado"}),
                         [](const ::testing::TestParamInfo<CasoEntrada> &AInfo) { return std::string(AInfo.param.nome); });

// Checks the volume entry's limits: quantity at least 1, note number digits only and capped,
// description and note truncated.
TEST_F(EncomendaTest, EntradaLimitaOsCampos)
{
    Abrir();
    QuandoModal<TFrmItemEncomenda>([&](TFrmItemEncomenda *d) {
        EXPECT_EQ(d->EdtQtVolumes->value(), 1);
        EXPECT_EQ(d->EdtQtVolumes->minimum(), 1);
        d->EdtNumNota->setFocus();
        Teclar(QStringLiteral("12a34567890"));
        // The letter is dropped, leaving 1234567890, and only the first 9 digits are kept, giving
        // 123456789.
        EXPECT_EQ(d->EdtNumNota->text(), QStringLiteral("123456789"));
        d->EdtDescricao->setFocus();
        Teclar(QString(70, QLatin1Char('x')));
        // 70 characters typed leave 60, upper-cased.
        EXPECT_EQ(d->EdtDescricao->text(), QString(60, QLatin1Char('X')));
        d->MemObs->setFocus();
        Teclar(QString(260, QLatin1Char('o')));
        // 260 characters typed leave 255 in the note.
        EXPECT_EQ(d->MemObs->toPlainText().size(), 255);
        d->EdtValorUnitario->setFocus();
        // A value is given so that Ok accepts the entry.
        Teclar(QStringLiteral("7"));
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    });
    QTest::mouseClick(janela->BtnIncluirVolume, Qt::LeftButton);
    ASSERT_EQ(janela->Itens().size(), 1);
    // The capped note number reaches the item as the integer 123456789.
    EXPECT_EQ(janela->Itens().front()->NumNota(), 123456789);
}

// One money case. The expected fields use dot decimals for M, and the typed fields use the comma
// the edits accept.
struct CasoValores {
    const char *nome;
    const char *encomenda;   // stored volumes of the parcel altered
    const char *adicional;   // typed; "" for none
    const char *percentual;  // typed; "" for none
    const char *desconto;    // typed; "" for none
    const char *subtotal;
    const char *descontoFinal;
    const char *percentualFinal;
    const char *total;
    const char *restante;
};

void PrintTo(const CasoValores &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class EncomendaValoresTest : public EncomendaTest, public ::testing::WithParamInterface<CasoValores> {};

// The subtotal adds each term taken to cents (ties to even); the discount pair follows
// the other edit; the total is exact and the controller rounds only what is due.
TEST_P(EncomendaValoresTest, SubtotalDescontoETotal)
{
    // Loads the stored parcel named by the case and opens it for alteration, so that its stored
    // volumes give the subtotal.
    const CasoValores &c = GetParam();
    Abrir(Carregar(c.encomenda), TOperacaoEncomenda::oeAlteracao);
    ASSERT_EQ(janela->EdtValor->value(), M(c.subtotal));
    // Each input is typed only when the case gives one.
    if (*c.adicional)
        Informar(janela->EdtValorAdicional, QString::fromLatin1(c.adicional));
    if (*c.percentual)
        Informar(janela->EdtPercDesconto, QString::fromLatin1(c.percentual));
    if (*c.desconto)
        Informar(janela->EdtValorDesconto, QString::fromLatin1(c.desconto));
    EXPECT_EQ(janela->EdtValorDesconto->value(), M(c.descontoFinal));
    // The percent is compared by raw value, so four decimal places such as 25.0247 must match
    // exactly.
    EXPECT_EQ(janela->EdtPercDesconto->rawValue(), M(c.percentualFinal).raw());
    EXPECT_EQ(janela->EdtValorTotal->value(), M(c.total));
    // The controller keeps the exact total. Only the amount still due is rounded to cents, for
    // example 17.7275 total and 17.73 due.
    EXPECT_EQ(janela->PagamentoController()->ValorTotal(), M(c.total));
    EXPECT_EQ(janela->PagamentoController()->ValorRestante(), M(c.restante));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, EncomendaValoresTest,
    ::testing::Values(
        // 10.125 -> 10.12, 10.135 -> 10.14.
        CasoValores{"EmpatesParaOPar", kEncomendaTres, "", "", "", "20.26", "0", "0", "20.26", "20.26"},
        // 0.005 -> 0, 0.015 -> 0.02, 0.025 -> 0.02.
        CasoValores{"MeiosCentavos", kEncomendaMeios, "", "", "", "0.04", "0", "0", "0.04", "0.04"},
        // 12.5 % of 20.26 is 2.5325 exactly.
        CasoValores{"PercentualDaDescontoExato", kEncomendaTres, "", "12,5", "", "20.26", "2.5325", "12.5", "17.7275",
                    "17.73"},
        // 37.5 % of 20.26 = 7.5975; with 1.01 added the total is 13.6725, 13.67 due.
        CasoValores{"AdicionalEPercentual", kEncomendaTres, "1,01", "37,5", "", "20.26", "7.5975", "37.5", "13.6725",
                    "13.67"},
        // 5.07 of 20.26 is 25.02467... %.
        CasoValores{"DescontoDaOPercentual", kEncomendaTres, "", "", "5,07", "20.26", "5.07", "25.0247", "15.19", "15.19"},
        // Totals of 0.025 and 0.035: the amount due goes to the even cent.
        CasoValores{"DevidoEmpataParaBaixo", kEncomendaMeios, "", "37,5", "", "0.04", "0.015", "37.5", "0.025", "0.02"},
        CasoValores{"DevidoEmpataParaCima", kEncomendaMeios, "", "12,5", "", "0.04", "0.005", "12.5", "0.035", "0.04"}),
    [](const ::testing::TestParamInfo<CasoValores> &AInfo) { return std::string(AInfo.param.nome); });

// With no volume the pair shows zero and raises nothing.
TEST_F(EncomendaTest, DescontoSemSubtotalNaoFalha)
{
    // With a subtotal of zero, 10 % gives no discount. A typed discount of 5 leaves the percent at
    // 0 instead of dividing by zero, and the total becomes 0 − 5 = −5.
    Abrir();
    Informar(janela->EdtPercDesconto, QStringLiteral("10"));
    EXPECT_EQ(janela->EdtValorDesconto->value(), Money());
    Informar(janela->EdtValorDesconto, QStringLiteral("5"));
    EXPECT_EQ(janela->EdtPercDesconto->rawValue(), 0);
    EXPECT_EQ(janela->EdtValorTotal->value(), M("-5"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// One volume of 50 and situation 1 show the panel. The third argument of Pagar false subtracts the
// amount instead of adding it.
TEST_F(EncomendaTest, PagamentosSomamESubtraem)
{
    Abrir();
    IncluirVolume(QStringLiteral("caixa"), 1, QStringLiteral("50"));
    Situacao(1);
    ASSERT_TRUE(janela->PnlPagamento->isVisible());
    Pagar(QString(), QStringLiteral("30"));
    Pagar(QString(), QStringLiteral("10"), false);
    // The lines net to 30 − 10 = 20, and the amount proposed next is 50 − 20 = 30.
    EXPECT_EQ(Linhas(janela->GrdPagamentos), (QStringList{QStringLiteral("DINHEIRO|30,00"), QStringLiteral("DINHEIRO|-10,00")}));
    EXPECT_EQ(janela->LblTotalPagamentos->text(), QStringLiteral("R$ 20,00"));
    EXPECT_EQ(janela->EdtValorPagamento->value(), M("30"));
    // Subtracting 25 from 20 would give −5, so it is refused under the title Atenção and the two
    // lines stay.
    Pagar(QString(), QStringLiteral("25"), false);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("O valor total dos pagamentos não pode ser negativo")});
    EXPECT_EQ(mensagens.back().Title, QStringLiteral("Atenção"));
    EXPECT_EQ(janela->Pagtos().size(), 2);
    mensagens.clear();
    // Adding 31 to 20 gives 51, which is more than the total of 50, so it is refused.
    Pagar(QString(), QStringLiteral("31"));
    EXPECT_EQ(textos(), QStringList{QStringLiteral("O valor informado ultrapassa o valor total")});
    // "À Pagar" hides the panel.
    Situacao(2);
    EXPECT_FALSE(janela->PnlPagamento->isVisible());
    EXPECT_TRUE(Pedidos().isEmpty()) << Pedidos().join(QLatin1Char('|')).toStdString();
}

// The payment grid shows three lines whole, without scrolling, beside the panel's total.
TEST_F(EncomendaTest, TresLinhasDePagamentoAparecemInteiras)
{
    // Three lines of 10, 15 and 5 add to the 30 shown beside the grid.
    Abrir();
    IncluirVolume(QStringLiteral("caixa"), 1, QStringLiteral("50"));
    Situacao(1);
    ASSERT_TRUE(janela->PnlPagamento->isVisible());
    for (const char *valor : {"10", "15", "5"})
        Pagar(QString(), QLatin1String(valor));
    QTableView *grade = janela->GrdPagamentos;
    ASSERT_EQ(Linhas(grade), (QStringList{QStringLiteral("DINHEIRO|10,00"), QStringLiteral("DINHEIRO|15,00"),
                                          QStringLiteral("DINHEIRO|5,00")}));
    // The grid may settle its size only after pending events, so the test waits until its vertical
    // scroll range is zero.
    ASSERT_TRUE(EsperarAte([grade] { return grade->verticalScrollBar()->maximum() == 0; }))
        << "the grid scrolls: " << grade->verticalScrollBar()->maximum();
    // Each row's rectangle must lie wholly inside the viewport.
    for (int r = 0; r < 3; ++r) {
        const QRect linha = grade->visualRect(grade->model()->index(r, 0));
        EXPECT_TRUE(grade->viewport()->rect().contains(linha)) << r;
    }
    EXPECT_EQ(janela->LblTotalPagamentos->text(), QStringLiteral("R$ 30,00"));
    // ControlesCortados lists controls that do not fit their panels.
    EXPECT_TRUE(ControlesCortados(janela).isEmpty()) << ControlesCortados(janela).join(QLatin1Char(',')).toStdString();
}

// A subtraction travels as a negative line and the server nets it.
TEST_F(EncomendaTest, SubtracaoSegueComoLinhaNegativa)
{
    // The parties are filled by Partes() and the destination is set by key, so that the save
    // passes the form's checks.
    Abrir();
    Partes();
    janela->CmbCidadeDestino->setKeyValue(QUuid::fromString(QLatin1String(kBeloHorizonte)));
    IncluirVolume(QStringLiteral("caixa"), 1, QStringLiteral("50"));
    Situacao(1);
    Pagar(QString(), QStringLiteral("30"));
    Pagar(QString(), QStringLiteral("10"), false);
    // The answers follow the order of the questions: Yes to the confirmation, then No to the
    // labels and No to the delivery term.
    respostas = {TMessageReturn::msrYes, TMessageReturn::msrNo, TMessageReturn::msrNo};
    server().clearRequests();
    QTest::mouseClick(janela->BtnSalvar, Qt::LeftButton);
    // The form closes once the save succeeds. If it does not, the errors are printed.
    ASSERT_TRUE(EsperarAte([this] { return !janela->isVisible(); })) << erros.join(QLatin1Char('|')).toStdString();
    // Corpo gives the JSON body of the request whose path contains Postar.
    const QJsonArray pagtos = Corpo(QStringLiteral("Postar")).value(QStringLiteral("Pagtos")).toArray();
    ASSERT_EQ(pagtos.size(), 2);
    EXPECT_EQ(pagtos[1].toObject().value(QStringLiteral("Valor")).toDouble(), -10.0);
    // Paid 30 − 10 = 20 out of 50, so the parcel is partly paid and situation 1 stays checked.
    EXPECT_EQ(janela->Encomenda()->ValorPago(), M("20"));
    EXPECT_EQ(janela->Encomenda()->SituacaoFinanceira(), TSituacaoFinanceiraEncomenda::sfePagaParcial);
    EXPECT_EQ(janela->GrpSituacaoPagto->checkedId(), 1);
    EXPECT_EQ(Linhas(janela->GrdPagamentos), (QStringList{QStringLiteral("DINHEIRO|30,00"), QStringLiteral("DINHEIRO|-10,00")}));
}

// The "+" and the "−" are Tab stops after the amount: Enter or Space on them adds or
// subtracts the amount, as their click does; the grid of the lines comes after them.
TEST_F(EncomendaTest, MaisEMenosAlcancadosPeloTab)
{
    Abrir();
    IncluirVolume(QStringLiteral("caixa"), 1, QStringLiteral("50"));
    Situacao(1);
    ASSERT_TRUE(janela->PnlPagamento->isVisible());
    // Makes the form the active window so that key events reach it.
    Ativa();
    struct TPasso {
        QString Valor;
        int Tabs;          // from the amount
        Qt::Key Tecla;
        QStringList Linhas;
    };
    // Tabs counts the stops from the amount: one reaches "+", two reach "−". Enter and Space are
    // both checked as activating keys.
    const TPasso passos[] = {
        {QStringLiteral("30"), 1, Qt::Key_Return, {QStringLiteral("DINHEIRO|30,00")}},
        {QStringLiteral("10"), 2, Qt::Key_Space, {QStringLiteral("DINHEIRO|30,00"), QStringLiteral("DINHEIRO|-10,00")}},
        {QStringLiteral("5"), 1, Qt::Key_Space, {QStringLiteral("DINHEIRO|30,00"), QStringLiteral("DINHEIRO|-10,00"), QStringLiteral("DINHEIRO|5,00")}},
    };
    // Indexed by Tabs. Slot 0 is never used, since every step tabs at least once.
    QToolButton *const botoes[] = {nullptr, janela->BtnAdicionarValor, janela->BtnSubtrairValor};
    for (const TPasso &passo : passos) {
        SCOPED_TRACE(passo.Valor.toStdString());
        ASSERT_NO_FATAL_FAILURE(IrPara(janela->EdtValorPagamento));
        // Selects the proposed amount so the typed one replaces it.
        janela->EdtValorPagamento->selectAll();
        Teclar(passo.Valor);
        for (int i = 0; i < passo.Tabs; ++i)
            ASSERT_NO_FATAL_FAILURE(Avancar());
        ASSERT_EQ(Foco(), botoes[passo.Tabs]) << (Foco() ? Foco()->objectName().toStdString() : "nothing");
        Tecla(passo.Tecla);
        EXPECT_EQ(Linhas(janela->GrdPagamentos), passo.Linhas);
    }
    // After "−", the next Tab stop is the payment grid.
    ASSERT_NO_FATAL_FAILURE(IrPara(janela->BtnSubtrairValor));
    ASSERT_NO_FATAL_FAILURE(Avancar());
    EXPECT_EQ(Foco(), janela->GrdPagamentos);
    EXPECT_TRUE(Pedidos().isEmpty()) << Pedidos().join(QLatin1Char('|')).toStdString();
}

// The modal entry ends with Cancel when closed by Esc.
TEST_F(EncomendaTest, PostarDevolveFalsoAoFecharSemSalvar)
{
    // Postar blocks in its own modal loop, so the Escape has to come from the modal handler.
    bool mostrou = false;
    QuandoModal<TFrmEncomenda>([&](TFrmEncomenda *f) {
        mostrou = true;
        EXPECT_EQ(f->Operacao(), TOperacaoEncomenda::oePostagem);
        // The agent presses Esc once the cities are there (this may run while they load).
        auto *espera = new QTimer(f);
        espera->setInterval(10);
        QObject::connect(espera, &QTimer::timeout, f, [f, espera] {
            if (f->CmbCidadeOrigem->count() == 0)
                return;
            espera->stop();
            QTest::keyClick(f->CmbCidadeDestino, Qt::Key_Escape);
        });
        espera->start();
    });
    // Postar returns false when the form closes without saving. Here it is called with no parent.
    EXPECT_FALSE(TFrmEncomenda::Postar(nullptr, TOperacaoEncomenda::oePostagem));
    EXPECT_TRUE(mostrou);
    EXPECT_TRUE(Pedidos().filter(QStringLiteral("Postar")).isEmpty());
}

// One refused save. situacao is the radio id, −1 for none, and desconto is typed only when given.
struct CasoRecusa {
    const char *nome;
    const char *valor;     // one volume's value
    int situacao;          // -1: none chosen
    const char *desconto;  // typed, "" for none
    const char *mensagem;
};

void PrintTo(const CasoRecusa &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class EncomendaRecusaTest : public EncomendaTest, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(EncomendaRecusaTest, SalvarRecusadoNadaEnvia)
{
    const CasoRecusa &c = GetParam();
    Abrir();
    Partes();
    IncluirVolume(QStringLiteral("caixa"), 1, QString::fromLatin1(c.valor));
    // Chooses a situation only when the case gives one.
    if (c.situacao >= 0)
        Situacao(c.situacao);
    if (*c.desconto)
        Informar(janela->EdtValorDesconto, QString::fromLatin1(c.desconto));
    server().clearRequests();
    // Clears earlier messages so that the refusal is the first and only one.
    mensagens.clear();
    QTest::mouseClick(janela->BtnSalvar, Qt::LeftButton);
    EXPECT_EQ(textos(), QStringList{QString::fromUtf8(c.mensagem)});
    // Refusals are titled Aviso, are checked locally and send nothing.
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
    EXPECT_TRUE(Pedidos().isEmpty()) << Pedidos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(janela->isVisible());
}

// Situation 0 (paid) and 1 (partly paid) each need a payment line. Situation 2 passes that check,
// but a discount of 20,01 on a value of 20 is still refused.
INSTANTIATE_TEST_SUITE_P(
    Tabela, EncomendaRecusaTest,
    ::testing::Values(CasoRecusa{"SemSituacao", "20", -1, "", "Informe a situação do pagamento"},
                      CasoRecusa{"PagoSemPagamento", "20", 0, "", "É necessário informar o pagamento"},
                      CasoRecusa{"PagoParcialSemPagamento", "20", 1, "", "É necessário informar o pagamento"},
                      CasoRecusa{"DescontoMaiorQueOValor", "20", 2, "20,01",
                                 "O desconto não pode ser maior que o valor da encomenda."}),
    [](const ::testing::TestParamInfo<CasoRecusa> &AInfo) { return std::string(AInfo.param.nome); });

// Paying what is due starts the save; the questions and requests come in order and the
// form shows what the server stored.
TEST_F(EncomendaTest, PostagemPagaSalvaERecarrega)
{
    // Two volumes of 25 give 50, and situation 0 means paid.
    Abrir();
    Partes();
    janela->CmbCidadeDestino->setKeyValue(QUuid::fromString(QLatin1String(kBeloHorizonte)));
    IncluirVolume(QStringLiteral("caixa"), 2, QStringLiteral("25"));
    Situacao(0);
    server().clearRequests();
    mensagens.clear();
    // Yes to the confirmation, Yes to the labels and Yes to the delivery term.
    respostas = {TMessageReturn::msrYes, TMessageReturn::msrYes, TMessageReturn::msrYes};
    int termo = -1;
    // The labels of the stored volumes, then the delivery term of the stored parcel.
    int etiquetas = -1;
    // The preview handler is registered from inside the label dialog, so it catches the term
    // printed after the labels close. Escape then closes the label dialog.
    QuandoModal<TFrmEtiquetaEncomenda>([&](TFrmEtiquetaEncomenda *d) {
        etiquetas = d->MtbItens()->rowCount();
        QuandoModal<ReportPreview>([&](ReportPreview *p) {
            termo = p->report().copies;
            p->close();
        });
        Tecla(Qt::Key_Escape);
    });
    // Paying the whole 50 by PIX is what starts the save.
    Pagar(QStringLiteral("PIX"), QStringLiteral("50"));
    ASSERT_TRUE(EsperarAte([this] { return !janela->isVisible(); }));
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    EXPECT_EQ(etiquetas, 2);
    EXPECT_EQ(termo, 2);
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("Confirma a postagem desta encomenda?"),
                                     QStringLiteral("Deseja imprimir as etiquetas dos volumes?"),
                                     QStringLiteral("Deseja imprimir o Termo de Entrega?")}));
    // The confirmation focuses No, and the last question focuses Yes.
    EXPECT_EQ(mensagens.front().Buttons, TMessageButton::mbYesNoFocusNo);
    EXPECT_EQ(mensagens.back().Buttons, TMessageButton::mbYesNoFocusYes);
    const QStringList pedidos = Pedidos();
    // Postar goes first, followed by exactly one item request and one payment request.
    ASSERT_GE(pedidos.size(), 3) << pedidos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pedidos[0], QStringLiteral("POST /tarsel/EncomendaRest/Postar"));
    EXPECT_TRUE(pedidos.filter(QStringLiteral("ItemEncomendaRest")).size() == 1) << pedidos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(pedidos.filter(QStringLiteral("PagtoEncomendaRest")).size() == 1) << pedidos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pedidos.filter(QStringLiteral("Postar")).size(), 1);

    // The posting body carries the value 50, both volumes and the single PIX line.
    const QJsonObject corpo = Corpo(QStringLiteral("Postar"));
    const QJsonObject encomenda = corpo.value(QStringLiteral("Encomenda")).toObject();
    EXPECT_EQ(encomenda.value(QStringLiteral("Valor")).toDouble(), 50.0);
    EXPECT_EQ(corpo.value(QStringLiteral("Itens")).toArray().size(), 2);
    const QJsonArray pagtos = corpo.value(QStringLiteral("Pagtos")).toArray();
    ASSERT_EQ(pagtos.size(), 1);
    EXPECT_EQ(pagtos[0].toObject().value(QStringLiteral("Valor")).toDouble(), 50.0);

    // What the server stored: dispatch, locators, the payment and the situation.
    ASSERT_NE(janela->Encomenda(), nullptr);
    EXPECT_FALSE(janela->Encomenda()->Id().isNull());
    EXPECT_EQ(janela->EdtDespacho->text(), QString::number(janela->Encomenda()->Despacho()));
    ASSERT_EQ(janela->Itens().size(), 2);
    for (const TItemEncomenda *item : janela->Itens())
        EXPECT_NE(item->Localizador(), 0);
    ASSERT_EQ(janela->Pagtos().size(), 1);
    EXPECT_FALSE(janela->Pagtos().front()->Id().isNull());
    EXPECT_EQ(janela->GrpSituacaoPagto->checkedId(), 0);
    // The courier is stored as the sender.
    ASSERT_NE(janela->Encomenda()->Entregador(), nullptr);
    EXPECT_EQ(janela->Encomenda()->Entregador()->Id(), janela->Encomenda()->Remetente()->Id());
    // Either the Ok button is showing or the form has already closed.
    EXPECT_TRUE(janela->BtnOk->isVisible() || !janela->isVisible());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // No loading panel is left showing.
    EXPECT_EQ(ViewApi()->LoadingPanel() == nullptr || !ViewApi()->LoadingPanel()->isVisible(), true);
}

// A parcel posted from the keys alone: the destination by its first letters, the
// parties by code, the volume entry, the situation by Tab and the arrows, and the
// cash line added by Enter in the amount, which completes the total and saves.
TEST_F(EncomendaTest, PostagemPagaEmDinheiroSoPeloTeclado)
{
    // The whole posting is done from the keys, checking the focus at each Tab stop.
    Abrir();
    ASSERT_EQ(Foco(), janela->CmbCidadeDestino);
    // Typing the first letters selects the city Belo Horizonte by its key.
    Teclar(QStringLiteral("BELO"));
    EXPECT_EQ(janela->CmbCidadeDestino->keyValue(), QVariant(QUuid::fromString(QLatin1String(kBeloHorizonte))));
    Avancar();
    ASSERT_EQ(Foco(), janela->EdtCodRemetente);
    Teclar(QStringLiteral("1"));
    Avancar();
    ASSERT_EQ(Foco(), janela->EdtCodDestinatario);
    Teclar(QStringLiteral("2"));
    Avancar();
    ASSERT_EQ(Foco(), janela->TgsEntregadorRemetente);
    // Space checks the "sender delivers" toggle.
    Tecla(Qt::Key_Space);
    EXPECT_TRUE(janela->TgsEntregadorRemetente->isChecked());
    Avancar();
    ASSERT_EQ(Foco(), janela->BtnIncluirVolume);
    bool entrada = false;
    // Focus opens on the description. Enter pressed in the note confirms the entry instead of
    // adding a line.
    QuandoModal<TFrmItemEncomenda>([&](TFrmItemEncomenda *d) {
        entrada = true;
        ASSERT_EQ(Foco(), d->EdtDescricao);
        Teclar(QStringLiteral("caixa"));
        IrPara(d->EdtValorUnitario);
        Teclar(QStringLiteral("40"));
        IrPara(d->MemObs);
        Tecla(Qt::Key_Return);
    });
    // Space on the button opens the volume entry.
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(entrada);
    // Gives the focus back to the form after the modal dialog.
    Ativa();
    ASSERT_EQ(janela->Itens().size(), 1);

    // The situation is one stop; the arrows choose in it and show the panel.
    IrPara(janela->GrpSituacaoPagto->button(0));
    Tecla(Qt::Key_Right);
    EXPECT_EQ(janela->GrpSituacaoPagto->checkedId(), 1);
    EXPECT_EQ(Foco(), janela->GrpSituacaoPagto->button(1));
    Tecla(Qt::Key_Left);
    EXPECT_EQ(janela->GrpSituacaoPagto->checkedId(), 0);
    EXPECT_TRUE(janela->PnlPagamento->isVisible());
    // Tab leaves the group instead of moving to the next radio button.
    Avancar();
    EXPECT_FALSE(qobject_cast<QRadioButton *>(Foco())) << Foco()->objectName().toStdString();
    IrPara(janela->EdtValorPagamento);
    // Cash is proposed for the 40 due.
    EXPECT_EQ(janela->CmbFormaPagto->currentText(), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(janela->EdtValorPagamento->value(), M("40"));

    server().clearRequests();
    mensagens.clear();
    // Yes to the confirmation, then No to both print questions.
    respostas = {TMessageReturn::msrYes, TMessageReturn::msrNo, TMessageReturn::msrNo};
    // Enter in the amount adds the cash line, which completes the total and starts the save.
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperarAte([this] { return !janela->isVisible(); }));
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("Confirma a postagem desta encomenda?"),
                                     QStringLiteral("Deseja imprimir as etiquetas dos volumes?"),
                                     QStringLiteral("Deseja imprimir o Termo de Entrega?")}));
    const QJsonObject corpo = Corpo(QStringLiteral("Postar"));
    const QJsonArray pagtos = corpo.value(QStringLiteral("Pagtos")).toArray();
    ASSERT_EQ(pagtos.size(), 1);
    EXPECT_EQ(pagtos[0].toObject().value(QStringLiteral("Valor")).toDouble(), 40.0);
    ASSERT_EQ(janela->Pagtos().size(), 1);
    ASSERT_NE(janela->Pagtos().front()->FormaPagto(), nullptr);
    EXPECT_EQ(janela->Pagtos().front()->FormaPagto()->Nome(), QStringLiteral("DINHEIRO"));
    // The destination chosen by letters is stored by its key.
    EXPECT_EQ(janela->Encomenda()->Destino()->Id(), QUuid::fromString(QLatin1String(kBeloHorizonte)));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// A parcel whose total is zero saves without a situation and without payments; No to
// the question sends nothing.
TEST_F(EncomendaTest, TotalZeroSalvaSemSituacao)
{
    // A volume of 0 gives a zero total, so no situation is chosen.
    Abrir();
    Partes();
    janela->CmbCidadeDestino->setKeyValue(QUuid::fromString(QLatin1String(kBeloHorizonte)));
    IncluirVolume(QStringLiteral("cortesia"), 1, QStringLiteral("0"));
    // The first No cancels the first save. Yes, No, No then answer the second save.
    respostas = {TMessageReturn::msrNo, TMessageReturn::msrYes, TMessageReturn::msrNo, TMessageReturn::msrNo};
    server().clearRequests();
    QTest::mouseClick(janela->BtnSalvar, Qt::LeftButton);
    // Declining the confirmation sends nothing and keeps the form open.
    EXPECT_TRUE(Pedidos().isEmpty());
    EXPECT_TRUE(janela->isVisible());
    QTest::mouseClick(janela->BtnSalvar, Qt::LeftButton);
    ASSERT_TRUE(EsperarAte([this] { return !janela->isVisible(); }));
    // The zero-total posting is sent without any payment lines.
    EXPECT_EQ(Corpo(QStringLiteral("Postar")).value(QStringLiteral("Pagtos")).toArray().size(), 0);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// A refused posting leaves the form editing with what was typed; the next attempt
// sends the same parcel again.
TEST_F(EncomendaTest, PostagemRecusadaContinuaEditando)
{
    // Only the recipient is given, so the server refuses the posting.
    Abrir();
    Informar(janela->EdtCodDestinatario, QStringLiteral("2"));
    janela->CmbCidadeDestino->setKeyValue(QUuid::fromString(QLatin1String(kBeloHorizonte)));
    IncluirVolume(QStringLiteral("caixa"), 1, QStringLiteral("10"));
    Situacao(2);
    server().clearRequests();
    // The first Yes confirms the refused attempt. Yes, No, No then answer the second attempt.
    respostas = {TMessageReturn::msrYes, TMessageReturn::msrYes, TMessageReturn::msrNo, TMessageReturn::msrNo};
    QTest::mouseClick(janela->BtnSalvar, Qt::LeftButton);
    ASSERT_EQ(erros.size(), 1) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(erros.front(), QStringLiteral("Informe remetente da encomenda."));
    EXPECT_EQ(overlayNoErro, std::vector<bool>{false});
    // After the refusal the form stays editable and keeps the recipient and the volume.
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->BtnSalvar->isVisible());
    EXPECT_EQ(janela->EdtNomeDestinatario->text(), QStringLiteral("MARIA JOSÉ DE OLIVEIRA"));
    EXPECT_EQ(janela->Itens().size(), 1);
    EXPECT_EQ(Pedidos(), QStringList{QStringLiteral("POST /tarsel/EncomendaRest/Postar")});
    // The parcel of the failed attempt is kept without an id, so the next save sends it as new.
    TEncomenda *tentativa = janela->Encomenda();
    ASSERT_NE(tentativa, nullptr);
    EXPECT_TRUE(tentativa->Id().isNull());

    // With the sender added, the same parcel saves. The error count stays at one, so the second
    // attempt raised nothing new.
    Informar(janela->EdtCodRemetente, QStringLiteral("1"));
    QTest::mouseClick(janela->BtnSalvar, Qt::LeftButton);
    ASSERT_TRUE(EsperarAte([this] { return !janela->isVisible(); }));
    EXPECT_EQ(erros.size(), 1);
    EXPECT_FALSE(janela->Encomenda()->Id().isNull());
    EXPECT_EQ(janela->Encomenda()->Entregador(), nullptr);
}

// The dispatch shows whole in its edit: in large type, and a 16-digit one too.
TEST_F(EncomendaTest, ODespachoApareceInteiro)
{
    struct Caso {
        qint64 despacho;
        bool grande;
    };
    // An 8-digit dispatch is expected in the 20-pixel type. The 16-digit one must fit in smaller
    // type, and both are bold.
    for (const Caso &c : {Caso{25000102, true}, Caso{9007199254741001LL, false}}) {
        SCOPED_TRACE(c.despacho);
        TEncomenda *encomenda = Carregar(kEncomendaParcial);
        encomenda->SetDespacho(c.despacho);
        Abrir(encomenda, TOperacaoEncomenda::oeAlteracao);
        EXPECT_EQ(janela->EdtDespacho->text(), QString::number(c.despacho));
        EXPECT_EQ(TextosCortados(janela).filter(QStringLiteral("EdtDespacho")), QStringList{});
        EXPECT_EQ(janela->EdtDespacho->font().pixelSize() == 20, c.grande);
        EXPECT_TRUE(janela->EdtDespacho->font().bold());
        // Deletes the form so that the next case opens a new one.
        delete janela.data();
    }
}

// The alteration locks origin and parties, refuses to drop a volume in transit and
// asks its own question.
TEST_F(EncomendaTest, AlteracaoTravaOrigemEPartes)
{
    // The parcel is stored partly paid: 50 of 120 paid, so 70 is proposed as the payment amount.
    Abrir(Carregar(kEncomendaParcial), TOperacaoEncomenda::oeAlteracao);
    EXPECT_EQ(janela->EdtDespacho->text(), QStringLiteral("25000102"));
    EXPECT_FALSE(janela->CmbCidadeOrigem->isEnabled());
    EXPECT_FALSE(janela->EdtCodRemetente->isEnabled());
    EXPECT_FALSE(janela->EdtCodDestinatario->isEnabled());
    EXPECT_TRUE(janela->CmbCidadeDestino->isEnabled());
    EXPECT_EQ(janela->EdtNomeRemetente->text(), QStringLiteral("COMERCIAL DAVILA LTDA"));
    EXPECT_EQ(janela->EdtCodRemetente->text(), QStringLiteral("3"));
    EXPECT_EQ(janela->GrpSituacaoPagto->checkedId(), 1);
    EXPECT_TRUE(janela->PnlPagamento->isVisible());
    EXPECT_EQ(Linhas(janela->GrdPagamentos), QStringList{QStringLiteral("DINHEIRO|50,00")});
    EXPECT_EQ(janela->EdtValorPagamento->value(), M("70"));
    ASSERT_EQ(janela->Itens().size(), 1);

    // Selects the first volume row by clicking its centre, then tries to cancel it.
    janela->GrdItens->setFocus();
    QTest::mouseClick(janela->GrdItens->viewport(), Qt::LeftButton, {},
                      janela->GrdItens->visualRect(janela->GrdItens->model()->index(0, 0)).center());
    QTest::mouseClick(janela->BtnCancelarVolume, Qt::LeftButton);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Não é permitido excluir volumes EM TRÂNSITO")});
    EXPECT_EQ(janela->Itens().size(), 1);

    mensagens.clear();
    // A single Yes, since an alteration asks only its confirmation.
    respostas = {TMessageReturn::msrYes};
    server().clearRequests();
    QTest::mouseClick(janela->BtnSalvar, Qt::LeftButton);
    ASSERT_TRUE(EsperarAte([this] { return !janela->isVisible(); }));
    ASSERT_FALSE(mensagens.empty());
    EXPECT_EQ(mensagens.front().Message, QStringLiteral("Confirma a alteração desta encomenda?"));
    // No document is offered after an alteration.
    EXPECT_EQ(mensagens.size(), 1u) << textos().join(QLatin1Char('|')).toStdString();
    // The alteration is sent through the same Postar request.
    EXPECT_EQ(Pedidos().filter(QStringLiteral("Postar")).size(), 1);
}

// The finalisation sends every stored line again with the new ones and no cancelled
// volume; the stand-in books only the new line.
TEST_F(EncomendaTest, FinalizacaoEnviaLinhasGuardadasENovas)
{
    // A cancelled volume is added to the stored ones and handed to bin along with them.
    TEncomenda *encomenda = Carregar(kEncomendaParcial);
    QList<TItemEncomenda *> itens = CarregarItens(kEncomendaParcial);
    auto *cancelado = new TItemEncomenda;
    bin.AddObject(cancelado);
    cancelado->SetSituacao(TSituacaoItemEncomenda::sieCancelado);
    cancelado->SetDescricao(QStringLiteral("CANCELADO"));
    itens.append(cancelado);
    AbrirFinalizacao(encomenda, itens);
    // The finalisation hides the situation, shows the payment panel, locks the volumes and
    // destination, and lists only the one volume not cancelled.
    EXPECT_FALSE(janela->RdgSituacaoPagto->isVisible());
    EXPECT_TRUE(janela->PnlPagamento->isVisible());
    EXPECT_FALSE(janela->BtnIncluirVolume->isEnabled());
    EXPECT_FALSE(janela->BtnCancelarVolume->isEnabled());
    EXPECT_FALSE(janela->CmbCidadeDestino->isEnabled());
    EXPECT_EQ(janela->Itens().size(), 1);
    // The amount proposed is the 70 still due.
    EXPECT_EQ(janela->EdtValorPagamento->value(), M("70"));

    respostas = {TMessageReturn::msrYes};
    server().clearRequests();
    Pagar(QStringLiteral("PIX"), QStringLiteral("70"));
    ASSERT_TRUE(EsperarAte([this] { return !janela->isVisible(); }));
    EXPECT_EQ(janela->result(), QDialog::Accepted);
    const QJsonObject corpo = Corpo(QStringLiteral("Postar"));
    const QJsonArray pagtos = corpo.value(QStringLiteral("Pagtos")).toArray();
    ASSERT_EQ(pagtos.size(), 2);
    // The stored line goes first by its id. Wrapping the constant in braces and taking 36
    // characters from the second one gives the bare uuid.
    EXPECT_EQ(pagtos[0].toObject().value(QStringLiteral("Id")).toString().toUpper(),
              QStringLiteral("{%1}").arg(QLatin1String(kPagtoParcial)).mid(1, 36));
    EXPECT_EQ(pagtos[1].toObject().value(QStringLiteral("Valor")).toDouble(), 70.0);
    // Only the one volume not cancelled is sent.
    EXPECT_EQ(corpo.value(QStringLiteral("Itens")).toArray().size(), 1);
    // Stored once each: the old line and the new one.
    ASSERT_EQ(janela->Pagtos().size(), 2);
    EXPECT_EQ(janela->Encomenda()->SituacaoFinanceira(), TSituacaoFinanceiraEncomenda::sfePaga);
    // 50 already paid plus 70 gives 120, so the parcel is paid.
    EXPECT_EQ(janela->Encomenda()->ValorPago(), M("120"));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// Every situation a stored parcel's volume can be in shows whole in the volume grid.
TEST_F(EncomendaTest, CadaSituacaoDoVolumeApareceInteira)
{
    TEncomenda *encomenda = Carregar(kEncomendaParcial);
    QList<TItemEncomenda *> itens;
    // Each volume gets the next locator, counting up from this value.
    qint64 localizador = 250000000101;
    for (TSituacaoItemEncomenda situacao :
         {TSituacaoItemEncomenda::siePostado, TSituacaoItemEncomenda::sieEmTransito,
          TSituacaoItemEncomenda::sieAguardandoEntrega, TSituacaoItemEncomenda::sieEntregue,
          TSituacaoItemEncomenda::sieExtraviado}) {
        auto *item = new TItemEncomenda;
        bin.AddObject(item);
        item->SetSituacao(situacao);
        item->SetLocalizador(localizador++);
        item->SetDescricao(QStringLiteral("CAIXA"));
        itens.append(item);
    }
    AbrirFinalizacao(encomenda, itens);
    ASSERT_EQ(janela->Itens().size(), itens.size());
    // No situation text is cut in the volume grid.
    EXPECT_EQ(TextosCortados(janela).join(QLatin1Char('\n')).toStdString(), "");
}

// Closing without saving ends with Cancel and sends nothing.
TEST_F(EncomendaTest, EscFechaSemSalvar)
{
    Abrir();
    IncluirVolume(QStringLiteral("caixa"), 1, QStringLiteral("5"));
    server().clearRequests();
    // Escape pressed in a field closes the form with Rejected, after a volume was added.
    janela->EdtValorAdicional->setFocus();
    Tecla(Qt::Key_Escape);
    ASSERT_TRUE(EsperarAte([this] { return !janela->isVisible(); }));
    EXPECT_EQ(janela->result(), QDialog::Rejected);
    EXPECT_TRUE(Pedidos().isEmpty());
}

// The screenshot folder comes from the test main.
QString PastaCapturas()
{
    return TestScreenshotFolder();
}

TEST_F(EncomendaTest, CapturaDaPostagem)
{
    // Builds a partly paid posting: 2 × 25 + 5 = 55, with 30 paid.
    Abrir();
    Partes();
    janela->CmbCidadeDestino->setKeyValue(QUuid::fromString(QLatin1String(kBeloHorizonte)));
    IncluirVolume(QStringLiteral("caixa de livros"), 2, QStringLiteral("25"), QStringLiteral("fragil"));
    Informar(janela->EdtValorAdicional, QStringLiteral("5"));
    Situacao(1);
    Pagar(QString(), QStringLiteral("30"));
    // Lets pending layout run before the form is checked and grabbed.
    QCoreApplication::processEvents();
    const QString pasta = QDir::cleanPath(PastaCapturas());
    // Creates the folder if it does not exist.
    ASSERT_TRUE(QDir().mkpath(pasta));
    // What the picture shows: nothing cut by its panels.
    EXPECT_TRUE(ControlesCortados(janela).isEmpty()) << ControlesCortados(janela).join(QLatin1Char(',')).toStdString();
    const QImage imagem = janela->grab().toImage();
    ASSERT_FALSE(imagem.isNull());
    EXPECT_TRUE(imagem.save(QDir(pasta).filePath(QStringLiteral("encomenda-postagem.png")), "PNG"));
}

} // namespace
