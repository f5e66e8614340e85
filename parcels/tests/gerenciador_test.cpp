// The parcel manager against the stand-in: the first load and the situation list, the
// searches, the details, and the parcel operations it starts.

#include "gerenciador_fixture.h"

#include "ButtonEdit.h"
#include "DecimalEdit.h"
#include "MemTableModel.h"
#include "Modules.Kova.Encomenda.h"
#include "Modules.Kova.EtiquetaEncomenda.h"
#include "Modules.Kova.MovItens.h"
#include "Modules.Kova.SelecionarCliente.h"
#include "PrintQueue.h"
#include "Rest.Encomenda.h"

#include <QComboBox>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>

using namespace gerenciador;
using TCampo = TFrmGerenciadorEncomendas::TCampoPesquisa;

namespace {

const QStringList kSempre = {"ActLocalizarEncomendas", "ActRecarregarEncomendas", "ActPostarEncomenda",
                             "ActEmbarcarVolumes",     "ActDesembarcarVolumes",   "ActRomaneioEntrega",
                             "ActEstornarEmbarque"};
const QStringList kTodas = {"ActLocalizarEncomendas", "ActRecarregarEncomendas", "ActDetalharEncomenda",
                            "ActPostarEncomenda",     "ActAlterarEncomenda",     "ActImprimirEtiqueta",
                            "ActEmbarcarVolumes",     "ActDesembarcarVolumes",   "ActEntregarVolumes",
                            "ActRomaneioEntrega",     "ActCancelarEncomenda",    "ActTermoEntrega",
                            "ActTermoRecebimento",    "ActEstornarEmbarque"};

QString Localizar(const QString &AFiltro)
{
    return QStringLiteral("POST /tarsel/EncomendaRest/Localizar {\"Filtro\":{%1}}").arg(AFiltro);
}

// A request that reads an association of an object the window already holds.
bool LeAssociacao(const QString &APedido)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^GET /tarsel/(Encomenda|ItemEncomenda|OperacaoItemEncomenda)\([0-9A-F-]{36}\)/(Entregador|Recebedor|Unidade|Usuario)$)"));
    return re.match(APedido).hasMatch();
}

// The requests of a detail: the volumes, the movements, then only association reads.
void EsperarDetalhes(const QStringList &APedidos, const char *AEncomenda)
{
    ASSERT_GE(APedidos.size(), 2) << APedidos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(APedidos.mid(0, 2), (QStringList{Itens(AEncomenda), Operacoes(AEncomenda)}));
    for (const QString &p : APedidos.mid(2))
        EXPECT_TRUE(LeAssociacao(p)) << p.toStdString();
}

TEST_F(GerenciadorTest, SoAsFerramentasAntesDaPrimeiraCarga)
{
    server().clearRequests();
    janela = TFrmBase::CreateForm<TFrmGerenciadorEncomendas>(static_cast<QWidget *>(nullptr));
    EXPECT_EQ(Habilitadas(), (QStringList{"ActLocalizarEncomendas", "ActRecarregarEncomendas"}));
    EXPECT_EQ(janela->Title(), QStringLiteral("   403 - Gerenciador de Encomendas"));
    EXPECT_EQ(Pedidos(), QStringList{});
}

// Opening loads the cities only: the situation "POSTADO", the unit's city as origin, an
// empty grid focused. F5 lists the posted parcels leaving that city with one request;
// the actions of a parcel row follow the list.
TEST_F(GerenciadorTest, AbreComOsFiltrosDaUnidadeEF5ListaAsPostadas)
{
    Abrir();
    EXPECT_EQ(pedidosAbertura, QStringList{QStringLiteral("GET /tarsel/CidadeRotaRest/todascidades")});
    EXPECT_EQ(janela->CmbSituacao->currentText(), QStringLiteral("POSTADO"));
    EXPECT_EQ(janela->CmbSituacao->keyValue(), QVariant(0));
    EXPECT_EQ(janela->IdCidadeUnidade(), QUuid::fromString(QLatin1String(kSaoPaulo)));
    EXPECT_EQ(janela->CmbCidadeOrigem->keyValue().toUuid(), QUuid::fromString(QLatin1String(kSaoPaulo)));
    EXPECT_EQ(janela->CmbCidadeOrigem->currentText(), QStringLiteral("SAO PAULO")) << "names without accents";
    EXPECT_FALSE(janela->CmbCidadeDestino->keyValue().isValid());
    EXPECT_EQ(janela->Grade->rowCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), janela->GrdEncomendas);
    EXPECT_FALSE(janela->PnlFiltros->isVisible());
    EXPECT_FALSE(janela->TgsRecarregarEncomendas->isChecked());
    EXPECT_EQ(janela->TgsRecarregarEncomendas->stateText(), QStringLiteral("Não"));
    EXPECT_EQ(Habilitadas(), kSempre);

    Tecla(Qt::Key_F5);
    EXPECT_EQ(Pedidos(), QStringList{Lista(QStringLiteral("Postado"), kSaoPaulo, kZero)});
    EXPECT_EQ(Linhas(), (QStringList{
                            "0:25000101|1|JOSE DA SILVA|2|MARIA JOSÉ DE OLIVEIRA|SAO PAULO|SP|BELO HORIZONTE|MG|80,00|80,00|"
                            "PAGA|ATIVO|10/12/2025",
                            "0:25000103|6|DISTRIBUIDORA BOA VIAGEM S.A.|1|JOSE DA SILVA|SAO PAULO|SP|CURITIBA|PR|45,50|0,00|"
                            "À PAGAR|ATIVO|10/12/2025"}));
    EXPECT_EQ(Habilitadas(), kTodas);
    EXPECT_EQ(janela->GrdEncomendas->currentIndex().row(), 0);
    EXPECT_EQ(QApplication::focusWidget(), janela->GrdEncomendas);

    // A search that finds nothing leaves only what needs no parcel row.
    Pesquisar(TCampo::cpNome, QStringLiteral("ninguem assim"));
    EXPECT_EQ(Despachos(), QStringList{});
    EXPECT_EQ(Habilitadas(), kSempre);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// A unit without an address city: both city filters empty and the empty GUID sent, in
