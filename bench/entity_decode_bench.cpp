// Decoding a list of 10,000 tickets with their operations and payments into entities,
// next to QJsonDocument::fromJson of the same bytes. The entity layer's goal is to add
// less than that parse costs: "ratio_to_fromJson" below 2.
//
// Run: build-<dir>/bench/entity_decode_bench --benchmark_min_time=2

#include "EntityEnums.h"
#include "EntityLazy.h"
#include "EntityList.h"
#include "EntityReader.h"
#include "EntityRegistry.h"
#include "EntityWriter.h"
#include "Money.h"
#include "Nullable.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QObject>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace bench {

enum class TSituacao : quint8 { spVendida, spReservada, spCancelada };
enum class TTipoOperacao : quint8 { topVenda, topReserva, topRemarcacao, topDevolucao };

class TFormaPagto : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(QString Nome MEMBER FNome)
public:
    Q_INVOKABLE TFormaPagto() = default;
    QUuid FId;
    QString FNome;
};

class TLinha : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(QString Prefixo MEMBER FPrefixo)
public:
    Q_INVOKABLE TLinha() = default;
    QUuid FId;
    QString FPrefixo;
};

class TServico : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(int Codigo MEMBER FCodigo)
    Q_PROPERTY(QDate Data MEMBER FData)
    Q_PROPERTY(tarsel::LazyHolder *Linha READ LinhaHolder)
public:
    Q_INVOKABLE TServico() = default;
    QUuid FId;
    int FCodigo = 0;
    QDate FData;
    tarsel::Lazy<TLinha> FLinha;
private:
    tarsel::LazyHolder *LinhaHolder() { return &FLinha; }
};

class TPessoa : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(QString Nome MEMBER FNome)
    Q_PROPERTY(tarsel::Nullable<QString> CpfCnpj MEMBER FCpfCnpj)
public:
    Q_INVOKABLE TPessoa() = default;
    QUuid FId;
    QString FNome;
    tarsel::Nullable<QString> FCpfCnpj;
};

class TPassageiro : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(tarsel::LazyHolder *Pessoa READ PessoaHolder)
public:
    Q_INVOKABLE TPassageiro() = default;
    QUuid FId;
    tarsel::Lazy<TPessoa> FPessoa;
private:
    tarsel::LazyHolder *PessoaHolder() { return &FPessoa; }
};

class TLancto : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
public:
    Q_INVOKABLE TLancto() = default;
    QUuid FId;
};

class TOperacao;

class TPagto : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(tarsel::LazyHolder *FormaPagto READ FormaHolder)
    Q_PROPERTY(tarsel::Money Valor MEMBER FValor)
    Q_PROPERTY(tarsel::LazyHolder *Operacao READ OperacaoHolder)
    Q_PROPERTY(tarsel::LazyHolder *LanctoFinanceiro READ LanctoHolder)
public:
    Q_INVOKABLE TPagto() = default;
    QUuid FId;
    tarsel::Money FValor;
    tarsel::Lazy<TFormaPagto> FFormaPagto;
    tarsel::Lazy<TOperacao> FOperacao;
    tarsel::Lazy<TLancto> FLancto;
private:
    tarsel::LazyHolder *FormaHolder() { return &FFormaPagto; }
    tarsel::LazyHolder *OperacaoHolder() { return &FOperacao; }
    tarsel::LazyHolder *LanctoHolder() { return &FLancto; }
};

class TPassagem;

class TOperacao : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(tarsel::LazyHolder *Passagem READ PassagemHolder)
    Q_PROPERTY(bench::TTipoOperacao Tipo MEMBER FTipo)
    Q_PROPERTY(QDateTime Data MEMBER FData)
    Q_PROPERTY(QString Obs MEMBER FObs)
    Q_PROPERTY(tarsel::Money ValorTaxa MEMBER FValorTaxa)
    Q_PROPERTY(tarsel::LazyHolder *Pagamentos READ PagamentosHolder)
public:
    Q_INVOKABLE TOperacao() = default;
    QUuid FId;
    TTipoOperacao FTipo = TTipoOperacao::topVenda;
    QDateTime FData;
    QString FObs;
    tarsel::Money FValorTaxa;
    tarsel::Lazy<TPassagem> FPassagem;
    tarsel::LazyList<TPagto> FPagamentos;
