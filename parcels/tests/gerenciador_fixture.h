#pragma once
// What the parcel manager's tests share: the client windows' fixture over demo data with
// a parcel of the tests' own travelling to São Paulo (locators above 2^31 and 2^53, one
// volume in transit on freight 5001 after an embark reversal and one awaiting delivery,
// with their movements), the session's unit in São Paulo, the coach repository of the
// newer API, the manager opened and loaded as routine 403 opens it, the dialogs and
// previews that show, and the grid read as the agent sees it.

#include "EntityListModel.h"
#include "LineEdit.h"
#include "LookupCombo.h"
#include "FixedListCombo.h"
#include "Container.h"
#include "Modules.Kova.GerenciadorEncomendas.Grade.h"
#include "Modules.Kova.GerenciadorEncomendas.h"
#include "Passagem.Domain.Repository.Carro.h"
#include "Passagem.Infrastructure.Repository.Carro.h"
#include "ToggleSwitch.h"
#include "clientes_fixture.h"
#include "janelas_encomendas.h"

#include <QAction>
#include <QDialog>
#include <QJsonArray>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>
#include <QTreeView>

#include <ostream>

inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}
inline void PrintTo(const QUuid &AId, std::ostream *AOut)
{
    *AOut << AId.toString().toStdString();
}

