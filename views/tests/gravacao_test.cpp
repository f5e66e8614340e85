// A window's write through the one mechanism: a lost answer shows the outcome-unknown
// text and the window either reloads what the server holds or closes for its caller to
// reload; a server error leaves the window open with what was typed. Once the write went
// through, a failure of what follows it is shown and the window reloads or closes as saved.

#include "Core.Common.ResourceStrings.h"
#include "Core.Views.Gravacao.h"
#include "Core.Views.Wiring.h"
#include "StandinServer.h"
#include "WindowTest.h"
#include "XDataClient.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <ostream>
#include <utility>

namespace {

// Checks a window's save through kova::Gravar against a test server, for several ways the write,
// or the read that follows it, can fail. Each test registers handlers for the write and read paths
// and arms the failures. It then builds a window whose button calls Gravar and, inside the
// window's exec() loop, lets QuandoModal click the button, record what is visible and close a
// window still open with done(-1). After exec() returns, the test checks the result code, that
// exactly one write reached the server, which texts were shown and what the window holds.
const QString kEscrita = QStringLiteral("/tarsel/AmostraRest/Gravar");
// Handlers and failures are keyed by these paths; the windows call the methods Gravar and Ler,
// which the test expects to arrive on these paths.
const QString kLeitura = QStringLiteral("/tarsel/AmostraRest/Ler");

// A window that writes its text and can read back what the server holds.
class TFrmAmostraGravacao : public QDialog {
public:
    // The click handler builds a fresh TAposIncerteza on every click. Only when ARecarrega is set
    // does it give Gravar a reload, so a window without one has just Esquecer to fall back on
    // after an unknown outcome.
    TFrmAmostraGravacao(tarsel::xdata::XDataClient &AClient, bool ARecarrega) : FClient(AClient)
    {
        auto *layout = new QVBoxLayout(this);
        EdtNome = new QLineEdit(this);
        LblServidor = new QLabel(this);
        BtnGravar = new QPushButton(QStringLiteral("Gravar"), this);
        layout->addWidget(EdtNome);
        layout->addWidget(LblServidor);
        layout->addWidget(BtnGravar);
        tarsel::views::Connect(BtnGravar, &QPushButton::clicked, this, [this, ARecarrega] {
            // Esquecer only counts its calls in Esquecidas; the lost-answer cases expect exactly
            // one call and the server-error cases none.
            kova::TAposIncerteza apos;
            apos.Esquecer = [this] { ++Esquecidas; };
            if (ARecarrega)
                apos.Recarregar = [this] {
                    // The reload puts the server's value into LblServidor. The GET handler answers
                    // "como o servidor tem", which the test compares against naTela whenever the
                    // window stayed open.
                    LblServidor->setText(FClient.callScalar(tarsel::xdata::ServiceRequest(
                                                                tarsel::xdata::HttpMethod::Get, QStringLiteral("IAmostraRest"),
                                                                QStringLiteral("Ler")))
                                             .toString());
                };
            // Gravar gets the window and the write closure. Every case expects exactly one request
            // on kEscrita, so a lost answer never leads to the write being sent again.
            const kova::TDesfechoGravacao desfecho = kova::Gravar(
                this,
                [this] {
                    // The Nome field carries the edit's text. The POST handler keeps the raw body,
                    // so a cut answer still shows "Amostra" in gravado, while after a 500 the test
                    // expects gravado empty.
                    FClient.callVoid(tarsel::xdata::ServiceRequest(tarsel::xdata::HttpMethod::Post,
                                                                   QStringLiteral("IAmostraRest"), QStringLiteral("Gravar"))
                                         .body(QStringLiteral("Nome"), EdtNome->text()));
                },
                apos);
            // Only dgGravada accepts here. Any other outcome leaves the window as Gravar left it:
            // open with the typed text after a server error, or, per the test's expectations,
            // ending with kGravacaoIncerta.
            if (desfecho == kova::TDesfechoGravacao::dgGravada)
                accept();
        });
    }

