// The parcel form's refusals of a payment line, typed and clicked against the stand-in:
// no payment kind chosen, an amount of zero, by "+", "−" and Enter in the amount; and the
// keyboard after a message of a party's check, back in the code field the agent left.

#include "encomenda_fixture.h"

#include "Core.Views.Message.h"

#include <QJsonArray>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

using namespace clientes;
using namespace encomendas;

namespace {

// The demo data whose payment kinds have no "DINHEIRO": the form opens with none chosen.
QString DadosSemDinheiro(const QTemporaryDir &ADir)
{
    return DadosDemo(ADir, [](QJsonObject &AEntidades) {
        QJsonArray formas = AEntidades.value(QStringLiteral("FormaPagto")).toArray();
        for (QJsonValueRef forma : formas) {
            QJsonObject f = forma.toObject();
            if (f.value(QStringLiteral("Nome")).toString() == QLatin1String("DINHEIRO"))
                f.insert(QStringLiteral("Nome"), QStringLiteral("ESPÉCIE"));
            forma = f;
        }
        AEntidades.insert(QStringLiteral("FormaPagto"), formas);
    });
}

enum class TGesto { Mais, Menos, Enter };

struct CasoRecusa {
    const char *nome;
    bool semDinheiro;
    const char *valor;
    TGesto gesto;
    const char *texto;
    bool naForma; // the balloon points at the kind, else at the amount
};

void PrintTo(const CasoRecusa &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class EncomendaPagamentoRecusaTest : public EncomendaTest, public ::testing::WithParamInterface<CasoRecusa> {
protected:
    QTemporaryDir outros;
};

// The line is refused with a balloon titled "Atenção" at the field to put right; no line
// is added and nothing is sent.
TEST_P(EncomendaPagamentoRecusaTest, BalaoNoCampoENenhumaLinha)
{
    const CasoRecusa &c = GetParam();
    if (c.semDinheiro) {
        const QString arquivo = DadosSemDinheiro(outros);
        ASSERT_FALSE(arquivo.isEmpty());
        ASSERT_NO_FATAL_FAILURE(ReiniciarStandin(arquivo));
        SelecionarUnidade(kSaoPaulo, QStringLiteral("SÃO PAULO"));
    }
    Abrir();
    IncluirVolume(QStringLiteral("caixa"), 1, QStringLiteral("50"));
    Situacao(1);
    ASSERT_TRUE(janela->PnlPagamento->isVisible());
    EXPECT_EQ(janela->CmbFormaPagto->keyValue().isValid(), !c.semDinheiro);
    server().clearRequests();
    mensagens.clear();

    Ativa();
    ASSERT_NO_FATAL_FAILURE(IrPara(janela->EdtValorPagamento));
    janela->EdtValorPagamento->selectAll();
    Teclar(QString::fromLatin1(c.valor));
    switch (c.gesto) {
    case TGesto::Mais: QTest::mouseClick(janela->BtnAdicionarValor, Qt::LeftButton); break;
    case TGesto::Menos: QTest::mouseClick(janela->BtnSubtrairValor, Qt::LeftButton); break;
    case TGesto::Enter: Tecla(Qt::Key_Return); break;
    }

    ASSERT_TRUE(EsperarAte([this] { return !mensagens.empty(); }));
    ASSERT_EQ(textos(), QStringList{QString::fromUtf8(c.texto)});
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Atenção"));
    EXPECT_EQ(mensagens.front().Type, TMessageType::mstWarning);
    QWidget *campo = c.naForma ? static_cast<QWidget *>(janela->CmbFormaPagto) : janela->EdtValorPagamento;
    EXPECT_EQ(mensagens.front().Control.data(), campo);
    EXPECT_TRUE(janela->Pagtos().isEmpty());
    EXPECT_TRUE(Linhas(janela->GrdPagamentos).isEmpty());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(Pedidos().isEmpty()) << Pedidos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, EncomendaPagamentoRecusaTest,
    ::testing::Values(CasoRecusa{"SemFormaPeloMais", true, "10", TGesto::Mais, "Informe a forma de pagamento", true},
                      CasoRecusa{"SemFormaPeloEnter", true, "10", TGesto::Enter, "Informe a forma de pagamento", true},
                      CasoRecusa{"ZeroPeloMais", false, "0", TGesto::Mais, "Informe o valor", false},
                      CasoRecusa{"ZeroPeloMenos", false, "0", TGesto::Menos, "Informe o valor", false},
                      CasoRecusa{"ZeroPeloEnter", false, "0", TGesto::Enter, "Informe o valor", false}),
    [](const ::testing::TestParamInfo<CasoRecusa> &AInfo) { return std::string(AInfo.param.nome); });

// A party's code refused on leaving it ("CPF inválido"): the message is a real window,
// and once it closes the digits typed next land in the code field the agent left.
TEST_F(EncomendaTest, DepoisDoAvisoDaParteOsDigitosVaoParaOCodigo)
{
    Abrir();
    TViewApi::GetInstance()->SetDialogResponder({});
    QString mostrada;
    QuandoModal<TFrmMessage>([&](TFrmMessage *d) {
        mostrada = d->LblMessage()->text();
        Tecla(Qt::Key_Return);
    });
    Ativa();
    janela->EdtCodRemetente->setFocus();
    ASSERT_TRUE(EsperarAte([this] { return Foco() == janela->EdtCodRemetente; }));
    Teclar(QStringLiteral("12345678900"));
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(EsperarAte([&] { return !mostrada.isEmpty() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(mostrada, QStringLiteral("CPF inválido. Confira o número e digite novamente."));
    ASSERT_TRUE(EsperarAte([this] { return Foco() == janela->EdtCodRemetente; }))
        << "the keyboard is with " << (Foco() ? Foco()->objectName().toStdString() : std::string("nobody"));
    EXPECT_TRUE(janela->EdtCodRemetente->text().isEmpty());
    Teclar(QStringLiteral("1"));
    EXPECT_EQ(janela->EdtCodRemetente->text(), QStringLiteral("1"));
    Avancar();
    EXPECT_TRUE(EsperarAte([this] { return janela->EdtNomeRemetente->text() == QStringLiteral("JOSE DA SILVA"); }));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

} // namespace
