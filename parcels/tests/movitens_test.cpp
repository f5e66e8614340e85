// The volume movement window against the stand-in: the freight or receiver chosen first,
// the parcels and volumes each operation lists, the per-volume calls of the marked
// volumes and of the optical reader, refusals of the server, and what closing reports.

#include "Core.Views.Api.h"
#include "Domain.Model.Encomenda.h"
#include "Domain.Model.Registry.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "ButtonEdit.h"
#include "EntityListModel.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "MemTableModel.h"
#include "Modules.Kova.MovItens.h"
#include "Modules.Kova.SelecionarCliente.h"
#include "ReportPageModel.h"
#include "Rest.Encomenda.h"
#include "ToggleSwitch.h"
#include "WindowTest.h"
#include "clientes_fixture.h"
#include "janelas_encomendas.h"
#include "TestToolkit.h"

#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <ostream>

// Failures print texts, not their bytes.
inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

using namespace janelas_encomendas;

namespace {

constexpr char kSaoPaulo[] = "A5E82B4D-CB68-7909-CF0D-FEA855FB4014";
constexpr char kBH[] = "A5F188C6-AE9E-CB39-D955-8F618F7EAC48";
constexpr char kRota10[] = "C5F4EECA-47D3-5AA4-8E54-96D85F8ACDD5";
constexpr char kFrete5001[] = "31BB2289-1B8F-59DC-B02B-C5BD84752430";
constexpr char kEnc103[] = "0ECFB5A2-EA9D-5BA0-92E7-EEE18458DC9F";
constexpr char kClienteJose[] = "010CAB14-CC3F-5111-8DFC-F6DFE2562BF2";
constexpr char kZero[] = "00000000-0000-0000-0000-000000000000";
// A parcel of the tests' own, from São Paulo to Belo Horizonte: one locator above 2^53
// (a double would round it to 2^53) and one above 2^31.
constexpr char kEnc201[] = "B1C2D3E4-0000-4000-8000-000000000201";
constexpr qint64 kAcima53 = 9007199254740993LL;
constexpr qint64 kAcima31 = 3000000001LL;

QJsonObject ler(const QString &ANome)
{
    QFile f(ANome);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

class MovItensTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The demo data with the searches' records and the parcel above.
        QJsonObject dados = ler(QStringLiteral(":/standin/demo.json"));
        QJsonObject entidades = dados.value(QStringLiteral("entities")).toObject();
        const QJsonObject extra = ler(QStringLiteral(":/standin/demo-pesquisa.json")).value(QStringLiteral("entities")).toObject();
        auto juntar = [&](const QString &AChave, const QJsonArray &ARegistros) {
            QJsonArray lista = entidades.value(AChave).toArray();
            for (const QJsonValue &r : ARegistros)
                lista.append(r);
            entidades.insert(AChave, lista);
        };
        for (auto it = extra.begin(); it != extra.end(); ++it)
            juntar(it.key(), it.value().toArray());
        juntar(QStringLiteral("Encomenda"),
               {QJsonObject{{"Id", kEnc201}, {"Empresa", testing_support::demo::kEmpresa25}, {"Despacho", 25000201},
                            {"Remetente", kClienteJose}, {"Destinatario", "2D4AE1C1-AC72-5CB9-88B4-905E40354610"},
                            {"Origem", kSaoPaulo}, {"Destino", kBH}, {"Valor", 50.0}, {"ValorAdicional", 0},
                            {"ValorDesconto", 0}, {"ValorPago", 50.0}, {"Situacao", "Ativo"}, {"SituacaoFinanceira", "Paga"},
                            {"DtCadastro", "2025-12-11"}, {"Entregador", kClienteJose}}});
        auto volume = [](const char *AId, qint64 ALocalizador, const char *ADescricao) {
            return QJsonObject{{"Id", AId},         {"Encomenda", kEnc201}, {"Localizador", ALocalizador},
                               {"Descricao", ADescricao}, {"Altura", 0.2}, {"Largura", 0.2},
                               {"Comprimento", 0.2}, {"Peso", 1.0}, {"ValorNf", 100.0},
                               {"Valor", 25.0},     {"Situacao", "Postado"}, {"NumNota", 2000},
                               {"Frete", QJsonValue::Null}, {"Recebedor", QJsonValue::Null}};
        };
        juntar(QStringLiteral("ItemEncomenda"), {volume("B1C2D3E4-0000-4000-8000-000000002011", kAcima53, "CAIXA GRANDE"),
                                                 volume("B1C2D3E4-0000-4000-8000-000000002012", kAcima31, "SACOLA")});
        dados.insert(QStringLiteral("entities"), entidades);
        ASSERT_TRUE(pasta.isValid());
        const QString arquivo = pasta.filePath(QStringLiteral("dados.json"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(dados).toJson());
        f.close();
        standin.reset();
        standin = std::make_unique<testing_support::StandinSession>(arquivo);
        ASSERT_TRUE(standin->ok()) << standin->error().toStdString();

        RegisterDomainModel();
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"), QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
        TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
            mensagens.push_back(ARequest);
            return TMessageReturn::msrOk;
        });
        anterior = tarsel::setUnhandledExceptionHandler([this](std::exception_ptr AErro) {
            overlayNoErro.push_back(ViewApi()->LoadingPanel() != nullptr);
            try {
                std::rethrow_exception(AErro);
            } catch (const tarsel::EAbort &) {
            } catch (const tarsel::Exception &e) {
                erros << e.message();
            } catch (const std::exception &e) {
                erros << QString::fromUtf8(e.what());
            }
        });
        server().clearRequests();
    }
    void TearDown() override
    {
        tarsel::setUnhandledExceptionHandler(anterior);
        WindowTest::TearDown();
    }

    // "GET <path> <query...>" or "POST <path> <body>" of each request to the parcel services.
    QStringList Pedidos(const QString &AContem = QStringLiteral("EncomendaRest")) const
    {
        QList<standin::RecordedRequest> pedidos = standin->server().requests();
        pedidos.removeIf([&AContem](const standin::RecordedRequest &r) { return !r.path.contains(AContem); });
        return clientes::LinhasDosPedidos(pedidos, /*AComCorpo=*/true);
    }
    // The line Pedidos gives for a movement call (the body's members in name order).
    static QString Movimento(const char *AMetodo, qint64 ALocalizador, const char *AOutro = nullptr, const char *AId = nullptr)
    {
        QJsonObject corpo{{QStringLiteral("Localizador"), ALocalizador}};
        if (AOutro)
            corpo.insert(QLatin1String(AOutro), QLatin1String(AId));
        return QStringLiteral("POST /tarsel/ItemEncomendaRest/%1 %2")
            .arg(QLatin1String(AMetodo), QString::fromUtf8(QJsonDocument(corpo).toJson(QJsonDocument::Compact)));
    }
    static QString Embarque(qint64 ALocalizador) { return Movimento("Embarcar", ALocalizador, "IdFrete", kFrete5001); }

    // Parcels and their volume locators as the grid shows them.
    static QStringList Grade(TFrmMovItens *AJanela)
    {
        QStringList out;
        for (int i = 0; i < AJanela->GrdEncomendas->topLevelItemCount(); ++i) {
            QTreeWidgetItem *pai = AJanela->GrdEncomendas->topLevelItem(i);
            QStringList volumes;
            for (int c = 0; c < pai->childCount(); ++c)
                if (pai->child(c)->data(0, TFrmMovItens::RoleTipoLinha).toInt() == 2)
                    volumes << pai->child(c)->text(0);
            out << pai->text(0) + QLatin1Char(':') + volumes.join(QLatin1Char(','));
        }
        return out;
    }
    static QTreeWidgetItem *Volume(TFrmMovItens *AJanela, qint64 ALocalizador)
    {
        QTreeWidgetItemIterator it(AJanela->GrdEncomendas);
        for (; *it; ++it)
            if ((*it)->data(0, TFrmMovItens::RoleTipoLinha).toInt() == 2 && (*it)->text(0) == QString::number(ALocalizador))
                return *it;
        return nullptr;
    }
    // Clicks the volume's mark cell (beside the box) and presses Space, as the agent would.
    static void Marcar(TFrmMovItens *AJanela, qint64 ALocalizador)
    {
        QTreeWidgetItem *item = Volume(AJanela, ALocalizador);
        ASSERT_NE(item, nullptr) << ALocalizador;
        QTreeWidget *grade = AJanela->GrdEncomendas;
        const QRect celula = grade->visualItemRect(item);
        const int direita = grade->columnViewportPosition(0) + grade->columnWidth(0) - 8;
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, QPoint(direita, celula.center().y()));
        ASSERT_EQ(grade->currentItem(), item);
        const Qt::CheckState antes = item->checkState(0);
        QTest::keyClick(grade, Qt::Key_Space);
        ASSERT_NE(item->checkState(0), antes) << ALocalizador;
    }
    static void Ler(TFrmMovItens *AJanela, const QString &ATexto)
    {
        ASSERT_EQ(QApplication::focusWidget(), AJanela->EdtLocalizador);
        QTest::keyClicks(AJanela->EdtLocalizador, ATexto);
        QTest::keyClick(AJanela->EdtLocalizador, Qt::Key_Return);
    }
    static void LigarLeitor(TFrmMovItens *AJanela)
    {
        AJanela->TgsUsarLeitor->setFocus();
        QTest::keyClick(AJanela->TgsUsarLeitor, Qt::Key_Space);
        ASSERT_TRUE(AJanela->TgsUsarLeitor->isChecked());
    }

    QTemporaryDir pasta;
    tarsel::UnhandledExceptionHandler anterior;
    QStringList erros;
    std::vector<bool> overlayNoErro;
};

