// The four office reports against the stand-in, driven by keys and clicks: the dates
// each report needs, the exact filter each one sends, the empty answer, the issuer and
// service look-ups, the totals of every report checked against the demo's stored
// operations summed here on their own, and "Imprimir" read back from the A4 queue.

#include "ButtonEdit.h"
#include "LineEdit.h"
#include "Core.Common.Factory.h"
#include "DateEdit.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.Usuario.h"
#include "FixedListCombo.h"
#include "Core.Views.Search.h"
#include "MaskedEdit.h"
#include "Modules.Kova.RelCancelamentosPassagens.h"
#include "Modules.Kova.RelFluxoCaixa.h"
#include "Modules.Kova.RelPagamentosPassagens.h"
#include "Modules.Kova.RelVendasPassagens.h"
#include "PopupDate.h"
#include "PrintQueue.h"
#include "ReportPdf.h"
#include "ReportPreview.h"
#include "Rest.FormaPagto.h"
#include "Rest.Passagem.h"
#include "Rest.Servico.h"
#include "Rest.Usuario.h"
#include "ToggleSwitch.h"
#include "TokenEdit.h"
#include "WindowTest.h"
#include "TestToolkit.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>

#include <optional>

using namespace testing_support;
using tarsel::Money;
using tarsel::report::PreparedReport;
using tarsel::report::ReportPreview;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The date text a report sends for an empty date field; the service test expects it in both
// DtInicial and DtFinal when a service replaces the period.
const QString kZeroData = QStringLiteral("1899-12-30T00:00:00.000");
// The id that the filters carry when no line, service or issuer is chosen, as the request tests
// expect.
const QString kZeroGuid = QStringLiteral("00000000-0000-0000-0000-000000000000");
// The report routes; chamadas matches them case-insensitively against the recorded request paths.
const QString kVendas = QStringLiteral("/tarsel/OperacaoPassagemRest/BuscarVendas");
const QString kCancelamentos = QStringLiteral("/tarsel/OperacaoPassagemRest/BuscarCancelamentos");
const QString kPagamentos = QStringLiteral("/tarsel/PagtoPassagemRest/Buscar");
const QString kLancamentos = QStringLiteral("/tarsel/LanctoFinanceiroRest/Buscar");

// Turns the demo's Latin-1 id constants into QString, so they compare with the ids that the tests
// read from request bodies and upper-case.
QString Guid(const char *AId)
{
    return QString::fromLatin1(AId);
}

// Gives the text form of DtInicial and DtFinal in a filter: the ISO date with a zero time and
// milliseconds appended.
QString Iso(const QDate &ADia)
{
    return ADia.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
}

// Test fixture. It logs ANA in at the São Paulo unit and owns the windows it opens. It reads back
// the requests a window sends, and it drives date and code fields with real keys, the way an agent
// would.
class RelatoriosTest : public WindowTest {
public:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The login alone does not fill the session, so the lines below set the logged user and
        // the selected unit from ANA's link to that unit.
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"), Guid(demo::kUnidadeSaoPaulo));
        // The session as the login leaves it: ANA at 00001.
        TObjectFactory bin;
        // The object factory `bin` adopts the fetched link and owns it. The session setters
        // receive `bin` along with the user and unit.
        TUsuarioUnidade *vinculo = bin.Adopt(IUsuarioUnidadeRest().BuscarPorCodigoEUnidade(1, QUuid(Guid(demo::kUnidadeSaoPaulo))));
        // ASSERT returns from SetUp here, so no test body runs with an empty session.
        ASSERT_NE(vinculo, nullptr);
        Sessao()->SetUsuarioLogado(vinculo->Usuario(), bin);
        Sessao()->SetUnidadeSelecionada(vinculo->Unidade(), bin);
        // Clearing after the login and the link look-up means chamadas and params see only the
        // requests that the test itself triggers.
        server().clearRequests();
    }

    void TearDown() override
    {
        // The windows go first: a completer's pop-up (the categories field) is a
        // top-level widget the fixture would free before its completer.
        janelas.clear();
        WindowTest::TearDown();
    }

    // Creates a report form and hands its ownership to janelas, so TearDown destroys it before the
    // base fixture's teardown. It then shows the form and waits until it is active, so key clicks
    // reach it.
    template <class T>
    T *abrir()
    {
        T *janela = TFrmBase::CreateForm<T>();
        janelas.emplace_back(janela);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
        return janela;
    }

    // Owns every form that abrir opened, in opening order. A form closed with close() stays alive
    // here until TearDown.
    std::vector<std::unique_ptr<QWidget>> janelas;

    // Returns the recorded requests whose path matches APath, ignoring case, in the order they
    // were sent. The list is empty when the route was never called.
    QList<standin::RecordedRequest> chamadas(const QString &APath) const
    {
        QList<standin::RecordedRequest> out;
        for (const standin::RecordedRequest &r : standin->server().requests())
            if (r.path.compare(APath, Qt::CaseInsensitive) == 0)
                out << r;
        return out;
    }

    // Reads the "Params" object from the body of the last request to APath. When nothing was sent
    // it returns an empty object, so a later value() comparison fails instead of crashing.
    QJsonObject params(const QString &APath) const
    {
        const QList<standin::RecordedRequest> r = chamadas(APath);
        if (r.isEmpty())
            return {};
        // Only the last request counts, so a test that previews twice in a row reads the filter of
        // the second preview.
        return QJsonDocument::fromJson(r.last().body).object().value(QStringLiteral("Params")).toObject();
    }

    // Keys reach the window once it is active again (the agent's click after a dialog).
    static void Ativar(QWidget *AControl)
    {
        // Activates the control's top-level window only when it is not already the active one,
        // then waits for it.
        QWidget *janela = AControl->window();
        if (QApplication::activeWindow() != janela)
            janela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
    }

    // Types a date into the edit (or empties it with a null date) and leaves it.
    static void Data(tarsel::widgets::DateEdit *AEdit, const QDate &ADia)
    {
        // Ctrl+A selects the whole edit first, so Backspace empties it, or the typed digits
        // replace what was there. The date is typed as eight digits, day first, with no
        // separators.
        Ativar(AEdit);
        AEdit->setFocus();
        QTest::keyClick(AEdit, Qt::Key_A, Qt::ControlModifier);
        if (ADia.isNull())
            QTest::keyClick(AEdit, Qt::Key_Backspace);
        else
            QTest::keyClicks(AEdit, ADia.toString(QStringLiteral("ddMMyyyy")));
        // Tab leaves the edit so its exit handling runs, and RodarPendentes lets any work it
        // deferred finish before the next step.
        QTest::keyClick(AEdit, Qt::Key_Tab);
        RodarPendentes();
    }

    // Fills the start date, then the end date, each through Data. A null QDate leaves that date
    // empty.
    static void Periodo(TFrmRelBase *AJanela, const QDate &AInicio, const QDate &AFim)
    {
        Data(AJanela->EdtDtInicial, AInicio);
        Data(AJanela->EdtDtFinal, AFim);
    }

    // Types into a code field and leaves it (its look-up runs).
    static void Codigo(tarsel::widgets::ButtonEdit *AEdit, const QString &ACodigo)
    {
        // An empty ACodigo leaves the field blank after the Backspace. Tests use this to clear the
        // issuer, and the look-up then runs on an empty code.
        Ativar(AEdit);
        // A leaving check deferred by a server call (a search dialog's load) runs first,
        // as it does between an agent's keys.
        QWidget *janela = AEdit->window();
        // Every LineEdit in the window is polled until none has an exit check pending. The EXPECT
        // fails if some check is still pending when the wait gives up.
        EXPECT_TRUE(EsperarAte([janela] {
            const QList<tarsel::widgets::LineEdit *> edits = janela->findChildren<tarsel::widgets::LineEdit *>();
            return std::none_of(edits.begin(), edits.end(),
                                [](const tarsel::widgets::LineEdit *e) { return e->exitCheckPending(); });
        }));
        AEdit->setFocus();
        QTest::keyClick(AEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(AEdit, Qt::Key_Backspace);
        QTest::keyClicks(AEdit, ACodigo);
        QTest::keyClick(AEdit, Qt::Key_Tab);
        // The look-up runs once the focus has moved.
        RodarPendentes();
    }

    // Clicks "Visualizar"; the preview that opens is read and closed. Nothing when no
    // preview showed.
    std::optional<PreparedReport> visualizar(TFrmRelBase *AJanela)
    {
        // Runs the click through executar, which catches the modal preview that the click opens.
        return executar(AJanela, [AJanela] { QTest::mouseClick(AJanela->BtnVisualizar, Qt::LeftButton); });
    }
    // A modal preview runs its own event loop, so AAcao does not return while it is open. The
    // timer, polling every 20 ms, fires inside that loop, copies the report and closes the preview
    // with done(0). If no preview opens, preparado stays empty.
    std::optional<PreparedReport> executar(TFrmRelBase *AJanela, const std::function<void()> &AAcao)
    {
        std::optional<PreparedReport> preparado;
        auto *vigia = new QTimer(AJanela);
        vigia->setInterval(20);
        // Capturing preparado by reference holds because the timer is stopped and deleted before
        // executar returns.
        QObject::connect(vigia, &QTimer::timeout, vigia, [&preparado, vigia] {
            if (auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget())) {
                preparado = preview->report();
                // Stopping before done(0) means the handler copies at most one report, even if
                // another modal widget shows up while this one closes.
                vigia->stop();
                preview->done(0);
            }
        });
        vigia->start();
        AAcao();
        vigia->stop();
        delete vigia;
        return preparado;
    }
};