namespace gerenciador {

using namespace janelas_encomendas;

inline constexpr char kEmpresa25[] = "7F2026A1-6C83-954C-D708-AD78CEBB7E34";
inline constexpr char kSaoPaulo[] = "A5E82B4D-CB68-7909-CF0D-FEA855FB4014";
inline constexpr char kBH[] = "A5F188C6-AE9E-CB39-D955-8F618F7EAC48";
inline constexpr char kZero[] = "00000000-0000-0000-0000-000000000000";
inline constexpr char kFrete5001[] = "31BB2289-1B8F-59DC-B02B-C5BD84752430";
inline constexpr char kFreteSemCarro[] = "D0000000-0000-4000-8000-000000005009";
inline constexpr char kCarro1020[] = "6f1c2a3b-0d4e-4f5a-8b6c-7d8e9f0a1b2c";
inline constexpr char kClienteMaria[] = "2D4AE1C1-AC72-5CB9-88B4-905E40354610";
// The demo parcels: 25000101 paid, both volumes posted in São Paulo; 25000102 paid in
// part, its volume in transit on 5001; 25000103 not paid, two volumes awaiting delivery
// and one posted; 25000104 paid, its volume delivered.
inline constexpr char kEnc101[] = "A13B2481-744F-5DE4-AB07-C59BFC589072";
inline constexpr char kEnc102[] = "42FDA561-752E-589C-9CAF-C2F77AC1146F";
inline constexpr char kEnc103[] = "0ECFB5A2-EA9D-5BA0-92E7-EEE18458DC9F";
inline constexpr char kEnc104[] = "A2EDD67D-3951-52C1-A6D4-8CFE58739828";
// The tests' parcel 25000301, from Belo Horizonte to São Paulo, paid.
inline constexpr char kEnc301[] = "D0000000-0000-4000-8000-000000000301";
inline constexpr char kVol3011[] = "D0000000-0000-4000-8000-000000003011";
inline constexpr char kVol3012[] = "D0000000-0000-4000-8000-000000003012";
inline constexpr qint64 kAcima53 = 9007199254740993LL; // in transit
inline constexpr qint64 kAcima31 = 3000000001LL;       // awaiting delivery

inline QString Id(const char *AChave)
{
    return QUuid::fromString(QLatin1String(AChave)).toString(QUuid::WithoutBraces).toUpper();
}

inline QString DadosDoGerenciador(const QTemporaryDir &ADir)
{
    return clientes::DadosDemo(ADir, [](QJsonObject &entidades) {
        auto juntar = [&](const char *AChave, const QList<QJsonObject> &ARegistros) {
            QJsonArray lista = entidades.value(QLatin1String(AChave)).toArray();
            for (const QJsonObject &r : ARegistros)
                lista.append(r);
            entidades.insert(QLatin1String(AChave), lista);
        };
        // An active freight with no coach assigned yet.
        QJsonObject semCarro;
        for (const QJsonValue &f : entidades.value(QStringLiteral("Frete")).toArray())
            if (f.toObject().value(QStringLiteral("Id")).toString() == QLatin1String(kFrete5001))
                semCarro = f.toObject();
        semCarro.insert(QStringLiteral("Id"), QLatin1String(kFreteSemCarro));
        semCarro.insert(QStringLiteral("Codigo"), 5009);
        semCarro.insert(QStringLiteral("IdCarro"), QJsonValue::Null);
        juntar("Frete", {semCarro});
        juntar("Encomenda", {QJsonObject{{"Id", kEnc301},
                                         {"Empresa", kEmpresa25},
                                         {"Despacho", 25000301},
                                         {"Remetente", kClienteMaria},
                                         {"Destinatario", clientes::kClienteJose},
                                         {"Origem", kBH},
                                         {"Destino", kSaoPaulo},
                                         {"Valor", 60.0},
                                         {"ValorAdicional", 0},
                                         {"ValorDesconto", 0},
                                         {"ValorPago", 60.0},
                                         {"Situacao", "Ativo"},
                                         {"SituacaoFinanceira", "Paga"},
                                         {"DtCadastro", "2025-12-11"},
                                         {"Entregador", kClienteMaria}}});
        auto volume = [](const char *AId, qint64 ALocalizador, const char *ADescricao, const char *ASituacao,
                         const QJsonValue &AFrete, int ANota, const QJsonValue &AObs) {
            return QJsonObject{{"Id", AId},         {"Encomenda", kEnc301}, {"Localizador", ALocalizador},
                               {"Descricao", ADescricao}, {"Altura", 0.2},       {"Largura", 0.2},
                               {"Comprimento", 0.2}, {"Peso", 1.0},          {"ValorNf", 1250.0},
                               {"Valor", 30.0},     {"Situacao", ASituacao}, {"NumNota", ANota},
                               {"Obs", AObs},       {"Frete", AFrete},      {"Recebedor", QJsonValue::Null}};
        };
        juntar("ItemEncomenda",
               {volume(kVol3011, kAcima53, "CAIXA DE FERRAMENTAS", "EmTransito", QLatin1String(kFrete5001), 3000,
                       QStringLiteral("FRÁGIL")),
                volume(kVol3012, kAcima31, "SACOLA DE ROUPAS", "AguardandoEntrega", QJsonValue::Null, 3001, QJsonValue::Null)});
        auto movimento = [](const char *AId, const char *AItem, const char *ATipo, const char *AData) {
            return QJsonObject{{"Id", AId},
                               {"Item", AItem},
                               {"Tipo", ATipo},
                               {"Unidade", testing_support::demo::kUnidadeBH},
                               {"Usuario", testing_support::demo::kAna},
                               {"Data", AData},
                               {"Obs", QJsonValue::Null}};
        };
        juntar("OperacaoItemEncomenda",
               {movimento("D0000000-0000-4000-8000-000000030111", kVol3011, "Postagem", "2025-12-11T09:15:00"),
                movimento("D0000000-0000-4000-8000-000000030113", kVol3011, "Embarque", "2025-12-11T10:00:00"),
                movimento("D0000000-0000-4000-8000-000000030114", kVol3011, "EstornoEmbarque", "2025-12-11T10:30:00"),
                movimento("D0000000-0000-4000-8000-000000030112", kVol3011, "Embarque", "2025-12-11T18:40:00"),
                movimento("D0000000-0000-4000-8000-000000030121", kVol3012, "Postagem", "2025-12-11T09:16:00"),
                movimento("D0000000-0000-4000-8000-000000030122", kVol3012, "Embarque", "2025-12-11T18:41:00"),
                movimento("D0000000-0000-4000-8000-000000030123", kVol3012, "Desembarque", "2025-12-12T07:05:00")});
    });
}

// The class of every dialog window that shows, in order.
class TRegistroJanelas : public QObject {
public:
    QStringList Classes;

protected:
    bool eventFilter(QObject *AObjeto, QEvent *AEvento) override
    {
        if (AEvento->type() == QEvent::Show) {
            auto *w = qobject_cast<QDialog *>(AObjeto);
            if (w && w->isWindow())
                Classes << QString::fromLatin1(w->metaObject()->className());
        }
        return false;
    }
};

inline QString Lista(const QString &ASituacao, const char *AOrigem, const char *ADestino)
{
    return QStringLiteral("GET /tarsel/EncomendaRest/situacaoitemecidades IdOrigem=%1 IdDestino=%2 Situacao=%3")
        .arg(Id(AOrigem), Id(ADestino), ASituacao);
}
inline QString Itens(const char *AEncomenda)
{
    return QStringLiteral("GET /tarsel/ItemEncomendaRest IdEncomenda=%1 SomenteAtivos=false EncomendaAtiva=false")
        .arg(Id(AEncomenda));
}
inline QString Operacoes(const char *AEncomenda)
{
    return QStringLiteral("GET /tarsel/OperacaoItemEncomendaRest/encomenda IdEncomenda=%1").arg(Id(AEncomenda));
}

class GerenciadorTest : public clientes::ClientesTest {
protected:
    void SetUp() override
    {
        ClientesTest::SetUp();
        ASSERT_TRUE(dados.isValid());
        const QString arquivo = DadosDoGerenciador(dados);
        ASSERT_FALSE(arquivo.isEmpty());
        ASSERT_NO_FATAL_FAILURE(ReiniciarStandin(arquivo));
        SelecionarUnidade(kSaoPaulo);
        // The coach repository over the stand-in's newer API, as the program registers it.
        tarsel::TContainer &container = tarsel::GlobalContainer();
        const QString base = server().baseUrl();
        container.RegisterType<ICarroRepository, TCarroRepository>(
            tarsel::TLifetime::Transient,
            [base](tarsel::TContainer &) { return std::make_shared<TCarroRepository>(TBaseUrl(base)); });
        container.Build();
        // Every preview that opens shows up in previas, with what was sent before it.
        vigia = LerPrevias([this](const QString &ALinhas) {
            previas << ALinhas;
            pedidosNaPrevia << Pedidos();
            overlayNaPrevia.push_back(ViewApi()->LoadingPanel() != nullptr);
        });
        qApp->installEventFilter(&janelas);
    }

