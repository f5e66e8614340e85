// The ticket form against the stand-in, opened as the service map opens it and driven
// by keys and clicks: the types offered, the fares, fees and taxes, the recorded calls
// of a sale, the paper ticket held and given back, authorizations, the sale the server
// keeps without its electronic document, the lap child, reservations and issues.

#include "Modules.Kova.Passagem.h"

#include "documentos_agente.h"

#include "Core.Common.ResourceStrings.h"
#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "DecimalEdit.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.TabelaPreco.h"
#include "Framework.Common.WebRepository.h"
#include "Kova.Presentation.DocumentosPassagem.h"
#include "Passagem.Infrastructure.Repository.Bpe.h"
#include "FixedListCombo.h"
#include "LineEdit.h"
#include "LookupCombo.h"
#include "MaskedEdit.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Modules.Kova.Passageiro.h"
#include "Rest.Linha.h"
#include "Rest.Passageiro.h"
#include "Rest.Passagem.h"
#include "Rest.Servico.h"
#include "Shared.Views.Texto.h"
#include "TestMain.h"
#include "WindowTest.h"
#include "servicos_teste.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <deque>
#include <ostream>

namespace {

using tarsel::Money;
using O = TTipoOperacaoPassagem;
using T = TTipoPassagem;

using servicos_teste::kCuritiba;

QString Id(const QUuid &AId)
{
    return AId.toString(QUuid::WithoutBraces).toUpper();
}

// Fixture for the ticket form. A test logs in, fetches a service, builds a ticket as the map
// would, and opens the form through Abrir, whose steps run while the form is modal. Objects
// fetched from the server are adopted into bin so they live until TearDown. Confirmations are
// answered from the respostas queue.
class PassagemFormTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterDomainModel();
        // Every dialog the form raises is recorded in mensagens, in order. Only confirmations read
        // the queue: each takes the next queued answer, and once the queue is empty the answer is
        // Yes. Any other message type returns Ok, so a warning or balloon never stops a test.
        TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
            mensagens.push_back(ARequest);
            if (ARequest.Type != TMessageType::mstConfirmation)
                return TMessageReturn::msrOk;
            if (respostas.empty())
                return TMessageReturn::msrYes;
            const TMessageReturn r = respostas.front();
            respostas.pop_front();
            return r;
        });
    }

    void TearDown() override
    {
        // The session is cleared and the objects held by bin are destroyed before the base
        // teardown runs.
        Sessao()->Limpar();
        bin.DestroyObjects();
        WindowTest::TearDown();
    }

    void Entrar(const QString &ALogin, const QString &ASenha, const QString &AUnidade)
    {
        servicos_teste::Entrar(*standin, ALogin, ASenha, AUnidade);
    }
    // ANA works at the São Paulo unit. BETO at Curitiba is the login used by the paper-stock
    // tests, whose held paper tickets EmUsoCuritiba counts.
    void EntrarAna() { Entrar(QStringLiteral("ANA"), QStringLiteral("ana123"), QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo)); }
    void EntrarBetoCuritiba() { Entrar(QStringLiteral("BETO"), QStringLiteral("beto123"), QString::fromLatin1(kCuritiba)); }

    // The service of that code on the stretch, today, as the map's search answers it.
    TServicoTrajeto *Servico(const QString &AOrigem, const QString &ADestino, int ACodigo)
    {
        return servicos_teste::Servico(standin->client(), bin, AOrigem, ADestino, ACodigo);
    }

    // A new ticket for the seat, as the map makes it before opening the form.
    TPassagem *Nova(TServicoTrajeto *AServico, int AAssento, T ATipo = T::tpNormal)
    {
        return servicos_teste::Nova(bin, AServico, AAssento, ATipo);
    }

    TPassagem *DoServidor(const QUuid &AId)
    {
        // Fetches a fresh copy of a stored ticket by id, so a test can see what the server kept
        // after the form closed. Adopting it into bin ties its lifetime to the test.
        IPassagemRest passagens(&standin->client());
        return bin.Adopt(passagens.BuscarPorId(AId));
    }

    // Opens the form; the agent's steps run inside it once it is loaded. The form must
    // end by the steps; a form left open is closed and reported.
    bool Abrir(TPassagem *APassagem, TServicoTrajeto *AServico, O AOperacao, std::function<void(TFrmPassagem *)> AAgente,
               QList<int> ALivres = {}, const QUuid &APai = QUuid())
    {
        // The list is kept in a member because PreencherPassagem receives this lvalue and may
        // change it. PoltronaForaDaListaEntraEmOrdem reads livres afterwards to see the seat the
        // form put into it.
        livres = ALivres;
        QuandoModal<TFrmPassagem>([this, AAgente](TFrmPassagem *f) {
            form = f;
            EXPECT_TRUE(EsperarAte([f] { return f->focusWidget() && f->focusWidget()->hasFocus(); }));
            RodarPendentes();
            AAgente(f);
            // A step list that leaves the form open is a test failure, and rejecting the form lets
            // PreencherPassagem return instead of blocking the test.
            if (f->isVisible()) {
                ADD_FAILURE() << "the form stayed open";
                f->reject();
            }
        });
        // The whole answer is kept in retorno, so tests can ask whether the outcome was uncertain.
        // Abrir itself gives only bool(retorno): the tests expect true after a recorded write and
        // false when the agent left. form is cleared because the window is gone.
        retorno = TFrmPassagem::PreencherPassagem(APassagem, AServico, AOperacao, livres, APai);
        form = nullptr;
        return bool(retorno);
    }

    // The service calls since the last clear (entity addresses left out).
    QStringList Chamadas() const
    {
        // Each recorded request whose path contains "Rest" becomes its method plus the path from
        // the third '/'-separated section on. Example: "/tarsel/PassagemRest/Incluir" splits into
        // "", "tarsel", "PassagemRest", "Incluir", and section 2 gives "POST
        // PassagemRest/Incluir".
        QStringList out;
        for (const standin::RecordedRequest &r : standin->server().requests())
            if (r.path.contains(QLatin1String("Rest")))
                out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path.section(QLatin1Char('/'), 2);
        return out;
    }

    QJsonObject Corpo(const QString &AFimDoCaminho) const
    {
        // The search runs from the newest request back, so when a route was called more than once,
        // the last body is the one checked. The end match ignores case, so "Incluir" finds
        // "PassagemRest/Incluir" but not "IncluirCriancaColo". With no match the test fails and
        // gets an empty object rather than a crash.
        const QList<standin::RecordedRequest> requests = standin->server().requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it)
            if (it->path.endsWith(AFimDoCaminho, Qt::CaseInsensitive))
                return QJsonDocument::fromJson(it->body).object();
        ADD_FAILURE() << "no request to " << AFimDoCaminho.toStdString();
        return {};
    }

    // Paper tickets the server holds as in use for the Curitiba unit. Every way out of the form
    // without recording is expected to bring this back to zero.
    int EmUsoCuritiba() const { return standin->server().bilhetesEmUso(QString::fromLatin1(kCuritiba)); }

    QStringList ItensTipo(TFrmPassagem *f) const
    {
        QStringList out;
        // Lists the combo texts in item order, so a comparison with the expected list also checks
        // the order.
        for (int i = 0; i < f->CmbTipo->count(); ++i)
            out << f->CmbTipo->itemText(i);
        return out;
    }

public:
    // Public so the exit lambdas of PassagemSaidas, which get only a PassagemFormTest reference,
    // can make the server fail a route.
    standin::StandinServer &Servidor() { return standin->server(); }

    // Focus, then the keys once the focus change has run its checks (the agent's keys
    // never arrive before them).
    static void Digita(QWidget *AControl, const QString &AText)
    {
        // Pending events run between the focus and the keys. The form's checks on focus change
        // therefore finish before any text arrives, and the keys cannot land in a control the form
        // is still moving away from.
        AControl->setFocus();
        RodarPendentes();
        Digitar(AControl, AText);
    }

    // The passenger as the agent types it: document, Enter, name.
    static void Passageiro(TFrmPassagem *f, const QString &ADocumento, const QString &ANome)
    {
        TFraPassageiro *p = f->FraPassageiro;
        // An empty document skips the lookup. Reservations and confirmations use this to type only
        // the name. Enter in the document starts the passenger lookup, and the name is typed only
        // after focus has reached the name, so it comes after whatever the lookup filled in.
        if (!ADocumento.isEmpty()) {
            Digita(p->EdtDocumento, ADocumento);
            QTest::keyClick(p->EdtDocumento, Qt::Key_Return);
            EXPECT_TRUE(EsperarAte([p] { return p->EdtNome->hasFocus(); }));
            RodarPendentes();
        }
        Digita(p->EdtNome, ANome);
    }

    // Esc where the agent's focus is.
    static void Esc(TFrmPassagem *f)
    {
        // With nothing focused the key goes to the form itself. The wait after it lets the form
        // finish closing before the caller checks anything.
        QWidget *alvo = f->focusWidget() ? f->focusWidget() : f;
        QTest::keyClick(alvo, Qt::Key_Escape);
        EsperarAte([f] { return !f->isVisible(); }, 2000);
    }

    static void Ok(TFrmPassagem *f)
    {
        // Focusing the button first makes the previous control lose focus and run its checks
        // before the click, as a mouse click by the agent would.
        f->BtnOk->setFocus();
        RodarPendentes();
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
    }

    // Pays what is due in the kind proposed: Enter in the payment value, which then
    // confirms at once.
    static void PagarEConfirmar(TFrmPassagem *f)
    {
        // Relies on the payment value already proposing the amount due
        // (TarifaDoExemploTaxaSeguroEPedagio checks that it starts at the total). Enter with no
        // typing therefore pays everything in the proposed kind.
        tarsel::widgets::MoneyEdit *valor = f->PnlPagamento->EdtValorPagamento;
        valor->setFocus();
        RodarPendentes();
        QTest::keyClick(valor, Qt::Key_Return);
    }

protected:

    static QString Screenshots()
    {
        // Folder for the PNG files the Screenshots test writes. That test creates it with mkpath
        // before the first save.
        return TestScreenshotFolder();
    }

public:
    // The next confirmation is answered so (the others Yes).
    void Responder(TMessageReturn AResposta) { respostas.push_back(AResposta); }

protected:
    // Owns every ticket, service and passenger the tests fetch or create. They are destroyed in
    // TearDown after the session is cleared.
    TObjectFactory bin;
    // Queued answers, front first. The responder pops one for each confirmation and answers Yes
    // once the queue is empty.
    std::deque<TMessageReturn> respostas;
    QList<int> livres;
    kova::TRetornoJanela retorno{0};   // what the last opening answered
    // Points at the open form only while Abrir's steps run. It is null again as soon as
    // PreencherPassagem returns.
    TFrmPassagem *form = nullptr;
};

// --- Types offered ---------------------------------------------------------------------

struct TiposCase {
    const char *nome;
    const char *origem;
    const char *destino;
    int codigo;
    O operacao;
    T tipo;
    // The texts expected in the type combo, in item order.
    QStringList oferecidos;
    // Whether the agent may change the type. It is false for a ticket handed in already as a
    // special type, and for a reservation.
    bool habilitado;
    bool visivel;
};

class PassagemTipos : public PassagemFormTest, public ::testing::WithParamInterface<TiposCase> {};

// Opens one ticket per table row and checks only the type combo: the items offered, the text
// selected for the ticket's type, and whether the combo is enabled and shown. Then it leaves with
// Esc, so nothing is written and Abrir returns false.
TEST_P(PassagemTipos, OferecidosPorLinhaEOperacao)
{
    const TiposCase &c = GetParam();
    EntrarAna();
    TServicoTrajeto *s = Servico(QString::fromLatin1(c.origem), QString::fromLatin1(c.destino), c.codigo);
    ASSERT_NE(s, nullptr);
    TPassagem *p = Nova(s, 20, c.tipo);
    // ID. JOVEM and lap-child tickets are built here as the map builds them: the discount is the
    // whole stretch fare.
    if (c.tipo == T::tpIdJovem || c.tipo == T::tpCriancaColo)
        p->SetValorDesconto(s->Trajeto()->TrajetoLinha()->ValorTrajeto());
    EXPECT_FALSE(Abrir(p, s, c.operacao, [&](TFrmPassagem *f) {
        EXPECT_EQ(ItensTipo(f), c.oferecidos);
        EXPECT_EQ(f->CmbTipo->currentText(), TipoPassagemToStr(c.tipo));
        EXPECT_EQ(f->CmbTipo->isEnabled(), c.habilitado);
        EXPECT_EQ(f->CmbTipo->isVisible(), c.visivel);
        PassagemFormTest::Esc(f);
    }));
}

// Types offered on the conventional line of service 1010, in combo order. Index 1 is IDOSO and
// index 2 is PASSE LIVRE, which later tests reach with Home and Down keys.
const QStringList kConvencional{QStringLiteral("NORMAL"), QStringLiteral("IDOSO"), QStringLiteral("PASSE LIVRE"),
                                QStringLiteral("AG. FEDERAL")};