private:
    tarsel::LazyHolder *PassagemHolder() { return &FPassagem; }
    tarsel::LazyHolder *PagamentosHolder() { return &FPagamentos; }
};

class TPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(tarsel::LazyHolder *Servico READ ServicoHolder)
    Q_PROPERTY(qint64 Numero MEMBER FNumero)
    Q_PROPERTY(tarsel::Money Valor MEMBER FValor)
    Q_PROPERTY(tarsel::Money ValorDesconto MEMBER FValorDesconto)
    Q_PROPERTY(quint8 NumAssento MEMBER FNumAssento)
    Q_PROPERTY(bench::TSituacao Situacao MEMBER FSituacao)
    Q_PROPERTY(tarsel::Money TaxaEmb MEMBER FTaxaEmb)
    Q_PROPERTY(tarsel::LazyHolder *Operacoes READ OperacoesHolder)
    Q_PROPERTY(bool Emitida MEMBER FEmitida)
    Q_PROPERTY(QDateTime DtEmbarque MEMBER FDtEmbarque)
    Q_PROPERTY(QString Localizador MEMBER FLocalizador)
    Q_PROPERTY(tarsel::LazyHolder *Passageiro READ PassageiroHolder)
    Q_PROPERTY(QDate DataValidade MEMBER FDataValidade)
public:
    Q_INVOKABLE TPassagem() = default;
    QUuid FId;
    qint64 FNumero = 0;
    tarsel::Money FValor;
    tarsel::Money FValorDesconto;
    quint8 FNumAssento = 0;
    TSituacao FSituacao = TSituacao::spVendida;
    tarsel::Money FTaxaEmb;
    bool FEmitida = false;
    QDateTime FDtEmbarque;
    QString FLocalizador;
    QDate FDataValidade;
    tarsel::Lazy<TServico> FServico;
    tarsel::LazyList<TOperacao> FOperacoes;
    tarsel::Lazy<TPassageiro> FPassageiro;
private:
    tarsel::LazyHolder *ServicoHolder() { return &FServico; }
    tarsel::LazyHolder *OperacoesHolder() { return &FOperacoes; }
    tarsel::LazyHolder *PassageiroHolder() { return &FPassageiro; }
};

void registerAll()
{
    static const bool done = [] {
        using namespace tarsel::entity;
        registerClass<TFormaPagto>();
        registerClass<TLinha>();
        registerClass<TServico>();
        registerClass<TPessoa>();
        registerClass<TPassageiro>();
        registerClass<TLancto>();
        registerClass<TPagto>();
        registerClass<TOperacao>();
        registerClass<TPassagem>();
        tarsel::registerEnumJsonNames<TSituacao>({QStringLiteral("spVendida"), QStringLiteral("spReservada"),
                                                  QStringLiteral("spCancelada")});
        tarsel::registerEnumJsonNames<TTipoOperacao>({QStringLiteral("topVenda"), QStringLiteral("topReserva"),
                                                      QStringLiteral("topRemarcacao"), QStringLiteral("topDevolucao")});
        return true;
    }();
    (void)done;
}