// ------------------------------------------------------------------------- dates

TEST_F(RelatoriosTest, AMissingDateShowsItsBalloonAndSendsNothing)
{
    // One row per report: the name used in traces, how to open its window, and the route its
    // preview calls.
    struct Caso {
        const char *nome;
        std::function<TFrmRelBase *(RelatoriosTest &)> abrir;
        QString rota;
    };
    const Caso casos[] = {
        {"002", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelVendasPassagens>(); }, kVendas},
        {"003", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelCancelamentosPassagens>(); }, kCancelamentos},
        {"004", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelPagamentosPassagens>(); }, kPagamentos},
        {"010", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelFluxoCaixa>(); }, kLancamentos},
    };
    const QDate hoje = QDate::currentDate();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TFrmRelBase *janela = caso.abrir(*this);
        // Each report is run twice: once with only the start date missing, once with only the end
        // date missing. The other date is today.
        for (const bool faltaInicio : {true, false}) {
            // The list of messages is cleared, so the single warning counted belongs to this click
            // alone.
            mensagens.clear();
            Periodo(janela, faltaInicio ? QDate() : hoje, faltaInicio ? hoje : QDate());
            QTest::mouseClick(janela->BtnVisualizar, Qt::LeftButton);
            ASSERT_EQ(mensagens.size(), 1u);
            EXPECT_EQ(mensagens[0].Message, faltaInicio ? QStringLiteral("Informe a data inicial") : QStringLiteral("Informe a data final"));
            EXPECT_EQ(mensagens[0].Title, QStringLiteral("Aviso"));
            EXPECT_EQ(mensagens[0].Type, TMessageType::mstWarning);
            // The warning points at the empty edit, which is the start date when that one is
            // missing and the end date otherwise.
            EXPECT_EQ(mensagens[0].Control.data(), faltaInicio ? janela->EdtDtInicial : janela->EdtDtFinal);
            // The check fails the request was sent anyway; no call on this report's route is
            // allowed after a refused click.
            EXPECT_TRUE(chamadas(caso.rota).isEmpty());
        }
        janela->close();
    }
}

TEST_F(RelatoriosTest, WithAServiceTheSalesReportNeedsNoPeriodAndSendsNone)
{
    auto *janela = abrir<TFrmRelVendasPassagens>();
    // Service 2011 must be found for the test to continue; Servico() holds the service that the
    // look-up loaded.
    Codigo(janela->EdtCodServico, QStringLiteral("2011"));
    ASSERT_NE(janela->Servico(), nullptr);
    // The id is upper-cased without braces, the same form the body value takes after its own
    // toUpper().
    const QString idServico = janela->Servico()->Id().toString(QUuid::WithoutBraces).toUpper();
    // The report is previewed first with no dates at all, then with only the start date filled.
    // Neither run may warn.
    for (const bool soInicio : {false, true}) {
        SCOPED_TRACE(soInicio ? "start date only" : "no dates");
        mensagens.clear();
        Periodo(janela, soInicio ? QDate::currentDate() : QDate(), QDate());
        const auto preparado = visualizar(janela);
        EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
        const QJsonObject p = params(kVendas);
        // With a service chosen, both dates go out as kZeroData even when the start date is
        // filled, so the typed date never reaches the server.
        EXPECT_EQ(p.value("DtInicial").toString(), kZeroData);
        EXPECT_EQ(p.value("DtFinal").toString(), kZeroData);
        EXPECT_EQ(p.value("IdServico").toString().toUpper(), idServico);
        ASSERT_TRUE(preparado.has_value());
        // The title shows the dates as they are: empty when not filled.
        const QString periodo = preparado->lines().value(1);
        EXPECT_EQ(periodo, soInicio ? QStringLiteral("PERÍODO: %1 À ").arg(QDate::currentDate().toString("dd/MM/yyyy"))
                                    : QStringLiteral("PERÍODO:  À "));
    }
}

