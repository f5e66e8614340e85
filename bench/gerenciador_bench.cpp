// The parcel manager (routine 403) over a busy counter: 2,000 parcels posted from the
// unit's city (São Paulo), each with its own sender and recipient, a deliverer, three
// volumes "Postado" and ten movements (6,000 volumes, 20,000 movements), in a data file
// of the bench's own that replaces the demo's parcels. The screen is 1920x1080 and the
// window fills it, so the grid shows a full counter page.
//
//   BM_RecarregarF5  F5 on the grid to its first page painted (viewport repainted), wall
//                    time; the stand-in answers from the list's prepared body, so the
//                    time is the client's plus the loopback transfer. Counters:
//                    "client_cpu_ms" (the user-interface thread's processor time of the
//                    whole reload), "answer_decode_cpu_ms" (F5 to the grid's reset: the
//                    request, reading and decoding the answer, the bin), "model_ms" (the
//                    grid model filled), "after_model_ms" (current row, actions, overlay),
//                    "paint_ms" (the first page), "wait_ms" (wall time the thread spent
//                    waiting for the answer), "requests_per_reload" (must be 1),
//                    "rss_growth_mb" (resident memory the reload added: the window's bin
//                    keeps every list it loaded), "rows", "rows_painted", "body_kb".
//   BM_DecodificarLista  the same answer decoded alone (no request, no bin, no grid).
//   BM_MontarGrade   the grid model filled alone from the decoded parcels.
//   BM_DetalharF12   a parcel row clicked, then F12 to its volumes and movements loaded
//                    and the expanded row painted (the stand-in's own routes). Counters: "requests_contract"
//                    (must be 2: the volumes and the movements), "requests_lazy" and, of
//                    those, "lazy_entregador", "lazy_recebedor", "lazy_unidade",
//                    "lazy_usuario", "lazy_other"; "client_cpu_ms"; "paint_ms";
//                    "contract_only_wall_ms" (the two calls made alone afterwards, answered and
//                    decoded: the details' time without the lazy loads and the paint).
//
// Run: build/bench/gerenciador_bench

#include "Container.h"
#include "Core.Common.Application.h"
#include "Core.Views.Api.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Encomenda.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Registry.h"
#include "EntityReader.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "Framework.Common.WebRepository.h"
#include "LookupCombo.h"
#include "Modules.Kova.GerenciadorEncomendas.Grade.h"
#include "Modules.Kova.GerenciadorEncomendas.h"
#include "Passagem.Domain.Model.Carro.h"
#include "Rest.Encomenda.h"
#include "Passagem.Infrastructure.Repository.Carro.h"
#include "StandinSession.h"
#include "XDataClient.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

#include <time.h>
#include <unistd.h>