// {"value": [...]} of 10,000 tickets as the main server writes them: one service shared
// by "$ref", a lazy line, three operations of two payments each, three payment kinds.
const QByteArray &tickets()
{
    static const QByteArray json = [] {
        std::mt19937_64 rng(42);
        auto guid = [&] {
            QByteArray g = QByteArray::number(rng(), 16).rightJustified(16, '0') + QByteArray::number(rng(), 16).rightJustified(16, '0');
            return '"' + (g.mid(0, 8) + '-' + g.mid(8, 4) + "-4" + g.mid(13, 3) + "-8" + g.mid(17, 3) + '-' + g.mid(20, 12)).toUpper() + '"';
        };
        QByteArray out = R"({"value":[)";
        out.reserve(28 * 1024 * 1024);
        qint64 id = 0;
        const char *kinds[] = {"DINHEIRO", "CARTAO", "PIX"};
        qint64 kindIds[3] = {0, 0, 0};
        qint64 servicoId = 0;
        for (int t = 0; t < 10000; ++t) {
            if (t)
                out += ',';
            const qint64 tid = ++id;
            out += R"({"$id":)" + QByteArray::number(tid) + R"(,"@xdata.type":"XData.Default.Passagem","Id":)" + guid();
            if (servicoId) {
                out += R"(,"Servico":{"$ref":)" + QByteArray::number(servicoId) + '}';
            } else {
                servicoId = ++id;
                out += R"(,"Servico":{"$id":)" + QByteArray::number(servicoId) + R"(,"Id":)" + guid()
                    + R"(,"Codigo":1234,"Data":"2025-03-05","Linha@xdata.proxy":"Servico(1)/Linha"})";
            }
            out += R"(,"Numero":)" + QByteArray::number(9007199254740993LL + t) + R"(,"Valor":45.55,"ValorDesconto":0.125)"
                   R"(,"NumAssento":)" + QByteArray::number(t % 46 + 1) + R"(,"Situacao":"spVendida","TaxaEmb":4.5,"Operacoes":[)";
            for (int o = 0; o < 3; ++o) {
                if (o)
                    out += ',';
                const qint64 oid = ++id;
                out += R"({"$id":)" + QByteArray::number(oid) + R"(,"Id":)" + guid() + R"(,"Passagem":{"$ref":)"
                    + QByteArray::number(tid) + R"(},"Tipo":"topVenda","Data":"2024-03-15T14:05:07.250","Obs":"observação qualquer","ValorTaxa":1.25,"Pagamentos":[)";
                for (int p = 0; p < 2; ++p) {
                    if (p)
                        out += ',';
                    const int k = int(rng() % 3);
                    out += R"({"$id":)" + QByteArray::number(++id) + R"(,"Id":)" + guid() + R"(,"FormaPagto":)";
                    if (kindIds[k]) {
                        out += R"({"$ref":)" + QByteArray::number(kindIds[k]) + '}';
                    } else {
                        kindIds[k] = ++id;
                        out += R"({"$id":)" + QByteArray::number(kindIds[k]) + R"(,"Id":)" + guid() + R"(,"Nome":")" + kinds[k] + R"("})";
                    }
                    out += R"(,"Valor":)" + QByteArray::number(double(rng() % 10000) / 100, 'f', 2) + R"(,"Operacao":{"$ref":)"
                        + QByteArray::number(oid) + R"(},"LanctoFinanceiro@xdata.proxy":"PagtoPassagem(1)/LanctoFinanceiro"})";
                }
                out += "]}";
            }
            out += R"(],"Emitida":true,"DtEmbarque":"2024-03-15T14:05:00","Localizador":"ABCD1234",)"
                   R"("Passageiro":{"$id":)" + QByteArray::number(++id) + R"(,"Id":)" + guid() + R"(,"Pessoa":{"$id":)"
                + QByteArray::number(++id) + R"(,"Nome":"MARIA DA SILVA","CpfCnpj":null}},"DataValidade":"2025-03-15"})";
        }
        out += "]}";
        return out;
    }();
    return json;
}

double secondsOfFromJson()
{
    static const double seconds = [] {
        double best = 1e9;
        for (int i = 0; i < 3; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(QJsonDocument::fromJson(tickets()));
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        return best;
    }();
    return seconds;
}

void BM_QJsonDocumentFromJson(benchmark::State &state)
{
    const QByteArray &json = tickets();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(json));
    state.SetBytesProcessed(qint64(state.iterations()) * json.size());
}
BENCHMARK(BM_QJsonDocumentFromJson)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EntityDecodeTickets(benchmark::State &state)
{
    registerAll();
    const QByteArray &json = tickets();
    const tarsel::entity::EntityReader reader;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        tarsel::entity::EntityGraph graph = reader.readList<TPassagem>(json);
        benchmark::DoNotOptimize(graph.roots().size());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        graph = tarsel::entity::EntityGraph();  // freeing is not decoding
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * json.size());
    state.counters["ratio_to_fromJson"] = total / double(state.iterations()) / secondsOfFromJson();
}
BENCHMARK(BM_EntityDecodeTickets)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EntityEncodeTickets(benchmark::State &state)
{
    registerAll();
    const tarsel::entity::EntityGraph graph = tarsel::entity::EntityReader().readList<TPassagem>(tickets());
    for (auto _ : state)
        benchmark::DoNotOptimize(tarsel::entity::EntityWriter::toJson(graph.roots()));
}
BENCHMARK(BM_EntityEncodeTickets)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace bench

BENCHMARK_MAIN();

#include "entity_decode_bench.moc"