// ------------------------------------------------------------------ request bodies

TEST_F(RelatoriosTest, EachReportSendsItsFilterExactly)
{
    // The period spans the seven days before today up to today.
    const QDate inicio = QDate::currentDate().addDays(-7), fim = QDate::currentDate();
    const QString unidade = Guid(demo::kUnidadeSaoPaulo);
    // Code 2 resolves to the id in demo::kBeto, which the expected filter below must carry as
    // IdUsuario.
    const QString ana = Guid(demo::kAna), beto = Guid(demo::kBeto);

    {
        SCOPED_TRACE("002");
        auto *janela = abrir<TFrmRelVendasPassagens>();
        Periodo(janela, inicio, fim);
        Codigo(janela->EdtCodUsuario, QStringLiteral("2"));
        // "← VOLTA" is the second item; the switch turns the cancelled tickets on.
        janela->CmbSentidoLinha->setFocus();
        QTest::keyClick(janela->CmbSentidoLinha, Qt::Key_Up);
        QTest::keyClick(janela->TgsCanceladas, Qt::Key_Space);
        // The header names the direction chosen.
        auto sentido = [](const std::optional<PreparedReport> &APreparado) {
            static const QRegularExpression re(QStringLiteral("SENTIDO DA LINHA: (\\S+)"));
            if (APreparado)
                for (const QString &linha : APreparado->lines())
                    if (const QRegularExpressionMatch m = re.match(linha); m.hasMatch())
                        return m.captured(1);
            return QString();
        };
        EXPECT_EQ(sentido(visualizar(janela)), QStringLiteral("VOLTA"));
        // The whole filter is compared at once, so any extra, missing or renamed key fails the
        // test. The directions map to IDA 0, VOLTA 1 and the blank AMBOS item 2.
        QJsonObject esperado{{"DtInicial", Iso(inicio)}, {"DtFinal", Iso(fim)}, {"IdUnidade", unidade}, {"IdUsuario", beto},
                             {"IdLinha", kZeroGuid}, {"IdServico", kZeroGuid}, {"MostrarCanceladas", true},
                             {"SentidoLinha", 1}, {"MostrarOperacoes", false}};
        QJsonObject p = params(kVendas);
        // The "$id" key is not part of what is compared, so it is dropped before comparing.
        p.remove(QStringLiteral("$id"));
        // The four id fields are upper-cased to match the expected values; kZeroGuid has no
        // letters, so it is unchanged.
        for (const char *guid : {"IdUnidade", "IdUsuario", "IdLinha", "IdServico"})
            p.insert(QLatin1String(guid), p.value(QLatin1String(guid)).toString().toUpper());
        EXPECT_EQ(p, esperado) << QJsonDocument(p).toJson().constData();
        // Both directions are the blank third item, the one chosen at first.
        janela->CmbSentidoLinha->setFocus();
        // Down moves from the second item, VOLTA, to the third, the blank item that means both
        // directions.
        QTest::keyClick(janela->CmbSentidoLinha, Qt::Key_Down);
        EXPECT_EQ(sentido(visualizar(janela)), QStringLiteral("AMBOS"));
        EXPECT_EQ(params(kVendas).value("SentidoLinha").toInt(), 2);
        janela->CmbSentidoLinha->setFocus();
        // Two Ups from the third item reach the first one, IDA, which is sent as 0.
        QTest::keyClick(janela->CmbSentidoLinha, Qt::Key_Up);
        QTest::keyClick(janela->CmbSentidoLinha, Qt::Key_Up);
        EXPECT_EQ(sentido(visualizar(janela)), QStringLiteral("IDA"));
        EXPECT_EQ(params(kVendas).value("SentidoLinha").toInt(), 0);
    }
    {
        SCOPED_TRACE("003");
        auto *janela = abrir<TFrmRelCancelamentosPassagens>();
        Periodo(janela, inicio, fim);
        // The cancellations report is previewed with its defaults. The issuer preset to the logged
        // agent is sent even though it was never typed.
        visualizar(janela);
        QJsonObject p = params(kCancelamentos);
        EXPECT_EQ(p.value("DtInicial").toString(), Iso(inicio));
        EXPECT_EQ(p.value("DtFinal").toString(), Iso(fim));
        EXPECT_EQ(p.value("IdUnidade").toString().toUpper(), unidade);
        EXPECT_EQ(p.value("IdUsuario").toString().toUpper(), ana);   // the logged agent, preset
        EXPECT_EQ(p.value("IdServico").toString(), kZeroGuid);
        // toBool(true) makes a missing key read as true, so this check also requires the key to be
        // present with the value false.
        EXPECT_FALSE(p.value("MostrarCanceladas").toBool(true));
    }
    {
        SCOPED_TRACE("004");
        auto *janela = abrir<TFrmRelPagamentosPassagens>();
        Periodo(janela, inicio, fim);
        // Emptying the issuer makes the payments filter send kZeroGuid as IdUsuario.
        Codigo(janela->EdtCodUsuario, QString());
        Codigo(janela->EdtCodServico, QStringLiteral("2011"));
        visualizar(janela);
        QJsonObject p = params(kPagamentos);
        EXPECT_EQ(p.value("DtInicial").toString(), Iso(inicio));
        EXPECT_EQ(p.value("IdUsuario").toString(), kZeroGuid);
        EXPECT_EQ(p.value("IdServico").toString().toUpper(),
                  janela->Servico()->Id().toString(QUuid::WithoutBraces).toUpper());
        EXPECT_EQ(p.value("IdUnidade").toString().toUpper(), unidade);
    }
    {
        SCOPED_TRACE("010");
        auto *janela = abrir<TFrmRelFluxoCaixa>();
        Periodo(janela, inicio, fim);
        visualizar(janela);
        // With no category tokens, the cash-flow filter sends an empty Categorias array.
        EXPECT_EQ(params(kLancamentos).value("Categorias").toArray(), QJsonArray());
        // "Passagens - Todas" and "Venda de Passagens": each category once.
        for (const char *token : {"Passagens - Todas", "Venda de Passagens"}) {
            Digitar(janela->EdtCategorias->inputEdit(), QString::fromUtf8(token));
            QTest::keyClick(janela->EdtCategorias->inputEdit(), Qt::Key_Return);
        }
        EXPECT_EQ(janela->EdtCategorias->tokenCount(), 2);
        visualizar(janela);
        const QJsonObject p = params(kLancamentos);
        // The two tokens expand to these five category values, in this order, and no value appears
        // twice.
        EXPECT_EQ(p.value("Categorias").toArray(),
                  (QJsonArray{"clVendaPassagem", "clCancelPassagem", "clDevolPassagem", "clRemarcacaoPassagem", "clCobrancaExcessoBag"}));
        EXPECT_EQ(p.value("DtInicial").toString(), Iso(inicio));
        EXPECT_EQ(p.value("IdUnidade").toString().toUpper(), unidade);
        EXPECT_EQ(p.value("IdUsuario").toString().toUpper(), ana);
        // A text that names no token is refused at the field.
        mensagens.clear();
        Digitar(janela->EdtCategorias->inputEdit(), QStringLiteral("Frete"));
        QTest::keyClick(janela->EdtCategorias->inputEdit(), Qt::Key_Return);
        EXPECT_EQ(textos(), QStringList{QStringLiteral("Selecione uma opção da lista")});
        EXPECT_EQ(janela->EdtCategorias->tokenCount(), 2);
    }
}

