// The office reports' busy panel as the agent sees it: "Visualizar" loads under
// "Carregando dados para visualização...", "Imprimir" under "Carregando dados para
// impressão...", and for a print the panel stays until the job has reached the
// workstation's default queue.

#include "Core.Common.Factory.h"
#include "Core.Views.Api.h"
#include "DateEdit.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Usuario.h"
#include "Modules.Kova.RelCancelamentosPassagens.h"
#include "Modules.Kova.RelFluxoCaixa.h"
#include "Modules.Kova.RelPagamentosPassagens.h"
#include "Modules.Kova.RelVendasPassagens.h"
#include "PrintQueue.h"
#include "ReportPreview.h"
#include "Rest.Usuario.h"
#include "WindowTest.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <optional>

using namespace testing_support;

namespace {

const QString kVisualizacao = QStringLiteral("Carregando dados para visualização...");
const QString kImpressao = QStringLiteral("Carregando dados para impressão...");

class RelatoriosOcupado : public WindowTest {
public:
    void SetUp() override
    {
        WindowTest::SetUp();
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"), QString::fromLatin1(demo::kUnidadeSaoPaulo));
        TObjectFactory bin;
        TUsuarioUnidade *vinculo =
            bin.Adopt(IUsuarioUnidadeRest().BuscarPorCodigoEUnidade(1, QUuid(QString::fromLatin1(demo::kUnidadeSaoPaulo))));
        ASSERT_NE(vinculo, nullptr);
        Sessao()->SetUsuarioLogado(vinculo->Usuario(), bin);
        Sessao()->SetUnidadeSelecionada(vinculo->Unidade(), bin);
        // Each report's call answers a little late: the panel is up long enough to be seen.
        for (const char *rota : {"/tarsel/OperacaoPassagemRest/", "/tarsel/PagtoPassagemRest/", "/tarsel/LanctoFinanceiroRest/"})
            server().delay(QString::fromLatin1(rota), 200);
    }
    void TearDown() override
    {
        janelas.clear();
        qunsetenv("PRINTER");
        WindowTest::TearDown();
    }

    struct Caso {
        const char *nome;
        std::function<TFrmRelBase *(RelatoriosOcupado &)> abrir;
    };
    static std::vector<Caso> Casos()
    {
        return {
            {"002", [](RelatoriosOcupado &t) -> TFrmRelBase * { return t.abrir<TFrmRelVendasPassagens>(); }},
            {"003", [](RelatoriosOcupado &t) -> TFrmRelBase * { return t.abrir<TFrmRelCancelamentosPassagens>(); }},
            {"004", [](RelatoriosOcupado &t) -> TFrmRelBase * { return t.abrir<TFrmRelPagamentosPassagens>(); }},
            {"010", [](RelatoriosOcupado &t) -> TFrmRelBase * { return t.abrir<TFrmRelFluxoCaixa>(); }},
        };
    }

    template <class T>
    T *abrir()
    {
        T *janela = TFrmBase::CreateForm<T>();
        janelas.emplace_back(janela);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
        return janela;
    }

    static void Ativar(QWidget *AControl)
    {
        QWidget *janela = AControl->window();
        if (QApplication::activeWindow() != janela)
            janela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
    }