    // Public so the test can type into the edit, click the button and read the label directly from
    // the modal callback.
    QLineEdit *EdtNome;
    QLabel *LblServidor;
    QPushButton *BtnGravar;
    int Esquecidas = 0;

private:
    // Held by reference; the client comes from the test fixture and outlives the window, which
    // lives on the test's stack.
    tarsel::xdata::XDataClient &FClient;
};

// With Corte the write reaches the server, whose handler records its body, but the answer is lost.
// With Erro500 the server answers the write with an error.
enum class TFalha { Corte, Erro500 };

struct Caso {
    const char *nome;
    TFalha falha;
    bool recarrega;
    bool leituraFalha;        // the reload itself cannot reach the server
    int resultadoEsperado;    // exec() of the window; -1: still open when the test closes it
};

// Prints only the case name, so gtest failure messages name the case instead of dumping the
// struct's bytes.
void PrintTo(const Caso &ACaso, std::ostream *AOut) { *AOut << ACaso.nome; }

class GravacaoTest : public WindowTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(GravacaoTest, OneWriteThenTheOutcomeRule)
{
    const Caso c = GetParam();
    QString gravado;
    // Records the body of the write and answers 204 with no content.
    server().setHandler("POST", kEscrita, [&gravado](const standin::RecordedRequest &r) {
        gravado = QString::fromUtf8(r.body);
        standin::Reply reply;
        reply.status = 204;
        return reply;
    });
    // Answers the read with a JSON value; the window shows that value after a successful reload.
    server().setHandler("GET", kLeitura, [](const standin::RecordedRequest &) {
        standin::Reply reply;
        reply.body = R"({"value":"como o servidor tem"})";
        return reply;
    });
    // Exactly one of the two write failures is armed per case.
    if (c.falha == TFalha::Corte)
        server().cutBody(kEscrita);
    else
        server().failWithError(kEscrita, 500, QStringLiteral("SomeError"), QStringLiteral("Falha ao gravar a amostra"));
    // Cutting the read makes the reload fail as well; only CortadaRecargaFalhaFecha pairs this
    // with a reload.
    if (c.leituraFalha)
        server().cutBody(kLeitura);

    TFrmAmostraGravacao janela(standin->client(), c.recarrega);
    bool abertaDepois = false;
    QString naTela, digitado;
    int esquecidas = 0;
    // The callback works on janela itself, not on the dialog it is handed, and runs while
    // janela.exec() below is blocked.
    QuandoModal<QDialog>([&](QDialog *) {
        TFrmAmostraGravacao *f = &janela;
        Digitar(f->EdtNome, QStringLiteral("Amostra"));
        // The click runs the whole save, including whatever Gravar shows, before the next lines
        // read the window's state.
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        abertaDepois = f->isVisible();
        naTela = f->LblServidor->text();
        digitado = f->EdtNome->text();
        esquecidas = f->Esquecidas;
        // A window still open is closed with -1, so exec() returns and "still open" can be told
        // apart from Gravar's own codes.
        if (f->isVisible())
            f->done(-1);
    });
    const int resultado = janela.exec();