namespace {

// Each reload must list exactly this many parcels, and BM_DetalharF12 cycles its rows modulo this
// count.
constexpr int kEncomendas = 2000;
// BM_DetalharF12 expects this many volume rows under a detailed parcel; the movement counts below
// add up to the 10 movements it also checks.
constexpr int kVolumesPorEncomenda = 3;
// Four movements on the first volume, three on the others: ten a parcel.
constexpr int kMovimentosPorVolume[kVolumesPorEncomenda] = {4, 3, 3};

// The parcels' origin city, which is also the city of the session unit's address, so the manager
// should open with it as the origin filter.
constexpr char kSaoPaulo[] = "A5E82B4D-CB68-7909-CF0D-FEA855FB4014";
// Destinations are chosen by parcel number modulo 6, so each destination receives about a sixth of
// the parcels.
const char *const kDestinos[] = {"931EED38-46C7-09D2-8C74-B6CECCD65602", "A5F188C6-AE9E-CB39-D955-8F618F7EAC48",
                                 "DEB927A3-896C-4953-A523-8209E333C0DD", "468377AF-8120-BFB8-C455-042BD3ABEB99",
                                 "BD60C36E-0B20-D8FE-DAFD-0896D6FCB2E3", "D9F590AE-5809-5390-A068-D2D414ACE305"};
// Each movement's unit is picked by (parcel + movement) modulo 5.
const char *const kUnidades[] = {"2E9B0156-4699-C250-23A3-464E495E546D", "6F12DE1C-8B9B-F433-382C-D84D6340CE1C",
                                 "071C8146-A68A-5BD1-7CE1-1D7C96D18C90", "D6CB90CD-7812-12E6-D9EA-85E882C3633F",
                                 "4A49561D-6297-A757-FE06-D70E0FB32326"};
// Each movement's user alternates by (parcel + movement) modulo 2.
const char *const kUsuarios[] = {testing_support::demo::kAna, testing_support::demo::kBeto};
// Indexed by movement number. The first volume's four movements use all four entries, while the
// other volumes stop after the first three.
const char *const kTiposMovimento[] = {"Postagem", "Embarque", "EstornoEmbarque", "Embarque"};

// A pair of readings taken at the same instant: wall seconds since g_relogio started and the
// calling thread's CPU seconds. Differences between two marks give one phase's wall time and CPU
// time.
struct TMarca {
    double Parede = 0;
    double Cpu = 0;
};

// Counts only the CPU time consumed by the calling thread. Time spent blocked or waiting does not
// advance it, which lets wall minus CPU serve as the waiting time.
double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Started in main before anything is measured; every Agora call reads its wall time from it.
QElapsedTimer g_relogio;

// The process's resident memory in megabytes.
double ResidenteMb()
{
    // Returns 0 when the file cannot be read. The second field of statm is the resident page
    // count, so, for example, 51200 pages of 4096 bytes give 200 MB.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

TMarca Agora()
{
    return {double(g_relogio.nsecsElapsed()) / 1e9, ThreadSeconds()};
}

// Pumps events in slices of up to 5 ms until the condition holds. It returns false once 20 seconds
// have passed without the condition holding.
bool EsperarAte(const std::function<bool()> &ACondicao)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!ACondicao()) {
        if (relogio.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Builds deterministic ids from a type tag and a number, so each entity kind gets its own range
// and ids never collide. For example, Guid(0xBE000003, 42) gives
// "BE000003-0000-4000-8000-00000000002A".
QString Guid(unsigned ATipo, int ANumero)
{
    return QString::asprintf("%08X-0000-4000-8000-%012X", ATipo, unsigned(ANumero));
}

// Returns an empty object when the file cannot be opened or its content is not a JSON object.
QJsonObject Ler(const QString &ANome)
{
    QFile f(ANome);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The demo's data with its parcels replaced by the bench's.
bool EscreverDados(const QString &AArquivo)
{
    // Reads the demo data from the Qt resource; every entity list that is not replaced below is
    // kept as the demo has it.
    QJsonObject dados = Ler(QStringLiteral(":/standin/demo.json"));
    QJsonObject entidades = dados.value(QStringLiteral("entities")).toObject();
    // A missing resource or a missing "entities" object makes the whole setup fail.
    if (entidades.isEmpty())
        return false;
    // The demo's people and clients are kept, and the bench's clients are appended after them.
    QJsonArray pessoas = entidades.value(QStringLiteral("Pessoa")).toArray();
    QJsonArray clientes = entidades.value(QStringLiteral("Cliente")).toArray();
    QJsonArray encomendas, itens, operacoes;
    const QString empresa = QString::fromLatin1(testing_support::demo::kEmpresa25);
    int nItem = 0;
    int nOperacao = 0;
    const QDateTime inicio(QDate(2025, 11, 3), QTime(8, 0));
    // Person and client share the same number under different tags. The code is 100000 plus the
    // number, and the document numbers are zero-padded to 11 and 9 digits. The client id is
    // returned.
    auto cliente = [&](int ANumero, const QString &ANome) {
        const QString pessoa = Guid(0xBE000001, ANumero);
        const QString id = Guid(0xBE000002, ANumero);
        pessoas.append(QJsonObject{{"Id", pessoa},
                                   {"Empresa", empresa},
                                   {"Codigo", 100000 + ANumero},
                                   {"Nome", ANome},
                                   {"Tipo", "Fisica"},
                                   {"CpfCnpj", QString::asprintf("%011d", 10000000 + ANumero)},
                                   {"RgIe", QString::asprintf("%09d", 30000000 + ANumero)},
                                   {"Fone", "(11) 98888-0000"},
                                   {"Email", QStringLiteral("cliente%1@email.com").arg(ANumero)}});
        clientes.append(QJsonObject{{"Id", id}, {"Pessoa", pessoa}, {"DtCadastro", "2024-05-02"}, {"Situacao", "Ativo"}});
        return id;
    };
    for (int e = 0; e < kEncomendas; ++e) {
        // Parcel e uses clients 2e and 2e+1, so no two parcels share a sender or a recipient. For
        // e = 7 these are clients 14 and 15, with names ending "0007 SILVA" and "0007 SOUZA".
        const QString remetente = cliente(2 * e, QStringLiteral("REMETENTE DA BANCADA %1 SILVA").arg(e, 4, 10, QLatin1Char('0')));
        const QString destinatario =
            cliente(2 * e + 1, QStringLiteral("DESTINATARIO DA BANCADA %1 SOUZA").arg(e, 4, 10, QLatin1Char('0')));
        const QString id = Guid(0xBE000003, e);
        // The value runs from 30 to 79 and repeats every 50 parcels.
        const double valor = 30.0 + (e % 50);
        // Three payment cases in turn: 0 is paid in full, 1 is half paid and 2 is unpaid, with
        // ValorPago and SituacaoFinanceira set to match.
        const int pagamento = e % 3;
        // Registration dates cycle over 30 days from the start date, and the sender's client id
        // also serves as the deliverer.
        encomendas.append(QJsonObject{
            {"Id", id},
            {"Empresa", empresa},
            {"Despacho", 26000000 + e},
            {"Remetente", remetente},
            {"Destinatario", destinatario},
            {"Origem", kSaoPaulo},
            {"Destino", kDestinos[e % int(std::size(kDestinos))]},
            {"Valor", valor},
            {"ValorAdicional", 0},
            {"ValorDesconto", 0},
            {"ValorPago", pagamento == 0 ? valor : (pagamento == 1 ? valor / 2 : 0.0)},
            {"Situacao", "Ativo"},
            {"SituacaoFinanceira", pagamento == 0 ? "Paga" : (pagamento == 1 ? "PagaParcial" : "APagar")},
            {"DtCadastro", inicio.date().addDays(e % 30).toString(Qt::ISODate)},
            {"Entregador", remetente}});
        // nItem runs across all parcels, so volume v of parcel e has number 3e+v. Its id, locator
        // and note number are therefore unique.
        for (int v = 0; v < kVolumesPorEncomenda; ++v) {
            const QString item = Guid(0xBE000004, nItem);
            itens.append(QJsonObject{{"Id", item},
                                     {"Encomenda", id},
                                     {"Localizador", 260000000000LL + nItem},
                                     {"Descricao", QStringLiteral("CAIXA %1 DE DOCUMENTOS").arg(v + 1)},
                                     {"Altura", 0.3},
                                     {"Largura", 0.4},
                                     {"Comprimento", 0.5},
                                     {"Peso", 2.5},
                                     {"ValorNf", 150.0},
                                     {"Valor", valor / kVolumesPorEncomenda},
                                     {"Situacao", "Postado"},
                                     {"Obs", v == 0 ? QJsonValue(QStringLiteral("FRAGIL")) : QJsonValue(QJsonValue::Null)},
                                     {"NumNota", 5000 + nItem},
                                     {"Frete", QJsonValue::Null},
                                     {"Recebedor", QJsonValue::Null}});
            // nOperacao also runs across all parcels. Each movement is dated one minute after the
            // previous one, so date order matches creation order, and only the third movement of a
            // volume carries an Obs.
            for (int m = 0; m < kMovimentosPorVolume[v]; ++m) {
                operacoes.append(QJsonObject{
                    {"Id", Guid(0xBE000005, nOperacao)},
                    {"Item", item},
                    {"Tipo", kTiposMovimento[m]},
                    {"Unidade", kUnidades[(e + m) % int(std::size(kUnidades))]},
                    {"Usuario", kUsuarios[(e + m) % int(std::size(kUsuarios))]},
                    {"Data", inicio.addSecs(qint64(nOperacao) * 60).toString(Qt::ISODate)},
                    {"Obs", m == 2 ? QJsonValue(QStringLiteral("CARRO SEM ESPACO")) : QJsonValue(QJsonValue::Null)}});
                ++nOperacao;
            }
            ++nItem;
        }
    }
    // Replaces the demo's parcels, volumes and movements and empties its payments, so the server
    // holds only the bench's parcels.
    entidades.insert(QStringLiteral("Pessoa"), pessoas);
    entidades.insert(QStringLiteral("Cliente"), clientes);
    entidades.insert(QStringLiteral("Encomenda"), encomendas);
    entidades.insert(QStringLiteral("ItemEncomenda"), itens);
    entidades.insert(QStringLiteral("OperacaoItemEncomenda"), operacoes);
    entidades.insert(QStringLiteral("PagtoEncomenda"), QJsonArray());
    dados.insert(QStringLiteral("entities"), entidades);
    QFile f(AArquivo);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Reports success only when every byte was written and flushed.
    const QByteArray texto = QJsonDocument(dados).toJson(QJsonDocument::Compact);
    return f.write(texto) == texto.size() && f.flush();
}

// The session's unit 00001, with its address in São Paulo (the manager's origin).
void SelecionarUnidade()
{
    // The unit, its address and the city are added to a factory, which is handed to the session
    // together with the unit.
    TObjectFactory origem;
    auto *unidade = new TUnidadeEmpresa;
    auto *endereco = new TEndereco;
    auto *cidade = new TCidade;
    origem.AddObject(unidade);
    origem.AddObject(endereco);
    origem.AddObject(cidade);
    // The unit takes the demo's São Paulo unit id and the city takes kSaoPaulo, which links the
    // session's unit to the parcels' origin.
    unidade->SetId(QUuid::fromString(QLatin1String(testing_support::demo::kUnidadeSaoPaulo)));
    cidade->SetId(QUuid::fromString(QLatin1String(kSaoPaulo)));
    cidade->SetNome(QStringLiteral("SÃO PAULO"));
    endereco->SetCidade(cidade);
    unidade->SetEndereco(endereco);
    Sessao()->SetUnidadeSelecionada(unidade, origem);
}

// State shared between main and the benchmarks: the session, the window, the saved list answer,
// and the errors and dialog messages collected by the handlers installed in main.
struct TAmbiente {
    testing_support::StandinSession *Sessao = nullptr;
    TFrmGerenciadorEncomendas *Janela = nullptr;
    QByteArray CorpoLista;
    QStringList Erros;
    QStringList Mensagens;
    // Stamped by the grid's reset while a reload runs.
    TMarca AntesDoModelo;
    TMarca DepoisDoModelo;
};

// Janela is set only while the benchmarks run and is null before and after.
TAmbiente g;

// The rows of the grid's first page: from the top of the viewport to its bottom.
int LinhasVisiveis(QTreeView *AGrade)
{
    // Probes 4 px from the left edge and 2 px inside the top and bottom edges. No row at the top
    // means an empty grid, so the result is 0. No row at the bottom means the rows end above it,
    // so the result is the top-level row count. Otherwise the rows from first to last are counted
    // through indexBelow, including both ends.
    const QModelIndex ultima = AGrade->indexAt(QPoint(4, AGrade->viewport()->height() - 2));
    const QModelIndex primeira = AGrade->indexAt(QPoint(4, 2));
    if (!primeira.isValid())
        return 0;
    if (!ultima.isValid())
        return AGrade->model()->rowCount();
    int n = 1;
    for (QModelIndex i = primeira; i.isValid() && i != ultima; i = AGrade->indexBelow(i))
        ++n;
    return n;
}

// Errors are checked before messages. Either kind skips the benchmark with all the collected texts
// joined by " | ".
bool SemErros(benchmark::State &state)
{
    if (!g.Erros.isEmpty()) {
        state.SkipWithError(("error shown: " + g.Erros.join(QStringLiteral(" | "))).toStdString().c_str());
        return false;
    }
    if (!g.Mensagens.isEmpty()) {
        state.SkipWithError(("message shown: " + g.Mensagens.join(QStringLiteral(" | "))).toStdString().c_str());
        return false;
    }
    return true;
}

double Ms(double ASegundos)
{
    return ASegundos * 1e3;
}

// Measures the wall time from F5 to the painted viewport and splits the CPU time into phases using
// the model-reset stamps.
void BM_RecarregarF5(benchmark::State &state)
{
    TFrmGerenciadorEncomendas *f = g.Janela;
    QTreeView *grade = f->GrdEncomendas;
    // Sums over the iterations; each is divided by the iteration count after the loop.
    double cpu = 0, decodificacao = 0, modelo = 0, depois = 0, pintura = 0, espera = 0, pedidos = 0, memoria = 0;
    int visiveis = 0;
    for (auto _ : state) {
        // The first page of the last list is on screen; the agent presses F5 on the grid.
        grade->setFocus();
        // Drains pending events so the focus change and earlier paints are not charged to the
        // reload.
        QCoreApplication::processEvents();
        // Clears the server's record so that only this reload's requests are counted.
        g.Sessao->server().clearRequests();
        // A wall stamp left at zero shows later that the grid's model was never reset.
        g.AntesDoModelo = g.DepoisDoModelo = {};
        const double residente = ResidenteMb();

        const TMarca inicio = Agora();
        // The timings treat the reload as finished when this call returns. The check on
        // AntesDoModelo below rejects the run if the reset did not happen inside it.
        QTest::keyClick(grade, Qt::Key_F5);
        const TMarca carregada = Agora();
        // repaint paints synchronously, unlike update, so the first page's painting falls between
        // the two marks.
        grade->viewport()->repaint();
        const TMarca pintada = Agora();
        state.SetIterationTime(pintada.Parede - inicio.Parede);

        if (!SemErros(state))
            break;
        // Exactly one request is accepted, and its path must end in "/situacaoitemecidades" in any
        // case; otherwise every recorded path is listed in the error.
        const QList<standin::RecordedRequest> feitos = g.Sessao->server().requests();
        if (feitos.size() != 1 || !feitos.first().path.endsWith(QLatin1String("/situacaoitemecidades"), Qt::CaseInsensitive)) {
            QStringList caminhos;
            for (const standin::RecordedRequest &r : feitos)
                caminhos << r.path;
            state.SkipWithError(QStringLiteral("a reload made %1 requests (goal: 1): %2")
                                    .arg(feitos.size())
                                    .arg(caminhos.join(QStringLiteral(", ")))
                                    .toStdString()
                                    .c_str());
            break;
        }
        if (f->Grade->QuantidadeEncomendas() != kEncomendas || g.AntesDoModelo.Parede == 0) {
            state.SkipWithError(QStringLiteral("the grid holds %1 parcels, not %2")
                                    .arg(f->Grade->QuantidadeEncomendas())
                                    .arg(kEncomendas)
                                    .toStdString()
                                    .c_str());
            break;
        }
        // The sender's name is on the row: the answer's associations reached the grid.
        if (f->Grade->index(0, 2).data().toString().isEmpty()) {
            state.SkipWithError("the first row shows no sender");
            break;
        }
        // CPU from F5 to the reset covers request and decoding, and wall minus CPU over that span
        // is the wait. For example, 120 ms of wall time with 80 ms of CPU gives a 40 ms wait. The
        // model phase lies between the two reset signals, "after" runs from the reset to the key's
        // return, and paint runs from there to the end of the repaint.
        cpu += pintada.Cpu - inicio.Cpu;
        decodificacao += g.AntesDoModelo.Cpu - inicio.Cpu;
        espera += (g.AntesDoModelo.Parede - inicio.Parede) - (g.AntesDoModelo.Cpu - inicio.Cpu);
        modelo += g.DepoisDoModelo.Cpu - g.AntesDoModelo.Cpu;
        depois += carregada.Cpu - g.DepoisDoModelo.Cpu;
        pintura += pintada.Cpu - carregada.Cpu;
        pedidos += double(feitos.size());
        // Difference in resident size across this reload, averaged over the iterations.
        memoria += ResidenteMb() - residente;
        visiveis = LinhasVisiveis(grade);
    }
    const double n = double(state.iterations());
    // Guards the averages against a division by zero.
    if (n == 0)
        return;
    state.counters["client_cpu_ms"] = Ms(cpu / n);
    state.counters["answer_decode_cpu_ms"] = Ms(decodificacao / n);
    state.counters["wait_ms"] = Ms(espera / n);
    state.counters["model_ms"] = Ms(modelo / n);
    state.counters["after_model_ms"] = Ms(depois / n);
    state.counters["paint_ms"] = Ms(pintura / n);
    state.counters["requests_per_reload"] = pedidos / n;
    state.counters["rss_growth_mb"] = memoria / n;
    state.counters["rows"] = f->Grade->QuantidadeEncomendas();
    state.counters["rows_painted"] = visiveis;
    state.counters["body_kb"] = double(g.CorpoLista.size()) / 1024.0;
}

// Decodes the saved list answer into a graph whose roots are parcels, using the session client's
// entity loader. Both standalone benchmarks start from it.
tarsel::entity::EntityGraph Decodificar()
{
    tarsel::entity::ReadOptions options;
    options.loader = g.Sessao->client().entityLoader();
    return tarsel::entity::EntityReader(options).readList(g.CorpoLista, TEncomenda::staticMetaObject);
}

void BM_DecodificarLista(benchmark::State &state)
{
    for (auto _ : state) {
        // Thread CPU time is measured here, not wall time, because there is no request or waiting
        // to account for.
        const double inicio = ThreadSeconds();
        tarsel::entity::EntityGraph grafo = Decodificar();
        benchmark::DoNotOptimize(grafo.roots().size());
        state.SetIterationTime(ThreadSeconds() - inicio);
    }
}

void BM_MontarGrade(benchmark::State &state)
{
    // Decoded once outside the loop. The graph owns the parcels the model points to and lives
    // until the function returns.
    tarsel::entity::EntityGraph grafo = Decodificar();
    const QList<TEncomenda *> encomendas = grafo.rootsAs<TEncomenda>();
    TGradeEncomendas modelo;
    for (auto _ : state) {
        const double inicio = ThreadSeconds();
        modelo.SetEncomendas(encomendas);
        state.SetIterationTime(ThreadSeconds() - inicio);
    }
    // Empties the model while the graph's parcels still exist.
    modelo.SetEncomendas({});
    state.counters["rows"] = double(encomendas.size());
}

void BM_DetalharF12(benchmark::State &state)
{
    TFrmGerenciadorEncomendas *f = g.Janela;
    QTreeView *grade = f->GrdEncomendas;
    double cpu = 0, pintura = 0, contrato = 0, tardios = 0, soContrato = 0;
    double entregador = 0, recebedor = 0, unidade = 0, usuario = 0, outros = 0;
    // Across the repetitions: each one details a parcel whose deliverer is not loaded yet.
    static int linha = 0;
    for (auto _ : state) {
        // A parcel row not detailed yet, clicked by the agent.
        const QModelIndex alvo = f->Grade->index(linha++ % kEncomendas, 0);
        // The row must be scrolled into view so it has an on-screen rectangle to click.
        grade->scrollTo(alvo);
        QCoreApplication::processEvents();
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, Qt::NoModifier, grade->visualRect(alvo).center());
        QCoreApplication::processEvents();
        // Stops unless the grid's current row is now the parcel that was clicked.
        TEncomenda *encomenda = f->Grade->Encomenda(grade->currentIndex());
        if (!encomenda || encomenda != f->Grade->Encomenda(alvo)) {
            state.SkipWithError("the click did not make the parcel current");
            break;
        }
        // Cleared after the click, so only the requests made by F12 are counted.
        g.Sessao->server().clearRequests();

        const TMarca inicio = Agora();
        QTest::keyClick(grade, Qt::Key_F12);
        const TMarca carregada = Agora();
        grade->viewport()->repaint();
        const TMarca pintada = Agora();
        state.SetIterationTime(pintada.Parede - inicio.Parede);

        if (!SemErros(state))
            break;
        // Under the parcel's row, counts the volume rows and the movement rows beneath them; the
        // row must also be expanded.
        const QModelIndex pai = f->Grade->IndiceEncomenda(encomenda->Id());
        int volumes = 0, movimentos = 0;
        for (int r = 0; r < f->Grade->rowCount(pai); ++r) {
            const QModelIndex filho = f->Grade->index(r, 0, pai);
            if (filho.data(TGradeEncomendas::RoleTipoLinha).toInt() != TGradeEncomendas::tlVolume)
                continue;
            ++volumes;
            for (int o = 0; o < f->Grade->rowCount(filho); ++o)
                if (f->Grade->index(o, 0, filho).data(TGradeEncomendas::RoleTipoLinha).toInt() == TGradeEncomendas::tlOperacao)
                    ++movimentos;
        }
        if (!grade->isExpanded(pai) || volumes != kVolumesPorEncomenda || movimentos != 10) {
            state.SkipWithError(QStringLiteral("the details show %1 volumes and %2 movements (expected 3 and 10)")
                                    .arg(volumes)
                                    .arg(movimentos)
                                    .toStdString()
                                    .c_str());
            break;
        }
        int c = 0, t = 0;
        // The volume list and the parcel's movement list are the contract calls. Every other
        // request is a lazy load, sorted by the first name its path contains, checked in the order
        // Entregador, Recebedor, Unidade, Usuario.
        for (const standin::RecordedRequest &r : g.Sessao->server().requests()) {
            const QString &p = r.path;
            if (p.compare(QLatin1String("/tarsel/ItemEncomendaRest"), Qt::CaseInsensitive) == 0
                || p.endsWith(QLatin1String("/OperacaoItemEncomendaRest/encomenda"), Qt::CaseInsensitive)) {
                ++c;
                continue;
            }
            ++t;
            // linha is already 1 during the first repetition only, so at most four lazy loads are
            // printed, once per run.
            if (linha == 1 && t <= 4)
                fprintf(stderr, "F12 lazy load: %s %s\n", r.method.constData(), qPrintable(p));
            if (p.contains(QLatin1String("Entregador")))
                ++entregador;
            else if (p.contains(QLatin1String("Recebedor")))
                ++recebedor;
            else if (p.contains(QLatin1String("Unidade")))
                ++unidade;
            else if (p.contains(QLatin1String("Usuario")))
                ++usuario;
            else {
                ++outros;
                // outros accumulates over every repetition, so only the first unexpected request
                // of the whole run is printed.
                if (outros == 1)
                    fprintf(stderr, "F12 made an unexpected request: %s %s\n", r.method.constData(), qPrintable(p));
            }
        }
        // Exactly the two contract calls must have been made.
        if (c != 2) {
            state.SkipWithError(QStringLiteral("details made %1 contract requests (goal: 2)").arg(c).toStdString().c_str());
            break;
        }
        contrato += c;
        tardios += t;
        // The two calls alone, answered and decoded, without the associations: what the
        // details cost without their lazy loads.
        {
            // Measured after this iteration's time was already set, so this wall time goes only
            // into contract_only_wall_ms.
            const TMarca antes = Agora();
            IItemEncomendaRest itens(&g.Sessao->client());
            IOperacaoItemEncomendaRest operacoes(&g.Sessao->client());
            const auto volumesSo = itens.Buscar(encomenda->Id(), false, false);
            const auto movimentosSo = operacoes.BuscarPorEncomenda(encomenda->Id());
            benchmark::DoNotOptimize(volumesSo.size() + movimentosSo.size());
            soContrato += Agora().Parede - antes.Parede;
        }
        cpu += pintada.Cpu - inicio.Cpu;
        pintura += pintada.Cpu - carregada.Cpu;
    }
    const double n = double(state.iterations());
    if (n == 0)
        return;
    state.counters["client_cpu_ms"] = Ms(cpu / n);
    state.counters["paint_ms"] = Ms(pintura / n);
    state.counters["contract_only_wall_ms"] = Ms(soContrato / n);
    state.counters["requests_contract"] = contrato / n;
    state.counters["requests_lazy"] = tardios / n;
    state.counters["lazy_entregador"] = entregador / n;
    state.counters["lazy_recebedor"] = recebedor / n;
    state.counters["lazy_unidade"] = unidade / n;
    state.counters["lazy_usuario"] = usuario / n;
    state.counters["lazy_other"] = outros / n;
}

} // namespace

// Each benchmark runs one iteration in each of 15 repetitions and shows only the aggregates;
// manual time keeps setup steps such as clicks out of the figures.
BENCHMARK(BM_RecarregarF5)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->DisplayAggregatesOnly(true);
BENCHMARK(BM_DecodificarLista)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->DisplayAggregatesOnly(true);
BENCHMARK(BM_MontarGrade)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->DisplayAggregatesOnly(true);
BENCHMARK(BM_DetalharF12)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->DisplayAggregatesOnly(true);

int main(int argc, char **argv)
{
    // A counter's full-HD screen: the maximized grid shows the page an agent sees.
    QTemporaryDir pasta;
    // The folder holds the screen configuration and the data file, and it is removed when pasta
    // goes out of scope.
    if (!pasta.isValid()) {
        fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString tela = pasta.filePath(QStringLiteral("tela.json"));
    {
        QFile f(tela);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        // Describes a single 1920x1080 screen at 96 logical dpi for the offscreen plugin.
        f.write(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96}]})");
    }
    // Must be set before TApplication is constructed, when the platform plugin reads its
    // configuration file.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + tela.toLocal8Bit());
    TApplication app(argc, argv);
    // Started before any mark is taken, since every wall reading is relative to it.
    g_relogio.start();
    RegisterDomainModel();
    RegisterCarroModel();

