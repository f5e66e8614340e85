// A sale at the counter from the keyboard, on service 1010 of the demo (São Paulo to
// Belo Horizonte, today): a free seat is selected on the map, then Alt+V, the
// passenger's document and Enter, the name and Enter through the form's fields, cash
// for the whole amount, and Enter on the payment's value confirms; the map turns the
// seat sold. The print offer is declined.
//
//   BM_VendaPeloTeclado  client time (the user-interface thread's processor time; the
//                        stand-in answers on its own thread, and the driver sleeps
//                        while it waits for the client, polling nothing) from Alt+V to
//                        the map showing the sold seat. Counters: "keystrokes_per_sale",
//                        "requests_per_sale" (the form's calls, the one recording call
//                        and the map's reload of the stretch's tickets).
//   BM_MoverPoltronaArrastando  a sold seat dragged onto a free one and the move
//                        confirmed: client time from the button's release to the two
//                        seats redrawn. Counter "requests_per_move" (goal: the one
//                        write, no reload of the service).
//
// Neither can hang: a sale that does not end within its time has its open form
// rejected by a watchdog and fails with a message naming where it stopped, and the
// whole process ends with a message if it outlives its alarm.
//
// Run: build/bench/venda_bench --benchmark_min_time=2

#include "Container.h"
#include "Core.Views.Api.h"
#include "DateEdit.h"
#include "DecimalEdit.h"
#include "FixedListCombo.h"
#include "MaskedEdit.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Framework.Common.Utils.h"
#include "Framework.Common.WebRepository.h"
#include "LookupCombo.h"
#include "Modules.Kova.MapaServico.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Modules.Kova.Passageiro.h"
#include "Modules.Kova.Passagem.h"
#include "Passagem.Application.Controller.MapaCarro.h"
#include "Passagem.Domain.Model.Carro.h"
#include "Passagem.Infrastructure.Repository.Bpe.h"
#include "Passagem.Infrastructure.Repository.Carro.h"
#include "Shared.Views.MapaCarro.h"
#include "StandinSession.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <csignal>
#include <ctime>
#include <functional>
#include <memory>

#include <unistd.h>

namespace {

TFrmMapaServico *g_form = nullptr;
testing_support::StandinSession *g_session = nullptr;
int g_teclas = 0;
// Why the step under way failed; empty while it goes well.
QString g_falha;
// Set once any benchmark fails: the process then ends with an error.
bool g_algumaFalhou = false;
// What fills the form once it opens; dropped if the form never opens.
QPointer<QObject> g_preencher;
bool g_formAbriu = false;

constexpr int kSegundosPorPasso = 20;
constexpr unsigned kSegundosDoProcesso = 600;

// Every modal form still open is rejected, the innermost first, so that the call that
// opened it returns.
void RejeitarModais()
{
    for (int i = 0; i < 10; ++i) {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d)
            break;
        d->reject();
        QCoreApplication::processEvents();
    }
}

void Falhar(const QString &AMotivo)
{
    if (g_falha.isEmpty())
        g_falha = AMotivo;
    RejeitarModais();
}

QString DescreverFoco()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return QStringLiteral("nothing");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Fails the step under way if it outlives its time.
class TVigia {
public:
    explicit TVigia(const char *APasso)
    {
        g_falha.clear();
        FTimer.setSingleShot(true);
        QObject::connect(&FTimer, &QTimer::timeout, [APasso] {
            Falhar(QStringLiteral("%1 did not end within %2 s (focus on %3)")
                       .arg(QString::fromLatin1(APasso)).arg(kSegundosPorPasso).arg(DescreverFoco()));
        });
        FTimer.start(kSegundosPorPasso * 1000);
    }

private:
    QTimer FTimer;
};

void Reprovar(benchmark::State &AState, const char *AMotivo)
{
    g_algumaFalhou = true;
    AState.SkipWithError(AMotivo);
}

extern "C" void AoAlarme(int)
{
    static const char msg[] = "venda_bench: still running after its alarm; a sale or a move hangs\n";
    (void)!::write(STDERR_FILENO, msg, sizeof msg - 1);
    ::_exit(3);
}