TEST_F(RelatoriosTest, AnEmptyAnswerWarnsAndShowsNoPreview)
{
    auto *janela = abrir<TFrmRelCancelamentosPassagens>();
    // A past month for which the test expects the server to return no operations.
    Periodo(janela, QDate(2001, 1, 1), QDate(2001, 1, 31));
    // Enter in the end date runs the preview.
    const auto preparado = executar(janela, [janela] {
        janela->EdtDtFinal->setFocus();
        QTest::keyClick(janela->EdtDtFinal, Qt::Key_Return);
    });
    // No preview opened: the empty answer ends with the OK-only warning alone.
    EXPECT_FALSE(preparado.has_value());
    ASSERT_EQ(mensagens.size(), 1u) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(mensagens[0].Message, QStringLiteral("Não existem dados no período informado"));
    EXPECT_EQ(mensagens[0].Title, QStringLiteral("Aviso"));
    EXPECT_EQ(mensagens[0].Buttons, TMessageButton::mbOk);
    // Exactly one request is sent, so the empty answer is not followed by a retry.
    EXPECT_EQ(chamadas(kCancelamentos).size(), 1);
}

// ------------------------------------------------------------------------ look-ups

TEST_F(RelatoriosTest, TheIssuerFieldKeepsAKnownIssuerAndTheServiceFieldClears)
{
    auto *janela = abrir<TFrmRelPagamentosPassagens>();
    // The logged agent is the issuer at first.
    EXPECT_EQ(janela->EdtCodUsuario->text(), QStringLiteral("1"));
    EXPECT_EQ(janela->EdtNomeUsuario->text(), QStringLiteral("ANA PAULA SOUZA"));
    janela->EdtCodUsuario->setFocus();
    // Focusing the code field shows its search hint in the status bar.
    EXPECT_EQ(janela->StsPadrao->currentMessage(), QStringLiteral("F2 - Pesquisa"));

    // Each row gives the text typed, the code and name the fields show afterwards, and the USUARIO
    // report variable.
    struct Caso {
        const char *digitado;
        const char *codigo;
        const char *nome;
        const char *variavel;
    };
    const Caso casos[] = {
        {"2", "2", "ROBERTO ALMEIDA", "2 - ROBERTO ALMEIDA"},
        {"999", "2", "ROBERTO ALMEIDA", "2 - ROBERTO ALMEIDA"},   // unknown: the previous issuer comes back
        {"3", "2", "ROBERTO ALMEIDA", "2 - ROBERTO ALMEIDA"},     // CAIO is not linked to 00001
        {"", "", "", "TODOS"},
        {"999", "", "", "TODOS"},                                 // unknown with none before
        {"1", "1", "ANA PAULA SOUZA", "1 - ANA PAULA SOUZA"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.digitado);
        Codigo(janela->EdtCodUsuario, QString::fromLatin1(caso.digitado));
        EXPECT_EQ(janela->EdtCodUsuario->text(), QString::fromLatin1(caso.codigo));
        EXPECT_EQ(janela->EdtNomeUsuario->text(), QString::fromLatin1(caso.nome));
        EXPECT_EQ(janela->GetValue(QStringLiteral("USUARIO")).toString(), QString::fromLatin1(caso.variavel));
    }
    // Every issuer look-up must carry the São Paulo unit in its IdUnidade query item. Items with
    // other keys are ignored.
    const auto buscas = chamadas(QStringLiteral("/tarsel/UsuarioUnidadeRest/codigoeunidade"));
    ASSERT_FALSE(buscas.isEmpty());
    for (const auto &b : buscas) {
        for (const auto &q : b.query) {
            if (q.first.compare(QStringLiteral("IdUnidade"), Qt::CaseInsensitive) == 0) {
                EXPECT_EQ(q.second.toUpper(), Guid(demo::kUnidadeSaoPaulo));
            }
        }
    }

    // A cancelled search clears the issuer.
    janela->EdtCodUsuario->setFocus();
    // The handler is registered before F2, so it runs once the search dialog is modal. Escape
    // cancels the dialog without choosing anyone.
    QuandoModal<Core::Views::Search::TFrmSearchOld>([](Core::Views::Search::TFrmSearchOld *s) {
        EXPECT_EQ(s->windowTitle(), QStringLiteral("Pesquisa de Usuários"));
        QTest::keyClick(s->EdtValue, Qt::Key_Escape);
    });
    QTest::keyClick(janela->EdtCodUsuario, Qt::Key_F2);
    // A cancelled search clears both the loaded issuer and its code, instead of keeping ANA.
    EXPECT_EQ(janela->Usuario(), nullptr);
    EXPECT_TRUE(janela->EdtCodUsuario->text().isEmpty());

    // A service found shows its code; one not found clears the field.
    Codigo(janela->EdtCodServico, QStringLiteral("2011"));
    EXPECT_EQ(janela->EdtCodServico->text(), QStringLiteral("2011"));
    EXPECT_EQ(janela->GetValue(QStringLiteral("SERVICO")).toString(), QStringLiteral("2011"));
    Codigo(janela->EdtCodServico, QStringLiteral("9999"));
    EXPECT_EQ(janela->Servico(), nullptr);
    EXPECT_TRUE(janela->EdtCodServico->text().isEmpty());
    EXPECT_EQ(janela->GetValue(QStringLiteral("SERVICO")).toString(), QStringLiteral("TODOS"));
    // Leaving the service field clears the status bar's hint.
    janela->EdtCodServico->setFocus();
    QTest::keyClick(janela->EdtCodServico, Qt::Key_Tab);
    EXPECT_TRUE(janela->StsPadrao->currentMessage().isEmpty());
}