TEST_F(MovItensTest, SemFreteOuRecebedorFechaSemPedirEncomendas)
{
    CancelarPesquisa();
    EXPECT_FALSE(TFrmMovItens::EmbarcarVolumes(QUuid(QString::fromLatin1(kSaoPaulo))));
    QuandoModal<TFrmSelecionarCliente>([](TFrmSelecionarCliente *d) { QTest::mouseClick(d->BtnCancelar, Qt::LeftButton); });
    EXPECT_FALSE(TFrmMovItens::EntregarVolumes(nullptr, {}));
    EXPECT_EQ(Pedidos(), QStringList{});
}

// Each freight operation lists its parcels and volumes with its own criteria and moves
// the marked volumes one call each, with the locator and the freight when it takes one;
// the volumes go on through their situations from one case to the next.
TEST_F(MovItensTest, CadaOperacaoListaSuasEncomendasEMoveOsVolumesMarcados)
{
    const QString sp = QString::fromLatin1(kSaoPaulo), bh = QString::fromLatin1(kBH);
    const QString frete = QString::fromLatin1(kFrete5001), zero = QString::fromLatin1(kZero);
    struct Caso {
        const char *nome;
        std::function<kova::TRetornoJanela(const QUuid &)> abrir;
        QString cidade;
        QString titulo;
        QStringList consultas;
        QStringList grade;
        QList<qint64> marcar;
        QStringList movimentos;
    };
    const QString rota = QStringLiteral("IdRota=%1 SentidoRota=Ida IdOrigem=%2 IdDestino=%3 Situacao=Postado")
                             .arg(QLatin1String(kRota10), sp, zero);
    const QList<Caso> casos = {
        {"embarque", TFrmMovItens::EmbarcarVolumes, sp, QStringLiteral("Embarque de Volumes"),
         {"GET /tarsel/EncomendaRest/situacaoitemerotaecidades " + rota, "GET /tarsel/ItemEncomendaRest/situacaoerotaecidades " + rota},
         {"25000101:250000000101,250000000102", "25000201:9007199254740993,3000000001"},
         {250000000102, kAcima53},
         {Embarque(250000000102), Embarque(kAcima53)}},
        {"desembarque", TFrmMovItens::DesembarcarVolumes, bh, QStringLiteral("Desembarque de Volumes"),
         {QStringLiteral("GET /tarsel/EncomendaRest/situacaoitemefreteecidades IdFrete=%1 IdOrigem=%2 IdDestino=%3 Situacao=EmTransito").arg(frete, zero, bh),
          QStringLiteral("GET /tarsel/ItemEncomendaRest/situacaoefreteecidades IdFrete=%1 IdOrigem=%2 IdDestino=%3 Situacao=EmTransito").arg(frete, zero, bh)},
         // The two embarked above travel to Belo Horizonte too.
         {"25000101:250000000102", "25000102:250000000103", "25000201:9007199254740993"},
         {250000000103},
         {Movimento("Desembarcar", 250000000103, "IdFrete", kFrete5001)}},
        {"estorno", TFrmMovItens::EstornarEmbarque, sp, QString(),
         {QStringLiteral("GET /tarsel/EncomendaRest/situacaoitemefreteecidades IdFrete=%1 IdOrigem=%2 IdDestino=%3 Situacao=EmTransito").arg(frete, sp, zero),
          QStringLiteral("GET /tarsel/ItemEncomendaRest/situacaoefreteecidades IdFrete=%1 IdOrigem=%2 IdDestino=%3 Situacao=EmTransito").arg(frete, sp, zero)},
         {"25000101:250000000102", "25000201:9007199254740993"},
         {kAcima53},
         {Movimento("EstornarEmbarque", kAcima53)}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        server().clearRequests();
        EscolherFrete(QStringLiteral("5001"));
        NaMovimentacao([&](TFrmMovItens *j) {
            EXPECT_EQ(j->Title().trimmed(), c.titulo);
            EXPECT_EQ(Pedidos(), c.consultas);
            EXPECT_EQ(Grade(j), c.grade);
            EXPECT_FALSE(j->EdtLocalizador->isEnabled());
            server().clearRequests();
            for (qint64 l : c.marcar)
                Marcar(j, l);
            EXPECT_EQ(Pedidos(), QStringList{}) << "a mark is sent only by Finalizar";
            QTest::mouseClick(j->BtnFinalizar, Qt::LeftButton);
        });
        EXPECT_TRUE(c.abrir(QUuid(c.cidade)));
        EXPECT_EQ(Pedidos(), c.movimentos);
        EXPECT_EQ(erros, QStringList{});
        // The locators travel as written, never through a double.
        QStringList corpos;
        for (const standin::RecordedRequest &r : server().requests())
            corpos << QString::fromUtf8(r.body);
        for (qint64 l : c.marcar)
            EXPECT_EQ(corpos.filter(QString::number(l)).size(), 1) << l;
    }
    // No posted parcel on the return trip from São Paulo: an empty grid, no volume
    // request; Finalizar with nothing marked moves nothing and reports nothing moved.
    server().clearRequests();
    EscolherFrete(QStringLiteral("5002"));
    NaMovimentacao([&](TFrmMovItens *j) {
        const QStringList consultas = Pedidos();
        ASSERT_EQ(consultas.size(), 1) << consultas.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(consultas.front().startsWith(QStringLiteral("GET /tarsel/EncomendaRest/situacaoitemerotaecidades ")));
        EXPECT_TRUE(consultas.front().contains(QStringLiteral("SentidoRota=Volta")));
        EXPECT_EQ(Grade(j), QStringList{});
        server().clearRequests();
        QTest::mouseClick(j->BtnFinalizar, Qt::LeftButton);
    });
    EXPECT_FALSE(TFrmMovItens::EmbarcarVolumes(QUuid(sp)));
    EXPECT_EQ(Pedidos(), QStringList{});
}

// The reader sends each locator read at once; locators are whole 64-bit numbers; a
// parcel leaves with its last volume; closing afterwards reports the movements.
// Manual mode from the keys alone: the grid has the focus once loaded, the arrows go
// down to a volume, Space marks it (also from a cell beside the box), Tab reaches
// Finalizar and Enter moves what is marked.
TEST_F(MovItensTest, MarcaPeloTecladoEMoveOsMarcados)
{
    EscolherFrete(QStringLiteral("5001"));
    NaMovimentacao([&](TFrmMovItens *j) {
        // A failed step still ends the window, so that the run goes on.
        struct TFechar {
            TFrmMovItens *Janela;
            ~TFechar()
            {
                if (Janela->isVisible())
                    QTest::mouseClick(Janela->BtnClose, Qt::LeftButton);
            }
        } fechar{j};
        QTreeWidget *grade = j->GrdEncomendas;
        ASSERT_TRUE(EsperarAte([grade] { return QApplication::focusWidget() == grade; }));
        auto descerAte = [&](qint64 ALocalizador) {
            QTreeWidgetItem *alvo = Volume(j, ALocalizador);
            ASSERT_NE(alvo, nullptr);
            for (int i = 0; i < 10 && grade->currentItem() != alvo; ++i)
                QTest::keyClick(grade, Qt::Key_Down);
            ASSERT_EQ(grade->currentItem(), alvo) << ALocalizador;
        };
        descerAte(250000000102);
        QTest::keyClick(grade, Qt::Key_Space);
        EXPECT_EQ(Volume(j, 250000000102)->checkState(0), Qt::Checked);
        descerAte(kAcima53);
        grade->setCurrentIndex(grade->currentIndex().siblingAtColumn(2));
        QTest::keyClick(grade, Qt::Key_Space);
        EXPECT_EQ(Volume(j, kAcima53)->checkState(0), Qt::Checked);
        // Marked and unmarked again: not moved.
        descerAte(3000000001);
        QTest::keyClick(grade, Qt::Key_Space);
        QTest::keyClick(grade, Qt::Key_Space);
        EXPECT_EQ(Volume(j, 3000000001)->checkState(0), Qt::Unchecked);
        server().clearRequests();
        QTest::keyClick(grade, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), j->BtnFinalizar);
        QTest::keyClick(j->BtnFinalizar, Qt::Key_Return);
    });
    EXPECT_TRUE(TFrmMovItens::EmbarcarVolumes(QUuid(QString::fromLatin1(kSaoPaulo))));
    EXPECT_EQ(Pedidos(), (QStringList{Embarque(250000000102), Embarque(kAcima53)}));
    EXPECT_EQ(erros, QStringList{});
}