    // The last week typed into both dates.
    static void Semana(TFrmRelBase *AJanela)
    {
        const std::pair<tarsel::widgets::DateEdit *, QDate> datas[] = {
            {AJanela->EdtDtInicial, QDate::currentDate().addDays(-7)}, {AJanela->EdtDtFinal, QDate::currentDate()}};
        for (const auto &[edit, dia] : datas) {
            Ativar(edit);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, dia.toString(QStringLiteral("ddMMyyyy")));
            QTest::keyClick(edit, Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
    }

    // Runs its action when the watched widget hides, once per showing.
    class AoEsconder : public QObject {
    public:
        AoEsconder(QObject *AAlvo, std::function<void()> AAcao) : QObject(AAlvo), FAcao(std::move(AAcao)) {}
        bool eventFilter(QObject *, QEvent *AEvento) override
        {
            if (AEvento->type() == QEvent::Hide && FAcao) {
                auto acao = std::move(FAcao);
                FAcao = nullptr;
                deleteLater();
                acao();
            }
            return false;
        }

    private:
        std::function<void()> FAcao;
    };

    // What the busy panel showed while the click ran: each text once, in order; the
    // preview that opens is closed. ASumiu runs when a panel goes away.
    QStringList Clicar(QPushButton *ABotao, const std::function<void()> &ASumiu = {})
    {
        QStringList vistos;
        QPointer<QLabel> atual;
        QTimer vigia;
        vigia.setInterval(0);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (QLabel *painel = ViewApi()->LoadingPanel()) {
                if (painel != atual) {
                    atual = painel;
                    // The panel is kept between loads: it goes away by hiding.
                    if (ASumiu)
                        painel->installEventFilter(new AoEsconder(painel, ASumiu));
                }
                if (painel->isVisible() && (vistos.isEmpty() || vistos.last() != painel->text()))
                    vistos << painel->text();
            }
            if (auto *preview = qobject_cast<tarsel::report::ReportPreview *>(QApplication::activeModalWidget()))
                preview->done(0);
        });
        vigia.start();
        Ativar(ABotao);
        QTest::mouseClick(ABotao, Qt::LeftButton);
        vigia.stop();
        return vistos;
    }

    std::vector<std::unique_ptr<QWidget>> janelas;
};

TEST_F(RelatoriosOcupado, VisualizarLoadsUnderItsBusyText)
{
    for (const Caso &caso : Casos()) {
        SCOPED_TRACE(caso.nome);
        TFrmRelBase *janela = caso.abrir(*this);
        Semana(janela);
        mensagens.clear();
        EXPECT_EQ(Clicar(janela->BtnVisualizar), QStringList{kVisualizacao});
        EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
        janela->close();
    }
}

// "Imprimir" on the workstation's default queue: the print's busy text from the call to
// the server until the job is in the queue, and no panel afterwards, also when the
// queue refuses the job.
TEST_F(RelatoriosOcupado, ImprimirKeepsItsBusyTextUntilTheJobIsInTheDefaultQueue)
{
    TARSEL_SKIP_WITHOUT_PRINT_QUEUES();
    const auto filas = tarsel::report::testing::printQueues();
    qputenv("PRINTER", filas.printerA4.toLocal8Bit());
    for (const Caso &caso : Casos()) {
        SCOPED_TRACE(caso.nome);
        TFrmRelBase *janela = caso.abrir(*this);
        Semana(janela);

        // A default queue that refuses: the program's message, and no panel left over the window.
        mensagens.clear();
        qputenv("PRINTER", filas.refusing.toLocal8Bit());
        EXPECT_EQ(Clicar(janela->BtnImprimir), QStringList{kImpressao});
        qputenv("PRINTER", filas.printerA4.toLocal8Bit());
        EXPECT_TRUE(textos().join(QLatin1Char('\n')).contains(QStringLiteral("A impressora \"%1\" não está aceitando impressões.").arg(filas.refusing)))
            << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);

        mensagens.clear();
        tarsel::report::testing::PrintCapture captura;
        std::optional<bool> jobNaFila; // whether the queue had the job when the panel went
        const QStringList vistos = Clicar(janela->BtnImprimir, [&] {
            if (!jobNaFila)
                jobNaFila = !captura.noJob(filas.printerA4);
        });
        EXPECT_EQ(vistos, QStringList{kImpressao});
        EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(jobNaFila.has_value()) << "no busy panel came and went";
        EXPECT_TRUE(*jobNaFila) << "the busy panel went before the report was printed";
        EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
        const auto job = captura.job(filas.printerA4);
        ASSERT_TRUE(job.ok()) << job.error.toStdString();
        EXPECT_GE(job.pages(), 1);
        janela->close();
    }
}

} // namespace