TEST_F(RelatoriosTest, ThePeriodMenuIsReachedFromTheKeysAtTheEndDate)
{
    auto *janela = abrir<TFrmRelCancelamentosPassagens>();
    // Both dates are filled first, so the menu's choice has to overwrite existing values.
    Data(janela->EdtDtInicial, QDate(2020, 1, 1));
    Data(janela->EdtDtFinal, QDate(2020, 1, 2));
    Ativar(janela->EdtDtInicial);
    janela->EdtDtInicial->setFocus();
    // Tab from the start date must move the focus to the end date, which shows the F3 hint.
    QTest::keyClick(janela->EdtDtInicial, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([janela] { return janela->EdtDtFinal->hasFocus(); }));
    EXPECT_EQ(janela->StsPadrao->currentMessage(), QStringLiteral("F3 - Períodos"));
    QTest::keyClick(janela->EdtDtFinal, Qt::Key_F3);
    QMenu *menu = janela->PopDatas->PopupMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    // Down makes the menu's first action active, and the test requires that action to be "Hoje".
    QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction() ? menu->activeAction()->text() : QString(), QStringLiteral("Hoje"));
    // Applying "Hoje" sets both dates to today, not just the end date where the menu was opened.
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
    EXPECT_EQ(janela->EdtDtInicial->date(), QDate::currentDate());
    EXPECT_EQ(janela->EdtDtFinal->date(), QDate::currentDate());
}

// ------------------------------------------------------------------------- totals

// The demo's ticket operations at 00001, read from the stand-in's own data file.
struct TOperacaoDemo {
    // The operation kind, such as "topVenda" or "topCancelamento".
    QString tipo;
    QString usuario;
    // How many days before today the operation happened. The totals test keeps only values up to
    // 7, matching its seven-day period.
    int diasAtras = 0;
    // Whether the ticket, not the operation, has the situation "spCancelada".
    bool cancelada = false;
    // valorTotal and subTotal belong to the ticket and repeat on each of its operations; taxa is
    // the operation's own ValorTaxa.
    Money valorTotal, subTotal, taxa;
    QList<Money> pagamentos;
};

// The double goes through text with two decimals before Money::parse. A JSON 109.75 is parsed from
// "109.75" rather than from its binary value.
Money Valor(const QJsonValue &AValor)
{
    return Money::parse(QString::number(AValor.toDouble(), 'f', 2));
}

// Sums each ticket once (subTotal = Valor - ValorDesconto, valorTotal = subTotal + TaxaEmb +
// ValorSeguro + ValorPedagio), then emits one entry per operation at the São Paulo unit. For
// example, a 109.75 fare with no discount and a 5.25 fee gives 115.00 on every operation of that
// ticket.
QList<TOperacaoDemo> OperacoesDemo()
{
    QFile arquivo(QStringLiteral(":/standin/demo.json"));
    // EXPECT rather than ASSERT: if the file cannot be read, the list comes back empty and the
    // count checks in the totals test fail.
    EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QJsonObject demoJson = QJsonDocument::fromJson(arquivo.readAll()).object();
    QList<TOperacaoDemo> out;
    for (const QJsonValue &pv : demoJson.value("semana").toObject().value("passagens").toArray()) {
        const QJsonObject p = pv.toObject();
        const Money sub = Valor(p.value("Valor")) - Valor(p.value("ValorDesconto"));
        const Money total = sub + Valor(p.value("TaxaEmb")) + Valor(p.value("ValorSeguro")) + Valor(p.value("ValorPedagio"));
        for (const QJsonValue &ov : p.value("Operacoes").toArray()) {
            const QJsonObject o = ov.toObject();
            // Operations made at other units are skipped, so a ticket can contribute some of its
            // operations and not others.
            if (o.value("Unidade").toString() != QLatin1String(demo::kUnidadeSaoPaulo))
                continue;
            TOperacaoDemo d{o.value("Tipo").toString(), o.value("Usuario").toString(), o.value("DiasAtras").toInt(),
                            p.value("Situacao").toString() == QLatin1String("spCancelada"), total, sub, Valor(o.value("ValorTaxa")), {}};
            for (const QJsonValue &pg : o.value("Pagamentos").toArray())
                d.pagamentos << Valor(pg.toObject().value("Valor"));
            out << d;
        }
    }
    return out;
}

// Formats the expected sums through tarsel::report::formatMoney, so they compare as text with what
// the report printed.
QString Reais(Money AValor)
{
    return tarsel::report::formatMoney(QVariant::fromValue(AValor));
}

// The text printed by the named object of the report's last page.
QString Impresso(const PreparedReport &AReport, const QString &AObjeto)
{
    for (auto page = AReport.pages.rbegin(); page != AReport.pages.rend(); ++page)
        for (const auto *run : page->textRuns())
            if (run->object == AObjeto)
                return run->text;
    return QStringLiteral("<%1 not printed>").arg(AObjeto);
}