// The caption row of a parcel's volumes takes no arrow: Down from the parcel lands on its
// first volume, selected, and Up from there comes back to the parcel.
TEST_F(MovItensTest, AsSetasPassamPeloCabecalhoDosVolumes)
{
    EscolherFrete(QStringLiteral("5001"));
    NaMovimentacao([&](TFrmMovItens *j) {
        QTreeWidget *grade = j->GrdEncomendas;
        ASSERT_TRUE(EsperarAte([grade] { return QApplication::focusWidget() == grade; }));
        QTreeWidgetItem *encomenda = grade->topLevelItem(0);
        ASSERT_NE(encomenda, nullptr);
        ASSERT_GT(encomenda->childCount(), 1);
        QTreeWidgetItem *primeiro = encomenda->child(1);
        ASSERT_EQ(primeiro->data(0, TFrmMovItens::RoleTipoLinha).toInt(), 2);
        EXPECT_EQ(grade->currentItem(), encomenda);
        QTest::keyClick(grade, Qt::Key_Down);
        EXPECT_EQ(grade->currentItem(), primeiro);
        EXPECT_TRUE(primeiro->isSelected());
        QTest::keyClick(grade, Qt::Key_Up);
        EXPECT_EQ(grade->currentItem(), encomenda);
        EXPECT_TRUE(encomenda->isSelected());
        QTest::keyClick(grade, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), j->BtnFinalizar);
        QTest::keyClick(j->BtnFinalizar, Qt::Key_Return);
    });
    EXPECT_FALSE(TFrmMovItens::EmbarcarVolumes(QUuid(QString::fromLatin1(kSaoPaulo))));
    EXPECT_EQ(erros, QStringList{});
}