    void TearDown() override
    {
        qApp->removeEventFilter(&janelas);
        delete vigia;
        delete janela.data();
        tarsel::ReleaseGlobalContainer();
        ClientesTest::TearDown();
    }

    // The manager as routine 403 opens it, once its first load is over; the requests
    // and messages start afresh from there.
    void Abrir()
    {
        server().clearRequests();
        janela = TFrmBase::CreateForm<TFrmGerenciadorEncomendas>(static_cast<QWidget *>(nullptr));
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
        ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));
        pedidosAbertura = Pedidos();
        server().clearRequests();
        mensagens.clear();
        janelas.Classes.clear();
    }
    // After a dialog closed, the manager is active again before the agent types on.
    void Ativar()
    {
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    }
    // No load pending or running.
    bool Pronta() const
    {
        return janela && !janela->TmrCarregarDadosIniciais->isActive() && !ViewApi()->LoadingPanel()
               && janela->ActRecarregarEncomendas->isEnabled();
    }

    // "GET <path> <query...>" or "POST <path> <body>" of every request since the last
    // clear (the body compact, its members in name order).
    QStringList Pedidos() const { return clientes::LinhasDosPedidos(standin->server().requests(), /*AComCorpo=*/true); }

    void Clicar(QAction *AAcao)
    {
        QPushButton *botao = janela->BotaoAcao(AAcao);
        ASSERT_NE(botao, nullptr);
        ASSERT_TRUE(botao->isEnabled()) << botao->objectName().toStdString();
        QTest::mouseClick(botao, Qt::LeftButton);
    }

    // The search as the agent does it: F2, the field chosen by keys, the value typed,
    // Enter.
    void Pesquisar(TFrmGerenciadorEncomendas::TCampoPesquisa ACampo, const QString &AValor)
    {
        Tecla(Qt::Key_F2);
        ASSERT_EQ(QApplication::focusWidget(), janela->CmbCampo);
        while (janela->CmbCampo->itemIndex() < int(ACampo))
            QTest::keyClick(janela->CmbCampo, Qt::Key_Down);
        while (janela->CmbCampo->itemIndex() > int(ACampo))
            QTest::keyClick(janela->CmbCampo, Qt::Key_Up);
        janela->EdtValor->setFocus();
        ASSERT_TRUE(EsperarAte([this] { return QApplication::focusWidget() == janela->EdtValor; }));
        janela->EdtValor->selectAll();
        QTest::keyClick(janela->EdtValor, Qt::Key_Delete);
        QTest::keyClicks(janela->EdtValor, AValor);
        QTest::keyClick(janela->EdtValor, Qt::Key_Return);
    }

    // The situation chosen by keys in its combo (the agent's Down and Up, each a change).
    void EscolherSituacao(int AIndice)
    {
        janela->CmbSituacao->setFocus();
        ASSERT_TRUE(EsperarAte([this] { return QApplication::focusWidget() == janela->CmbSituacao; }));
        for (int i = 0; i < 5 && janela->CmbSituacao->currentIndex() < AIndice; ++i)
            QTest::keyClick(janela->CmbSituacao, Qt::Key_Down);
        for (int i = 0; i < 5 && janela->CmbSituacao->currentIndex() > AIndice; ++i)
            QTest::keyClick(janela->CmbSituacao, Qt::Key_Up);
        ASSERT_EQ(janela->CmbSituacao->keyValue(), QVariant(AIndice));
    }
    // The rows under a parent, each as its row type and shown texts (empty trailing cells
    // dropped), separated by "|".
    QStringList Linhas(const QModelIndex &APai = QModelIndex()) const
    {
        QStringList out;
        TGradeEncomendas *g = janela->Grade;
        for (int r = 0; r < g->rowCount(APai); ++r) {
            QStringList celulas;
            for (int c = 0; c < g->columnCount(); ++c)
                celulas << g->index(r, c, APai).data().toString();
            while (!celulas.isEmpty() && celulas.last().isEmpty())
                celulas.removeLast();
            out << QString::number(g->index(r, 0, APai).data(TGradeEncomendas::RoleTipoLinha).toInt()) + QLatin1Char(':')
                       + celulas.join(QLatin1Char('|'));
        }
        return out;
    }
    // The dispatch numbers of the parcel rows.
    QStringList Despachos() const
    {
        QStringList out;
        for (int r = 0; r < janela->Grade->rowCount(); ++r)
            out << janela->Grade->index(r, 0).data().toString();
        return out;
    }
    QModelIndex LinhaEncomenda(const QString &ADespacho) const
    {
        for (int r = 0; r < janela->Grade->rowCount(); ++r)
            if (janela->Grade->index(r, 0).data().toString() == ADespacho)
                return janela->Grade->index(r, 0);
        return {};
    }
    // A click on the parcel's row.
    void ClicarEncomenda(const QString &ADespacho, bool ADuplo = false)
    {
        const QModelIndex linha = LinhaEncomenda(ADespacho);
        ASSERT_TRUE(linha.isValid()) << ADespacho.toStdString();
        QTreeView *grade = janela->GrdEncomendas;
        grade->scrollTo(linha);
        const QPoint ponto = grade->visualRect(linha.siblingAtColumn(2)).center();
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, ponto);
        if (ADuplo)
            QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, ponto);
        ASSERT_EQ(grade->currentIndex().siblingAtColumn(0), linha);
    }
    // What the enabled states of the actions are, by name.
    QStringList Habilitadas() const
    {
        QStringList out;
        for (QAction *a : janela->Acoes())
            if (janela->BotaoAcao(a)->isEnabled())
                out << a->objectName();
        return out;
    }

    QTemporaryDir dados;
    QPointer<TFrmGerenciadorEncomendas> janela;
    QStringList pedidosAbertura;
    QStringList previas;
    QList<QStringList> pedidosNaPrevia;
    std::vector<bool> overlayNaPrevia;
    TRegistroJanelas janelas;
    QTimer *vigia = nullptr;
};

} // namespace gerenciador
