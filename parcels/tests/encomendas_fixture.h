/*
 * Builds a test parcel in memory and supplies fixed helpers that make prepared report output
 * repeatable. TParcela creates every domain object through Novo, which keeps it alive for as long
 * as the fixture exists. The constructor links states to cities, then builds the company, the
 * people and the parcel, and adds two volumes last. Preparar prepares a report at the fixed moment
 * from Momento. The two Linhas overloads trim each output line so assertions can compare text
 * without edge whitespace.
 */
#pragma once
// What the parcel document tests share: a parcel built in memory (company, cities,
// sender, recipient, deliverer, volumes with locators too long for a floating value),
// preparation at a fixed moment, and the page lines.

#include "Core.Common.Factory.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Contato.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Encomenda.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Registry.h"
#include "ReportEngine.h"
#include "ReportPageModel.h"

#include <memory>
#include <ostream>
#include <vector>

// Lets gtest print QString values in failure messages as quoted text rather than raw bytes.
inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

namespace encomendas {

// 19 digits: above 2^53, so a trip through double would change the last digits.
inline constexpr qint64 kLocalizador1 = 1234567890123456789;
// This is 2^53 + 1, the smallest positive integer a double cannot hold; it rounds to 2^53.
inline constexpr qint64 kLocalizador2 = 9007199254740993;

// The session's unit: the one the labels name, with the phone they print.
inline void SelecionarUnidadeComFone()
{
    auto *unidade = new TUnidadeEmpresa;
    auto *contato = new TContatoUnidade;
    contato->SetFonePref(QStringLiteral("(11) 3333-2512"));
    unidade->Contatos()->Add(contato);
    // The factory is given both the contact and the unit it belongs to, and the session receives
    // it together with the unit.
    TObjectFactory origem;
    origem.AddObject(contato);
    origem.AddObject(unidade);
    Sessao()->SetUnidadeSelecionada(unidade, origem);
}

inline QDateTime Momento()
{
    // A fixed clock keeps any date or time the prepared pages show the same on every run.
    return QDateTime(QDate(2025, 3, 5), QTime(9, 30, 0));
}

inline tarsel::report::PreparedReport Preparar(tarsel::report::Report &ARelatorio)
{
    tarsel::report::PrepareOptions options;
    options.now = Momento();
    return tarsel::report::prepare(ARelatorio, options);
}

// Trimming each line lets tests compare text without depending on edge padding or alignment.
inline QStringList Linhas(const tarsel::report::PreparedPage &APagina)
{
    QStringList linhas = APagina.lines();
    for (QString &l : linhas)
        l = l.trimmed();
    return linhas;
}

// Whole-report counterpart of the page overload, with the same trimming.
inline QStringList Linhas(const tarsel::report::PreparedReport &ARelatorio)
{
    QStringList linhas = ARelatorio.lines();
    for (QString &l : linhas)
        l = l.trimmed();
    return linhas;
}

// A parcel and its objects, owned here.
class TParcela {
public:
    // The order matters here. Item reads encomenda and recebedor, so both must exist before the
    // two Item calls, or the volumes would hold null links.
    TParcela()
    {
        RegisterDomainModel();
        sp = Novo<TEstado>();
        sp->SetUf(QStringLiteral("SP"));
        mg = Novo<TEstado>();
        mg->SetUf(QStringLiteral("MG"));
        origem = Novo<TCidade>();
        origem->SetNome(QStringLiteral("SÃO PAULO"));
        origem->SetEstado(sp);
        destino = Novo<TCidade>();
        destino->SetNome(QStringLiteral("BELO HORIZONTE"));
        destino->SetEstado(mg);
        empresa = Novo<TEmpresa>();
        empresa->SetNomeFantasia(QStringLiteral("VIAÇÃO TARSEL"));
        empresa->SetRazaoSocial(QStringLiteral("VIAÇÃO TARSEL LTDA"));
        empresa->SetCnpj(QStringLiteral("12.345.678/0001-95"));
        remetente = Cliente(QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("529.982.247-25"), 1);
        destinatario = Cliente(QStringLiteral("MARIA SOUZA"), QStringLiteral("153.509.460-56"), 27);
        entregador = Cliente(QStringLiteral("PEDRO ENTREGADOR"), QStringLiteral("111.444.777-35"), 3);
        recebedor = Cliente(QStringLiteral("ANA RECEBEDORA"), QStringLiteral("987.654.321-00"), 4);
        encomenda = Novo<TEncomenda>();
        // A new random id on every run, so no test may depend on its value.
        encomenda->SetId(QUuid::createUuid());
        encomenda->SetEmpresa(empresa);
        encomenda->SetDespacho(25000101);
        encomenda->SetRemetente(remetente);
        encomenda->SetDestinatario(destinatario);
        encomenda->SetOrigem(origem);
        encomenda->SetDestino(destino);
        encomenda->SetEntregador(entregador);
        // 1234.50 owed with 1000 paid leaves 234.50 open, which fits the partially paid status set
        // below.
        encomenda->SetValor(tarsel::Money::parse(u"1234.5"));
        encomenda->SetValorPago(tarsel::Money::parse(u"1000"));
        encomenda->SetSituacaoFinanceira(TSituacaoFinanceiraEncomenda::sfePagaParcial);
        // The volumes are added in this order, and the tests expect kLocalizador1 first, then
        // kLocalizador2.
        Item(kLocalizador1, QStringLiteral("CAIXA DE DOCUMENTOS"), 1000);
        Item(kLocalizador2, QStringLiteral("MOTOR ELÉTRICO"), 1001);
    }