TEST_F(MovItensTest, LeitorMoveCadaLocalizadorLidoEFecharDepoisDevolveOk)
{
    EscolherFrete(QStringLiteral("5001"));
    NaMovimentacao([&](TFrmMovItens *j) {
        LigarLeitor(j);
        EXPECT_TRUE(j->EdtLocalizador->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), j->EdtLocalizador);
        EXPECT_EQ(Volume(j, 250000000101)->data(0, Qt::CheckStateRole), QVariant()) << "no mark column in reader mode";
        server().clearRequests();

        // Unknown: a warning at the edit, nothing sent, the edit empty and focused.
        Ler(j, QStringLiteral("250000000199"));
        ASSERT_FALSE(mensagens.empty());
        EXPECT_EQ(mensagens.back().Message, QStringLiteral("Localizador não encontrado"));
        EXPECT_EQ(mensagens.back().Title, QStringLiteral("Aviso"));
        EXPECT_EQ(mensagens.back().Control.data(), j->EdtLocalizador);
        EXPECT_EQ(j->EdtLocalizador->text(), QString());
        EXPECT_EQ(Pedidos(), QStringList{});

        // Above 2^31: sent whole.
        QTest::keyClicks(j->EdtLocalizador, QStringLiteral("x-"));
        EXPECT_EQ(j->EdtLocalizador->text(), QString()) << "digits only";
        Ler(j, QString::number(kAcima31));
        EXPECT_EQ(Pedidos(), QStringList{Embarque(kAcima31)});
        EXPECT_EQ(Grade(j), (QStringList{"25000101:250000000101,250000000102", "25000201:9007199254740993"}));
        EXPECT_EQ(j->EdtLocalizador->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), j->EdtLocalizador);

        // Above 2^53: the edit holds 15 digits, so the reading is not the volume's and
        // nothing is sent (no rounding makes it match).
        server().clearRequests();
        const size_t avisos = mensagens.size();
        Ler(j, QString::number(kAcima53));
        EXPECT_EQ(Pedidos(), QStringList{});
        ASSERT_EQ(mensagens.size(), avisos + 1);
        EXPECT_EQ(mensagens.back().Message, QStringLiteral("Localizador não encontrado"));

        // The parcel's last volume takes the parcel row with it.
        Ler(j, QStringLiteral("250000000101"));
        Ler(j, QStringLiteral("250000000102"));
        EXPECT_EQ(Pedidos(), (QStringList{Embarque(250000000101),
                                          Embarque(250000000102)}));
        EXPECT_EQ(Grade(j), QStringList{"25000201:9007199254740993"});

        // Esc does nothing: the window closes by its close button.
        QTest::keyClick(j->EdtLocalizador, Qt::Key_Escape);
        EXPECT_TRUE(j->isVisible());
        QTest::mouseClick(j->BtnClose, Qt::LeftButton);
    });
    EXPECT_TRUE(TFrmMovItens::EmbarcarVolumes(QUuid(QString::fromLatin1(kSaoPaulo))));
    EXPECT_EQ(erros, QStringList{});
}