// the list and as the unit city of a volume movement.
TEST_F(GerenciadorTest, UnidadeSemCidadeDeixaAsCidadesVazias)
{
    SelecionarUnidade(nullptr);
    Abrir();
    EXPECT_TRUE(janela->IdCidadeUnidade().isNull());
    EXPECT_FALSE(janela->CmbCidadeOrigem->keyValue().isValid());
    EXPECT_FALSE(janela->CmbCidadeDestino->keyValue().isValid());
    Tecla(Qt::Key_F5);
    EXPECT_EQ(Pedidos(), QStringList{Lista(QStringLiteral("Postado"), kZero, kZero)});
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// Embark, unload and reversal hand the unit's city to the movement window, which lists
// from there; closing it without a movement reloads nothing, even with the toggle on.
TEST_F(GerenciadorTest, MovimentosRecebemACidadeDaUnidade)
{
    struct Caso {
        const char *nome;
        const char *cidade;
        QAction *TFrmGerenciadorEncomendas::*acao;
        QString consulta;
    };
    const QString frete = Id(kFrete5001), zero = Id(kZero), sp = Id(kSaoPaulo);
    const QString rota = QStringLiteral("GET /tarsel/EncomendaRest/situacaoitemerotaecidades IdRota=%1 SentidoRota=Ida "
                                        "IdOrigem=%2 IdDestino=%3 Situacao=Postado")
                             .arg(Id("C5F4EECA-47D3-5AA4-8E54-96D85F8ACDD5"));
    const QString noFrete = QStringLiteral("GET /tarsel/EncomendaRest/situacaoitemefreteecidades IdFrete=%1 IdOrigem=%2 "
                                           "IdDestino=%3 Situacao=EmTransito");
    const Caso casos[] = {
        {"embarque", kSaoPaulo, &TFrmGerenciadorEncomendas::ActEmbarcarVolumes, rota.arg(sp, zero)},
        {"embarqueSemCidade", nullptr, &TFrmGerenciadorEncomendas::ActEmbarcarVolumes, rota.arg(zero, zero)},
        {"desembarque", kSaoPaulo, &TFrmGerenciadorEncomendas::ActDesembarcarVolumes, noFrete.arg(frete, zero, sp)},
        {"estorno", kSaoPaulo, &TFrmGerenciadorEncomendas::ActEstornarEmbarque, noFrete.arg(frete, sp, zero)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        delete janela.data();
        SelecionarUnidade(c.cidade);
        Abrir();
        QTest::mouseClick(janela->TgsRecarregarEncomendas, Qt::LeftButton);
        ASSERT_TRUE(janela->TgsRecarregarEncomendas->isChecked());
        server().clearRequests();
        EscolherFrete(QStringLiteral("5001"));
        QStringList naJanela;
        NaMovimentacao([&](TFrmMovItens *j) {
            naJanela = Pedidos().filter(QStringLiteral("EncomendaRest/"));
            QTest::mouseClick(j->BtnClose, Qt::LeftButton);
        });
        Clicar(janela->*c.acao);
        ASSERT_FALSE(naJanela.isEmpty());
        EXPECT_EQ(naJanela.front(), c.consulta);
        EXPECT_EQ(Pedidos().filter(QStringLiteral("situacaoitemecidades")), QStringList{}) << "no reload";
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// The situation moves the unit's city between origin and destination; the toggle
// decides whether that reloads; a city alone starts nothing.
TEST_F(GerenciadorTest, SituacaoMoveACidadeERecarregaQuandoDesejado)
{
    Abrir();
    struct Passo {
        const char *nome;
        std::function<void()> agir;
        const char *origem;  // null: none chosen
        const char *destino;
        QStringList pedidos;
        QStringList despachos;
    };
    const QStringList postadas{QStringLiteral("25000101"), QStringLiteral("25000103")};
    const QStringList paraSaoPaulo{QStringLiteral("25000301")};
    const std::vector<Passo> passos = {
        {"emTransitoSemRecarga", [this] { EscolherSituacao(1); }, nullptr, kSaoPaulo, {}, {}},
        {"ligarRecarrega", [this] { QTest::mouseClick(janela->TgsRecarregarEncomendas, Qt::LeftButton); }, nullptr,
         kSaoPaulo, {Lista(QStringLiteral("EmTransito"), kZero, kSaoPaulo)}, paraSaoPaulo},
        {"aguardandoRecarrega", [this] { EscolherSituacao(2); }, nullptr, kSaoPaulo,
         {Lista(QStringLiteral("AguardandoEntrega"), kZero, kSaoPaulo)}, paraSaoPaulo},
        {"cidadeSozinhaNada",
         [this] {
             janela->CmbCidadeDestino->setFocus();
             QTest::keyClicks(janela->CmbCidadeDestino, QStringLiteral("belo"));
         },
         nullptr, kBH, {}, paraSaoPaulo},
        {"emTransitoRecarrega", [this] { EscolherSituacao(1); }, nullptr, kSaoPaulo,
         {Lista(QStringLiteral("EmTransito"), kZero, kSaoPaulo)}, paraSaoPaulo},
        {"postadoRecarrega", [this] { EscolherSituacao(0); }, kSaoPaulo, nullptr,
         {Lista(QStringLiteral("Postado"), kSaoPaulo, kZero)}, postadas},
        {"desligarNaoRecarrega", [this] { QTest::mouseClick(janela->TgsRecarregarEncomendas, Qt::LeftButton); }, kSaoPaulo,
         nullptr, {}, postadas},
        {"desligadoNaoRecarrega", [this] { EscolherSituacao(1); }, nullptr, kSaoPaulo, {}, postadas},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.nome);
        server().clearRequests();
        p.agir();
        EXPECT_EQ(Pedidos(), p.pedidos);
        EXPECT_EQ(Despachos(), p.despachos);
        EXPECT_EQ(janela->CmbCidadeOrigem->keyValue().toUuid(), p.origem ? QUuid::fromString(QLatin1String(p.origem)) : QUuid());
        EXPECT_EQ(janela->CmbCidadeDestino->keyValue().toUuid(), p.destino ? QUuid::fromString(QLatin1String(p.destino)) : QUuid());
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

struct CasoPesquisa {
    const char *nome;
    TCampo campo;
    const char *valor;
    const char *filtro;            // the members of the filter sent
    QStringList despachos;
    const char *detalhada;         // the parcel whose details open, or null
    qint64 volumeAtual;            // the locator of the current volume, or 0
};

void PrintTo(const CasoPesquisa &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class GerenciadorPesquisaTest : public GerenciadorTest, public ::testing::WithParamInterface<CasoPesquisa> {};

// Each field sends only its member; a dispatch or a locator opens the parcel's details,
// a locator also makes its volume current. The focus ends on the grid.
TEST_P(GerenciadorPesquisaTest, EnviaSoOCampoEscolhido)
{
    const CasoPesquisa &c = GetParam();
    Abrir();
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(janela->PnlFiltros->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), janela->CmbCampo);
    EXPECT_EQ(janela->CmbCampo->currentText(), QStringLiteral("NOME"));
    // The filters are off and empty while a search shows.
    for (QComboBox *filtro : {static_cast<QComboBox *>(janela->CmbSituacao), static_cast<QComboBox *>(janela->CmbCidadeOrigem),
                              static_cast<QComboBox *>(janela->CmbCidadeDestino)}) {
        EXPECT_FALSE(filtro->isEnabled());
        EXPECT_EQ(filtro->currentIndex(), -1);
    }
    Pesquisar(c.campo, QString::fromLatin1(c.valor));
    const QStringList pedidos = Pedidos();
    ASSERT_FALSE(pedidos.isEmpty());
    EXPECT_EQ(pedidos.front(), Localizar(QString::fromLatin1(c.filtro)));
    EXPECT_EQ(Despachos(), c.despachos);
    EXPECT_EQ(QApplication::focusWidget(), janela->GrdEncomendas);
    if (!c.detalhada) {
        EXPECT_EQ(pedidos.size(), 1) << pedidos.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(janela->Grade->rowCount(janela->Grade->index(0, 0)), 0);
    } else {
        EsperarDetalhes(pedidos.mid(1), c.detalhada);
        const QModelIndex linha = janela->Grade->IndiceEncomenda(QUuid::fromString(QLatin1String(c.detalhada)));
        EXPECT_TRUE(janela->GrdEncomendas->isExpanded(linha));
        EXPECT_GT(janela->Grade->rowCount(linha), 1);
        const QModelIndex atual = janela->GrdEncomendas->currentIndex();
        if (c.volumeAtual) {
            EXPECT_EQ(atual.data(TGradeEncomendas::RoleTipoLinha).toInt(), int(TGradeEncomendas::tlVolume));
            EXPECT_EQ(atual.siblingAtColumn(0).data().toString(), QString::number(c.volumeAtual));
            EXPECT_EQ(atual.parent(), linha);
        } else {
            EXPECT_EQ(atual.siblingAtColumn(0), linha);
        }
    }
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

const QStringList kDeJose{QStringLiteral("25000101"), QStringLiteral("25000103"), QStringLiteral("25000301")};

INSTANTIATE_TEST_SUITE_P(
    Tabela, GerenciadorPesquisaTest,
    ::testing::Values(
        CasoPesquisa{"Nome", TCampo::cpNome, "jose", "\"Nome\":\"JOSE\"", kDeJose, nullptr, 0},
        CasoPesquisa{"Documento", TCampo::cpDocumento, "52998224725", "\"NumDocumento\":\"52998224725\"", kDeJose, nullptr, 0},
        CasoPesquisa{"Despacho", TCampo::cpDespacho, "25000103", "\"Despacho\":25000103", {QStringLiteral("25000103")}, kEnc103, 0},
        CasoPesquisa{"Localizador", TCampo::cpLocalizador, "250000000105", "\"Localizador\":250000000105",
                     {QStringLiteral("25000103")}, kEnc103, 250000000105},
        CasoPesquisa{"LocalizadorAcima31", TCampo::cpLocalizador, "3000000001", "\"Localizador\":3000000001",
                     {QStringLiteral("25000301")}, kEnc301, kAcima31},
        // Whole, never through a double (which would send ...992).
        CasoPesquisa{"LocalizadorAcima53", TCampo::cpLocalizador, "9007199254740993", "\"Localizador\":9007199254740993",
                     {QStringLiteral("25000301")}, kEnc301, kAcima53},
        CasoPesquisa{"NotaFiscal", TCampo::cpNumNota, "1021", "\"NumNota\":1021", {QStringLiteral("25000103")}, nullptr, 0}),
    [](const ::testing::TestParamInfo<CasoPesquisa> &AInfo) { return std::string(AInfo.param.nome); });

// No value, or a number that does not fit its field: the balloon at the edit, nothing
// sent, the edit focused for the correction.
TEST_F(GerenciadorTest, PesquisaSemValorValidoMostraOBalaoENaoEnvia)
{
    const struct {
        const char *nome;
        TCampo campo;
        const char *valor;
    } casos[] = {
        {"vazio", TCampo::cpNome, ""},
        {"espacos", TCampo::cpNome, "   "},
        {"despachoGrandeDemais", TCampo::cpDespacho, "99999999999999999999"},
        {"localizadorGrandeDemais", TCampo::cpLocalizador, "9223372036854775808"},
        {"notaGrandeDemais", TCampo::cpNumNota, "2147483648"},
        // Zero would travel as no criterion and list every parcel.
        {"despachoZero", TCampo::cpDespacho, "0"},
        {"localizadorZero", TCampo::cpLocalizador, "000"},
        {"notaZero", TCampo::cpNumNota, "0"},
    };
    Abrir();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        server().clearRequests();
        Pesquisar(c.campo, QString::fromLatin1(c.valor));
        ASSERT_EQ(mensagens.size(), 1u) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(mensagens.front().Message, QStringLiteral("Informe um valor para a pesquisa"));
        EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
        EXPECT_EQ(mensagens.front().Type, TMessageType::mstInformation);
        EXPECT_EQ(mensagens.front().Control.data(), janela->EdtValor);
        EXPECT_EQ(Pedidos(), QStringList{});
        EXPECT_EQ(QApplication::focusWidget(), janela->EdtValor);
        EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// The keys of the search: F2 to the field, a field chosen clears the value and goes to
// it; numbers take digits only, names any letter in upper case.
TEST_F(GerenciadorTest, TeclasDaPesquisa)
{
    Abrir();
    Tecla(Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), janela->CmbCampo);
    // The arrows step through the fields and leave the keys in the list; Tab goes on to
    // the value.
    QTest::keyClick(janela->CmbCampo, Qt::Key_Down);
    EXPECT_EQ(janela->CmbCampo->currentText(), QStringLiteral("DOCUMENTO"));
    EXPECT_EQ(QApplication::focusWidget(), janela->CmbCampo);
    QTest::keyClick(janela->CmbCampo, Qt::Key_Down);
    EXPECT_EQ(janela->CmbCampo->currentText(), QStringLiteral("N.º DESPACHO"));
    EXPECT_EQ(QApplication::focusWidget(), janela->CmbCampo);
    QTest::keyClick(janela->CmbCampo, Qt::Key_Up);
    EXPECT_EQ(janela->CmbCampo->currentText(), QStringLiteral("DOCUMENTO"));
    ASSERT_EQ(QApplication::focusWidget(), janela->CmbCampo);
    QTest::keyClick(janela->CmbCampo, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), janela->EdtValor);
    QTest::keyClicks(janela->EdtValor, QStringLiteral("12.3a"));
    EXPECT_EQ(janela->EdtValor->text(), QStringLiteral("123"));
    QTest::keyClick(janela->EdtValor, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), janela->CmbCampo);
    QTest::keyClick(janela->CmbCampo, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), janela->CmbCampo);
    EXPECT_EQ(janela->EdtValor->text(), QString());
    QTest::keyClick(janela->CmbCampo, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), janela->EdtValor);
    QTest::keyClicks(janela->EdtValor, QStringLiteral("maria 2"));
    EXPECT_EQ(janela->EdtValor->text(), QStringLiteral("MARIA 2"));
    QTest::keyClicks(janela->EdtValor, QString(70, QLatin1Char('x')));
    EXPECT_EQ(janela->EdtValor->text().size(), 60);
    // Esc does not close the window.
    QTest::keyClick(janela->EdtValor, Qt::Key_Escape);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// After a search, the first F5 only brings the filters back (the first situation, the
// unit's city); it loads at once only when the toggle is on. The next F5 loads.
TEST_F(GerenciadorTest, F5DepoisDaPesquisaRestauraOsFiltros)
{
    for (const bool ligado : {false, true}) {
        SCOPED_TRACE(ligado ? "ligado" : "desligado");
        delete janela.data();
        Abrir();
        if (ligado)
            QTest::mouseClick(janela->TgsRecarregarEncomendas, Qt::LeftButton);
        Pesquisar(TCampo::cpNome, QStringLiteral("jose"));
        ASSERT_EQ(Despachos(), kDeJose);
        server().clearRequests();
        Tecla(Qt::Key_F5);
        EXPECT_EQ(janela->CmbSituacao->currentText(), QStringLiteral("POSTADO"));
        EXPECT_EQ(janela->CmbCidadeOrigem->keyValue().toUuid(), QUuid::fromString(QLatin1String(kSaoPaulo)));
        for (QWidget *filtro : {static_cast<QWidget *>(janela->CmbSituacao), static_cast<QWidget *>(janela->CmbCidadeOrigem),
                                static_cast<QWidget *>(janela->CmbCidadeDestino)})
            EXPECT_TRUE(filtro->isEnabled());
        if (ligado) {
            EXPECT_EQ(Pedidos(), QStringList{Lista(QStringLiteral("Postado"), kSaoPaulo, kZero)});
            EXPECT_EQ(Despachos(), (QStringList{QStringLiteral("25000101"), QStringLiteral("25000103")}));
            EXPECT_FALSE(janela->PnlFiltros->isVisible());
            continue;
        }
        EXPECT_EQ(Pedidos(), QStringList{});
        EXPECT_EQ(Despachos(), kDeJose) << "the search results stay until the load";
        Tecla(Qt::Key_F5);
        EXPECT_EQ(Pedidos(), QStringList{Lista(QStringLiteral("Postado"), kSaoPaulo, kZero)});
        EXPECT_EQ(Despachos(), (QStringList{QStringLiteral("25000101"), QStringLiteral("25000103")}));
        EXPECT_FALSE(janela->PnlFiltros->isVisible());
        EXPECT_EQ(janela->EdtValor->text(), QString());
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// F12 or a double click on a parcel row shows its volumes, each with its movements; a
// parcel detailed before loses its rows.
TEST_F(GerenciadorTest, DetalhesPorF12EPorDuploClique)
{
    for (const bool duplo : {false, true}) {
        SCOPED_TRACE(duplo ? "duplo clique" : "F12");
        delete janela.data();
        Abrir();
        EscolherSituacao(1);
        Tecla(Qt::Key_F5);
        ClicarEncomenda(QStringLiteral("25000301"));
        server().clearRequests();
        if (duplo)
            ClicarEncomenda(QStringLiteral("25000301"), true);
        else
            Tecla(Qt::Key_F12);
        EsperarDetalhes(Pedidos(), kEnc301);
        const QModelIndex encomenda = LinhaEncomenda(QStringLiteral("25000301"));
        EXPECT_EQ(Linhas(), QStringList{"0:25000301|2|MARIA JOSÉ DE OLIVEIRA|1|JOSE DA SILVA|BELO HORIZONTE|MG|SAO PAULO|SP|"
                                        "60,00|60,00|PAGA|ATIVO|11/12/2025|2|MARIA JOSÉ DE OLIVEIRA"})
            << "the deliverer once the details came";
        EXPECT_EQ(Linhas(encomenda),
                  (QStringList{"1:Localizador||Descrição||Valor|N.º Nota Fiscal||Valor Nota||||Situação|Observações||Cód.|Recebedor",
                               "2:9007199254740993||CAIXA DE FERRAMENTAS||30,00|3000||1.250,00||||EM TRÂNSITO|FRÁGIL",
                               "2:3000000001||SACOLA DE ROUPAS||30,00|3001||1.250,00||||AGUARDANDO ENTREGA"}));
        const QString cabecalho = QStringLiteral("3:Operação||Data||Unidade|Usuário||Obs");
        auto movimento = [](const char *ATipo, const char *AData) {
            return QStringLiteral("4:%1||%2||RODOVIARIA DE BELO HORIZONTE|ANA PAULA SOUZA")
                .arg(QLatin1String(ATipo), QLatin1String(AData));
        };
        const QModelIndex volume1 = janela->Grade->index(1, 0, encomenda);
        const QModelIndex volume2 = janela->Grade->index(2, 0, encomenda);
        EXPECT_TRUE(janela->GrdEncomendas->isExpanded(encomenda));
        EXPECT_FALSE(janela->GrdEncomendas->isExpanded(volume1)) << "one level only";
        EXPECT_EQ(janela->GrdEncomendas->currentIndex().siblingAtColumn(0), encomenda);
        // The movements' unit and user wait until their volume is opened.
        EXPECT_EQ(Linhas(volume1).value(1), QStringLiteral("4:POSTAGEM||11/12/2025 09:15"));

        // The arrows pass the caption row by: Down reaches the first volume, Right opens it.
        server().clearRequests();
        Tecla(Qt::Key_Down);
        EXPECT_EQ(janela->GrdEncomendas->currentIndex().siblingAtColumn(0), volume1);
        Tecla(Qt::Key_Right);
        EXPECT_TRUE(janela->GrdEncomendas->isExpanded(volume1));
        EXPECT_EQ(Pedidos().size(), 8) << Pedidos().join(QLatin1Char('\n')).toStdString();
        for (const QString &p : Pedidos())
            EXPECT_TRUE(LeAssociacao(p)) << p.toStdString();
        EXPECT_EQ(Linhas(volume1),
                  (QStringList{cabecalho, movimento("POSTAGEM", "11/12/2025 09:15"), movimento("EMBARQUE", "11/12/2025 10:00"),
                               movimento("ESTORNO DE EMBARQUE", "11/12/2025 10:30"), movimento("EMBARQUE", "11/12/2025 18:40")}));
        Tecla(Qt::Key_Left);
        Tecla(Qt::Key_Down);
        EXPECT_EQ(janela->GrdEncomendas->currentIndex().siblingAtColumn(0), volume2);
        Tecla(Qt::Key_Right);
        EXPECT_EQ(Linhas(volume2),
                  (QStringList{cabecalho, movimento("POSTAGEM", "11/12/2025 09:16"), movimento("EMBARQUE", "11/12/2025 18:41"),
                               movimento("DESEMBARQUE", "12/12/2025 07:05")}));
        // Opened again, a volume asks nothing more.
        server().clearRequests();
        Tecla(Qt::Key_Up);
        Tecla(Qt::Key_Right);
        EXPECT_TRUE(janela->GrdEncomendas->isExpanded(volume1));
        EXPECT_EQ(Pedidos(), QStringList{});
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// A manager open all day: each reload, search and detail drops what the previous one
// brought once the grid shows the new answer, so the window's objects stay flat.
TEST_F(GerenciadorTest, RecargasDoDiaNaoAcumulamObjetos)
{
    Abrir();
    // One search first: its filter stays until the next search replaces it.
    Pesquisar(TCampo::cpNome, QStringLiteral("JOSE"));
    Tecla(Qt::Key_F5);  // brings the filters back
    Tecla(Qt::Key_F5);
    ClicarEncomenda(QStringLiteral("25000101"));
    Tecla(Qt::Key_F12);
    const qsizetype depoisDaPrimeira = janela->Factory()->Count();
    QPointer<TEncomenda> primeira = janela->Grade->Encomenda(LinhaEncomenda(QStringLiteral("25000101")));
    ASSERT_FALSE(primeira.isNull());
    for (int i = 0; i < 200; ++i) {
        Tecla(Qt::Key_F5);
        ClicarEncomenda(QStringLiteral("25000101"));
        Tecla(Qt::Key_F12);
        if (i % 50 == 49) {
            Pesquisar(TCampo::cpNome, QStringLiteral("JOSE"));
            Tecla(Qt::Key_F5);  // brings the filters back
            Tecla(Qt::Key_F5);
            ClicarEncomenda(QStringLiteral("25000101"));
            Tecla(Qt::Key_F12);
        }
        ASSERT_EQ(janela->Factory()->Count(), depoisDaPrimeira) << "reload " << i;
    }
    EXPECT_TRUE(primeira.isNull()) << "the first answer is still held";
    EXPECT_EQ(Despachos(), (QStringList{QStringLiteral("25000101"), QStringLiteral("25000103")}));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// A server error in a reload reaches the handler once with the overlay closed; the
// grid keeps what it showed and F5 works again.
TEST_F(GerenciadorTest, ErroNaRecargaMantemAGrade)
{
    Abrir();
    Tecla(Qt::Key_F5);
    ASSERT_EQ(Despachos(), (QStringList{QStringLiteral("25000101"), QStringLiteral("25000103")}));
    server().failWithError(QStringLiteral("/tarsel/EncomendaRest/situacaoitemecidades"), 500, QStringLiteral("SomeError"),
                           QStringLiteral("Falha ao carregar"), 1);
    Tecla(Qt::Key_F5);
    EXPECT_EQ(erros, QStringList{QStringLiteral("Falha ao carregar")});
    EXPECT_EQ(overlayNoErro, std::vector<bool>{false});
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
    EXPECT_EQ(Despachos(), (QStringList{QStringLiteral("25000101"), QStringLiteral("25000103")}));
    EXPECT_EQ(Habilitadas(), kTodas);
    server().clearRequests();
    Tecla(Qt::Key_F5);
    EXPECT_EQ(Pedidos(), QStringList{Lista(QStringLiteral("Postado"), kSaoPaulo, kZero)});
    EXPECT_EQ(erros.size(), 1);
}

// A server error in the first load reaches the handler once with the overlay closed.
TEST_F(GerenciadorTest, ErroAoCarregarAsCidades)
{
    server().failWithError(QStringLiteral("/tarsel/CidadeRotaRest/todascidades"), 500, QStringLiteral("SomeError"),
                           QStringLiteral("Falha nas cidades"), 1);
    janela = TFrmBase::CreateForm<TFrmGerenciadorEncomendas>(static_cast<QWidget *>(nullptr));
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    ASSERT_TRUE(EsperarAte([this] { return !erros.isEmpty(); }));
    // No second error follows: nothing more happens, so a fixed wait.
    QTest::qWait(50);
    EXPECT_EQ(erros, QStringList{QStringLiteral("Falha nas cidades")});
    EXPECT_EQ(overlayNoErro, std::vector<bool>{false});
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
    EXPECT_FALSE(janela->TmrCarregarDadosIniciais->isActive()) << "once";
}

struct CasoEntrega {
    const char *nome;
    const char *despacho;
    const char *encomenda;
    bool pagar;                // the payment form shows first; true: paid there, else cancelled
    QStringList janelas;       // the dialogs that show, in order (the movement window asks for the receiver)
    const char *aviso;         // or null
    QStringList movimentacao;  // "dispatch:locator" of each volume the movement window lists
};

void PrintTo(const CasoEntrega &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class GerenciadorEntregaTest : public GerenciadorTest, public ::testing::WithParamInterface<CasoEntrega> {};

// Delivery loads the parcel's details again; nothing awaiting delivery is a warning; a
// parcel not fully paid goes through the payment form first, and cancelling it stops
// there; then the movement window delivers the volumes awaiting delivery.
TEST_P(GerenciadorEntregaTest, PagamentoAntesDaEntregaQuandoFalta)
{
    const CasoEntrega &c = GetParam();
    // 25000102's volume arrives: it awaits delivery in Belo Horizonte.
    IItemEncomendaRest(&standin->client()).Desembarcar(250000000103, QUuid::fromString(QLatin1String(kFrete5001)));
    Abrir();
    QTest::mouseClick(janela->TgsRecarregarEncomendas, Qt::LeftButton);
    Pesquisar(TCampo::cpDespacho, QString::fromLatin1(c.despacho));
    ASSERT_EQ(Despachos(), QStringList{QString::fromLatin1(c.despacho)});
    server().clearRequests();
    janelas.Classes.clear();
    mensagens.clear();
    bool pagou = false;
    QStringList naMovimentacao;
    if (c.janelas.contains(QStringLiteral("TFrmEncomenda"))) {
        QuandoPronto<TFrmEncomenda>([](TFrmEncomenda *) { return true; }, [&](TFrmEncomenda *f) {
            EXPECT_EQ(f->Encomenda()->Id(), QUuid::fromString(QLatin1String(c.encomenda)));
            if (!c.pagar) {
                QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
                return;
            }
            respostas = {TMessageReturn::msrYes};
            f->CmbFormaPagto->setFocus();
            QTest::keyClicks(f->CmbFormaPagto, QStringLiteral("PIX"));
            f->EdtValorPagamento->setFocus();
            f->EdtValorPagamento->selectAll();
            QTest::keyClicks(f->EdtValorPagamento, QStringLiteral("70"));
            QTest::mouseClick(f->BtnAdicionarValor, Qt::LeftButton);
            pagou = EsperarAte([f] { return !f->isVisible(); });
        });
    }
    if (c.janelas.contains(QStringLiteral("TFrmSelecionarCliente"))) {
        janelas_encomendas::EscolherRecebedor();
        NaMovimentacao([&](TFrmMovItens *j) {
            for (int i = 0; i < j->GrdEncomendas->topLevelItemCount(); ++i) {
                QTreeWidgetItem *e = j->GrdEncomendas->topLevelItem(i);
                for (int v = 0; v < e->childCount(); ++v)
                    if (e->child(v)->data(0, TFrmMovItens::RoleTipoLinha).toInt() == 2)
                        naMovimentacao << e->text(0) + QLatin1Char(':') + e->child(v)->text(0);
            }
            QTest::mouseClick(j->BtnClose, Qt::LeftButton);
        });
    }
    Clicar(janela->ActEntregarVolumes);
    ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));

    EXPECT_EQ(janelas.Classes, c.janelas);
    const QStringList pedidos = Pedidos();
    ASSERT_GE(pedidos.size(), 2);
    EXPECT_EQ(pedidos.mid(0, 2), (QStringList{Itens(c.encomenda), Operacoes(c.encomenda)})) << "the details again";
    if (c.aviso) {
        ASSERT_EQ(mensagens.size(), 1u);
        EXPECT_EQ(mensagens.front().Message, QString::fromUtf8(c.aviso));
        EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
        EXPECT_EQ(mensagens.front().Type, TMessageType::mstWarning);
    }
    EXPECT_EQ(pagou, c.pagar);
    EXPECT_EQ(pedidos.filter(QStringLiteral("EncomendaRest/Postar")).size(), c.pagar ? 1 : 0);
    EXPECT_EQ(naMovimentacao, c.movimentacao) << "only the volumes awaiting delivery";
    EXPECT_EQ(pedidos.filter(QStringLiteral("situacaoitemecidades")), QStringList{}) << "nothing delivered: no reload";
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, GerenciadorEntregaTest,
    ::testing::Values(
        CasoEntrega{"NadaAguardando", "25000101", kEnc101, false, {}, "Nenhum volume desta encomenda está aguardando entrega", {}},
        CasoEntrega{"Paga", "25000301", kEnc301, false, {"TFrmMovItens", "TFrmSelecionarCliente"}, nullptr,
                    {"25000301:3000000001"}},
        CasoEntrega{"APagarCancelada", "25000103", kEnc103, false, {"TFrmEncomenda"}, nullptr, {}},
        CasoEntrega{"ParcialPaga", "25000102", kEnc102, true, {"TFrmEncomenda", "TFrmMovItens", "TFrmSelecionarCliente"},
                    nullptr, {"25000102:250000000103"}}),
    [](const ::testing::TestParamInfo<CasoEntrega> &AInfo) { return std::string(AInfo.param.nome); });

// Cancellation asks first (No by default); No sends nothing; Yes sends Cancelar and the
// row goes without a reload; a refusal of the server keeps the row.
TEST_F(GerenciadorTest, CancelamentoPerguntaEMantemOsOutros)
{
    Abrir();
    Tecla(Qt::Key_F5);
    ClicarEncomenda(QStringLiteral("25000101"));
    server().clearRequests();
    resposta = TMessageReturn::msrNo;
    Clicar(janela->ActCancelarEncomenda);
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens.front().Message, QStringLiteral("Confirma cancelamento da encomenda e todos os volumes?"));
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Confirmação"));
    EXPECT_EQ(mensagens.front().Type, TMessageType::mstConfirmation);
    EXPECT_EQ(mensagens.front().Buttons, TMessageButton::mbYesNoFocusNo);
    EXPECT_EQ(Pedidos(), QStringList{});
    EXPECT_EQ(Despachos(), (QStringList{QStringLiteral("25000101"), QStringLiteral("25000103")}));

    resposta = TMessageReturn::msrYes;
    Clicar(janela->ActCancelarEncomenda);
    EXPECT_EQ(Pedidos(), QStringList{QStringLiteral("POST /tarsel/EncomendaRest/Cancelar {\"IdEncomenda\":\"%1\"}").arg(Id(kEnc101))});
    EXPECT_EQ(Despachos(), QStringList{QStringLiteral("25000103")});
    EXPECT_EQ(Habilitadas(), kTodas) << "not recomputed for a deleted row";

    // 25000103 has volumes awaiting delivery: the server refuses.
    ClicarEncomenda(QStringLiteral("25000103"));
    server().clearRequests();
    Clicar(janela->ActCancelarEncomenda);
    EXPECT_EQ(Pedidos().size(), 1);
    EXPECT_EQ(erros, QStringList{QStringLiteral("A encomenda tem volume AGUARDANDO ENTREGA e não pode ser cancelada.")});
    EXPECT_EQ(overlayNoErro, std::vector<bool>{false});
    EXPECT_EQ(Despachos(), QStringList{QStringLiteral("25000103")});
}

// The terms: the delivery term of the parcel's active volumes; the receipt term of its
// delivered ones, or a warning when none was delivered.
TEST_F(GerenciadorTest, TermosDeEntregaEDeRecebimento)
{
    Abrir();
    Tecla(Qt::Key_F5);
    ClicarEncomenda(QStringLiteral("25000101"));

    server().clearRequests();
    Clicar(janela->ActTermoRecebimento);
    EXPECT_EQ(Pedidos(), QStringList{QStringLiteral("GET /tarsel/ItemEncomendaRest/situacaoeencomenda IdEncomenda=%1 "
                                                    "Situacao=Entregue")
                                         .arg(Id(kEnc101))});
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens.front().Message, QStringLiteral("Nenhum volume entregue nesta encomenda"));
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
    EXPECT_EQ(mensagens.front().Type, TMessageType::mstWarning);
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
    EXPECT_EQ(previas, QStringList{});

    server().clearRequests();
    Clicar(janela->ActTermoEntrega);
    ASSERT_TRUE(EsperarAte([this] { return !previas.isEmpty(); }));
    ASSERT_EQ(previas.size(), 1);
    EXPECT_EQ(pedidosNaPrevia.front().mid(0, 1),
              QStringList{QStringLiteral("GET /tarsel/ItemEncomendaRest IdEncomenda=%1 SomenteAtivos=true EncomendaAtiva=true")
                              .arg(Id(kEnc101))});
    EXPECT_EQ(overlayNaPrevia, std::vector<bool>{false});
    EXPECT_TRUE(previas.front().contains(QStringLiteral("TERMO DE ENTREGA DE MERCADORIAS/PRODUTOS"))) << previas.front().toStdString();
    EXPECT_TRUE(previas.front().contains(QStringLiteral("250000000101")));
    EXPECT_TRUE(previas.front().contains(QStringLiteral("250000000102")));

    // 25000104's volume was delivered.
    previas.clear();
    Ativar();
    Pesquisar(TCampo::cpDespacho, QStringLiteral("25000104"));
    server().clearRequests();
    Clicar(janela->ActTermoRecebimento);
    ASSERT_TRUE(EsperarAte([this] { return !previas.isEmpty(); }));
    EXPECT_TRUE(previas.front().contains(QStringLiteral("TERMO DE RECEBIMENTO DE MERCADORIAS/PRODUTOS"))) << previas.front().toStdString();
    EXPECT_TRUE(previas.front().contains(QStringLiteral("250000000107")));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

// The manifest printed from its preview on the A4 queue: what the queue wrote is the
// previewed manifest, page for page, with its texts.
TEST_F(GerenciadorTest, RomaneioImpressoNaFilaA4)
{
    TARSEL_SKIP_WITHOUT_PRINT_QUEUES();
    const auto filas = tarsel::report::testing::printQueues();
    Abrir();
    // The previews are printed here, not read and closed.
    delete vigia;
    vigia = nullptr;
    tarsel::report::testing::PrintCapture captura;
    tarsel::report::testing::PreviewPrintAgent agente(filas.printerA4);
    EscolherFrete(QStringLiteral("5001"));
    Clicar(janela->ActRomaneioEntrega);
    ASSERT_TRUE(EsperarAte([&] { return !agente.printed.empty(); }));
    EXPECT_EQ(agente.dialogs.chosen, filas.printerA4);
    const tarsel::report::PreparedReport &doc = agente.printed.front();
    const auto job = captura.job(filas.printerA4);
    ASSERT_TRUE(job.ok()) << job.error.toStdString();
    EXPECT_EQ(job.pages(), doc.pageCount());
    for (const QSizeF &folha : job.pagesMm) {
        EXPECT_NEAR(std::min(folha.width(), folha.height()), 210.0, 1.0);
        EXPECT_NEAR(std::max(folha.width(), folha.height()), 297.0, 1.0);
    }
    const QString texto = job.text.simplified();
    for (const char *esperado : {"ROMANEIO DE ENTREGA", "FRETE: 5001", "CARRO: 1020 | PLACA: FTK-4821", "250000000103"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    for (const QString &linha : doc.lines())
        if (!linha.trimmed().isEmpty()) {
            EXPECT_TRUE(texto.contains(linha.simplified())) << linha.toStdString();
        }
    EXPECT_EQ(job.codes, tarsel::report::testing::expectedCodes(doc));
}

// The manifest of a chosen freight: its volumes in transit, then its coach from the
// newer API, then the preview; no freight, nothing; a coach lookup that fails ends it
// before the preview.
TEST_F(GerenciadorTest, RomaneioDoFreteEscolhido)
{
    Abrir();
    server().clearRequests();
    CancelarPesquisa();
    Clicar(janela->ActRomaneioEntrega);
    EXPECT_EQ(Pedidos().filter(QStringLiteral("ItemEncomendaRest")), QStringList{});
    EXPECT_EQ(previas, QStringList{});

    server().clearRequests();
    EscolherFrete(QStringLiteral("5001"));
    Clicar(janela->ActRomaneioEntrega);
    ASSERT_TRUE(EsperarAte([this] { return !previas.isEmpty(); }));
    const QStringList pedidos = pedidosNaPrevia.front();
    const qsizetype volumes = pedidos.indexOf(
        QStringLiteral("GET /tarsel/ItemEncomendaRest/situacaoefrete IdFrete=%1 Situacao=EmTransito").arg(Id(kFrete5001)));
    const qsizetype carro = pedidos.indexOf(QStringLiteral("GET /carros/%1").arg(QLatin1String(kCarro1020)));
    ASSERT_GE(volumes, 0) << pedidos.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(carro, volumes) << pedidos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(overlayNaPrevia, std::vector<bool>{false});
    const QString &romaneio = previas.front();
    for (const char *texto : {"ROMANEIO DE ENTREGA", "FRETE: 5001", "CARRO: 1020 | PLACA: FTK-4821", "250000000103",
                              "9007199254740993"})
        EXPECT_TRUE(romaneio.contains(QString::fromUtf8(texto))) << texto << "\n" << romaneio.toStdString();

    // A freight with no coach yet: the manifest prints with the coach blank and the
    // newer API is not asked for it.
    previas.clear();
    pedidosNaPrevia.clear();
    server().clearRequests();
    EscolherFrete(QStringLiteral("5009"));
    Clicar(janela->ActRomaneioEntrega);
    ASSERT_TRUE(EsperarAte([this] { return !previas.isEmpty(); }));
    EXPECT_EQ(pedidosNaPrevia.front().filter(QStringLiteral("/carros")), QStringList{});
    EXPECT_TRUE(previas.front().contains(QStringLiteral("FRETE: 5009"))) << previas.front().toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();

    previas.clear();
    server().failWithError(QStringLiteral("/carros/"), 404, QStringLiteral("NOT_FOUND"), QStringLiteral("Carro não encontrado."), 1);
    EscolherFrete(QStringLiteral("5001"));
    Clicar(janela->ActRomaneioEntrega);
    EsperarAte([this] { return !erros.isEmpty(); });
    EXPECT_EQ(erros.size(), 1) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.join(QLatin1Char('|')).contains(QStringLiteral("Carro não encontrado."))) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(overlayNoErro, std::vector<bool>{false});
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
    EXPECT_EQ(previas, QStringList{});
}

// Posting and alteration open the parcel form in their mode; a form closed with OK
// reloads when the toggle is on, one cancelled does not. The labels dialog gets the
// parcel's active volumes.
TEST_F(GerenciadorTest, PostagemAlteracaoEEtiquetas)
{
    struct Caso {
        const char *nome;
        QAction *TFrmGerenciadorEncomendas::*acao;
        TOperacaoEncomenda operacao;
        const char *encomenda; // the parcel the form gets, or null
        bool salvar;
    };
    const Caso casos[] = {
        {"postagemCancelada", &TFrmGerenciadorEncomendas::ActPostarEncomenda, TOperacaoEncomenda::oePostagem, nullptr, false},
        {"alteracaoCancelada", &TFrmGerenciadorEncomendas::ActAlterarEncomenda, TOperacaoEncomenda::oeAlteracao, kEnc101, false},
        {"alteracaoSalva", &TFrmGerenciadorEncomendas::ActAlterarEncomenda, TOperacaoEncomenda::oeAlteracao, kEnc101, true},
    };
    Abrir();
    QTest::mouseClick(janela->TgsRecarregarEncomendas, Qt::LeftButton);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Ativar();
        ClicarEncomenda(QStringLiteral("25000101"));
        server().clearRequests();
        bool mostrou = false;
        NaPostagem([&](TFrmEncomenda *f) {
            mostrou = true;
            EXPECT_EQ(f->Operacao(), c.operacao);
            if (c.encomenda) {
                EXPECT_EQ(f->Encomenda()->Id(), QUuid::fromString(QLatin1String(c.encomenda)));
            }
            if (c.salvar) {
                respostas = {TMessageReturn::msrYes};
                QTest::mouseClick(f->BtnSalvar, Qt::LeftButton);
            } else {
                QTest::mouseClick(f->BtnCancelar, Qt::LeftButton);
            }
        });
        Clicar(janela->*c.acao);
        EXPECT_TRUE(mostrou);
        const QStringList recargas = Pedidos().filter(QStringLiteral("situacaoitemecidades"));
        EXPECT_EQ(recargas, c.salvar ? QStringList{Lista(QStringLiteral("Postado"), kSaoPaulo, kZero)} : QStringList{});
        EXPECT_EQ(Pedidos().filter(QStringLiteral("EncomendaRest/Postar")).size(), c.salvar ? 1 : 0);
    }

    Ativar();
    ClicarEncomenda(QStringLiteral("25000101"));
    server().clearRequests();
    int volumes = -1;
    QuandoModal<TFrmEtiquetaEncomenda>([&](TFrmEtiquetaEncomenda *d) {
        volumes = d->MtbItens()->rowCount();
        d->close();
    });
    Clicar(janela->ActImprimirEtiqueta);
    EXPECT_EQ(volumes, 2);
    EXPECT_EQ(Pedidos().mid(0, 1), QStringList{QStringLiteral("GET /tarsel/ItemEncomendaRest IdEncomenda=%1 SomenteAtivos=true "
                                                              "EncomendaAtiva=true")
                                                   .arg(Id(kEnc101))});
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

} // namespace