double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Waits for the client, asleep until its next event: polling would count the driver's
// own waiting as the client's time. The condition only changes in the client's events;
// the step's watchdog is an event too, so a wait that never ends still wakes.
bool EsperarAte(const std::function<bool()> &ACondicao)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!ACondicao()) {
        if (relogio.elapsed() > 10000 || !g_falha.isEmpty())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void Tecla(QWidget *AAlvo, Qt::Key AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier)
{
    QTest::keyClick(AAlvo, AKey, AMods);
    ++g_teclas;
}

void Texto(QWidget *AAlvo, const QString &ATexto)
{
    QTest::keyClicks(AAlvo, ATexto);
    g_teclas += int(ATexto.size());
}

// Runs its action once, from the form's own event loop, after a sale form has shown:
// told by the form's showing, not found by polling for it.
class TAoAbrir : public QObject {
public:
    explicit TAoAbrir(std::function<void()> AAcao) : FAcao(std::move(AAcao)) { qApp->installEventFilter(this); }
    bool eventFilter(QObject *AObjeto, QEvent *AEvento) override
    {
        if (AEvento->type() == QEvent::Show && qobject_cast<TFrmPassagem *>(AObjeto) && FAcao) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { QuandoModal(); });
        }
        return false;
    }

private:
    // The form shows before its modal loop starts: acts once that loop runs it.
    void QuandoModal()
    {
        if (!qobject_cast<TFrmPassagem *>(QApplication::activeModalWidget()) && ++FEsperas < 1000) {
            QTimer::singleShot(1, this, [this] { QuandoModal(); });
            return;
        }
        auto acao = std::move(FAcao);
        FAcao = nullptr;
        deleteLater();
        acao();
    }

    std::function<void()> FAcao;
    int FEsperas = 0;
};

// The form as the agent fills it once it is up: Enter through every field.
void PreencherQuandoAbrir(int ASeq)
{
    g_formAbriu = false;
    g_preencher = new TAoAbrir([ASeq] {
        auto *f = qobject_cast<TFrmPassagem *>(QApplication::activeModalWidget());
        if (!f || !f->isVisible()) {
            Falhar(QStringLiteral("the sale form showed but is not the modal window"));
            return;
        }
        g_formAbriu = true;
        TFraPassageiro *p = f->FraPassageiro;
        // Enter on each field must take the focus to the next one; where it does not,
        // the sale fails there instead of typing into the wrong field.
        auto chegar = [](QWidget *ACampo, const char *ANome) {
            if (EsperarAte([ACampo] { return ACampo->hasFocus(); }))
                return true;
            Falhar(QStringLiteral("the focus did not reach %1 (it is on %2)").arg(QString::fromLatin1(ANome), DescreverFoco()));
            return false;
        };
        if (!chegar(p->EdtDocumento, "the document"))
            return;
        Texto(p->EdtDocumento, QString::number(70000000 + ASeq));
        Tecla(p->EdtDocumento, Qt::Key_Return);
        if (!chegar(p->EdtNome, "the name"))
            return;
        Texto(p->EdtNome, QStringLiteral("PASSAGEIRO BANCADA"));
        Tecla(p->EdtNome, Qt::Key_Return);
        if (!chegar(p->EdtFone, "the phone"))
            return;
        Tecla(p->EdtFone, Qt::Key_Return);
        if (!chegar(p->EdtEmail, "the e-mail"))
            return;
        Tecla(p->EdtEmail, Qt::Key_Return);
        if (!chegar(f->EdtDesconto, "the discount"))
            return;
        Tecla(f->EdtDesconto, Qt::Key_Return);
        if (!chegar(f->EdtPercDesconto, "the discount percentage"))
            return;
        Tecla(f->EdtPercDesconto, Qt::Key_Return);
        if (!chegar(f->PnlPagamento->CmbFormaPagto, "the payment kind"))
            return;
        // The form proposes cash; without a kind chosen the payment's Enter only
        // asks for one and the form stays open.
        if (f->PnlPagamento->CmbFormaPagto->currentIndex() < 0) {
            Falhar(QStringLiteral("no payment kind is chosen (%1 in the list)").arg(f->PnlPagamento->CmbFormaPagto->count()));
            return;
        }
        Tecla(f->PnlPagamento->CmbFormaPagto, Qt::Key_Return);
        if (!chegar(f->PnlPagamento->EdtValorPagamento, "the payment's value"))
            return;
        Tecla(f->PnlPagamento->EdtValorPagamento, Qt::Key_Return);
    });
}