// In reader mode nothing typed is lost: a reading typed while the focus is in the grid
// (Tab passed the field) goes to the field whole, key by key as a reader sends them.
TEST_F(MovItensTest, LeituraDigitadaNaGradeVaiParaOLocalizador)
{
    EscolherFrete(QStringLiteral("5001"));
    NaMovimentacao([&](TFrmMovItens *j) {
        LigarLeitor(j);
        ASSERT_EQ(QApplication::focusWidget(), j->EdtLocalizador);
        QTest::keyClick(j->EdtLocalizador, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), j->GrdEncomendas);
        server().clearRequests();
        for (const QChar c : QStringLiteral("250000000101")) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            // The reader's keys arrive one by one, with the program's events between them.
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(QApplication::focusWidget(), j->EdtLocalizador);
        EXPECT_EQ(j->EdtLocalizador->text(), QStringLiteral("250000000101"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(Pedidos(), QStringList{Embarque(250000000101)});
        EXPECT_EQ(j->EdtLocalizador->text(), QString());
        QTest::mouseClick(j->BtnClose, Qt::LeftButton);
    });
    EXPECT_TRUE(TFrmMovItens::EmbarcarVolumes(QUuid(QString::fromLatin1(kSaoPaulo))));
    EXPECT_EQ(erros, QStringList{});
}

// The window opens over the whole screen; its maximize button gives back the designed
// size, and a second click the whole screen again.
TEST_F(MovItensTest, AbreEmTelaCheiaERestauraOTamanhoDesenhado)
{
    EscolherFrete(QStringLiteral("5001"));
    NaMovimentacao([&](TFrmMovItens *j) {
        const QRect tela = j->screen()->availableGeometry();
        EXPECT_EQ(j->State(), Qt::WindowMaximized);
        EXPECT_EQ(j->geometry().size(), tela.size());
        QTest::mouseClick(j->BtnMaximize, Qt::LeftButton);
        // The designed size, as far as the screen lets it (the test screen is small).
        EXPECT_EQ(j->State(), Qt::WindowNoState);
        EXPECT_EQ(j->geometry().size(), QSize(1000, 600).boundedTo(tela.size()));
        QTest::mouseClick(j->BtnMaximize, Qt::LeftButton);
        EXPECT_EQ(j->State(), Qt::WindowMaximized);
        EXPECT_EQ(j->geometry().size(), tela.size());
        QTest::mouseClick(j->BtnClose, Qt::LeftButton);
    });
    EXPECT_FALSE(TFrmMovItens::EmbarcarVolumes(QUuid(QString::fromLatin1(kSaoPaulo))));
    EXPECT_EQ(erros, QStringList{});
}

// A volume the server refuses in the reader stays in the grid and the error is shown.
TEST_F(MovItensTest, LeituraRecusadaPeloServidorMantemOVolume)
{
    EscolherFrete(QStringLiteral("5001"));
    NaMovimentacao([&](TFrmMovItens *j) {
        // Someone else embarked it meanwhile.
        IItemEncomendaRest().Embarcar(250000000101, QUuid(QString::fromLatin1(kFrete5001)));
        LigarLeitor(j);
        server().clearRequests();
        Ler(j, QStringLiteral("250000000101"));
        EXPECT_EQ(Pedidos(), QStringList{Embarque(250000000101)});
        EXPECT_EQ(erros, QStringList{QStringLiteral("O volume 250000000101 está EM TRÂNSITO.")});
        EXPECT_EQ(overlayNoErro, std::vector<bool>{false});
        EXPECT_NE(Volume(j, 250000000101), nullptr);
        EXPECT_EQ(j->EdtLocalizador->text(), QStringLiteral("250000000101"));
        QTest::mouseClick(j->BtnClose, Qt::LeftButton);
    });
    EXPECT_FALSE(TFrmMovItens::EmbarcarVolumes(QUuid(QString::fromLatin1(kSaoPaulo))));
}

// A refusal inside the batch stops it there; what reached the server is unmarked, so
// Finalizar again sends only the rest.
TEST_F(MovItensTest, ErroNoLoteDesmarcaOsMovidosEORepeteSoORestante)
{
    EscolherFrete(QStringLiteral("5001"));
    NaMovimentacao([&](TFrmMovItens *j) {
        for (qint64 l : {qint64(250000000101), qint64(250000000102), kAcima31})
            Marcar(j, l);
        // Someone else embarked the second one meanwhile: the server refuses it.
        IItemEncomendaRest().Embarcar(250000000102, QUuid(QString::fromLatin1(kFrete5001)));
        server().clearRequests();
        QTest::mouseClick(j->BtnFinalizar, Qt::LeftButton);
        EXPECT_EQ(Pedidos(), (QStringList{Embarque(250000000101),
                                          Embarque(250000000102)}));
        EXPECT_EQ(erros, QStringList{QStringLiteral("O volume 250000000102 está EM TRÂNSITO.")});
        EXPECT_EQ(overlayNoErro, std::vector<bool>{false});
        ASSERT_TRUE(j->isVisible());
        EXPECT_EQ(Volume(j, 250000000101)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(Volume(j, 250000000102)->checkState(0), Qt::Checked);
        EXPECT_EQ(Volume(j, kAcima31)->checkState(0), Qt::Checked);
        EXPECT_EQ(Grade(j).size(), 2) << "the rows stay";

        // The agent unmarks the refused one and finishes again.
        Marcar(j, 250000000102);
        server().clearRequests();
        QTest::mouseClick(j->BtnFinalizar, Qt::LeftButton);
    });
    EXPECT_TRUE(TFrmMovItens::EmbarcarVolumes(QUuid(QString::fromLatin1(kSaoPaulo))));
    EXPECT_EQ(Pedidos(), QStringList{Embarque(kAcima31)});
}

// Closing after a batch that stopped half-way still reports the volumes moved.
TEST_F(MovItensTest, FecharDepoisDeLoteInterrompidoDevolveOk)
{
    EscolherFrete(QStringLiteral("5001"));
    NaMovimentacao([&](TFrmMovItens *j) {
        Marcar(j, 250000000101);
        Marcar(j, 250000000102);
        IItemEncomendaRest().Embarcar(250000000102, QUuid(QString::fromLatin1(kFrete5001)));
        QTest::mouseClick(j->BtnFinalizar, Qt::LeftButton);
        ASSERT_EQ(erros.size(), 1);
        QTest::mouseClick(j->BtnClose, Qt::LeftButton);
    });
    EXPECT_TRUE(TFrmMovItens::EmbarcarVolumes(QUuid(QString::fromLatin1(kSaoPaulo))));
}

// Delivery: the receiver first; only the volumes awaiting delivery show; each is
// delivered to that receiver.
TEST_F(MovItensTest, EntregaMostraSoOsAguardandoEEntregaAoRecebedor)
{
    auto encomenda = IEncomendaRest().BuscarPorId(QUuid(QString::fromLatin1(kEnc103)));
    ASSERT_TRUE(encomenda.get());
    auto itens = IItemEncomendaRest().Buscar(QUuid(QString::fromLatin1(kEnc103)), false, false);
    ASSERT_EQ(itens.items().size(), 3);
    server().clearRequests();
    EscolherRecebedor();
    NaMovimentacao([&](TFrmMovItens *j) {
        EXPECT_EQ(j->Title().trimmed(), QStringLiteral("Entrega de Volumes"));
        EXPECT_EQ(Grade(j), QStringList{"25000103:250000000104,250000000105"});
        EXPECT_EQ(Pedidos(), QStringList{}) << "the parcel and volumes came from the caller";
        LigarLeitor(j);
        Ler(j, QStringLiteral("250000000105"));
        EXPECT_EQ(Grade(j), QStringList{"25000103:250000000104"});
        QTest::mouseClick(j->BtnFinalizar, Qt::LeftButton);
    });
    EXPECT_TRUE(TFrmMovItens::EntregarVolumes(encomenda.get(), itens.items()));
    EXPECT_EQ(Pedidos(), QStringList{Movimento("Entregar", 250000000105, "IdRecebedor", kClienteJose)});
    EXPECT_EQ(erros, QStringList{});
}

// After a delivery the agent is offered the receipt term; the parcel and its delivered
// volumes are read again from the server for it.
class MovItensEntregaTest : public MovItensTest {
protected:
    static inline const QString kPergunta = QStringLiteral("Deseja imprimir o Termo de Recebimento?");

    void SetUp() override
    {
        MovItensTest::SetUp();
        if (HasFatalFailure())
            return;
        encomenda = IEncomendaRest().BuscarPorId(QUuid(QString::fromLatin1(kEnc103)));
        ASSERT_TRUE(encomenda.get());
        itens = IItemEncomendaRest().Buscar(QUuid(QString::fromLatin1(kEnc103)), false, false);
        ASSERT_EQ(itens.items().size(), 3);
        // What the caller holds may be out of date; the term shows what the server has.
        encomenda.get()->SetValorPago(tarsel::Money::fromUnits(45));
        TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
            mensagens.push_back(ARequest);
            if (ARequest.Message != kPergunta)
                return TMessageReturn::msrOk;
            pedidosNaPergunta << Pedidos();
            return resposta;
        });
        // Every term preview that opens shows up in termos.
        vigia = LerPrevias([this](const QString &ALinhas) { termos << ALinhas; });
        server().clearRequests();
    }
    void TearDown() override
    {
        delete vigia;
        MovItensTest::TearDown();
    }

    bool Entregar() { return bool(TFrmMovItens::EntregarVolumes(encomenda.get(), itens.items())); }
    static QString Entrega(qint64 ALocalizador) { return Movimento("Entregar", ALocalizador, "IdRecebedor", kClienteJose); }
    static QString Entregues()
    {
        return QStringLiteral("GET /tarsel/ItemEncomendaRest/situacaoeencomenda IdEncomenda=%1 Situacao=Entregue")
            .arg(QLatin1String(kEnc103));
    }
    static QString Encomenda() { return QStringLiteral("GET /tarsel/EncomendaRest/id Id=%1").arg(QLatin1String(kEnc103)); }
    QStringList Textos() const
    {
        QStringList out;
        for (const TMessageRequest &m : mensagens)
            out << m.Message;
        return out;
    }

    tarsel::xdata::EntityResult<TEncomenda> encomenda;
    tarsel::xdata::EntityListResult<TItemEncomenda> itens;
    TMessageReturn resposta = TMessageReturn::msrNo;
    // The requests already sent each time the question was asked.
    QList<QStringList> pedidosNaPergunta;
    QStringList termos;
    QTimer *vigia = nullptr;
};