    EXPECT_EQ(resultado, c.resultadoEsperado);
    int escritas = 0;
    // Paths are compared without regard to case; a second match would mean the write was repeated.
    for (const standin::RecordedRequest &r : server().requests())
        escritas += r.path.compare(kEscrita, Qt::CaseInsensitive) == 0;
    EXPECT_EQ(escritas, 1);
    // Every text the run showed, joined, is used only to explain a failed check.
    const QString vistos = textos().join(QLatin1Char('|'));
    if (c.falha == TFalha::Corte) {
        EXPECT_TRUE(gravado.contains(QStringLiteral("Amostra")));
        EXPECT_TRUE(mostrou(ResourceStrings::MsgOutcomeUnknown())) << vistos.toStdString();
        EXPECT_EQ(esquecidas, 1);
        // Open only on what the server holds; otherwise closed for the caller to reload.
        EXPECT_EQ(abertaDepois, c.recarrega && !c.leituraFalha);
        if (abertaDepois) {
            EXPECT_EQ(naTela, QStringLiteral("como o servidor tem"));
        }
    } else {
        // An empty gravado shows the write's handler never ran under the 500 failure.
        EXPECT_TRUE(gravado.isEmpty());
        EXPECT_TRUE(mostrou(QStringLiteral("Falha ao gravar a amostra"))) << vistos.toStdString();
        EXPECT_FALSE(vistos.contains(ResourceStrings::MsgOutcomeUnknown()));
        EXPECT_TRUE(abertaDepois);
        EXPECT_EQ(digitado, QStringLiteral("Amostra"));
        EXPECT_EQ(esquecidas, 0);
        // No reload happens after a server error, even in the Erro500Recarrega case.
        EXPECT_TRUE(naTela.isEmpty());
    }
}

// Traced: CortadaRecarrega reloads, stays open and returns -1 from the test's done(-1).
// CortadaFecha has no reload, and in CortadaRecargaFalhaFecha the reload is cut, so both return
// kGravacaoIncerta. Both Erro500 cases stay open and return -1.
INSTANTIATE_TEST_SUITE_P(
    Casos, GravacaoTest,
    ::testing::Values(Caso{"CortadaFecha", TFalha::Corte, false, false, kova::kGravacaoIncerta},
                      Caso{"CortadaRecarrega", TFalha::Corte, true, false, -1},
                      Caso{"CortadaRecargaFalhaFecha", TFalha::Corte, true, true, kova::kGravacaoIncerta},
                      Caso{"Erro500SemRecarga", TFalha::Erro500, false, false, -1},
                      Caso{"Erro500Recarrega", TFalha::Erro500, true, false, -1}),
    [](const ::testing::TestParamInfo<Caso> &AInfo) { return std::string(AInfo.param.nome); });

// Writes, then reads back what it wrote and closes; after a failure there it may reload.
class TFrmAmostraSeguimento : public QDialog {
public:
    // This window uses the Gravar overload with a follow-up closure that runs after the write;
    // that closure reads kLeitura and accepts. The window sets no Esquecer, and it sets a reload
    // through kRecarga only when ARecarrega is true.
    TFrmAmostraSeguimento(tarsel::xdata::XDataClient &AClient, bool ARecarrega) : FClient(AClient)
    {
        auto *layout = new QVBoxLayout(this);
        LblServidor = new QLabel(this);
        BtnGravar = new QPushButton(QStringLiteral("Gravar"), this);
        layout->addWidget(LblServidor);
        layout->addWidget(BtnGravar);
        tarsel::views::Connect(BtnGravar, &QPushButton::clicked, this, [this, ARecarrega] {
            kova::TAposIncerteza apos;
            if (ARecarrega)
                apos.Recarregar = [this] { LblServidor->setText(Ler(kRecarga)); };
            // Gravar's result is not used; the window ends either through accept() in the
            // follow-up or as Gravar leaves it after the follow-up fails.
            kova::Gravar(
                this,
                [this] {
                    FClient.callVoid(tarsel::xdata::ServiceRequest(tarsel::xdata::HttpMethod::Post,
                                                                   QStringLiteral("IAmostraRest"), QStringLiteral("Gravar")));
                },
                [this] {
                    // When this read fails, the label stays empty. The test then expects
                    // kGravadaInterrompida rather than Accepted, or an open window showing
                    // "recarregado" when a reload works.
                    LblServidor->setText(Ler(kLeitura));
                    accept();
                },
                apos);
        });
    }

    // Only the last path segment is sent as the method name: kLeitura gives "Ler" and kRecarga
    // gives "Recarregar".
    QString Ler(const QString &ACaminho)
    {
        return FClient
            .callScalar(tarsel::xdata::ServiceRequest(tarsel::xdata::HttpMethod::Get, QStringLiteral("IAmostraRest"),
                                                      ACaminho.section(QLatin1Char('/'), -1)))
            .toString();
    }