    // Appends to itens, so a test's extra call puts its volume after the two built here. Each
    // volume gets the same 150 and 40 values and the shared recebedor.
    TItemEncomenda *Item(qint64 ALocalizador, const QString &ADescricao, int ANota)
    {
        auto *item = Novo<TItemEncomenda>();
        item->SetId(QUuid::createUuid());
        item->SetEncomenda(encomenda);
        item->SetLocalizador(ALocalizador);
        item->SetDescricao(ADescricao);
        item->SetNumNota(ANota);
        item->SetValorNf(tarsel::Money::parse(u"150"));
        item->SetValor(tarsel::Money::parse(u"40"));
        item->SetRecebedor(recebedor);
        itens << item;
        return item;
    }

    // Wraps a natural person, with the given name, CPF and code, in a client with a fresh id. Both
    // objects are held in objetos.
    TCliente *Cliente(const QString &ANome, const QString &ACpf, int ACodigo)
    {
        auto *pessoa = Novo<TPessoa>();
        pessoa->SetNome(ANome);
        pessoa->SetTipo(TTipoPessoa::tpFisica);
        pessoa->SetCpfCnpj(ACpf);
        pessoa->SetCodigo(ACodigo);
        auto *cliente = Novo<TCliente>();
        cliente->SetId(QUuid::createUuid());
        cliente->SetPessoa(pessoa);
        return cliente;
    }

    template <class T>
    T *Novo()
    {
        // The vector takes ownership at once, so every object made here is destroyed with the
        // TParcela, and the raw pointer fields stay valid only until then.
        auto *o = new T;
        objetos.emplace_back(o);
        return o;
    }

    std::vector<std::unique_ptr<QObject>> objetos;
    TEstado *sp = nullptr, *mg = nullptr;
    TCidade *origem = nullptr, *destino = nullptr;
    TEmpresa *empresa = nullptr;
    TCliente *remetente = nullptr, *destinatario = nullptr, *entregador = nullptr, *recebedor = nullptr;
    TEncomenda *encomenda = nullptr;
    // Volumes in creation order. The list does not own them; objetos does.
    QList<TItemEncomenda *> itens;
};

} // namespace encomendas