TEST_F(RelatoriosTest, TheTotalsAreThoseOfTheStoredOperations)
{
    const QList<TOperacaoDemo> ops = OperacoesDemo();
    // Sums AValor over the operations of the last seven days that pass AFiltro, and counts them.
    // It returns the pair (sum, count).
    auto soma = [&](const std::function<bool(const TOperacaoDemo &)> &AFiltro, const std::function<Money(const TOperacaoDemo &)> &AValor) {
        Money s;
        int n = 0;
        for (const TOperacaoDemo &o : ops)
            if (o.diasAtras <= 7 && AFiltro(o)) {
                s += AValor(o);
                ++n;
            }
        return std::pair{s, n};
    };
    // A rebooking sells nothing: the ticket counts once, on its sale.
    const QStringList vendas{"topVenda", "topConfirmacaoReserva"};
    // Only sales and reservation confirmations count, each at its ticket's total, so a cancelled
    // sale still adds its full value.
    const auto [totalVendas, nVendas] = soma([&](const TOperacaoDemo &o) { return vendas.contains(o.tipo); },
                                             [](const TOperacaoDemo &o) { return o.valorTotal; });
    const auto [totalCancel, nCancel] = soma([](const TOperacaoDemo &o) { return o.tipo == QLatin1String("topCancelamento"); },
                                             [](const TOperacaoDemo &o) { return o.valorTotal; });
    // Each operation with payments counts once, by its kind.
    const auto [totalPagtos, nOps] = soma([](const TOperacaoDemo &o) { return !o.pagamentos.isEmpty(); }, [](const TOperacaoDemo &o) {
        if (o.tipo == QLatin1String("topVenda") || o.tipo == QLatin1String("topConfirmacaoReserva"))
            return o.valorTotal;
        if (o.tipo == QLatin1String("topCancelamento"))
            return -o.valorTotal;
        if (o.tipo == QLatin1String("topDevolucao"))
            return -(o.subTotal - o.taxa);
        return o.taxa;
    });
    // The cash flow is the money actually paid: the sum of each operation's payments, negated for
    // refunds and cancellations.
    const auto [totalCaixa, nCaixa] = soma([](const TOperacaoDemo &o) { return !o.pagamentos.isEmpty(); }, [](const TOperacaoDemo &o) {
        Money s;
        for (Money p : o.pagamentos)
            s += p;
        const bool debito = o.tipo == QLatin1String("topDevolucao") || o.tipo == QLatin1String("topCancelamento");
        return debito ? -s : s;
    });
    // The demo has sales, a rebooking, a refund and cancellations in the week.
    ASSERT_GT(nVendas, 5);
    ASSERT_GE(nCancel, 2);
    ASSERT_LT(totalCaixa, totalVendas);
    // The counts from these two sums are not checked, because neither report prints a ticket
    // count.
    Q_UNUSED(nOps);
    Q_UNUSED(nCaixa);

    // Each case gives the object that prints the report's grand total, the expected text, and the
    // count line, which is empty for reports that do not count.
    struct Caso {
        const char *nome;
        std::function<TFrmRelBase *(RelatoriosTest &)> abrir;
        QString objeto;
        QString total;
        QString contagem;   // "TOTAL DE PASSAGENS: n", when the report counts
    };
    const Caso casos[] = {
        {"002", [](RelatoriosTest &t) -> TFrmRelBase * {
             auto *j = t.abrir<TFrmRelVendasPassagens>();
             // The sales report counts cancelled tickets only with the switch on, matching
             // totalVendas, which includes them.
             QTest::keyClick(j->TgsCanceladas, Qt::Key_Space);
             return j;
         },
         QStringLiteral("Soma.Passagem.ValorTotal"), Reais(totalVendas), QStringLiteral("TOTAL DE PASSAGENS: %1").arg(nVendas)},
        {"003", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelCancelamentosPassagens>(); },
         QStringLiteral("Soma.Passagem.ValorTotal"), Reais(totalCancel), QStringLiteral("TOTAL DE PASSAGENS: %1").arg(nCancel)},
        {"004", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelPagamentosPassagens>(); },
         QStringLiteral("TotalGeral"), Reais(totalPagtos), QString()},
        {"010", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelFluxoCaixa>(); },
         QStringLiteral("Soma.ValorCalculado"), Reais(totalCaixa), QString()},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TFrmRelBase *janela = caso.abrir(*this);
        Periodo(janela, QDate::currentDate().addDays(-7), QDate::currentDate());
        // The issuer is cleared so every agent's operations are counted; otherwise the preset ANA
        // would narrow the report.
        Codigo(janela->EdtCodUsuario, QString());
        const auto preparado = visualizar(janela);
        ASSERT_TRUE(preparado.has_value()) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Impresso(*preparado, caso.objeto), caso.total);
        const QStringList linhas = preparado->lines();
        if (!caso.contagem.isEmpty()) {
            EXPECT_TRUE(linhas.contains(caso.contagem)) << caso.contagem.toStdString();
        }
        // Either spacing after "AGÊNCIA:" is accepted.
        EXPECT_TRUE(linhas.contains(QStringLiteral("AGÊNCIA:  00001 - TERMINAL TIETE - SAO PAULO"))
                    || linhas.contains(QStringLiteral("AGÊNCIA: 00001 - TERMINAL TIETE - SAO PAULO")));
        const int paginas = preparado->pageCount();
        // The last page must print the total page count as both its own number and the total.
        EXPECT_NE(preparado->pages.back().findText(QStringLiteral("Página %1 de %1").arg(paginas)), nullptr);

        janela->close();
    }
}

// The texts printed by the named object, page after page.
QStringList Impressos(const PreparedReport &AReport, const QString &AObjeto)
{
    QStringList out;
    for (const auto &page : AReport.pages)
        for (const auto *run : page.textRuns())
            if (run->object == AObjeto)
                out << run->text;
    return out;
}