    QLabel *LblServidor;
    QPushButton *BtnGravar;
    // Static so the test can register a handler and arm a failure on the reload path before any
    // window exists.
    static inline const QString kRecarga = QStringLiteral("/tarsel/AmostraRest/Recarregar");

private:
    tarsel::xdata::XDataClient &FClient;
};

struct CasoSeguimento {
    const char *nome;
    bool leituraFalha;    // the read after the write fails
    bool recarrega;       // the window has a reload of its own
    bool recargaFalha;    // and that fails too
    int resultadoEsperado;    // exec(); -1: still open when the test closes it
    const char *naTela;       // what the window shows from the server afterwards
};

void PrintTo(const CasoSeguimento &ACaso, std::ostream *AOut) { *AOut << ACaso.nome; }

class SeguimentoTest : public WindowTest, public ::testing::WithParamInterface<CasoSeguimento> {};

TEST_P(SeguimentoTest, AWriteThatWentThroughIsNeverSentAgain)
{
    const CasoSeguimento c = GetParam();
    int gravacoes = 0;
    // Counts the writes that reach the server; each case expects exactly one.
    server().setHandler("POST", kEscrita, [&gravacoes](const standin::RecordedRequest &) {
        ++gravacoes;
        standin::Reply reply;
        reply.status = 204;
        return reply;
    });
    // Registers both reads; their bodies become {"value":"lido"} and {"value":"recarregado"}.
    // texto is captured as a QByteArray so the concatenation with the raw literals builds a
    // QByteArray.
    for (const auto &[caminho, texto] : {std::pair{kLeitura, "lido"}, std::pair{TFrmAmostraSeguimento::kRecarga, "recarregado"}})
        server().setHandler("GET", caminho, [texto = QByteArray(texto)](const standin::RecordedRequest &) {
            standin::Reply reply;
            reply.body = R"({"value":")" + texto + R"("})";
            return reply;
        });
    standin::StandinServer &s = server();
    if (c.leituraFalha)
        s.afterSuccess(kEscrita, [&s] { s.failWithError(kLeitura, 500, QStringLiteral("SomeError"), QStringLiteral("Falha ao ler"), 1); });
    if (c.recargaFalha)
        s.failWithError(TFrmAmostraSeguimento::kRecarga, 500, QStringLiteral("SomeError"), QStringLiteral("Falha ao recarregar"), 1);

    TFrmAmostraSeguimento janela(standin->client(), c.recarrega);
    bool abertaDepois = false;
    QString naTela;
    QuandoModal<QDialog>([&](QDialog *) {
        QTest::mouseClick(janela.BtnGravar, Qt::LeftButton);
        abertaDepois = janela.isVisible();
        naTela = janela.LblServidor->text();
        if (janela.isVisible())
            janela.done(-1);
    });
    const int resultado = janela.exec();

    EXPECT_EQ(gravacoes, 1);
    EXPECT_EQ(resultado, c.resultadoEsperado);
    // The window is open afterwards exactly when the case expects -1.
    EXPECT_EQ(abertaDepois, c.resultadoEsperado == -1);
    EXPECT_EQ(naTela, QString::fromLatin1(c.naTela));
    EXPECT_EQ(mostrou(QStringLiteral("Falha ao ler")), c.leituraFalha) << textos().join(QLatin1Char('|')).toStdString();
    // The write was answered, so the outcome-unknown text must never appear here.
    EXPECT_FALSE(mostrou(ResourceStrings::MsgOutcomeUnknown()));
    // Saved whichever way it closed: its caller goes on from a confirmed write.
    const kova::TRetornoJanela retorno(resultado);
    // The caller treats every result except -1 as a confirmed save; it is asked to reload only on
    // kGravadaInterrompida. Accepted means confirmed with no reload.
    EXPECT_EQ(retorno.Confirmada(), resultado != -1);
    EXPECT_EQ(retorno.Recarregar(), resultado == kova::kGravadaInterrompida);
}

// Traced: LeituraSemFalha shows "lido" and is Accepted. LeituraFalhaRecarrega shows "recarregado"
// and stays open. The other two end as kGravadaInterrompida with an empty label.
INSTANTIATE_TEST_SUITE_P(
    Casos, SeguimentoTest,
    ::testing::Values(CasoSeguimento{"LeituraSemFalha", false, false, false, QDialog::Accepted, "lido"},
                      CasoSeguimento{"LeituraFalhaFechaComoGravada", true, false, false, kova::kGravadaInterrompida, ""},
                      CasoSeguimento{"LeituraFalhaRecarrega", true, true, false, -1, "recarregado"},
                      CasoSeguimento{"LeituraERecargaFalhamFecha", true, true, true, kova::kGravadaInterrompida, ""}),
    [](const ::testing::TestParamInfo<CasoSeguimento> &AInfo) { return std::string(AInfo.param.nome); });

} // namespace