int ProximaLivre()
{
    const QList<int> livres = g_form->BuscarPoltronasLivres();
    return livres.isEmpty() ? 0 : livres.first();
}

void BM_VendaPeloTeclado(benchmark::State &state)
{
    double teclas = 0;
    double pedidos = 0;
    int seq = 0;
    for (auto _ : state) {
        const int numero = ProximaLivre();
        if (numero == 0) {
            Reprovar(state, "no free seat left");
            break;
        }
        const QPoint local = g_form->FraMapaCarro->GetLocalizacaoPoltrona(numero);
        TFraMapaCarro::TPosicaoMapa *posicao = g_form->FraMapaCarro->Posicao(local.x(), local.y());
        g_form->FraMapaCarro->ScbMapa()->ensureWidgetVisible(posicao);
        QTest::mouseClick(posicao->Imagem(), Qt::LeftButton);
        QCoreApplication::processEvents();
        g_session->server().clearRequests();
        g_teclas = 0;
        TVigia vigia("the sale");
        PreencherQuandoAbrir(++seq);

        const double inicio = ThreadSeconds();
        Tecla(g_form, Qt::Key_V, Qt::AltModifier);
        const double fim = ThreadSeconds();
        state.SetIterationTime(fim - inicio);
        delete g_preencher.data();
        if (g_falha.isEmpty() && !g_formAbriu)
            g_falha = QStringLiteral("the sale form did not open");
        if (!g_falha.isEmpty()) {
            Reprovar(state, qPrintable(g_falha));
            break;
        }

        const QPoint l = g_form->FraMapaCarro->GetLocalizacaoPoltrona(numero);
        if (g_form->FraMapaCarro->GetSituacaoPoltrona(l.x(), l.y()) != spOcupada) {
            Reprovar(state, "the seat did not turn sold");
            break;
        }
        teclas += g_teclas;
        pedidos += double(g_session->server().requests().size());
    }
    const double n = double(state.iterations());
    state.counters["keystrokes_per_sale"] = n > 0 ? teclas / n : 0;
    state.counters["requests_per_sale"] = n > 0 ? pedidos / n : 0;
}

void BM_MoverPoltronaArrastando(benchmark::State &state)
{
    // The ticket sold last: its seat holds one ticket, of this stretch alone.
    int de = g_form->Passagem() ? g_form->Passagem()->NumAssento() : 0;
    double pedidos = 0;
    for (auto _ : state) {
        const int para = ProximaLivre();
        if (de == 0 || para == 0) {
            Reprovar(state, "no sold seat or no free seat");
            break;
        }
        TFraMapaCarro *mapa = g_form->FraMapaCarro;
        const QPoint pDe = mapa->GetLocalizacaoPoltrona(de);
        const QPoint pPara = mapa->GetLocalizacaoPoltrona(para);
        QWidget *origem = mapa->Posicao(pDe.x(), pDe.y())->Imagem();
        QWidget *destino = mapa->Posicao(pPara.x(), pPara.y())->Imagem();
        mapa->ScbMapa()->ensureWidgetVisible(origem->parentWidget());
        QCoreApplication::processEvents();
        const QPoint noDestino = origem->mapFromGlobal(destino->mapToGlobal(destino->rect().center()));
        QTest::mousePress(origem, Qt::LeftButton, Qt::NoModifier, origem->rect().center());
        QTest::mouseMove(origem, noDestino);
        g_session->server().clearRequests();

        TVigia vigia("the move");
        const double inicio = ThreadSeconds();
        QTest::mouseRelease(origem, Qt::LeftButton, Qt::NoModifier, noDestino);
        destino->repaint();
        origem->repaint();
        state.SetIterationTime(ThreadSeconds() - inicio);
        if (!g_falha.isEmpty()) {
            Reprovar(state, qPrintable(g_falha));
            break;
        }

        const QPoint l = mapa->GetLocalizacaoPoltrona(para);
        if (mapa->GetSituacaoPoltrona(l.x(), l.y()) != spOcupada) {
            Reprovar(state, "the ticket did not move");
            break;
        }
        pedidos += double(g_session->server().requests().size());
        de = para;
    }
    const double n = double(state.iterations());
    state.counters["requests_per_move"] = n > 0 ? pedidos / n : 0;
}

} // namespace