// Row by row: a normal conventional sale offers the four types and may change them. An ID. JOVEM
// ticket gets a fifth item and a locked combo. Executive service 2010 offers only NORMAL, plus
// CRIANÇA, locked, for a lap child. A reservation lists the conventional types but hides and
// disables the combo.
INSTANTIATE_TEST_SUITE_P(
    Tabela, PassagemTipos,
    ::testing::Values(
        TiposCase{"ConvencionalNormal", "SAO PAULO", "BELO HORIZONTE", 1010, O::topVenda, T::tpNormal, kConvencional, true, true},
        TiposCase{"ConvencionalIdJovem", "SAO PAULO", "BELO HORIZONTE", 1010, O::topVenda, T::tpIdJovem,
                  kConvencional + QStringList{QStringLiteral("ID. JOVEM")}, false, true},
        TiposCase{"ExecutivoNormal", "SAO PAULO", "CURITIBA", 2010, O::topVenda, T::tpNormal, {QStringLiteral("NORMAL")}, true, true},
        TiposCase{"ExecutivoColo", "SAO PAULO", "CURITIBA", 2010, O::topVenda, T::tpCriancaColo,
                  {QStringLiteral("NORMAL"), QStringLiteral("CRIANÇA")}, false, true},
        TiposCase{"ReservaSemTipo", "SAO PAULO", "BELO HORIZONTE", 1010, O::topReserva, T::tpNormal, kConvencional, false, false}),
    [](const auto &AInfo) { return std::string(AInfo.param.nome); });

// --- Fares, fees and taxes ------------------------------------------------------------

TEST_F(PassagemFormTest, TarifaDoExemploTaxaSeguroEPedagio)
{
    EntrarAna();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    // A fare of 100 on the stretch, which the service value then reports. The numbers checked
    // below all derive from it.
    s->Trajeto()->SetValorIda(Money::fromUnits(100));
    ASSERT_EQ(s->Valor(), Money::fromUnits(100));
    s->Servico()->Linha()->SetValorSeguro(1.5);
    s->Servico()->Linha()->SetValorPedagio(3.2);
    // From here on, every valormonetario query in this test answers 5. The boarding fee shows that
    // 5 instead of the server's own figure.
    standin->server().setHandler("GET", QStringLiteral("/tarsel/ParametroUnidadeRest/valormonetario"), [](const auto &) {
        return standin::Reply{200, QByteArray(R"({"value": 5})")};
    });
    EXPECT_FALSE(Abrir(Nova(s, 30), s, O::topVenda, [&](TFrmPassagem *f) {
        // Worked example: 100 minus boarding fee 5, insurance 1.50 and toll 3.20 gives 90.30, both
        // as the promotional value and as the ticket value before any discount.
        EXPECT_EQ(f->EdtValorPromocional->value(), Money::fromCents(9030));
        EXPECT_EQ(f->EdtValorPassagem->value(), Money::fromCents(9030));
        // The total is the fare with the fees added back. It stays 100 until a discount is typed.
        EXPECT_EQ(f->EdtValorTotal->value(), Money::fromUnits(100));
        EXPECT_EQ(f->EdtValorTotal->text(), QStringLiteral("100,00"));
        EXPECT_EQ(f->EdtTaxaEmb->value(), Money::fromUnits(5));
        EXPECT_FALSE(f->EdtTaxaEmb->isEnabled());
        EXPECT_EQ(f->EdtSeguro->value(), Money::fromCents(150));
        EXPECT_EQ(f->EdtPedagio->value(), Money::fromCents(320));
        // The payment proposes what is due.
        EXPECT_EQ(f->PnlPagamento->EdtValorPagamento->value(), Money::fromUnits(100));
        // A tenth off: 9.03 of 90.30.
        Digita(f->EdtPercDesconto, QStringLiteral("10"));
        // 10 % of 90.30 is 9.03, so the ticket value falls to 81.27 and the total to 100 − 9.03 =
        // 90.97.
        EXPECT_EQ(f->EdtDesconto->value(), Money::fromCents(903));
        EXPECT_EQ(f->EdtValorPassagem->value(), Money::fromCents(8127));
        EXPECT_EQ(f->EdtValorTotal->value(), Money::fromCents(9097));
        // The total discount is the default discount plus the one typed, so any discount the
        // service already carries is kept.
        EXPECT_EQ(f->EdtDescontoTotal->value(), f->EdtDescontoPadrao->value() + Money::fromCents(903));
        // 15 % is 13.545: shown as the 13.54 the ticket takes, so what is shown adds up.
        f->EdtPercDesconto->selectAll();
        // The percentage is selected first so the keys replace the 10 instead of being added to
        // it.
        Digita(f->EdtPercDesconto, QStringLiteral("15"));
        EXPECT_EQ(f->EdtDesconto->text(), QStringLiteral("13,54"));
        EXPECT_EQ(f->EdtValorPassagem->text(), QStringLiteral("76,76"));
        // This holds for the 15 % case: 13.54 off 90.30 leaves the 76.76 shown. Rounding the
        // discount first keeps tariff minus discount equal to the value displayed.
        EXPECT_EQ(f->EdtValorTarifa->value() - f->EdtDescontoTotal->value(), f->EdtValorPassagem->value());
        EXPECT_DOUBLE_EQ(f->EdtPercDesconto->value(), 15);
        PassagemFormTest::Esc(f);
    }));
}

TEST_F(PassagemFormTest, IdosoPasseLivreEAgFederalPelaEscolhaDoTipo)
{
    EntrarAna();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    const Money tarifa = s->ValorTarifa();
    EXPECT_FALSE(Abrir(Nova(s, 30), s, O::topVenda, [&](TFrmPassagem *f) {
        const Money normal = f->EdtValorPromocional->value();
        // The promotional value of a NORMAL ticket is the service value less the three fees, as in
        // the 100 − 5 − 1.50 − 3.20 example above.
        EXPECT_EQ(normal, s->Valor() - f->EdtTaxaEmb->value() - f->EdtSeguro->value() - f->EdtPedagio->value());
        struct Escolha {
            int indice;
            Money promocional;
            double percentual;
        };
        // Each entry gives a combo index, the promotional value expected and the discount
        // percentage. IDOSO takes 50 % of the tariff, PASSE LIVRE and AG. FEDERAL take all of it,
        // and going back to NORMAL restores the normal value with no discount.
        const Escolha escolhas[] = {{1, tarifa, 50}, {2, tarifa, 100}, {3, tarifa, 100}, {0, normal, 0}};
        for (const Escolha &e : escolhas) {
            f->CmbTipo->setFocus();
            // The type is changed by keys from the first item, as the agent does, so the combo's
            // change handling runs for each step. Index 0 needs only Home.
            QTest::keyClick(f->CmbTipo, Qt::Key_Home);
            for (int i = 0; i < e.indice; ++i)
                QTest::keyClick(f->CmbTipo, Qt::Key_Down);
            EXPECT_EQ(f->CmbTipo->currentIndex(), e.indice);
            EXPECT_EQ(f->EdtValorPromocional->value(), e.promocional) << e.indice;
            EXPECT_DOUBLE_EQ(f->EdtPercDesconto->value(), e.percentual) << e.indice;
            // The discount must equal promotional value × percentage / 100 for every type,
            // including 0 for NORMAL.
            EXPECT_EQ(f->EdtDesconto->value(), Money::fromLongDouble(e.promocional.toLongDouble() * e.percentual / 100))
                << e.indice;
        }
        // 50 % for the elderly halves the fare; the fees stay.
        QTest::keyClick(f->CmbTipo, Qt::Key_Home);
        QTest::keyClick(f->CmbTipo, Qt::Key_Down);
        // The tariff and its half are each rounded to cents half-even before the subtraction. An
        // odd cent in the half is therefore settled on its own rather than on the difference.
        EXPECT_EQ(f->EdtValorPassagem->value(),
                  tarifa.roundedToCents(tarsel::Rounding::HalfEven)
                      - Money::fromLongDouble(tarifa.toLongDouble() / 2).roundedToCents(tarsel::Rounding::HalfEven));
        EXPECT_FALSE(f->EdtDesconto->isEnabled());
        PassagemFormTest::Esc(f);
    }));
}

TEST_F(PassagemFormTest, PoltronaDeIdosoEDeIdJovemAbrem)
{
    EntrarAna();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    const Money tarifa = s->ValorTarifa();
    // A ticket handed in already as tpIdoso opens with the whole tariff off (100 %), unlike
    // choosing IDOSO in the combo, which gives 50 %. Its fees and total are zero and locked, as
    // are the type and the seat.
    EXPECT_FALSE(Abrir(Nova(s, 30, T::tpIdoso), s, O::topVenda, [&](TFrmPassagem *f) {
        EXPECT_EQ(f->EdtValorPromocional->value(), tarifa);
        EXPECT_DOUBLE_EQ(f->EdtPercDesconto->value(), 100);
        EXPECT_TRUE(f->EdtValorPassagem->value().isZero());
        for (tarsel::widgets::MoneyEdit *e : {f->EdtTaxaEmb, f->EdtSeguro, f->EdtPedagio}) {
            EXPECT_TRUE(e->value().isZero());
            EXPECT_FALSE(e->isEnabled());
        }
        EXPECT_TRUE(f->EdtValorTotal->value().isZero());
        EXPECT_FALSE(f->CmbTipo->isEnabled());
        EXPECT_FALSE(f->CmbPoltrona->isEnabled());
        PassagemFormTest::Esc(f);
    }));

    TPassagem *jovem = Nova(s, 31, T::tpIdJovem);
    jovem->SetValorDesconto(Money::fromCents(tarifa.raw() / 200));   // the second quota: half
    EXPECT_FALSE(Abrir(jovem, s, O::topVenda, [&](TFrmPassagem *f) {
        EXPECT_EQ(f->EdtValorPromocional->value(), tarifa);
        EXPECT_EQ(f->EdtDesconto->value(), jovem->ValorDesconto());
        // A tolerance is used because the discount is stored in cents, so the percentage worked
        // back from it need not be exactly 50.
        EXPECT_NEAR(f->EdtPercDesconto->value(), 50, 0.01);
        PassagemFormTest::Esc(f);
    }));
}

struct ImpostoCase {
    const char *nome;
    const char *origem;
    const char *destino;
    int codigo;
    double icms;
};

class PassagemImpostos : public PassagemFormTest, public ::testing::WithParamInterface<ImpostoCase> {};

// The ICMS rate depends on the stretch; PIS 0.65 % and COFINS 3 % are the same in every row. Each
// tax value is the ticket value times its rate over 100.
TEST_P(PassagemImpostos, PeloEstadoDeOrigemEDestino)
{
    const ImpostoCase &c = GetParam();
    EntrarAna();
    TServicoTrajeto *s = Servico(QString::fromLatin1(c.origem), QString::fromLatin1(c.destino), c.codigo);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(Abrir(Nova(s, 30), s, O::topVenda, [&](TFrmPassagem *f) {
        EXPECT_DOUBLE_EQ(f->EdtAliquotaIcms->value(), c.icms);
        EXPECT_DOUBLE_EQ(f->EdtAliquotaPis->value(), 0.65);
        EXPECT_DOUBLE_EQ(f->EdtAliquotaCofins->value(), 3);
        const long double base = f->EdtValorPassagem->value().toLongDouble();
        EXPECT_EQ(f->EdtValorIcms->value(), Money::fromLongDouble(base * static_cast<long double>(c.icms) / 100));
        EXPECT_EQ(f->EdtValorCofins->value(), Money::fromLongDouble(base * 3 / 100));
        PassagemFormTest::Esc(f);
    }));
    // Nothing configured for the origin: the form closes after the warning.
    standin->server().setHandler("GET", QStringLiteral("/tarsel/IcmsRest/uf"),
                                 [](const auto &) { return standin::Reply{204, QByteArray()}; });
    mensagens.clear();
    QList<int> l;
    // No agent steps are registered for this opening. With ICMS unconfigured the call returns
    // false after the warning, and no form is left for steps to drive.
    EXPECT_FALSE(TFrmPassagem::PreencherPassagem(Nova(s, 31), s, O::topVenda, l, QUuid()));
    EXPECT_TRUE(mostrou(QStringLiteral("ICMS não configurado")));
}

// Within São Paulo the rate is 18. To another state it is 12, and the return trip on service 1020
// from Belo Horizonte to Campinas is also 12.
INSTANTIATE_TEST_SUITE_P(Tabela, PassagemImpostos,
                         ::testing::Values(ImpostoCase{"DentroDoEstado", "SAO PAULO", "CAMPINAS", 1010, 18},
                                           ImpostoCase{"ParaOutroEstado", "SAO PAULO", "BELO HORIZONTE", 1010, 12},
                                           ImpostoCase{"NaVolta", "BELO HORIZONTE", "CAMPINAS", 1020, 12}),
                         [](const auto &AInfo) { return std::string(AInfo.param.nome); });