    const QString arquivo = pasta.filePath(QStringLiteral("dados.json"));
    if (!EscreverDados(arquivo)) {
        fprintf(stderr, "could not write the data file\n");
        return 1;
    }
    // The session reads the data file written above, so the file must exist before the session is
    // created.
    auto session = std::make_unique<testing_support::StandinSession>(arquivo);
    if (!session->ok()) {
        fprintf(stderr, "stand-in server: %s\n", qPrintable(session->error()));
        return 1;
    }
    g.Sessao = session.get();
    // Logs in as ANA at the demo's São Paulo unit; the selection of the unit follows.
    session->login(QStringLiteral("ANA"), QStringLiteral("ana123"), QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
    SelecionarUnidade();
    // Every dialog is recorded and answered OK, so no modal box can block the run; SemErros turns
    // any recorded message into a failure.
    ViewApi()->SetDialogResponder([](const TMessageRequest &ARequest) {
        g.Mensagens << ARequest.Message;
        return TMessageReturn::msrOk;
    });
    // Collects the messages of unhandled exceptions and ignores EAbort. The previous handler is
    // kept so it can be restored at the end.
    const auto anterior = tarsel::setUnhandledExceptionHandler([](std::exception_ptr AErro) {
        try {
            std::rethrow_exception(AErro);
        } catch (const tarsel::EAbort &) {
        } catch (const tarsel::Exception &e) {
            g.Erros << e.message();
        } catch (const std::exception &e) {
            g.Erros << QString::fromUtf8(e.what());
        }
    });

    tarsel::TContainer &container = tarsel::GlobalContainer();
    const QString base = session->server().baseUrl();
    // Registers car repositories bound to the session server's base URL, one new instance per
    // resolution. Build runs after every registration.
    container.RegisterType<ICarroRepository, TCarroRepository>(
        tarsel::TLifetime::Transient, [base](tarsel::TContainer &) { return std::make_shared<TCarroRepository>(TBaseUrl(base)); });
    container.Build();

    int rc = 0;
    {
        // Turning off WA_DeleteOnClose keeps a close from deleting the window while the unique_ptr
        // still owns it.
        std::unique_ptr<TFrmGerenciadorEncomendas> janela(TFrmBase::CreateForm<TFrmGerenciadorEncomendas>());
        janela->setAttribute(Qt::WA_DeleteOnClose, false);
        janela->show();
        // At the counter the manager fills the screen above the task bar.
        janela->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        const QUuid saoPaulo = QUuid::fromString(QLatin1String(kSaoPaulo));
        // Waits for the window to be exposed and then, for up to 20 seconds, for the origin combo
        // to hold the São Paulo id; on failure it prints both ids with the errors and messages.
        if (!QTest::qWaitForWindowExposed(janela.get()) || !EsperarAte([&] { return janela->CmbCidadeOrigem->keyValue().toUuid() == saoPaulo; })) {
            fprintf(stderr, "the manager did not start on the unit's city as origin (origin %s, unit city %s; errors: %s; messages: %s)\n",
                    qPrintable(janela->CmbCidadeOrigem->keyValue().toString()), qPrintable(janela->IdCidadeUnidade().toString()),
                    qPrintable(g.Erros.join(QStringLiteral(" | "))), qPrintable(g.Mensagens.join(QStringLiteral(" | "))));
            rc = 1;
        } else {
            // One reload against the stand-in's own route; its answer is then served as
            // prepared, so the reloads measure the client.
            QCoreApplication::processEvents();
            session->server().clearRequests();
            QElapsedTimer relogio;
            relogio.start();
            // The first reload goes through the server's own route, and its wall time is printed
            // for reference.
            QTest::keyClick(janela->GrdEncomendas, Qt::Key_F5);
            const qint64 real = relogio.elapsed();
            const QList<standin::RecordedRequest> feitos = session->server().requests();
            if (feitos.size() != 1 || janela->Grade->QuantidadeEncomendas() != kEncomendas || !g.Erros.isEmpty()) {
                fprintf(stderr, "the first reload made %d requests and listed %d parcels; errors: %s\n", int(feitos.size()),
                        janela->Grade->QuantidadeEncomendas(), qPrintable(g.Erros.join(QStringLiteral(" | "))));
                rc = 1;
            } else {
                const standin::RecordedRequest pedido = feitos.first();
                fprintf(stderr, "first reload against the stand-in's route: %lld ms (wall)\n", real);
                // Drops the "/tarsel/" prefix and adds the raw query back, so the client can
                // repeat the same request relative to its base.
                const QString relativo = pedido.path.mid(QStringLiteral("/tarsel/").size()) + QLatin1Char('?')
                                         + QString::fromLatin1(pedido.rawQuery);
                // Fetched once and kept for the body_kb counter and for the decoding and grid
                // benchmarks.
                g.CorpoLista = session->client().Get(relativo);
                const QByteArray corpo = g.CorpoLista;
                const QString caminho = pedido.path;
                // From here on that GET path answers with the saved body, so later reloads measure
                // the client side.
                session->server().setHandler("GET", caminho, [corpo](const standin::RecordedRequest &) {
                    standin::Reply r;
                    r.body = corpo;
                    return r;
                });
                // The model-reset stamps for BM_RecarregarF5, connected after the first reload.
                QObject::connect(janela->Grade, &QAbstractItemModel::modelAboutToBeReset, [] { g.AntesDoModelo = Agora(); });
                QObject::connect(janela->Grade, &QAbstractItemModel::modelReset, [] { g.DepoisDoModelo = Agora(); });
                g.Janela = janela.get();
                benchmark::Initialize(&argc, argv);
                benchmark::RunSpecifiedBenchmarks();
                benchmark::Shutdown();
                g.Janela = nullptr;
                QTreeView *grade = janela->GrdEncomendas;
                // Prints the screen, window and viewport sizes, to confirm the grid really filled
                // a full-HD screen.
                const QRect t = QGuiApplication::primaryScreen()->geometry();
                fprintf(stderr, "screen %dx%d, window %dx%d (state %d), grid viewport %dx%d\n", t.width(), t.height(), janela->width(),
                        janela->height(), int(janela->windowState()), grade->viewport()->width(), grade->viewport()->height());
            }
        }
    }
    // Teardown after the window's block has ended: restore the exception handler, release the
    // container, clear the session, then destroy the session.
    tarsel::setUnhandledExceptionHandler(anterior);
    tarsel::ReleaseGlobalContainer();
    Sessao()->Limpar();
    g.Sessao = nullptr;
    session.reset();
    return rc;
}