// A ticket sold and rebooked on one day, each case on a day of its own, by ANA at 00001:
// the sales report lists the sale once, at what the ticket is worth after the rebooking;
// the payments report values that sale so and the rebooking at its fee, and its total
// is the cash flow's of the same day and unit.
TEST_F(RelatoriosTest, ARebookedTicketIsSoldOnceAndItsPaymentsAddUpToTheCashFlow)
{
    IPassagemRest passagens;
    IServicoRest servicos;
    // Payment form DINHEIRO must exist. If several share that name, the last one wins.
    const auto formas = IFormaPagtoRest().Buscar();
    TFormaPagto *dinheiro = nullptr;
    for (TFormaPagto *f : formas.items())
        if (f->Nome() == QLatin1String("DINHEIRO"))
            dinheiro = f;
    ASSERT_NE(dinheiro, nullptr);
    // Today's 1010 onto tomorrow's 1011, on the stretch of K7Q2M9XA (São Paulo - Belo Horizonte).
    const auto modelo = passagens.BuscarPorLocalizador(QStringLiteral("K7Q2M9XA"));
    const auto hoje = servicos.BuscarPorCodigo(1010);
    const auto amanha = servicos.BuscarPorCodigo(1011);
    ASSERT_TRUE(modelo && hoje && amanha);
    // The boarding fee, in cents, is paid with the sale in every case.
    const Money taxaEmb = Money::fromCents(525);

    struct Caso {
        const char *nome;
        qint64 valorVenda;          // cents: the fare of the sale, paid with the boarding fee
        qint64 valorRemarcado;      // the fare and the discount the rebooking sends
        qint64 descontoRemarcado;
        qint64 taxa;                // the rebooking's fee
    };
    // The rebooking pays fare difference minus discount plus fee. The first case pays 2300 cents,
    // the second 12950 - 10975 - 198 + 2300 = 4077, and the third pays 0, so it sends no payment.
    const Caso casos[] = {
        {"same fare, the fee alone", 10975, 10975, 0, 2300},
        {"a dearer trip: the difference less a discount, and the fee", 10975, 12950, 198, 2300},
        {"two days ahead: nothing to pay", 11500, 11500, 0, 0},
    };
    // Each case runs on its own day, 30, 31 and 32 days ahead, with seats 15, 16 and 17, so the
    // cases' operations never share a day's report.
    int dia = 30;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QDate data = QDate::currentDate().addDays(dia);
        const quint8 assento = quint8(dia++ - 15);

        // The server's clock puts the sale at 9:00 and the rebooking at 10:30 on the same day, so
        // a one-day period captures both.
        standin->server().setClock(QDateTime(data, QTime(9, 0)));
        TPassagem nova;
        nova.SetServico(hoje.get());
        nova.SetTrajeto(modelo->Trajeto());
        nova.SetNumAssento(assento);
        nova.SetValor(Money::fromCents(caso.valorVenda));
        nova.SetTaxaEmb(taxaEmb);
        // The sale is paid as fare plus boarding fee, in one cash payment.
        const Money pagoVenda = Money::fromCents(caso.valorVenda) + taxaEmb;
        TPagtoPassagem venda;
        venda.SetFormaPagto(dinheiro);
        venda.SetValor(pagoVenda);
        const QUuid id = passagens.Incluir(&nova, {&venda}, QString(), QString());
        ASSERT_FALSE(id.isNull());

        standin->server().setClock(QDateTime(data, QTime(10, 30)));
        const auto vendida = passagens.BuscarPorId(id);
        ASSERT_TRUE(vendida);
        vendida->SetServico(amanha.get());
        vendida->SetValor(Money::fromCents(caso.valorRemarcado));
        vendida->SetValorDesconto(Money::fromCents(caso.descontoRemarcado));
        const Money taxa = Money::fromCents(caso.taxa);
        const Money pagoRemarcacao = Money::fromCents(caso.valorRemarcado - caso.valorVenda - caso.descontoRemarcado + caso.taxa);
        TPagtoPassagem remarcacao;
        remarcacao.SetFormaPagto(dinheiro);
        remarcacao.SetValor(pagoRemarcacao);
        QList<TPagtoPassagem *> pagamentos;
        // A rebooking that costs nothing is sent with an empty payment list.
        if (pagoRemarcacao > Money())
            pagamentos << &remarcacao;
        passagens.Remarcar(vendida.get(), pagamentos, taxa, {}, QString());
        const auto remarcada = passagens.BuscarPorId(id);
        ASSERT_TRUE(remarcada);
        ASSERT_EQ(remarcada->Servico()->Id(), amanha->Id());
        // valorPassagem is what the ticket is worth after the rebooking; the sales and payments
        // reports must both show this value.
        const Money valorPassagem = remarcada->ValorTotal();
        const QString localizador = remarcada->Localizador();

        // This lambda shadows the fixture's executar. It runs one report for the single day,
        // closes the window, and falls back to an empty report, so later checks print
        // missing-object markers instead of crashing.
        auto executar = [&](TFrmRelBase *AJanela) {
            Periodo(AJanela, data, data);
            const auto preparado = visualizar(AJanela);
            AJanela->close();
            EXPECT_TRUE(preparado.has_value()) << textos().join(QLatin1Char('|')).toStdString();
            return preparado.value_or(PreparedReport());
        };
        const PreparedReport vendas = executar(abrir<TFrmRelVendasPassagens>());
        const PreparedReport pagtos = executar(abrir<TFrmRelPagamentosPassagens>());
        const PreparedReport caixa = executar(abrir<TFrmRelFluxoCaixa>());

        // 002: one row, the ticket as it stands.
        EXPECT_EQ(Impressos(vendas, QStringLiteral("Passagem.Localizador")), QStringList{localizador});
        EXPECT_EQ(Impressos(vendas, QStringLiteral("Passagem.ValorTotal")), QStringList{Reais(valorPassagem)});
        EXPECT_EQ(Impresso(vendas, QStringLiteral("Soma.Passagem.ValorTotal")), Reais(valorPassagem));
        EXPECT_TRUE(vendas.lines().contains(QStringLiteral("TOTAL DE PASSAGENS: 1")));
        // 004: the sale at what 002 shows, the rebooking (when paid) at its fee.
        const bool pagou = pagoRemarcacao > Money();
        // The rebooking appears in the payments report only when it had a payment. The third case
        // lists the sale alone.
        EXPECT_EQ(Impressos(pagtos, QStringLiteral("Operacao.DescricaoTipo")),
                  pagou ? QStringList({QStringLiteral("VENDA"), QStringLiteral("REMARCAÇÃO")}) : QStringList{QStringLiteral("VENDA")});
        EXPECT_EQ(Impressos(pagtos, QStringLiteral("ValorOperacao")),
                  pagou ? QStringList({Reais(valorPassagem), Reais(taxa)}) : QStringList{Reais(valorPassagem)});
        // In the payments report, the ticket's value plus the fee is the grand total; the fee is
        // zero in the third case.
        EXPECT_EQ(Impresso(pagtos, QStringLiteral("TotalGeral")), Reais(valorPassagem + taxa));
        // 010: the money taken, which is the payments report's total.
        EXPECT_EQ(Impresso(caixa, QStringLiteral("Soma.ValorCalculado")), Reais(pagoVenda + pagoRemarcacao));
        EXPECT_EQ(Impresso(caixa, QStringLiteral("Soma.ValorCalculado")), Impresso(pagtos, QStringLiteral("TotalGeral")));
    }
}