TEST_F(PassagemFormTest, PoltronaForaDaListaEntraEmOrdem)
{
    EntrarAna();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    TPassagem *p = Nova(s, 40);
    // Seat 40 is not among the free seats {3, 8, 15}, yet it is shown. Home picks the first item,
    // and the ticket's seat follows the combo at once, becoming 3.
    EXPECT_FALSE(Abrir(p, s, O::topVenda, [&](TFrmPassagem *f) {
        EXPECT_EQ(f->CmbPoltrona->currentText(), QStringLiteral("40"));
        QTest::keyClick(f->CmbPoltrona, Qt::Key_Home);
        EXPECT_EQ(p->NumAssento(), 3);
        PassagemFormTest::Esc(f);
    }, {3, 8, 15}));
    // After the opening, the seat of the ticket handed in is in the caller's list and the list is
    // still sorted: 40 goes after 15.
    EXPECT_EQ(livres, (QList<int>{3, 8, 15, 40}));
    QList<int> l{3, 8, 15};
    // A second opening on seat 12 with a fresh {3, 8, 15}. Abrir copies it into livres, and 12
    // lands between 8 and 15.
    EXPECT_FALSE(Abrir(Nova(s, 12), s, O::topVenda, [&](TFrmPassagem *f) { PassagemFormTest::Esc(f); }, l));
    EXPECT_EQ(livres, (QList<int>{3, 8, 12, 15}));
}

// --- A whole sale ------------------------------------------------------------------------

// From the keyboard only: document, name, discount, payment; Enter all the way.
TEST_F(PassagemFormTest, VendaComDescontoPeloTecladoChamadasEmOrdem)
{
    EntrarAna();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    TPassagem *p = Nova(s, 30);
    // Cleared after the service search, so Chamadas below lists only what opening and driving the
    // form cost.
    standin->server().clearRequests();
    const bool ok = Abrir(p, s, O::topVenda, [&](TFrmPassagem *f) {
        TFraPassageiro *fp = f->FraPassageiro;
        // A sale starts with focus in the document.
        EXPECT_TRUE(fp->EdtDocumento->hasFocus());
        // Keys only: each Enter moves focus on, from document to name, phone, e-mail, discount,
        // percentage, payment kind and payment value. Enter in the value pays and confirms.
        QTest::keyClicks(fp->EdtDocumento, QStringLiteral("55443322"));
        QTest::keyClick(fp->EdtDocumento, Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([fp] { return fp->EdtNome->hasFocus(); }));
        QTest::keyClicks(fp->EdtNome, QStringLiteral("maria souza"));
        QTest::keyClick(fp->EdtNome, Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([fp] { return fp->EdtFone->hasFocus(); }));
        QTest::keyClick(fp->EdtFone, Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([fp] { return fp->EdtEmail->hasFocus(); }));
        QTest::keyClick(fp->EdtEmail, Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([f] { return f->EdtDesconto->hasFocus(); }));
        f->EdtDesconto->selectAll();
        // The money discount of 10 replaces whatever the field held because it was selected first.
        // The body later carries ValorDesconto 10.0.
        QTest::keyClicks(f->EdtDesconto, QStringLiteral("10"));
        QTest::keyClick(f->EdtDesconto, Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([f] { return f->EdtPercDesconto->hasFocus(); }));
        QTest::keyClick(f->EdtPercDesconto, Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([f] { return f->PnlPagamento->CmbFormaPagto->hasFocus(); }));
        QTest::keyClick(f->PnlPagamento->CmbFormaPagto, Qt::Key_Return);
        ASSERT_TRUE(EsperarAte([f] { return f->PnlPagamento->EdtValorPagamento->hasFocus(); }));
        QTest::keyClick(f->PnlPagamento->EdtValorPagamento, Qt::Key_Return);
        EsperarAte([f] { return !f->isVisible(); });
    });
    EXPECT_TRUE(ok);
    // The exact calls, in order: the form's start-up queries, the passenger lookup by RG in
    // passengers and then in persons, queries during the discount, and at OK the company flag, the
    // authorization lookup and a single Incluir. An extra, missing or reordered call fails the
    // test.
    EXPECT_EQ(Chamadas(), (QStringList{
                              "GET ParametroEmpresaRest/valorlogico",
                              "GET FormaPagtoRest",
                              "GET IcmsRest/uf",
                              "GET PisRest",
                              "GET CofinsRest",
                              "GET ParametroUnidadeRest/valormonetario",
                              "GET ParametroUnidadeRest/valortexto",
                              "GET PassageiroRest/rg",
                              "GET PessoaRest/rg",
                              "GET ParametroUnidadeRest/valormonetario",   // "1"
                              "GET ParametroUnidadeRest/valormonetario",   // "10"
                              "GET ParametroEmpresaRest/valorlogico",
                              "POST AutorizacaoRest/BuscarDisponiveisPorUsuario",
                              "POST PassagemRest/Incluir",
                          }));
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma venda e emissão de passagem?")));
    const QJsonObject corpo = Corpo(QStringLiteral("PassagemRest/Incluir"));
    // The authorization code found by the lookup travels in the sale's body.
    EXPECT_EQ(corpo.value(QStringLiteral("Autorizacao")).toString(), QStringLiteral("482913"));
    const QJsonObject passagem = corpo.value(QStringLiteral("Passagem")).toObject();
    EXPECT_DOUBLE_EQ(passagem.value(QStringLiteral("ValorDesconto")).toDouble(), 10.0);
    // 5.25 is the boarding fee the server is configured with here, since no handler replaces it in
    // this test.
    EXPECT_DOUBLE_EQ(passagem.value(QStringLiteral("TaxaEmb")).toDouble(), 5.25);
    EXPECT_EQ(passagem.value(QStringLiteral("NumAssento")).toInt(), 30);
    EXPECT_TRUE(passagem.value(QStringLiteral("Emitida")).toBool());
    const QJsonArray pagamentos = corpo.value(QStringLiteral("Pagamentos")).toArray();
    ASSERT_EQ(pagamentos.size(), 1);
    // One payment line equal to the ticket's total, and that total is the service value minus the
    // discount of 10.
    EXPECT_EQ(Money::fromLongDouble(pagamentos.at(0).toObject().value(QStringLiteral("Valor")).toDouble()), p->ValorTotal());
    EXPECT_EQ(p->ValorTotal(), s->Valor() - Money::fromUnits(10));
    // The passenger found by the window outlives it: the ticket holds its own copy.
    EXPECT_EQ(p->Passageiro()->parent(), p);
    // The name typed in lower case is stored in upper case.
    EXPECT_EQ(p->Passageiro()->Pessoa()->Nome(), QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(p->Passageiro()->Pessoa()->RgIe(), QStringLiteral("55443322"));
    // Recorded on the server, seat taken.
    IPassagemRest passagens(&standin->client());
    // The sale is checked on the server as well: some stored ticket of the service must be seat 30
    // and sold.
    const auto vendidas = passagens.Buscar(s->Servico()->Id());
    bool achou = false;
    for (TPassagem *v : vendidas.items())
        achou = achou || (v->NumAssento() == 30 && v->Situacao() == TSituacaoPassagem::spVendida);
    EXPECT_TRUE(achou);
}

// The observation holds 255 characters however they come in: typed, or pasted at once.
TEST_F(PassagemFormTest, ObservacaoLimitadaTambemAoColar)
{
    EntrarAna();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    TPassagem *p = Nova(s, 30);
    std::vector<qsizetype> vistos;
    Abrir(p, s, O::topVenda, [&](TFrmPassagem *f) {
        f->MemObs->setFocus();
        // A paste of 300 characters at once, the case a per-key check would miss.
        QApplication::clipboard()->setText(QString(300, QLatin1Char('x')));
        QTest::keyClick(f->MemObs, Qt::Key_V, Qt::ControlModifier);
        vistos.push_back(f->MemObs->toPlainText().size());
        // Typing at the limit adds nothing, so the count stays 255.
        QTest::keyClicks(f->MemObs, QStringLiteral("yz"));
        vistos.push_back(f->MemObs->toPlainText().size());
        f->MemObs->clear();
        // 250 characters, then a 9-character paste: only 5 fit, so it is cut and the field ends at
        // 255, not 259.
        QApplication::clipboard()->setText(QString(250, QLatin1Char('a')));
        QTest::keyClick(f->MemObs, Qt::Key_V, Qt::ControlModifier);
        QApplication::clipboard()->setText(QStringLiteral("bcdefghij"));
        QTest::keyClick(f->MemObs, Qt::Key_V, Qt::ControlModifier);
        vistos.push_back(f->MemObs->toPlainText().size());
        // Cancel leaves without recording, so Abrir's result is not checked here.
        QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    });
    // A paste that would pass the limit is cut to what fits.
    EXPECT_EQ(vistos, (std::vector<qsizetype>{255, 255, 255}));
}

// --- Paper ticket stock ----------------------------------------------------------------

struct SaidaCase {
    const char *nome;
    // How the agent leaves. It gets the fixture so it can queue answers and make the server fail.
    std::function<void(PassagemFormTest &, TFrmPassagem *)> sair;
};

class PassagemSaidas : public PassagemFormTest, public ::testing::WithParamInterface<SaidaCase> {};

// Every way out without recording gives the held paper ticket back.
TEST_P(PassagemSaidas, NenhumBilheteFicaEmUso)
{
    // Curitiba's login works on paper stock, so opening a sale holds the next paper ticket, shown
    // in the ticket number field.
    EntrarBetoCuritiba();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("CURITIBA"), 2010);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(EmUsoCuritiba(), 0);
    EXPECT_FALSE(Abrir(Nova(s, 20), s, O::topVenda, [&](TFrmPassagem *f) {
        ASSERT_NE(f->Bilhete(), nullptr);
        EXPECT_EQ(f->EdtNumeroPassagem->text(), QStringLiteral("4010003"));
        // The form holds exactly one paper ticket while open, and none before it opened.
        EXPECT_EQ(EmUsoCuritiba(), 1);
        GetParam().sair(*this, f);
        // Each exit is given time to finish closing before the count is read again.
        EsperarAte([f] { return !f->isVisible(); });
    }));
    // Whatever way the form was left, the held paper ticket went back to the server.
    EXPECT_EQ(EmUsoCuritiba(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, PassagemSaidas,
    ::testing::Values(
        SaidaCase{"Cancelar", [](PassagemFormTest &, TFrmPassagem *f) { QTest::mouseClick(f->BtnCancel, Qt::LeftButton); }},
        SaidaCase{"Esc", [](PassagemFormTest &, TFrmPassagem *f) { PassagemFormTest::Esc(f); }},
        SaidaCase{"BotaoFechar", [](PassagemFormTest &, TFrmPassagem *f) { QTest::mouseClick(f->BtnClose, Qt::LeftButton); }},
        SaidaCase{"ValidacaoRecusadaDepoisEsc",
                  [](PassagemFormTest &, TFrmPassagem *f) {
                      // No passenger: the balloon, the form stays, then the agent leaves.
                      QTest::mouseClick(f->BtnOk, Qt::LeftButton);
                      EXPECT_TRUE(f->isVisible());
                      PassagemFormTest::Esc(f);
                  }},
        SaidaCase{"RespostaNaoDepoisCancelar",
                  [](PassagemFormTest &t, TFrmPassagem *f) {
                      // The passenger is filled so validation passes. The queued No answers the
                      // sale question, and the form stays open on what was typed.
                      PassagemFormTest::Passageiro(f, QStringLiteral("123"), QStringLiteral("JOAO"));
                      t.Responder(TMessageReturn::msrNo);
                      PassagemFormTest::Ok(f);
                      EXPECT_TRUE(f->isVisible());
                      QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
                  }},
        SaidaCase{"ErroDoServidorDepoisEsc",
                  [](PassagemFormTest &t, TFrmPassagem *f) {
                      // Only the next Incluir fails, with a 400 and the server's message, and the
                      // form stays open. Leaving afterwards must still give the paper ticket back.
                      t.Servidor().failWithError(
                          QStringLiteral("/tarsel/PassagemRest/Incluir"), 400, QStringLiteral("OperationNotAllowed"),
                          QStringLiteral("Poltrona indisponível."), 1);
                      PassagemFormTest::Passageiro(f, QStringLiteral("123"), QStringLiteral("JOAO"));
                      PassagemFormTest::PagarEConfirmar(f);
                      EXPECT_TRUE(f->isVisible());
                      PassagemFormTest::Esc(f);
                  }},
        SaidaCase{"EmitirPosteriormenteDepoisEsc",
                  [](PassagemFormTest &, TFrmPassagem *f) {
                      // Marking later issue gives the paper ticket back at once, before the agent
                      // leaves.
                      QTest::mouseClick(f->ChkEmitirPosteriormente, Qt::LeftButton);
                      EXPECT_EQ(f->Bilhete(), nullptr);
                      PassagemFormTest::Esc(f);
                  }}),
    [](const auto &AInfo) { return std::string(AInfo.param.nome); });

TEST_F(PassagemFormTest, VendaNoBlocoConsomeOBilhete)
{
    EntrarBetoCuritiba();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("CURITIBA"), 2010);
    ASSERT_NE(s, nullptr);
    TPassagem *p = Nova(s, 21);
    QUuid bilhete;
    // The paper ticket's id is taken before the sale so the Incluir body can be searched for it.
    EXPECT_TRUE(Abrir(p, s, O::topVenda, [&](TFrmPassagem *f) {
        bilhete = f->Bilhete()->Id();
        Passageiro(f, QStringLiteral("77665544"), QStringLiteral("ANA LIMA"));
        PagarEConfirmar(f);
    }));
    // A recorded sale uses up the held paper ticket, so none is left in use. The ticket takes the
    // paper ticket's number, 4010003.
    EXPECT_EQ(EmUsoCuritiba(), 0);
    EXPECT_TRUE(QString::fromUtf8(QJsonDocument(Corpo(QStringLiteral("Incluir"))).toJson()).contains(Id(bilhete), Qt::CaseInsensitive));
    EXPECT_EQ(p->Numero(), 4010003);
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma venda e emissão de passagem?")));
}

// The boarding pass of a sale on paper stock prints the paper ticket's number and the
// rates the form showed; no box typed prints no box.
TEST_F(PassagemFormTest, VendaNoBlocoImprimeBilheteEImpostosDoFormulario)
{
    EntrarBetoCuritiba();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("CURITIBA"), 2010);
    ASSERT_NE(s, nullptr);
    TPassagem *p = Nova(s, 22);
    QStringList aliquotas;
    EXPECT_TRUE(Abrir(p, s, O::topVenda, [&](TFrmPassagem *f) {
        // The rates as text exactly as the form showed them. The boarding pass below must print
        // the same ones.
        aliquotas = {f->EdtAliquotaIcms->text(), f->EdtAliquotaPis->text(), f->EdtAliquotaCofins->text()};
        Passageiro(f, QStringLiteral("77665544"), QStringLiteral("ANA LIMA"));
        PagarEConfirmar(f);
    }));
    EXPECT_EQ(aliquotas, (QStringList{QStringLiteral("12,00 %"), QStringLiteral("0,65 %"), QStringLiteral("3,00 %")}));

    IPassagemRest passagens(&standin->client());
    IServicoRest servicos(&standin->client());
    // The documents presenter built over the same server, with no parent widget.
    TDocumentosPassagem docs(nullptr, passagens, servicos, std::make_shared<TBpeRepository>(TBaseUrl(standin->server().baseUrl())));
    // As the map holds it: from the service's tickets, with its operations.
    const auto vendidas = passagens.Buscar(s->Servico()->Id());
    TPassagem *vendida = nullptr;
    for (TPassagem *v : vendidas.items())
        if (v->NumAssento() == 22 && v->Situacao() == TSituacaoPassagem::spVendida)
            vendida = v;
    ASSERT_NE(vendida, nullptr);
    // Collects what the boarding-pass action would show. The assertion below expects exactly one
    // view.
    documentos::TAgente agente;
    docs.ActBilheteEmbarqueExecute(vendida);
    ASSERT_EQ(agente.visualizacoes.size(), 1u);
    QStringList linhas = agente.visualizacoes.front().lines();
    for (QString &l : linhas)
        l = l.simplified();
    const QString texto = linhas.join(QLatin1Char('\n'));
    EXPECT_TRUE(linhas.contains(QStringLiteral("BILHETE: 4010003 ASSENTO: 22"))) << texto.toStdString();
    // The subtotal R$ 99,94 at the form's rates.
    EXPECT_TRUE(linhas.contains(QStringLiteral("SUBTOTAL: R$ 99,94"))) << texto.toStdString();
    // Worked rates on the 99.94 subtotal: 12 % is 11.9928, printed as 11.99. PIS 0.65 % is 0.6496,
    // printed as 0.65. COFINS 3 % is 2.9982, printed as 3.00.
    EXPECT_TRUE(linhas.contains(QStringLiteral("ICMS: R$ 11,99 (12%)"))) << texto.toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("PIS: R$ 0,65 (0,65%)"))) << texto.toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("COFINS: R$ 3,00 (3%)"))) << texto.toStdString();
    // Exactly one boarding line, ending at the empty box label, because no box was typed.
    EXPECT_EQ(linhas.filter(QRegularExpression(QStringLiteral("^EMBARQUE: .* BOX:$"))).size(), 1) << texto.toStdString();
}