BENCHMARK(BM_VendaPeloTeclado)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_MoverPoltronaArrastando)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    // The last resort when an event loop never returns to the watchdog.
    std::signal(SIGALRM, AoAlarme);
    ::alarm(kSegundosDoProcesso);
    // Offscreen unless told otherwise (a screen of another size, for one).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    RegisterDomainModel();
    RegisterCarroModel();

    auto session = std::make_unique<testing_support::StandinSession>();
    if (!session->ok()) {
        fprintf(stderr, "stand-in server: %s\n", qPrintable(session->error()));
        return 1;
    }
    g_session = session.get();
    session->login(QStringLiteral("ANA"), QStringLiteral("ana123"), QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
    // The form's questions are answered Yes; the print offer is declined.
    ViewApi()->SetDialogResponder([](const TMessageRequest &ARequest) {
        if (ARequest.Type != TMessageType::mstConfirmation)
            return TMessageReturn::msrOk;
        return ARequest.Message.startsWith(QStringLiteral("Deseja")) ? TMessageReturn::msrNo : TMessageReturn::msrYes;
    });

    tarsel::TContainer &container = tarsel::GlobalContainer();
    const QString base = session->server().baseUrl();
    container.RegisterType<ICarroRepository, TCarroRepository>(
        tarsel::TLifetime::Transient, [base](tarsel::TContainer &) { return std::make_shared<TCarroRepository>(TBaseUrl(base)); });
    container.RegisterType<IBpeRepository, TBpeRepository>(
        tarsel::TLifetime::Transient, [base](tarsel::TContainer &) { return std::make_shared<TBpeRepository>(TBaseUrl(base)); });
    container.RegisterType<TMapaCarroController>(
        tarsel::TLifetime::Transient, [](tarsel::TContainer &) { return std::make_shared<TMapaCarroController>(); });
    container.Build();

    testing_support::SelecionarUnidadeSaoPaulo();

    int rc = 0;
    {
        std::unique_ptr<TFrmMapaServico> form(TFrmBase::CreateForm<TFrmMapaServico>());
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        // The sale is driven by keys: they go to the active window only.
        const bool ativa = QTest::qWaitForWindowActive(form.get());
        EsperarAte([&] { return !form->Cidades().isEmpty(); });
        QUuid origem, destino;
        for (const TCidade *c : form->Cidades()) {
            if (c->Nome() == QLatin1String("SAO PAULO"))
                origem = c->Id();
            if (c->Nome() == QLatin1String("BELO HORIZONTE"))
                destino = c->Id();
        }
        form->CmbCidadeOrigem->setKeyValue(QVariant::fromValue(origem));
        form->CmbCidadeDestino->setKeyValue(QVariant::fromValue(destino));
        form->EdtData->setDate(QDate::currentDate());
        form->LocalizarServicos(1010);
        if (!ativa) {
            fprintf(stderr, "the service map did not become the active window\n");
            rc = 1;
        } else if (!form->Servico()) {
            fprintf(stderr, "service 1010 did not open\n");
            rc = 1;
        } else {
            g_form = form.get();
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            g_form = nullptr;
            if (g_algumaFalhou)
                rc = 1;
        }
    }
    tarsel::ReleaseGlobalContainer();
    Sessao()->Limpar();
    g_session = nullptr;
    session.reset();
    return rc;
}