// "Imprimir" sends each report straight to the workstation's default printer, here the
// A4 queue: what it wrote is the previewed report, page for page.
TEST_F(RelatoriosTest, ImprimirPrintsThePreviewedReportOnTheDefaultQueue)
{
    // The test is skipped when no print queues are set up.
    TARSEL_SKIP_WITHOUT_PRINT_QUEUES();
    const auto filas = tarsel::report::testing::printQueues();
    // PRINTER names the A4 queue as the default printer for the length of the test.
    qputenv("PRINTER", filas.printerA4.toLocal8Bit());
    struct Caso {
        const char *nome;
        std::function<TFrmRelBase *(RelatoriosTest &)> abrir;
    };
    const Caso casos[] = {
        {"002", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelVendasPassagens>(); }},
        {"003", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelCancelamentosPassagens>(); }},
        {"004", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelPagamentosPassagens>(); }},
        {"010", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelFluxoCaixa>(); }},
    };
    // The moment of printing differs from the preview's.
    const QRegularExpression hora(QStringLiteral("\\d\\d:\\d\\d"));
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TFrmRelBase *janela = caso.abrir(*this);
        Periodo(janela, QDate::currentDate().addDays(-7), QDate::currentDate());
        const auto preparado = visualizar(janela);
        ASSERT_TRUE(preparado.has_value()) << textos().join(QLatin1Char('|')).toStdString();

        // The capture is created before the click, so it records the job that the click sends.
        tarsel::report::testing::PrintCapture captura;
        mensagens.clear();
        Ativar(janela->BtnImprimir);
        QTest::mouseClick(janela->BtnImprimir, Qt::LeftButton);
        EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
        const auto job = captura.job(filas.printerA4);
        ASSERT_TRUE(job.ok()) << job.error.toStdString();
        // The job must go to the A4 queue only; the 79 queue must receive nothing.
        EXPECT_TRUE(captura.noJob(filas.printer79));
        EXPECT_EQ(job.pages(), preparado->pageCount());
        // Every page must be A4 in either orientation, within 1 mm per side.
        for (const QSizeF &folha : job.pagesMm) {
            EXPECT_NEAR(std::min(folha.width(), folha.height()), 210.0, 1.0);
            EXPECT_NEAR(std::max(folha.width(), folha.height()), 297.0, 1.0);
        }
        const QString texto = job.text.simplified();
        for (const QString &linha : preparado->lines())
            if (!linha.trimmed().isEmpty() && !linha.contains(hora)) {
                EXPECT_TRUE(texto.contains(linha.simplified())) << linha.toStdString();
            }
        // The printed codes must be those that expectedCodes derives from the previewed report.
        EXPECT_EQ(job.codes, tarsel::report::testing::expectedCodes(*preparado));
        janela->close();
    }
    qunsetenv("PRINTER");
}

} // namespace

namespace {

// The four windows and their reports over the demo's week, for review: window pictures
// and report PDFs where TARSEL_SCREENSHOT_DIR points (docs/screenshots in the repository).
TEST_F(RelatoriosTest, PicturesOfTheWindowsAndTheirReports)
{
    // With no folder set, nothing is saved, but every check still runs.
    const QString pasta = ReviewScreenshotFolder();
    struct Caso {
        const char *nome;
        std::function<TFrmRelBase *(RelatoriosTest &)> abrir;
        // This is the first page's width in millimetres: 297 for a landscape report and 210 for a
        // portrait one.
        int paginaLargura;   // mm: landscape or portrait
    };
    const Caso casos[] = {
        {"relatorio-vendas", [](RelatoriosTest &t) -> TFrmRelBase * {
             auto *j = t.abrir<TFrmRelVendasPassagens>();
             QTest::keyClick(j->TgsCanceladas, Qt::Key_Space);
             return j;
         }, 297},
        {"relatorio-cancelamentos", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelCancelamentosPassagens>(); }, 297},
        {"relatorio-pagamentos", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelPagamentosPassagens>(); }, 210},
        {"relatorio-fluxo-caixa", [](RelatoriosTest &t) -> TFrmRelBase * { return t.abrir<TFrmRelFluxoCaixa>(); }, 297},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TFrmRelBase *janela = caso.abrir(*this);
        Periodo(janela, QDate::currentDate().addDays(-7), QDate::currentDate());
        Codigo(janela->EdtCodUsuario, QString());
        // The start date gets the focus and events are processed before the grab, so the picture
        // shows the window as an agent first finds it.
        janela->EdtDtInicial->setFocus();
        QCoreApplication::processEvents();
        const QImage foto = janela->grab().toImage();
        const auto preparado = visualizar(janela);
        ASSERT_TRUE(preparado.has_value());
        ASSERT_GE(preparado->pageCount(), 1);
        // The first page's width is rounded to whole millimetres before it is compared with the
        // case's orientation.
        EXPECT_EQ(qRound(preparado->pages.front().size.width()), caso.paginaLargura);
        // Every data row is on the page with its stripe every second row.
        int listras = 0;
        // This counts the boxes on the first page filled with the stripe colour. At least one
        // means the page holds alternating data rows.
        for (const auto &item : preparado->pages.front().items)
            if (const auto *box = std::get_if<tarsel::report::BoxItem>(&item); box && box->fill == QColor(0xE8, 0xEC, 0xF2))
                ++listras;
        EXPECT_GT(listras, 0);
        // The window picture and the report's PDF are named after the case and written to the
        // review folder.
        if (!pasta.isEmpty()) {
            EXPECT_TRUE(foto.save(QDir(pasta).filePath(QString::fromLatin1(caso.nome) + QStringLiteral("-janela.png"))));
            tarsel::report::writePdf(*preparado, QDir(pasta).filePath(QString::fromLatin1(caso.nome) + QStringLiteral(".pdf")));
        }
        janela->close();
    }
}

} // namespace