// A full discount on a normal paper ticket: the ticket is swapped for a gratuity one
// before the question; the code asked for the swap is not asked again.
TEST_F(PassagemFormTest, CemPorCentoTrocaPorBilheteDeGratuidade)
{
    EntrarBetoCuritiba();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("CURITIBA"), 2010);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Abrir(Nova(s, 22), s, O::topVenda, [&](TFrmPassagem *f) {
        Passageiro(f, QStringLiteral("11223344"), QStringLiteral("CARLOS"));
        // 100 % off a normal ticket brings the value to zero, which is what starts the swap at OK.
        Digita(f->EdtPercDesconto, QStringLiteral("100"));
        EXPECT_TRUE(f->EdtValorPassagem->value().isZero());
        // Cleared so the calls below start at the confirmation.
        standin->server().clearRequests();
        PagarEConfirmar(f);
    }));
    // On OK: the company flag and one authorization lookup, then the normal paper ticket is given
    // back, the next gratuity one is looked up and held, and only then is the sale sent. A second
    // authorization lookup would fail this list.
    EXPECT_EQ(Chamadas(), (QStringList{"GET ParametroEmpresaRest/valorlogico",
                                       "POST AutorizacaoRest/BuscarDisponiveisPorUsuario",
                                       "POST BilheteBlocoRest/EstornarUtilizacao",
                                       "POST BilheteBlocoRest/BuscarProximo",
                                       "POST BilheteBlocoRest/IniciarUtilizacao",
                                       "POST PassagemRest/Incluir"}));
    const QStringList t = textos();
    // The warning about the swap must come before the sale question.
    const auto aviso = t.indexOf(QStringLiteral("ATENÇÃO!!! Esta passagem está com 100% de desconto, e o bilhete será "
                                                "alterado para um bilhete de gratuidade"));
    ASSERT_GE(aviso, 0);
    EXPECT_GT(t.indexOf(QStringLiteral("Confirma venda e emissão de passagem?")), aviso);
    // The next paper ticket was looked up from the gratuity stock. The single authorization code
    // found is the one the sale carries.
    EXPECT_EQ(Corpo(QStringLiteral("BuscarProximo")).value(QStringLiteral("TipoBloco")).toString(), QStringLiteral("tblGratuidade"));
    EXPECT_EQ(Corpo(QStringLiteral("Incluir")).value(QStringLiteral("Autorizacao")).toString(), QStringLiteral("771302"));
    EXPECT_EQ(EmUsoCuritiba(), 0);
}

// Sold for later issue (no paper ticket), then issued on the next paper ticket.
TEST_F(PassagemFormTest, EmitirPosteriormenteEDepoisEmitir)
{
    EntrarBetoCuritiba();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("CURITIBA"), 2010);
    ASSERT_NE(s, nullptr);
    TPassagem *p = Nova(s, 23);
    EXPECT_TRUE(Abrir(p, s, O::topVenda, [&](TFrmPassagem *f) {
        f->ChkEmitirPosteriormente->setFocus();
        // Space on the focused box marks later issue. The paper ticket is given back at once and
        // voiding is disabled, since nothing is held.
        QTest::keyClick(f->ChkEmitirPosteriormente, Qt::Key_Space);
        EXPECT_EQ(f->Bilhete(), nullptr);
        EXPECT_EQ(EmUsoCuritiba(), 0);
        EXPECT_FALSE(f->BtnInutilizar->isEnabled());
        Passageiro(f, QStringLiteral("99887766"), QStringLiteral("PAULA"));
        PagarEConfirmar(f);
    }));
    // Without issue the question leaves out "e emissão", and the body says not issued and carries
    // no paper ticket.
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma venda de passagem?")));
    const QJsonObject venda = Corpo(QStringLiteral("Incluir")).value(QStringLiteral("Passagem")).toObject();
    EXPECT_FALSE(venda.value(QStringLiteral("Emitida")).toBool());
    EXPECT_TRUE(venda.value(QStringLiteral("Bilhete")).isNull() || venda.value(QStringLiteral("Bilhete")).isUndefined());

    // The stored ticket, issued now.
    IPassagemRest passagens(&standin->client());
    TPassagem *salva = nullptr;
    // The stored tickets are adopted so the one found outlives this loop.
    const QList<TPassagem *> lista = bin.Adopt(passagens.Buscar(s->Servico()->Id()));
    for (TPassagem *v : lista)
        if (v->NumAssento() == 23)
            salva = v;
    ASSERT_NE(salva, nullptr);
    ASSERT_FALSE(salva->Emitida());
    standin->server().clearRequests();
    QUuid bilhete;
    // Issuing a stored sale holds the next paper ticket. The passenger cannot be edited, the
    // right-hand panel is hidden, and focus starts on OK, so Enter issues.
    EXPECT_TRUE(Abrir(salva, s, O::topEmissao, [&](TFrmPassagem *f) {
        ASSERT_NE(f->Bilhete(), nullptr);
        bilhete = f->Bilhete()->Id();
        EXPECT_FALSE(f->FraPassageiro->EdtNome->isEnabled());
        EXPECT_FALSE(f->PnlLayoutDireita->isVisible());
        EXPECT_TRUE(f->BtnOk->hasFocus());
        QTest::keyClick(f->BtnOk, Qt::Key_Return);
    }));
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma emissão de passagem?")));
    // The issue call names the stored ticket and the paper ticket held for it. Afterwards the
    // server has the ticket as issued and nothing in use.
    const QJsonObject emitir = Corpo(QStringLiteral("PassagemRest/Emitir"));
    EXPECT_EQ(QUuid::fromString(emitir.value(QStringLiteral("Id")).toString()), salva->Id());
    EXPECT_EQ(QUuid::fromString(emitir.value(QStringLiteral("IdBilhete")).toString()), bilhete);
    EXPECT_TRUE(DoServidor(salva->Id())->Emitida());
    EXPECT_EQ(EmUsoCuritiba(), 0);
}

// The form's writes on a paper ticket, their answer cut after the server stored them or
// refused with a 500. Cut: one request, the outcome-unknown text, the form closed for the
// map to reload, and the held paper ticket is not given back (it may be printed on a
// recorded sale). Refused: the server's message, the form open on the same paper ticket.
enum class TEscritaBilhete { Venda, Confirmacao, Emissao };

struct TCasoEscritaBilhete {
    const char *nome;
    // Which write is cut or refused.
    TEscritaBilhete escrita;
    // Route under /tarsel/ whose answer is cut or replaced by the 500.
    const char *rota;
    // true: the answer is cut after the server stored the write. false: the server refuses with a
    // 500.
    bool corte;
};