struct CasoTermo {
    const char *nome;
    bool leitor;
    QList<qint64> volumes; // marked, or read in reader mode
    TMessageReturn resposta;
    QList<qint64> termo;   // the volumes the term lists; empty: no term
    const char *aviso;     // shown after the question, or null
    bool resultado;
};

void PrintTo(const CasoTermo &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class MovItensTermoTest : public MovItensEntregaTest, public ::testing::WithParamInterface<CasoTermo> {};

TEST_P(MovItensTermoTest, OfereceOTermoDepoisDaEntrega)
{
    const CasoTermo &c = GetParam();
    resposta = c.resposta;
    QStringList movimentos;
    for (qint64 l : c.volumes)
        movimentos << Entrega(l);
    EscolherRecebedor();
    NaMovimentacao([&](TFrmMovItens *j) {
        server().clearRequests();
        if (c.leitor) {
            LigarLeitor(j);
            for (qint64 l : c.volumes)
                Ler(j, QString::number(l));
        } else {
            for (qint64 l : c.volumes)
                Marcar(j, l);
        }
        if (c.leitor && c.volumes.size() == 2) {
            // The parcel left with its last volume: no row is current any more.
            EXPECT_EQ(Grade(j), QStringList{});
            EXPECT_EQ(j->GrdEncomendas->currentItem(), nullptr);
        }
        QTest::mouseClick(j->BtnFinalizar, Qt::LeftButton);
    });
    EXPECT_EQ(Entregar(), c.resultado);
    EXPECT_EQ(erros, QStringList{});

    // Asked once, after the volumes were delivered.
    EXPECT_EQ(pedidosNaPergunta, QList<QStringList>{movimentos});
    QStringList textos{kPergunta};
    if (c.aviso)
        textos << QString::fromUtf8(c.aviso);
    ASSERT_EQ(Textos(), textos);
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Confirmação"));
    EXPECT_EQ(mensagens.front().Type, TMessageType::mstConfirmation);
    EXPECT_EQ(mensagens.front().Buttons, TMessageButton::mbYesNoFocusYes);
    if (c.aviso) {
        EXPECT_EQ(mensagens.back().Title, QStringLiteral("Aviso"));
        EXPECT_EQ(mensagens.back().Type, TMessageType::mstWarning);
        EXPECT_FALSE(mensagens.back().Abort) << "Finalizar still closes the window";
    }

    QStringList esperados = movimentos;
    if (c.resposta == TMessageReturn::msrYes)
        esperados << Entregues();
    if (!c.termo.isEmpty())
        esperados << Encomenda();
    EXPECT_EQ(Pedidos(), esperados);

    if (c.termo.isEmpty()) {
        EXPECT_EQ(termos, QStringList{});
        return;
    }
    ASSERT_EQ(termos.size(), 1);
    const QString &termo = termos.front();
    EXPECT_TRUE(termo.contains(QStringLiteral("TERMO DE RECEBIMENTO DE MERCADORIAS/PRODUTOS"))) << termo.toStdString();
    EXPECT_TRUE(termo.contains(QStringLiteral("DESPACHO 25000103")));
    EXPECT_TRUE(termo.contains(QStringLiteral("VALOR PAGO: R$ 0,00"))) << "the parcel as the server has it";
    EXPECT_TRUE(termo.contains(QStringLiteral("EU, JOSE DA SILVA,"))) << "the receiver the volumes were delivered to";
    EXPECT_TRUE(termo.contains(QStringLiteral("QTDE. DE VOLUMES: %1").arg(c.termo.size())));
    for (qint64 l : {qint64(250000000104), qint64(250000000105), qint64(250000000106)})
        EXPECT_EQ(termo.contains(QLatin1Char('|') + QString::number(l) + QLatin1Char(' ')), c.termo.contains(l)) << l;
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, MovItensTermoTest,
    ::testing::Values(CasoTermo{"MarcadoSim", false, {250000000105}, TMessageReturn::msrYes, {250000000105}, nullptr, true},
                      CasoTermo{"MarcadosNao", false, {250000000104, 250000000105}, TMessageReturn::msrNo, {}, nullptr, true},
                      CasoTermo{"LeitorUltimoVolumeSim", true, {250000000104, 250000000105}, TMessageReturn::msrYes,
                                {250000000104, 250000000105}, nullptr, true},
                      // Still asked; nothing was delivered, so a warning instead of an empty term.
                      CasoTermo{"NadaMarcadoSim", false, {}, TMessageReturn::msrYes, {},
                                "Nenhum volume entregue nesta encomenda", false}),
    [](const ::testing::TestParamInfo<CasoTermo> &AInfo) { return std::string(AInfo.param.nome); });

// A refusal while the term loads reaches the handler once with the overlay closed; the
// delivery went through, so the window closes as saved and nothing of it can be sent again;
// its caller reloads.
TEST_F(MovItensEntregaTest, ErroAoCarregarOTermoNaoRepeteAEntrega)
{
    const struct {
        const char *chamada;
        qint64 volume;
    } casos[] = {{"/tarsel/ItemEncomendaRest/situacaoeencomenda", 250000000104}, {"/tarsel/EncomendaRest/id", 250000000105}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.chamada);
        erros.clear();
        overlayNoErro.clear();
        pedidosNaPergunta.clear();
        resposta = TMessageReturn::msrYes;
        EscolherRecebedor();
        NaMovimentacao([&](TFrmMovItens *j) {
            server().clearRequests();
            Marcar(j, c.volume);
            server().failWithError(QLatin1String(c.chamada), 500, QStringLiteral("SomeError"),
                                   QStringLiteral("Falha ao carregar"), 1);
            QTest::mouseClick(j->BtnFinalizar, Qt::LeftButton);
            EXPECT_EQ(erros.size(), 1);
            EXPECT_TRUE(erros.join(QLatin1Char('|')).contains(QStringLiteral("Falha ao carregar"))) << erros.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(overlayNoErro, std::vector<bool>{false});
            EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
            EXPECT_EQ(termos, QStringList{});
            EXPECT_TRUE(EsperarAte([j] { return !j->isVisible(); })) << "closed as saved";
            server().clearRequests();
            // Should the window stay, the test fails instead of waiting.
            QTimer::singleShot(0, j, [j] {
                if (j->isVisible())
                    QTest::mouseClick(j->BtnClose, Qt::LeftButton);
            });
        });
        const kova::TRetornoJanela entregue = TFrmMovItens::EntregarVolumes(encomenda.get(), itens.items());
        EXPECT_TRUE(entregue) << "the volume was delivered";
        EXPECT_TRUE(entregue.Recarregar()) << "its caller reloads";
        EXPECT_EQ(pedidosNaPergunta.size(), 1);
        EXPECT_EQ(Pedidos(), QStringList{}) << "nothing sent again";
        EXPECT_EQ(erros.size(), 1);
    }
}

// The window in reader mode for review, written where TARSEL_SCREENSHOT_DIR points
// (docs/screenshots in the repository).
TEST_F(MovItensTest, RetratoNoModoLeitor)
{
    EscolherFrete(QStringLiteral("5001"));
    NaMovimentacao([&](TFrmMovItens *j) {
        LigarLeitor(j);
        Ler(j, QStringLiteral("250000000102"));
        QTest::keyClicks(j->EdtLocalizador, QStringLiteral("25000000010"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(j->rect().contains(QRect(j->BtnFinalizar->mapTo(j, QPoint(0, 0)), j->BtnFinalizar->size())));
        const QString pasta = ReviewScreenshotFolder();
        if (!pasta.isEmpty()) {
            EXPECT_TRUE(j->grab().toImage().save(QDir(pasta).filePath(QStringLiteral("movitens-leitor.png"))));
        }
        QTest::mouseClick(j->BtnClose, Qt::LeftButton);
    });
    EXPECT_TRUE(TFrmMovItens::EmbarcarVolumes(QUuid(QString::fromLatin1(kSaoPaulo))));
}

} // namespace