// gtest prints the case by its name, so a failing parameter shows in the log as that name.
void PrintTo(const TCasoEscritaBilhete &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class PassagemEscritaBilhete : public PassagemFormTest, public ::testing::WithParamInterface<TCasoEscritaBilhete> {
protected:
    // The stored ticket of that seat on the service.
    TPassagem *Salva(TServicoTrajeto *AServico, int AAssento)
    {
        IPassagemRest passagens(&standin->client());
        for (TPassagem *v : bin.Adopt(passagens.Buscar(AServico->Servico()->Id())))
            if (v->NumAssento() == AAssento && v->Situacao() != TSituacaoPassagem::spCancelada)
                return v;
        return nullptr;
    }
};

TEST_P(PassagemEscritaBilhete, HeldPaperTicketAfterTheWrite)
{
    const TCasoEscritaBilhete &caso = GetParam();
    EntrarBetoCuritiba();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("CURITIBA"), 2010);
    ASSERT_NE(s, nullptr);
    TPassagem *passagem = nullptr;
    O operacao = O::topVenda;
    // Each write needs its own starting point. A sale starts from a new ticket on seat 24. A
    // confirmation first reserves seat 25 through the form and reloads it. An issue first sells
    // seat 23 for later issue and reloads it.
    switch (caso.escrita) {
    case TEscritaBilhete::Venda:
        passagem = Nova(s, 24);
        break;
    case TEscritaBilhete::Confirmacao:
        ASSERT_TRUE(Abrir(Nova(s, 25), s, O::topReserva, [](TFrmPassagem *f) {
            Passageiro(f, QString(), QStringLiteral("RESERVA VINTE E CINCO"));
            Ok(f);
        }));
        passagem = Salva(s, 25);
        operacao = O::topConfirmacaoReserva;
        break;
    case TEscritaBilhete::Emissao:
        // Sold for later issue: no paper ticket until it is issued.
        ASSERT_TRUE(Abrir(Nova(s, 23), s, O::topVenda, [](TFrmPassagem *f) {
            f->ChkEmitirPosteriormente->setFocus();
            QTest::keyClick(f->ChkEmitirPosteriormente, Qt::Key_Space);
            Passageiro(f, QStringLiteral("99887766"), QStringLiteral("PAULA"));
            PagarEConfirmar(f);
        }));
        passagem = Salva(s, 23);
        operacao = O::topEmissao;
        break;
    }
    ASSERT_NE(passagem, nullptr);
    const QString caminho = QStringLiteral("/tarsel/") + QString::fromLatin1(caso.rota);
    bool aberta = false;
    QUuid bilhete, mantido;
    EXPECT_FALSE(Abrir(passagem, s, operacao, [&](TFrmPassagem *f) {
        ASSERT_NE(f->Bilhete(), nullptr);
        bilhete = f->Bilhete()->Id();
        // A sale types a full passenger. A confirmation types only a document and keeps the stored
        // name. An issue types nothing.
        if (operacao == O::topVenda)
            Passageiro(f, QStringLiteral("44556677"), QStringLiteral("RUI"));
        else if (operacao == O::topConfirmacaoReserva)
            Passageiro(f, QStringLiteral("55667788"), QString());
        // The failure is armed after the passenger lookups so it hits only the write, and the
        // count of 1 limits it to the next matching request.
        if (caso.corte)
            standin->server().cutBody(caminho, 1);
        else
            standin->server().failWithError(caminho, 500, QStringLiteral("OperationNotAllowed"),
                                            QStringLiteral("Falha interna ao gravar."), 1);
        // Cleared after arming so Chamadas and the messages cover just the write and what follows
        // it.
        standin->server().clearRequests();
        mensagens.clear();
        if (operacao == O::topEmissao)
            Ok(f);
        else
            PagarEConfirmar(f);
        // Read before the Esc below, which would close the form and could give the paper ticket
        // back.
        aberta = f->isVisible();
        mantido = f->Bilhete() ? f->Bilhete()->Id() : QUuid();
        if (aberta)
            Esc(f);
    }));
    const QStringList chamadas = Chamadas();
    // "PassagemRest/Incluir" gives "Incluir", so the pattern "/Incluir$" matches "POST
    // PassagemRest/Incluir" exactly once. One match means the write was not repeated after its
    // answer was lost or refused.
    const QString rota = QString::fromLatin1(caso.rota).section(QLatin1Char('/'), 1);
    EXPECT_EQ(chamadas.filter(QRegularExpression(QStringLiteral("/%1$").arg(rota))).size(), 1)
        << chamadas.join(QLatin1Char('|')).toStdString();
    // Cut: the opening returns as uncertain, the form is closed, the outcome-unknown text is
    // shown, and there is no give-back, since the write may have been recorded.
    if (caso.corte) {
        EXPECT_TRUE(retorno.Incerta());
        EXPECT_FALSE(aberta);
        EXPECT_TRUE(mostrou(ResourceStrings::MsgOutcomeUnknown())) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(chamadas.filter(QStringLiteral("EstornarUtilizacao")).isEmpty())
            << chamadas.join(QLatin1Char('|')).toStdString();
    } else {
        // Refused: the form stays on the same paper ticket with the server's message. The Esc then
        // gives that paper ticket back.
        EXPECT_FALSE(retorno.Incerta());
        EXPECT_TRUE(aberta);
        EXPECT_EQ(mantido, bilhete);
        EXPECT_TRUE(mostrou(QStringLiteral("Falha interna ao gravar."))) << textos().join(QLatin1Char('|')).toStdString();
        // Left without recording: the paper ticket went back.
        EXPECT_EQ(EmUsoCuritiba(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, PassagemEscritaBilhete,
    ::testing::Values(TCasoEscritaBilhete{"VendaCortada", TEscritaBilhete::Venda, "PassagemRest/Incluir", true},
                      TCasoEscritaBilhete{"VendaErro500", TEscritaBilhete::Venda, "PassagemRest/Incluir", false},
                      TCasoEscritaBilhete{"ConfirmacaoCortada", TEscritaBilhete::Confirmacao, "PassagemRest/Confirmar", true},
                      TCasoEscritaBilhete{"ConfirmacaoErro500", TEscritaBilhete::Confirmacao, "PassagemRest/Confirmar", false},
                      TCasoEscritaBilhete{"EmissaoCortada", TEscritaBilhete::Emissao, "PassagemRest/Emitir", true},
                      TCasoEscritaBilhete{"EmissaoErro500", TEscritaBilhete::Emissao, "PassagemRest/Emitir", false}),
    [](const auto &AInfo) { return std::string(AInfo.param.nome); });

// Voiding the held paper ticket: a lost answer leaves the form on the next paper ticket
// without giving the voided one back; a refusal keeps the same one.
class PassagemInutilizacao : public PassagemFormTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PassagemInutilizacao, NextPaperTicketAfterTheVoid)
{
    const bool corte = GetParam();
    EntrarBetoCuritiba();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("CURITIBA"), 2010);
    ASSERT_NE(s, nullptr);
    QString antes, depois;
    bool aberta = false;
    QStringList chamadas;
    EXPECT_FALSE(Abrir(Nova(s, 26), s, O::topVenda, [&](TFrmPassagem *f) {
        antes = f->EdtNumeroPassagem->text();
        // Only the next void call is cut or refused.
        const QString caminho = QStringLiteral("/tarsel/BilheteBlocoRest/Inutilizar");
        if (corte)
            standin->server().cutBody(caminho, 1);
        else
            standin->server().failWithError(caminho, 500, QStringLiteral("OperationNotAllowed"),
                                            QStringLiteral("Falha interna ao gravar."), 1);
        // Voiding asks for a reason in a text dialog. Its steps are registered before the click,
        // so the dialog is answered while the click is still blocked.
        QuandoModal<TFrmSolicitarTexto>([](TFrmSolicitarTexto *d) {
            Digitar(d->MemTexto, QStringLiteral("rasgado"));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        });
        standin->server().clearRequests();
        mensagens.clear();
        QTest::mouseClick(f->BtnInutilizar, Qt::LeftButton);
        // Read before the Esc, so they describe the form just after the void.
        aberta = f->isVisible();
        depois = f->EdtNumeroPassagem->text();
        chamadas = Chamadas();
        Esc(f);
    }));
    EXPECT_TRUE(aberta);
    EXPECT_EQ(chamadas.filter(QStringLiteral("Inutilizar")).size(), 1) << chamadas.join(QLatin1Char('|')).toStdString();
    // The voided paper ticket is never given back, whether its answer was lost or refused.
    EXPECT_TRUE(chamadas.filter(QStringLiteral("EstornarUtilizacao")).isEmpty()) << chamadas.join(QLatin1Char('|')).toStdString();
    // Cut: the form has moved on to a different, non-zero number. Refused: it keeps the number it
    // had.
    if (corte) {
        EXPECT_TRUE(mostrou(ResourceStrings::MsgOutcomeUnknown())) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_NE(depois, antes);
        EXPECT_NE(depois, QStringLiteral("0"));
    } else {
        EXPECT_TRUE(mostrou(QStringLiteral("Falha interna ao gravar."))) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(depois, antes);
    }
}

INSTANTIATE_TEST_SUITE_P(Falha, PassagemInutilizacao, ::testing::Values(true, false),
                         [](const auto &AInfo) { return std::string(AInfo.param ? "RespostaCortada" : "Erro500"); });

// The paper ticket's own writes with their answer cut after the server stored them: the
// hold as the form opens or when later issue is unmarked, the give-back when it is marked
// or the agent leaves. One request, the outcome-unknown text, nothing sold or given back
// afterwards, and the form closed as uncertain for the map to reload.
struct TCasoBilheteCortado {
    const char *nome;
    const char *rota;
    bool aoAbrir;                              // cut before the form opens
    std::function<void(TFrmPassagem *)> antes;  // the agent's steps before the cut
    std::function<void(TFrmPassagem *)> agir;   // the step whose write is cut
    int emUso;                                  // as the server holds it afterwards
};

// gtest prints the case by its name instead of the bytes of the struct.
void PrintTo(const TCasoBilheteCortado &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class PassagemBilheteCortado : public PassagemFormTest, public ::testing::WithParamInterface<TCasoBilheteCortado> {};

TEST_P(PassagemBilheteCortado, UmPedidoOAvisoEOFormularioFechado)
{
    const TCasoBilheteCortado &caso = GetParam();
    EntrarBetoCuritiba();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("CURITIBA"), 2010);
    ASSERT_NE(s, nullptr);
    const QString caminho = QStringLiteral("/tarsel/BilheteBlocoRest/") + QString::fromLatin1(caso.rota);
    // Arms the cut on the route and starts the record of calls and messages afresh. It runs right
    // before the step whose write is cut.
    auto armar = [&] {
        standin->server().cutBody(caminho, 1);
        standin->server().clearRequests();
        mensagens.clear();
    };
    // For the hold made while opening, the cut is armed before PreencherPassagem and no agent
    // steps are registered.
    if (caso.aoAbrir) {
        armar();
    } else {
        QuandoModal<TFrmPassagem>([&](TFrmPassagem *f) {
            EXPECT_TRUE(EsperarAte([f] { return f->focusWidget() && f->focusWidget()->hasFocus(); }));
            RodarPendentes();
            EXPECT_NE(f->Bilhete(), nullptr);
            // A passenger is typed before the cut, so a sale could follow if the form wrongly
            // carried on.
            Passageiro(f, QStringLiteral("44556677"), QStringLiteral("RUI"));
            if (caso.antes)
                caso.antes(f);
            // Armed after antes, so in the unmark case antes marks later issue (a give-back that
            // is not cut) and agir's unmark makes the hold that is cut.
            armar();
            caso.agir(f);
        });
    }
    const FechaSeFicarAberto<TFrmPassagem> guarda;
    retorno = TFrmPassagem::PreencherPassagem(Nova(s, 27), s, O::topVenda, livres, QUuid());

    EXPECT_TRUE(retorno.Incerta()) << "closed for the map to reload";
    EXPECT_TRUE(mostrou(ResourceStrings::MsgOutcomeUnknown())) << textos().join(QLatin1Char('|')).toStdString();
    const QStringList chamadas = Chamadas();
    const QString todas = chamadas.join(QLatin1Char('|'));
    // Exactly one request to the cut route: it was not retried.
    EXPECT_EQ(chamadas.filter(QString::fromLatin1(caso.rota)).size(), 1) << todas.toStdString();
    // Nothing given back, taken or sold after the cut.
    EXPECT_EQ(chamadas.filter(QRegularExpression(QStringLiteral("EstornarUtilizacao|IniciarUtilizacao|PassagemRest"))).size(), 1)
        << todas.toStdString();
    // A cut hold leaves the server holding one paper ticket. A cut give-back was stored, so it
    // leaves none.
    EXPECT_EQ(EmUsoCuritiba(), caso.emUso);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, PassagemBilheteCortado,
    ::testing::Values(
        TCasoBilheteCortado{"RetencaoAoAbrir", "IniciarUtilizacao", true, {}, {}, 1},
        TCasoBilheteCortado{"RetencaoAoDesmarcarEmissaoPosterior", "IniciarUtilizacao", false,
                            [](TFrmPassagem *f) { QTest::mouseClick(f->ChkEmitirPosteriormente, Qt::LeftButton); },
                            [](TFrmPassagem *f) { QTest::mouseClick(f->ChkEmitirPosteriormente, Qt::LeftButton); }, 1},
        TCasoBilheteCortado{"EstornoAoMarcarEmissaoPosterior", "EstornarUtilizacao", false, {},
                            [](TFrmPassagem *f) { QTest::mouseClick(f->ChkEmitirPosteriormente, Qt::LeftButton); }, 0},
        TCasoBilheteCortado{"EstornoAoCancelar", "EstornarUtilizacao", false, {},
                            [](TFrmPassagem *f) { QTest::mouseClick(f->BtnCancel, Qt::LeftButton); }, 0},
        TCasoBilheteCortado{"EstornoAoSairComEsc", "EstornarUtilizacao", false, {},
                            [](TFrmPassagem *f) { PassagemFormTest::Esc(f); }, 0}),
    [](const auto &AInfo) { return std::string(AInfo.param.nome); });

// --- Passenger later, electronic document pending ------------------------------------------

TEST_F(PassagemFormTest, PassageiroPosteriorNaoEnviaODocumento)
{
    EntrarAna();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Abrir(Nova(s, 31), s, O::topVenda, [&](TFrmPassagem *f) {
        Passageiro(f, QStringLiteral("31313131"), QStringLiteral("PASSAGEIRO 31"));
        ASSERT_TRUE(f->ChkPassageiroPosteriormente->isVisible());
        // Marking the passenger as to be given later hides the document, marks the name as the
        // required identification, and moves focus to it. The name typed earlier stays and is sent
        // as the identification.
        QTest::mouseClick(f->ChkPassageiroPosteriormente, Qt::LeftButton);
        EXPECT_FALSE(f->FraPassageiro->PnlDocumento->isVisible());
        EXPECT_EQ(f->FraPassageiro->LblNome->text(), QStringLiteral("*Nome/Identificação"));
        EXPECT_TRUE(f->FraPassageiro->EdtNome->hasFocus());
        PagarEConfirmar(f);
    }));
    const QJsonObject passagem = Corpo(QStringLiteral("Incluir")).value(QStringLiteral("Passagem")).toObject();
    // The default of true makes a missing key fail, so only an explicit false passes.
    EXPECT_FALSE(passagem.value(QStringLiteral("PassageiroInformado")).toBool(true));
    const QString corpo = QString::fromUtf8(QJsonDocument(passagem).toJson());
    // The document typed before marking must not reach the server anywhere in the ticket.
    EXPECT_FALSE(corpo.contains(QLatin1String("31313131"))) << corpo.toStdString();
    // The server keeps the ticket as one whose passenger is still to be given, so the map
    // offers to inform it.
    IPassagemRest passagens(&standin->client());
    const auto vendidas = passagens.BuscarPorNomePassageiro(QStringLiteral("PASSAGEIRO 31"));
    ASSERT_EQ(vendidas.items().size(), 1);
    EXPECT_FALSE(vendidas.items().first()->PassageiroInformado());
}

// Every object of a request body by its "$id" (each once in the whole body), and the
// objects that carry an Id by that Id.
struct TObjetosDoCorpo {
    // Objects keyed by their "$id". A second object with the same "$id" replaces the first and is
    // reported in Erros.
    QHash<int, QJsonObject> PorId;
    // Objects carrying an "Id", keyed by its upper-cased text. Several copies of one entity are
    // all kept.
    QMultiHash<QString, QJsonObject> PorEntidade;
    // Duplicated "$id"s and "$ref"s that name nothing, which the tests expect to be empty.
    QStringList Erros;

    explicit TObjetosDoCorpo(const QJsonValue &ACorpo) { Indexar(ACorpo); }

    // Walks the whole body: an array is walked element by element, and an object is recorded under
    // its "$id" and under its "Id", then each of its values is walked. Other values are ignored,
    // so a "$ref" object without "$id" is not in PorId.
    void Indexar(const QJsonValue &AValor)
    {
        if (AValor.isArray()) {
            for (const QJsonValue &v : AValor.toArray())
                Indexar(v);
            return;
        }
        if (!AValor.isObject())
            return;
        const QJsonObject o = AValor.toObject();
        if (o.contains(QStringLiteral("$id"))) {
            const int id = o.value(QStringLiteral("$id")).toInt();
            if (PorId.contains(id))
                Erros << QStringLiteral("$id %1 twice").arg(id);
            PorId.insert(id, o);
        }
        if (o.contains(QStringLiteral("Id")))
            PorEntidade.insert(o.value(QStringLiteral("Id")).toString().toUpper(), o);
        for (const QJsonValue &v : o)
            Indexar(v);
    }

    // The object itself, or the one its "$ref" names.
    QJsonObject Resolver(const QJsonValue &AValor)
    {
        // A value that is not an object yields an empty object. A "$ref" that names nothing is
        // recorded in Erros and yields an empty object too.
        const QJsonObject o = AValor.toObject();
        if (!o.contains(QStringLiteral("$ref")))
            return o;
        const int ref = o.value(QStringLiteral("$ref")).toInt();
        if (!PorId.contains(ref))
            Erros << QStringLiteral("$ref %1 names nothing").arg(ref);
        return PorId.value(ref);
    }
};

// The agent types another name over a registered passenger's: the body carries it in the
// passenger's person, and the server keeps it, so the boarding pass and the searches show
// the name the agent left.
TEST_F(PassagemFormTest, NomeDigitadoSobreOCadastradoVaiNaPessoaEFicaNoServidor)
{
    EntrarAna();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    const QString documento = QStringLiteral("40555666");
    // The first sale registers the passenger.
    ASSERT_TRUE(Abrir(Nova(s, 32), s, O::topVenda, [&](TFrmPassagem *f) {
        Passageiro(f, documento, QStringLiteral("JOAO DA SILVA"));
        PagarEConfirmar(f);
    }));
    IPassageiroRest passageiros(&standin->client());
    TPassageiro *registrado = bin.Adopt(passageiros.BuscarPorRg(documento));
    ASSERT_NE(registrado, nullptr);
    ASSERT_NE(registrado->Pessoa(), nullptr);
    ASSERT_EQ(registrado->Pessoa()->Nome(), QStringLiteral("JOAO DA SILVA"));

    standin->server().clearRequests();
    ASSERT_TRUE(Abrir(Nova(s, 33), s, O::topVenda, [&](TFrmPassagem *f) {
        TFraPassageiro *fp = f->FraPassageiro;
        Digita(fp->EdtDocumento, documento);
        QTest::keyClick(fp->EdtDocumento, Qt::Key_Return);
        // Waits until the lookup has moved focus to the name and filled in the registered name, so
        // the typing below replaces that name.
        ASSERT_TRUE(EsperarAte([fp] { return fp->EdtNome->hasFocus() && fp->EdtNome->text() == QStringLiteral("JOAO DA SILVA"); }));
        RodarPendentes();
        // Ctrl+A selects the found name, so "maria souza" replaces it instead of being appended.
        QTest::keyClick(fp->EdtNome, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(fp->EdtNome, QStringLiteral("maria souza"));
        Digita(fp->EdtEmail, QStringLiteral("maria@email.com"));
        PagarEConfirmar(f);
    }));

    const QJsonObject corpo = Corpo(QStringLiteral("PassagemRest/Incluir"));
    TObjetosDoCorpo objetos(corpo);
    // The passenger may be inline or named by a "$ref", so it is resolved before its Id is
    // compared with the registered one.
    const QJsonObject passageiro = objetos.Resolver(corpo.value(QStringLiteral("Passagem")).toObject().value(QStringLiteral("Passageiro")));
    EXPECT_EQ(QUuid::fromString(passageiro.value(QStringLiteral("Id")).toString()), registrado->Id());
    // The changed person is written where the passenger refers to it, not named by a "$ref".
    const QJsonValue pessoaEnviada = passageiro.value(QStringLiteral("Pessoa"));
    EXPECT_TRUE(pessoaEnviada.toObject().contains(QStringLiteral("$id")))
        << QJsonDocument(corpo).toJson(QJsonDocument::Compact).constData();
    const QJsonObject pessoa = objetos.Resolver(pessoaEnviada);
    EXPECT_EQ(QUuid::fromString(pessoa.value(QStringLiteral("Id")).toString()), registrado->Pessoa()->Id());
    EXPECT_EQ(pessoa.value(QStringLiteral("Nome")).toString(), QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(pessoa.value(QStringLiteral("RgIe")).toString(), documento);
    EXPECT_EQ(pessoa.value(QStringLiteral("Email")).toString(), QStringLiteral("maria@email.com"));
    // No other copy of that person in the body says otherwise.
    for (const QJsonObject &o : objetos.PorEntidade.values(Id(registrado->Pessoa()->Id())))
        EXPECT_EQ(o.value(QStringLiteral("Nome")).toString(), QStringLiteral("MARIA SOUZA"));
    EXPECT_TRUE(objetos.Erros.isEmpty()) << objetos.Erros.join(QLatin1Char('|')).toStdString();

    // What the server keeps: both tickets of the document are the person's, by the new name.
    IPassagemRest passagens(&standin->client());
    TPassagem *nova = nullptr;
    // Both tickets sold under the document now belong to the same registered passenger, under the
    // new name. Searching by the old name finds nothing.
    const auto doDocumento = passagens.BuscarPorDocumentoPassageiro(documento);
    ASSERT_EQ(doDocumento.items().size(), 2);
    for (TPassagem *v : doDocumento.items()) {
        ASSERT_NE(v->Passageiro(), nullptr);
        EXPECT_EQ(v->Passageiro()->Id(), registrado->Id());
        EXPECT_EQ(v->Passageiro()->Pessoa()->Nome(), QStringLiteral("MARIA SOUZA"));
        if (v->NumAssento() == 33)
            nova = v;
    }
    const auto peloNomeNovo = passagens.BuscarPorNomePassageiro(QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(peloNomeNovo.items().size(), 2);
    const auto peloNomeAntigo = passagens.BuscarPorNomePassageiro(QStringLiteral("JOAO DA SILVA"));
    EXPECT_TRUE(peloNomeAntigo.items().isEmpty());
    ASSERT_NE(nova, nullptr);
    ASSERT_FALSE(nova->Operacoes()->IsEmpty());
    // The boarding pass of the new ticket, looked up by its first operation, prints the new name.
    const auto bilhete = passagens.BuscarBilheteEmbarque(nova->Operacoes()->First()->Id());
    ASSERT_NE(bilhete.get(), nullptr);
    EXPECT_EQ(bilhete.get()->Passagem()->Passageiro()->Pessoa()->Nome(), QStringLiteral("MARIA SOUZA"));
    // The passenger's own columns that never change stay.
    TPassageiro *depois = bin.Adopt(passageiros.BuscarPorRg(documento));
    ASSERT_NE(depois, nullptr);
    // The person's code is unchanged, so the same record was updated rather than a new one
    // created.
    EXPECT_EQ(depois->Pessoa()->Codigo(), registrado->Pessoa()->Codigo());
}

// The ticket's passenger is a registered one (found by the document typed, or the stored
// reservation's) and the agent then marks the passenger to be given later: the
// identification text travels in a passenger of the ticket's own, and the registered
// passenger keeps its name and document on the server.
struct TCasoPosteriorSobreCadastrado {
    const char *nome;
    O operacao;
    const char *documento;   // the registered passenger's
    const char *cadastrado;  // its name
    const char *escrita;     // the call that records the ticket
};

class PassagemPosteriorSobreCadastrado : public PassagemFormTest,
                                         public ::testing::WithParamInterface<TCasoPosteriorSobreCadastrado> {};

TEST_P(PassagemPosteriorSobreCadastrado, NaoEscreveSobreOCadastrado)
{
    const TCasoPosteriorSobreCadastrado &c = GetParam();
    const QString documento = QString::fromLatin1(c.documento);
    const QString cadastrado = QString::fromUtf8(c.cadastrado);
    EntrarAna();
    IPassageiroRest passageiros(&standin->client());
    TPassageiro *registrado = bin.Adopt(passageiros.BuscarPorRg(documento));
    ASSERT_NE(registrado, nullptr);
    ASSERT_NE(registrado->Pessoa(), nullptr);
    ASSERT_EQ(registrado->Pessoa()->Nome(), cadastrado);

    TServicoTrajeto *s = nullptr;
    TPassagem *passagem = nullptr;
    // A sale uses seat 34 on São Paulo–Belo Horizonte. A confirmation reloads a stored reservation
    // from Campinas whose passenger is the registered one, and gives it the service value, as the
    // map would.
    if (c.operacao == O::topVenda) {
        s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
        ASSERT_NE(s, nullptr);
        passagem = Nova(s, 34);
    } else {
        s = Servico(QStringLiteral("CAMPINAS"), QStringLiteral("BELO HORIZONTE"), 1010);
        ASSERT_NE(s, nullptr);
        IPassagemRest passagens(&standin->client());
        passagem = bin.Adopt(passagens.BuscarPorLocalizador(QStringLiteral("B5NT4R7D")));
        ASSERT_NE(passagem, nullptr);
        ASSERT_NE(passagem->Passageiro(), nullptr);
        ASSERT_EQ(passagem->Passageiro()->Id(), registrado->Id());
        passagem->SetValor(s->Valor());
    }
    const QString identificacao = QStringLiteral("CLIENTE DA POLTRONA %1").arg(passagem->NumAssento());

    standin->server().clearRequests();
    EXPECT_TRUE(Abrir(passagem, s, c.operacao, [&](TFrmPassagem *f) {
        TFraPassageiro *fp = f->FraPassageiro;
        // A sale finds the passenger by the document; a confirmation shows the stored one.
        if (c.operacao == O::topVenda) {
            Digita(fp->EdtDocumento, documento);
            QTest::keyClick(fp->EdtDocumento, Qt::Key_Return);
            ASSERT_TRUE(EsperarAte([&] { return fp->EdtNome->hasFocus() && fp->EdtNome->text() == cadastrado; }));
        } else {
            ASSERT_EQ(fp->EdtDocumento->text(), documento);
            ASSERT_EQ(fp->EdtNome->text(), cadastrado);
        }
        RodarPendentes();
        // Space on the focused box marks the passenger as to be given later. The document panel
        // hides and focus goes to the name.
        f->ChkPassageiroPosteriormente->setFocus();
        RodarPendentes();
        QTest::keyClick(f->ChkPassageiroPosteriormente, Qt::Key_Space);
        ASSERT_TRUE(EsperarAte([fp] { return fp->EdtNome->hasFocus() && !fp->PnlDocumento->isVisible(); }));
        RodarPendentes();
        // Typed in lower case, and expected in the body in upper case.
        QTest::keyClicks(fp->EdtNome, identificacao.toLower());
        PagarEConfirmar(f);
    }));

    const QJsonObject corpo = Corpo(QStringLiteral("PassagemRest/") + QLatin1String(c.escrita));
    TObjetosDoCorpo objetos(corpo);
    const QJsonObject enviada = corpo.value(QStringLiteral("Passagem")).toObject();
    EXPECT_FALSE(enviada.value(QStringLiteral("PassageiroInformado")).toBool(true));
    const QJsonObject passageiro = objetos.Resolver(enviada.value(QStringLiteral("Passageiro")));
    // A null Id on the passenger and on its person means a new passenger of the ticket's own was
    // sent. It carries the identification as the name and no document.
    EXPECT_TRUE(QUuid::fromString(passageiro.value(QStringLiteral("Id")).toString()).isNull())
        << QJsonDocument(corpo).toJson(QJsonDocument::Compact).constData();
    const QJsonObject pessoa = objetos.Resolver(passageiro.value(QStringLiteral("Pessoa")));
    EXPECT_TRUE(QUuid::fromString(pessoa.value(QStringLiteral("Id")).toString()).isNull());
    EXPECT_EQ(pessoa.value(QStringLiteral("Nome")).toString(), identificacao);
    EXPECT_TRUE(pessoa.value(QStringLiteral("RgIe")).toString().isEmpty());
    // A copy of the registered person elsewhere in the body (the stored reservation that
    // its operation refers to) carries it as registered.
    for (const QJsonObject &o : objetos.PorEntidade.values(Id(registrado->Pessoa()->Id()))) {
        EXPECT_EQ(o.value(QStringLiteral("Nome")).toString(), cadastrado);
        EXPECT_EQ(o.value(QStringLiteral("RgIe")).toString(), documento);
    }
    EXPECT_TRUE(objetos.Erros.isEmpty()) << objetos.Erros.join(QLatin1Char('|')).toStdString();

    // On the server the document still finds the registered passenger by its own name.
    TPassageiro *depois = bin.Adopt(passageiros.BuscarPorRg(documento));
    ASSERT_NE(depois, nullptr);
    EXPECT_EQ(depois->Id(), registrado->Id());
    ASSERT_NE(depois->Pessoa(), nullptr);
    EXPECT_EQ(depois->Pessoa()->Nome(), cadastrado);
    EXPECT_EQ(depois->Pessoa()->RgIe(), documento);
    IPassagemRest passagens(&standin->client());
    // The identification finds exactly one sold ticket whose passenger is still to be given, and
    // whose passenger is not the registered one.
    const auto vendidas = passagens.BuscarPorNomePassageiro(identificacao);
    ASSERT_EQ(vendidas.items().size(), 1);
    EXPECT_EQ(vendidas.items().first()->Situacao(), TSituacaoPassagem::spVendida);
    EXPECT_FALSE(vendidas.items().first()->PassageiroInformado());
    ASSERT_NE(vendidas.items().first()->Passageiro(), nullptr);
    EXPECT_NE(vendidas.items().first()->Passageiro()->Id(), registrado->Id());
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, PassagemPosteriorSobreCadastrado,
    ::testing::Values(TCasoPosteriorSobreCadastrado{"VendaComODocumentoDeUmCadastrado", O::topVenda, "123456789",
                                                    "JOSE DA SILVA", "Incluir"},
                      TCasoPosteriorSobreCadastrado{"ConfirmacaoDaReservaDeUmCadastrado", O::topConfirmacaoReserva,
                                                    "987654321", "JOÃO PEDRO D'AVILA", "Confirmar"}),
    [](const auto &AInfo) { return std::string(AInfo.param.nome); });

TEST_F(PassagemFormTest, DocumentoEmProcessamentoAvisaETerminaComOk)
{
    EntrarAna();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    // The server stores the sale and only then answers the next Incluir with a 500 carrying the
    // processing message.
    standin->server().failAfterWrite(QStringLiteral("/tarsel/PassagemRest/Incluir"), 500, QStringLiteral("WebServerException"),
                                     QStringLiteral("BP-e: Documento em Processamento"), 1);
    // The form treats this answer as done: it closes and Abrir returns true.
    EXPECT_TRUE(Abrir(Nova(s, 32), s, O::topVenda, [&](TFrmPassagem *f) {
        Passageiro(f, QStringLiteral("32323232"), QStringLiteral("LIA"));
        PagarEConfirmar(f);
    }));
    ASSERT_FALSE(mensagens.empty());
    const TMessageRequest &aviso = mensagens.back();
    // The last message is a warning: the server's text, then "\r\r", then the instruction to use
    // "Emitir Passagem".
    EXPECT_EQ(aviso.Message, QStringLiteral("BP-e: Documento em Processamento\r\rUtilize a opção \"Emitir Passagem\""));
    EXPECT_EQ(aviso.Title, QStringLiteral("Aviso"));
    EXPECT_EQ(aviso.Type, TMessageType::mstWarning);
    // The server kept the sale.
    IPassagemRest passagens(&standin->client());
    const auto lista = passagens.Buscar(s->Servico()->Id());
    bool achou = false;
    for (TPassagem *v : lista.items())
        achou = achou || (v->NumAssento() == 32 && v->Situacao() == TSituacaoPassagem::spVendida);
    EXPECT_TRUE(achou);
}

// --- Lap child, reservation and confirmation ---------------------------------------------

TEST_F(PassagemFormTest, CriancaDeColoVinculadaAoResponsavel)
{
    EntrarAna();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("CURITIBA"), 2010);
    ASSERT_NE(s, nullptr);
    IPassagemRest passagens(&standin->client());
    // The adult's stored ticket, found by its locator. The lap child shares its seat and gets its
    // parent id through Abrir's APai.
    TPassagem *pai = bin.Adopt(passagens.BuscarPorLocalizador(QStringLiteral("T6VE9K2G")));
    ASSERT_NE(pai, nullptr);
    TPassagem *colo = Nova(s, pai->NumAssento(), T::tpCriancaColo);
    colo->SetValorDesconto(s->Trajeto()->TrajetoLinha()->ValorTrajeto());
    EXPECT_TRUE(Abrir(colo, s, O::topVenda, [&](TFrmPassagem *f) {
        EXPECT_EQ(f->CmbTipo->currentText(), QStringLiteral("CRIANÇA"));
        EXPECT_FALSE(f->CmbTipo->isEnabled());
        // A lap child cannot be marked as passenger later, and its total is zero, so OK needs no
        // payment.
        EXPECT_FALSE(f->ChkPassageiroPosteriormente->isVisible());
        EXPECT_TRUE(f->EdtValorTotal->value().isZero());
        Passageiro(f, QStringLiteral("5050"), QStringLiteral("BEBE"));
        Ok(f);
    }, {}, pai->Id()));
    // The lap child is sent on its own route, with the parent ticket's id.
    const QJsonObject corpo = Corpo(QStringLiteral("PassagemRest/IncluirCriancaColo"));
    EXPECT_EQ(QUuid::fromString(corpo.value(QStringLiteral("IdPassagemPai")).toString()), pai->Id());
}

// Reserved at Belo Horizonte by BETO, confirmed at São Paulo by ANA with a discount: the
// other unit's code is asked for, and no discount code.
TEST_F(PassagemFormTest, ReservaEConfirmacaoPorOutraUnidade)
{
    Entrar(QStringLiteral("BETO"), QStringLiteral("beto123"), QString::fromLatin1(testing_support::demo::kUnidadeBH));
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    TPassagem *reserva = Nova(s, 33);
    // A reservation is made with a value of zero.
    reserva->SetValor(Money());
    EXPECT_TRUE(Abrir(reserva, s, O::topReserva, [&](TFrmPassagem *f) {
        // A reservation hides the left-hand panel and the document, and starts on the name.
        EXPECT_FALSE(f->PnlLayoutEsquerda->isVisible());
        EXPECT_FALSE(f->FraPassageiro->PnlDocumento->isVisible());
        EXPECT_TRUE(f->FraPassageiro->EdtNome->hasFocus());
        QTest::keyClicks(f->FraPassageiro->EdtNome, QStringLiteral("RESERVADO"));
        // Enter in the e-mail confirms a reservation.
        f->FraPassageiro->EdtEmail->setFocus();
        QTest::keyClick(f->FraPassageiro->EdtEmail, Qt::Key_Return);
    }));
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma reserva de passagem?")));
    const QJsonObject reservar = Corpo(QStringLiteral("PassagemRest/Reservar")).value(QStringLiteral("Passagem")).toObject();
    // The default of -1 makes a missing "Valor" fail, so only an explicit 0 passes.
    EXPECT_DOUBLE_EQ(reservar.value(QStringLiteral("Valor")).toDouble(-1), 0.0);

    // The stored reservation, confirmed from São Paulo.
    IPassagemRest passagens(&standin->client());
    QUuid id;
    {
        const auto lista = passagens.Buscar(s->Servico()->Id());
        for (TPassagem *v : lista.items())
            if (v->NumAssento() == 33)
                id = v->Id();
    }
    ASSERT_FALSE(id.isNull());
    // The same seat is then confirmed by another user at another unit. The service is fetched
    // again under that login, and the reservation gets the service value, as the map would.
    EntrarAna();
    s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    TPassagem *reservada = DoServidor(id);
    ASSERT_EQ(reservada->Situacao(), TSituacaoPassagem::spReservada);
    reservada->SetValor(s->Valor());
    standin->server().clearRequests();
    EXPECT_TRUE(Abrir(reservada, s, O::topConfirmacaoReserva, [&](TFrmPassagem *f) {
        EXPECT_EQ(f->FraPassageiro->EdtNome->text(), QStringLiteral("RESERVADO"));
        Digita(f->FraPassageiro->EdtDocumento, QStringLiteral("3333"));
        Digita(f->EdtDesconto, QStringLiteral("5"));
        PagarEConfirmar(f);
    }));
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma passagem reservada?")));
    QStringList operacoes;
    for (const standin::RecordedRequest &r : standin->server().requests())
        if (r.path.endsWith(QLatin1String("BuscarDisponiveisPorUsuario")))
            operacoes << QJsonDocument::fromJson(r.body).object().value(QStringLiteral("Operacao")).toString();
    // Exactly one authorization lookup, for the other unit's reservation. The discount of 5 did
    // not ask for a discount code.
    EXPECT_EQ(operacoes, QStringList{QStringLiteral("oaReservOutraUn")});
    EXPECT_EQ(Corpo(QStringLiteral("PassagemRest/Confirmar")).value(QStringLiteral("Autorizacao")).toString(), QStringLiteral("902211"));
    EXPECT_EQ(DoServidor(id)->Situacao(), TSituacaoPassagem::spVendida);
}

// The error that a sale accepts is not accepted from a confirmation: the form stays open
// and the application-wide handler shows it.
TEST_F(PassagemFormTest, ErroDeEmissaoNaConfirmacaoVaiAoTratadorGeral)
{
    EntrarAna();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    TPassagem *reserva = Nova(s, 34);
    reserva->SetValor(Money());
    ASSERT_TRUE(Abrir(reserva, s, O::topReserva, [&](TFrmPassagem *f) {
        QTest::keyClicks(f->FraPassageiro->EdtNome, QStringLiteral("RESERVA 34"));
        Ok(f);
    }));
    QUuid id;
    IPassagemRest passagens(&standin->client());
    {
        const auto lista = passagens.Buscar(s->Servico()->Id());
        for (TPassagem *v : lista.items())
            if (v->NumAssento() == 34)
                id = v->Id();
    }
    TPassagem *reservada = DoServidor(id);
    reservada->SetValor(s->Valor());
    standin->server().failWithError(QStringLiteral("/tarsel/PassagemRest/Confirmar"), 500, QStringLiteral("WebServerException"),
                                    QStringLiteral("Documento em Processamento"), 1);
    mensagens.clear();
    EXPECT_FALSE(Abrir(reservada, s, O::topConfirmacaoReserva, [&](TFrmPassagem *f) {
        Digita(f->FraPassageiro->EdtDocumento, QStringLiteral("3434"));
        PagarEConfirmar(f);
        EXPECT_TRUE(f->isVisible());
        PassagemFormTest::Esc(f);
    }));
    ASSERT_FALSE(mensagens.empty());
    EXPECT_EQ(mensagens.back().Message, QStringLiteral("Documento em Processamento"));
    EXPECT_EQ(mensagens.back().Title, QStringLiteral("Atenção"));
    EXPECT_EQ(DoServidor(id)->Situacao(), TSituacaoPassagem::spReservada);
}

// --- Payments of a sale ------------------------------------------------------------------

// OK of a sale, a lap-child sale or a confirmation goes on only when the payment lines add
// up to the ticket's total: an empty grid, a part payment or payments the total was then
// lowered below end with the balloon at the payment value and nothing is sent; a ticket
// of total zero (a gratuity, a lap child) needs none.
enum class TPagamentoAgente { Nenhum, Parte, Todo, AcimaDoTotal };

struct TCasoPagamento {
    const char *nome;
    O operacao;
    // tpPasseLivre is chosen in the combo, and tpCriancaColo rides on the seat of the adult found
    // by locator.
    T tipo;   // tpPasseLivre is chosen in the type combo; tpCriancaColo rides on ANA's seat 10
    TPagamentoAgente pagamento;
    const char *rota;   // the write
    // Whether the write is expected to go out.
    bool enviada;
};

// gtest prints the case by its name.
void PrintTo(const TCasoPagamento &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

class PassagemPagamentos : public PassagemFormTest, public ::testing::WithParamInterface<TCasoPagamento> {
protected:
    // The payment value as the agent types it, then Enter (adds it).
    static void PagarValor(TFrmPassagem *f, const QString &AValor)
    {
        tarsel::widgets::MoneyEdit *valor = f->PnlPagamento->EdtValorPagamento;
        valor->setFocus();
        RodarPendentes();
        valor->selectAll();
        QTest::keyClicks(valor, AValor);
        QTest::keyClick(valor, Qt::Key_Return);
    }

    // Counts requests whose path ends with the text, ignoring case. Each bool adds 0 or 1.
    int pedidos(const QString &AFimDoCaminho) const
    {
        int n = 0;
        for (const standin::RecordedRequest &r : standin->server().requests())
            n += r.path.endsWith(AFimDoCaminho, Qt::CaseInsensitive);
        return n;
    }

    const QString balao = QStringLiteral("O valor dos pagamentos não confere com o total da passagem");
};

TEST_P(PassagemPagamentos, OkSoComOTotalPago)
{
    const TCasoPagamento &caso = GetParam();
    EntrarAna();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    TPassagem *passagem = nullptr;
    QUuid pai;
    // A confirmation first reserves seat 35 through the form, then reloads it from the server as
    // reserved.
    if (caso.operacao == O::topConfirmacaoReserva) {
        TPassagem *reserva = Nova(s, 35);
        reserva->SetValor(Money());
        ASSERT_TRUE(Abrir(reserva, s, O::topReserva, [](TFrmPassagem *f) {
            QTest::keyClicks(f->FraPassageiro->EdtNome, QStringLiteral("RESERVA 35"));
            Ok(f);
        }));
        IPassagemRest passagens(&standin->client());
        for (TPassagem *v : bin.Adopt(passagens.Buscar(s->Servico()->Id())))
            if (v->NumAssento() == 35 && v->Situacao() == TSituacaoPassagem::spReservada)
                passagem = v;
    } else if (caso.tipo == T::tpCriancaColo) {
        IPassagemRest passagens(&standin->client());
        TPassagem *adulto = bin.Adopt(passagens.BuscarPorLocalizador(QStringLiteral("K7Q2M9XA")));
        ASSERT_NE(adulto, nullptr);
        pai = adulto->Id();
        // As the map makes it: the service's fare, all of it off.
        passagem = Nova(s, adulto->NumAssento(), T::tpCriancaColo);
        passagem->SetValor(s->Valor());
        passagem->SetValorDesconto(s->Trajeto()->TrajetoLinha()->ValorTrajeto());
    } else {
        passagem = Nova(s, 36);
    }
    ASSERT_NE(passagem, nullptr);

    bool aberta = false;
    bool noValorPagamento = false;
    Money total;
    const bool ok = Abrir(
        passagem, s, caso.operacao,
        [&](TFrmPassagem *f) {
            // PASSE LIVRE is the third item: Home, then two Downs.
            if (caso.tipo == T::tpPasseLivre) {
                f->CmbTipo->setFocus();
                QTest::keyClick(f->CmbTipo, Qt::Key_Home);
                QTest::keyClick(f->CmbTipo, Qt::Key_Down);
                QTest::keyClick(f->CmbTipo, Qt::Key_Down);
                ASSERT_EQ(f->CmbTipo->currentText(), QStringLiteral("PASSE LIVRE"));
            }
            // A sale types the document with the name. A confirmation types the name alone, then
            // the document on its own.
            Passageiro(f, caso.operacao == O::topVenda ? QStringLiteral("36363636") : QString(), QStringLiteral("PAGANTE"));
            if (caso.operacao == O::topConfirmacaoReserva)
                Digita(f->FraPassageiro->EdtDocumento, QStringLiteral("35353535"));
            // The total before paying is what a paid write must add up to.
            total = f->EdtValorTotal->value();
            standin->server().clearRequests();
            mensagens.clear();
            switch (caso.pagamento) {
            case TPagamentoAgente::Nenhum:
                // Alt+O from the name, as the agent confirms.
                QTest::keyClick(f->FraPassageiro->EdtNome, Qt::Key_O, Qt::AltModifier);
                break;
            case TPagamentoAgente::Parte:
                PagarValor(f, QStringLiteral("50"));
                Ok(f);
                break;
            case TPagamentoAgente::AcimaDoTotal:
                // Paid in part, then a discount lowers the total below what was paid.
                PagarValor(f, QStringLiteral("50"));
                f->EdtDesconto->setFocus();
                RodarPendentes();
                f->EdtDesconto->selectAll();
                QTest::keyClicks(f->EdtDesconto, QStringLiteral("60"));
                QTest::keyClick(f->EdtDesconto, Qt::Key_Tab);
                total = f->EdtValorTotal->value();
                Ok(f);
                break;
            case TPagamentoAgente::Todo:
                // Enter pays what is due and confirms at once.
                PagarValor(f, QString());
                break;
            }
            // Sent and closed, or refused with a balloon.
            EsperarAte([&] {
                return !f->isVisible() || std::any_of(mensagens.cbegin(), mensagens.cend(), [&](const TMessageRequest &m) {
                           return m.Message == balao;
                       });
            });
            aberta = f->isVisible();
            for (const TMessageRequest &m : mensagens)
                noValorPagamento = noValorPagamento || (m.Message == balao && m.Control == f->PnlPagamento->EdtValorPagamento);
            if (aberta)
                Esc(f);
        },
        {}, pai);

    const QString vistos = textos().join(QLatin1Char('|'));
    // Sent: one write, no balloon, and the payment lines add up to the total. For a zero total the
    // empty array adds up to 0.
    if (caso.enviada) {
        EXPECT_TRUE(ok) << vistos.toStdString();
        EXPECT_FALSE(mostrou(balao)) << vistos.toStdString();
        ASSERT_EQ(pedidos(caso.rota), 1) << vistos.toStdString();
        Money pago;
        for (const QJsonValue &v : Corpo(QString::fromLatin1(caso.rota)).value(QStringLiteral("Pagamentos")).toArray())
            pago = pago + Money::fromLongDouble(v.toObject().value(QStringLiteral("Valor")).toDouble());
        EXPECT_EQ(pago, total);
    } else {
        // Refused: the form stayed open, the total was above zero, and neither the write nor the
        // authorization lookup went out.
        EXPECT_FALSE(ok);
        EXPECT_TRUE(aberta) << "the form stays open on what was typed";
        EXPECT_GT(total, Money());
        EXPECT_EQ(pedidos(caso.rota), 0) << "nothing is sent";
        EXPECT_EQ(pedidos(QStringLiteral("AutorizacaoRest/BuscarDisponiveisPorUsuario")), 0);
        const auto aviso = std::find_if(mensagens.cbegin(), mensagens.cend(),
                                        [&](const TMessageRequest &m) { return m.Message == balao; });
        ASSERT_NE(aviso, mensagens.cend()) << vistos.toStdString();
        EXPECT_EQ(aviso->Title, QStringLiteral("Aviso"));
        EXPECT_EQ(aviso->Type, TMessageType::mstWarning);
        EXPECT_TRUE(noValorPagamento) << "the balloon points at the payment value";
        // After the question and the checks of the passenger.
        EXPECT_GE(textos().indexOf(balao), 1) << vistos.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, PassagemPagamentos,
    ::testing::Values(
        TCasoPagamento{"VendaSemPagamento", O::topVenda, T::tpNormal, TPagamentoAgente::Nenhum, "PassagemRest/Incluir", false},
        TCasoPagamento{"VendaPagaEmParte", O::topVenda, T::tpNormal, TPagamentoAgente::Parte, "PassagemRest/Incluir", false},
        TCasoPagamento{"VendaPagaAcimaDoTotal", O::topVenda, T::tpNormal, TPagamentoAgente::AcimaDoTotal,
                       "PassagemRest/Incluir", false},
        TCasoPagamento{"VendaPaga", O::topVenda, T::tpNormal, TPagamentoAgente::Todo, "PassagemRest/Incluir", true},
        TCasoPagamento{"ConfirmacaoSemPagamento", O::topConfirmacaoReserva, T::tpNormal, TPagamentoAgente::Nenhum,
                       "PassagemRest/Confirmar", false},
        TCasoPagamento{"ConfirmacaoPagaEmParte", O::topConfirmacaoReserva, T::tpNormal, TPagamentoAgente::Parte,
                       "PassagemRest/Confirmar", false},
        TCasoPagamento{"ConfirmacaoPagaAcimaDoTotal", O::topConfirmacaoReserva, T::tpNormal,
                       TPagamentoAgente::AcimaDoTotal, "PassagemRest/Confirmar", false},
        TCasoPagamento{"ConfirmacaoPaga", O::topConfirmacaoReserva, T::tpNormal, TPagamentoAgente::Todo,
                       "PassagemRest/Confirmar", true},
        TCasoPagamento{"CriancaDeColoSemPagamento", O::topVenda, T::tpCriancaColo, TPagamentoAgente::Nenhum,
                       "PassagemRest/IncluirCriancaColo", true},
        TCasoPagamento{"GratuidadeSemPagamento", O::topVenda, T::tpPasseLivre, TPagamentoAgente::Nenhum,
                       "PassagemRest/Incluir", true}),
    [](const auto &AInfo) { return std::string(AInfo.param.nome); });

// --- Screenshots -------------------------------------------------------------------------

TEST_F(PassagemFormTest, Screenshots)
{
    // Writes three PNGs: a sale with a discount, a reservation, and an issue of a stored sale.
    // Each is left with Esc, so nothing is recorded.
    QDir().mkpath(Screenshots());
    EntrarBetoCuritiba();
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("CURITIBA"), 2010);
    ASSERT_NE(s, nullptr);
    // Pending events run before the grab, so the picture shows the form as the last step left it.
    // The image must be saved and be more than 150 pixels high.
    auto foto = [](TFrmPassagem *f, const QString &ANome) {
        RodarPendentes();
        const QImage img = f->grab().toImage();
        EXPECT_TRUE(img.save(QDir(Screenshots()).filePath(ANome)));
        EXPECT_GT(img.height(), 150);
    };
    EXPECT_FALSE(Abrir(Nova(s, 25), s, O::topVenda, [&](TFrmPassagem *f) {
        Passageiro(f, QStringLiteral("12345678"), QStringLiteral("MARIA DA SILVA"));
        Digita(f->EdtDesconto, QStringLiteral("5"));
        f->PnlPagamento->EdtValorPagamento->setFocus();
        foto(f, QStringLiteral("passagem-venda.png"));
        PassagemFormTest::Esc(f);
    }));
    TPassagem *reserva = Nova(s, 26);
    reserva->SetValor(Money());
    EXPECT_FALSE(Abrir(reserva, s, O::topReserva, [&](TFrmPassagem *f) {
        QTest::keyClicks(f->FraPassageiro->EdtNome, QStringLiteral("JOSE RESERVA"));
        foto(f, QStringLiteral("passagem-reserva.png"));
        PassagemFormTest::Esc(f);
    }));
    IPassagemRest passagens(&standin->client());
    TPassagem *vendida = bin.Adopt(passagens.BuscarPorLocalizador(QStringLiteral("T6VE9K2G")));
    ASSERT_NE(vendida, nullptr);
    // The stored sale found by locator, opened for issue. Leaving it gives back the paper ticket
    // held for the issue.
    EXPECT_FALSE(Abrir(vendida, s, O::topEmissao, [&](TFrmPassagem *f) {
        foto(f, QStringLiteral("passagem-emissao.png"));
        PassagemFormTest::Esc(f);
    }));
    // After the three openings, no paper ticket is left in use.
    EXPECT_EQ(EmUsoCuritiba(), 0);
}

} // namespace
