// Tickets through their typed proxies: the service map's reads of the demo data, the
// writes of the counter and what they change in the map, the stretch search and the
// free seats, the office reports' searches, the request shape of the methods no window
// calls, and how an answer that is an error, no object or unreadable comes back.

#include "ContractsTest.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Rest.Autorizacao.h"
#include "Rest.FormaPagto.h"
#include "Rest.Passageiro.h"
#include "Rest.Passagem.h"
#include "Rest.Servico.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

using tarsel::Money;
using tarsel::xdata::EntityResult;
using tarsel::xdata::EXDataInvalidResponse;

namespace demo = testing_support::demo;

namespace {

constexpr char kSaoPaulo[] = "A5E82B4D-CB68-7909-CF0D-FEA855FB4014";
constexpr char kCampinas[] = "931EED38-46C7-09D2-8C74-B6CECCD65602";
constexpr char kBeloHorizonte[] = "A5F188C6-AE9E-CB39-D955-8F618F7EAC48";

using Query = QList<QPair<QString, QString>>;

// Turns a city constant into the QUuid the proxy methods take. Malformed text would give a null
// QUuid rather than an exception.
QUuid id(const char *text)
{
    return QUuid::fromString(QLatin1String(text));
}

// The form the tests expect ids to take in queries and bodies: no braces, upper case. For example,
// wire(id(kCampinas)) gives back kCampinas unchanged.
QString wire(const QUuid &g)
{
    return g.toString(QUuid::WithoutBraces).toUpper();
}

// A body that is empty or not a JSON object gives an empty QJsonObject. Key checks on it then fail
// instead of crashing.
QJsonObject bodyOf(const standin::RecordedRequest &r)
{
    return QJsonDocument::fromJson(r.body).object();
}

// Returns a sorted copy, so comparisons do not depend on the order in which the server returns
// rows.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Fixture bound to the São Paulo demo unit. Each helper keeps what it reads or builds in a member
// container, so the raw pointers it hands out stay usable for the whole test.
class PassagemContractsTest : public ContractsTest {
protected:
    PassagemContractsTest() : ContractsTest(QLatin1String(demo::kUnidadeSaoPaulo)) {}

    // Objects read here live as long as the test.
    TServico *servico(int codigo)
    {
        // A fresh service proxy per call. The result is kept in m_servicos and its pointer
        // returned. Callers dereference it directly, so the service must exist in the demo data.
        m_servicos.push_back(IServicoRest().BuscarPorCodigo(codigo));
        return m_servicos.back().get();
    }
    TPassagem *porLocalizador(const QString &localizador)
    {
        m_passagens.push_back(passagens.BuscarPorLocalizador(localizador));
        return m_passagens.back().get();
    }
    TPassagem *porId(const QUuid &passagem)
    {
        // Each call is a new read, so a ticket re-read after a write shows the server's current
        // state. Earlier pointers keep their older copy.
        m_passagens.push_back(passagens.BuscarPorId(passagem));
        return m_passagens.back().get();
    }
    TFormaPagto *dinheiro()
    {
        // The payment forms are fetched once per test and reused. If no form is named "DINHEIRO",
        // nullptr is returned and goes into the payment as is.
        if (m_formas.isEmpty())
            m_formas = IFormaPagtoRest().Buscar();
        for (TFormaPagto *f : m_formas.items())
            if (f->Nome() == QLatin1String("DINHEIRO"))
                return f;
        return nullptr;
    }
    TPagtoPassagem *pagamento(Money valor)
    {
        // The payment is owned by m_pagtos, so the pointer put in a call's initializer list
        // outlives that call.
        auto p = std::make_unique<TPagtoPassagem>();
        p->SetFormaPagto(dinheiro());
        p->SetValor(valor);
        m_pagtos.push_back(std::move(p));
        return m_pagtos.back().get();
    }
    // A new ticket of today's 101 on the stretch of the demo ticket K7Q2M9XA (São Paulo - Belo Horizonte).
    TPassagem *nova(int assento)
    {
        // Copies the stretch of the demo ticket so the new ticket's cities exist on service 1010.
        // This issues two reads, which moves last(). The fare of 115.00 plus the 5.25 boarding fee
        // makes 120.25, matching the 12025-cent payments used by the sale tests.
        TPassagem *modelo = porLocalizador(QStringLiteral("K7Q2M9XA"));
        auto p = std::make_unique<TPassagem>();
        p->SetServico(servico(1010));
        p->SetTrajeto(modelo->Trajeto());
        // The seat is narrowed to quint8, so numbers above 255 would wrap.
        p->SetNumAssento(quint8(assento));
        p->SetValor(Money::fromCents(11500));
        p->SetTaxaEmb(Money::fromCents(525));
        m_novas.push_back(std::move(p));
        return m_novas.back().get();
    }
    // The service's map rows as "seat situation locator", in seat order.
    QStringList mapa(const QUuid &servicoId)
    {
        // Each row's seat is zero-padded to two digits, so seat 7 sold to locator X reads "07 V
        // X". This padding makes text sorting follow seat order.
        QStringList rows;
        for (const auto &row : passagens.BuscarMapa(servicoId))
            rows << QStringLiteral("%1 %2 %3").arg(row.AsInteger(QStringLiteral("NumAssento")), 2, 10, QLatin1Char('0'))
                        .arg(row.AsString(QStringLiteral("Situacao")), row.AsString(QStringLiteral("Localizador")));
        return sorted(rows);
    }
    QStringList localizadores(const tarsel::xdata::EntityListResult<TPassagem> &list)
    {
        // Sorted so expectations can be written alphabetically, whatever order the list arrives
        // in.
        QStringList out;
        for (TPassagem *p : list.items())
            out << p->Localizador();
        return sorted(out);
    }
    const standin::RecordedRequest &last()
    {
        // Refreshes m_seen from the server's recorded requests and returns a reference into it.
        // The reference holds until the next last() call, and it reflects only the most recent
        // proxy call, so it must come right after the call under check.
        m_seen = session.server().requests();
        return m_seen.last();
    }

    // Shared ticket proxy used by every test of this fixture.
    IPassagemRest passagens;

private:
    // Deques instead of vectors: push_back at the end leaves earlier elements in place, so
    // pointers handed out before stay valid.
    std::deque<EntityResult<TServico>> m_servicos;
    std::deque<EntityResult<TPassagem>> m_passagens;
    tarsel::xdata::EntityListResult<TFormaPagto> m_formas;
    std::deque<std::unique_ptr<TPagtoPassagem>> m_pagtos;
    std::deque<std::unique_ptr<TPassagem>> m_novas;
    QList<standin::RecordedRequest> m_seen;
};

} // namespace

TEST_F(PassagemContractsTest, ServiceMapReadsTheTicketsOfTheServiceAndOfAStretch)
{
    // Both service ids are read first. Clearing afterwards drops those reads from the recorded
    // requests.
    const QUuid s1010 = servico(1010)->Id();
    const QUuid s1020 = servico(1020)->Id();
    session.server().clearRequests();

    EXPECT_EQ(localizadores(passagens.Buscar(s1010)),
              QStringList({"B5NT4R7D", "H2CW6Y3E", "K7Q2M9XA", "P3LZ8W1C"}));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest"));
    // Ids go unquoted in wire form, unlike the text lookups further down, which are single-quoted.
    EXPECT_EQ(last().query, (Query{{"IdServico", wire(s1010)}}));

    // Sold and reserved tickets only; the cancelled seat 12 is not a row.
    EXPECT_EQ(mapa(s1010), QStringList({"10 V K7Q2M9XA", "11 R B5NT4R7D", "11 V P3LZ8W1C"}));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/mapa"));
    EXPECT_EQ(last().query, (Query{{"IdServico", wire(s1010)}}));
    // Service 1020 has no live tickets, so its map is empty rather than an error.
    EXPECT_TRUE(mapa(s1020).isEmpty());

    struct Case {
        const char *de;
        const char *para;
        QStringList tickets;   // overlapping the stretch, cancelled ones included
    };
    // B5NT4R7D is missing from the first stretch and P3LZ8W1C from the second, while the full
    // route returns all four tickets, the cancelled one included.
    const Case cases[] = {
        {kSaoPaulo, kCampinas, {"H2CW6Y3E", "K7Q2M9XA", "P3LZ8W1C"}},
        {kCampinas, kBeloHorizonte, {"B5NT4R7D", "H2CW6Y3E", "K7Q2M9XA"}},
        {kSaoPaulo, kBeloHorizonte, {"B5NT4R7D", "H2CW6Y3E", "K7Q2M9XA", "P3LZ8W1C"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(localizadores(passagens.BuscarPorTrajeto(s1010, id(c.de), id(c.para))), c.tickets);
        EXPECT_EQ(last().method, QByteArray("GET"));
        EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/trajeto"));
        // The city constants are compared directly with the query values, relying on their already
        // being in wire form.
        EXPECT_EQ(last().query, (Query{{"IdServico", wire(s1010)}, {"IdCidadeA", c.de}, {"IdCidadeB", c.para}}));
    }
}

TEST_F(PassagemContractsTest, LookupsByIdLocatorAndPassenger)
{
    TPassagem *k7 = porLocalizador(QStringLiteral("K7Q2M9XA"));
    ASSERT_NE(k7, nullptr);
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/localizador"));
    // Text parameters (locator, name, document) are sent wrapped in single quotes. Ids are not.
    EXPECT_EQ(last().query, (Query{{"Localizador", "'K7Q2M9XA'"}}));
    EXPECT_EQ(k7->NumAssento(), 10);
    EXPECT_EQ(k7->Situacao(), TSituacaoPassagem::spVendida);
    // An unknown locator is no object, not an exception.
    EXPECT_EQ(porLocalizador(QStringLiteral("ZZZZ9999")), nullptr);

    // A cancelled ticket: its operations newest first.
    TPassagem *h2 = porLocalizador(QStringLiteral("H2CW6Y3E"));
    ASSERT_NE(h2, nullptr);
    // Re-read by id to check that the id query is sent in wire form and that operations come
    // newest first: the cancellation at index 0, the sale at 1.
    TPassagem *byId = porId(h2->Id());
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(last().query, (Query{{"Id", wire(h2->Id())}}));
    ASSERT_EQ(byId->Operacoes()->Count(), 2);
    EXPECT_EQ(byId->Operacoes()->Items(0)->Tipo(), TTipoOperacaoPassagem::topCancelamento);
    EXPECT_EQ(byId->Operacoes()->Items(1)->Tipo(), TTipoOperacaoPassagem::topVenda);

    const QStringList doJose = localizadores(passagens.BuscarPorNomePassageiro(QStringLiteral("JOSE DA SILVA")));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/nomepassageiro"));
    EXPECT_EQ(last().query, (Query{{"Nome", "'JOSE DA SILVA'"}}));
    EXPECT_TRUE(doJose.contains(QStringLiteral("K7Q2M9XA")));
    EXPECT_TRUE(doJose.contains(QStringLiteral("T6VE9K2G")));
    EXPECT_FALSE(doJose.contains(QStringLiteral("P3LZ8W1C")));

    const QStringList doDocumento = localizadores(passagens.BuscarPorDocumentoPassageiro(QStringLiteral("123456789")));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/documentopassageiro"));
    EXPECT_EQ(last().query, (Query{{"NumDocumento", "'123456789'"}}));
    // For this demo passenger, the document search finds exactly the same tickets as the name
    // search.
    EXPECT_EQ(doDocumento, doJose);
}

TEST_F(PassagemContractsTest, BoardingPassAndOfpOfAnOperation)
{
    TPassagem *k7 = porLocalizador(QStringLiteral("K7Q2M9XA"));
    ASSERT_NE(k7, nullptr);
    ASSERT_EQ(k7->Operacoes()->Count(), 1);
    // The single sale operation is the key for both documents; each is asked for by IdOperacao,
    // not by ticket.
    const QUuid operacao = k7->Operacoes()->Items(0)->Id();

    const auto bilhete = passagens.BuscarBilheteEmbarque(operacao);
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/bilheteembarque"));
    EXPECT_EQ(last().query, (Query{{"IdOperacao", wire(operacao)}}));
    ASSERT_TRUE(bilhete);
    EXPECT_EQ(bilhete->Passagem()->Localizador(), QStringLiteral("K7Q2M9XA"));
    // Pagamentos is text, so only the presence of the form's name is checked.
    EXPECT_TRUE(bilhete->Pagamentos().contains(QStringLiteral("DINHEIRO")));
    ASSERT_NE(bilhete->Linha(), nullptr);
    EXPECT_EQ(bilhete->Linha()->Prefixo(), QStringLiteral("12-0451-00"));

    const auto ofp = passagens.BuscarOfp(operacao);
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/ofp"));
    EXPECT_EQ(last().query, (Query{{"IdOperacao", wire(operacao)}}));
    ASSERT_TRUE(ofp);
    EXPECT_EQ(ofp->Passagem()->Localizador(), QStringLiteral("K7Q2M9XA"));
}

TEST_F(PassagemContractsTest, SaleAndTheLaterChangesOfTheTicketShowInTheMap)
{
    const QUuid s1010 = servico(1010)->Id();
    // The map before the sale. Each later step compares against it plus the rows that step should
    // add, so other demo rows never need listing.
    const QStringList antes = mapa(s1010);

    TPassagem *p = nova(13);
    // Sent with an empty authorization. The payment of 120.25 equals the fare plus boarding fee
    // set by nova().
    const QUuid vendida = passagens.Incluir(p, {pagamento(Money::fromCents(12025))}, QString(), QStringLiteral("VENDA TESTE"));
    ASSERT_FALSE(vendida.isNull());
    {
        const auto &r = last();
        EXPECT_EQ(r.method, QByteArray("POST"));
        EXPECT_EQ(r.path, QStringLiteral("/tarsel/PassagemRest/Incluir"));
        const QJsonObject b = bodyOf(r);
        // QJsonObject keeps its keys sorted, so the expected list is alphabetical whatever order
        // the body was written in.
        EXPECT_EQ(b.keys(), QStringList({"Autorizacao", "Obs", "Pagamentos", "Passagem"}));
        EXPECT_EQ(b.value("Passagem").toObject().value("NumAssento").toInt(), 13);
        EXPECT_EQ(b.value("Pagamentos").toArray().at(0).toObject().value("Valor").toDouble(), 120.25);
        EXPECT_EQ(b.value("Autorizacao").toString(), QString());
        EXPECT_EQ(b.value("Obs").toString(), QStringLiteral("VENDA TESTE"));
        EXPECT_TRUE(r.body.contains("\"Valor\":120.25"));
    }
    TPassagem *stored = porId(vendida);
    ASSERT_NE(stored, nullptr);
    const QString loc = stored->Localizador();
    // The newest operation is first, so index 0 is the sale, carrying the observation sent with
    // it.
    EXPECT_EQ(stored->Operacoes()->Items(0)->Tipo(), TTipoOperacaoPassagem::topVenda);
    EXPECT_EQ(stored->Operacoes()->Items(0)->Obs(), QStringLiteral("VENDA TESTE"));
    // Exactly one new row: seat 13, sold, under the server-generated locator.
    EXPECT_EQ(mapa(s1010), sorted(antes + QStringList{QStringLiteral("13 V ") + loc}));
    // The new ticket copies K7Q2M9XA's stretch, which overlaps São Paulo - Campinas, so the
    // stretch search finds it.
    EXPECT_TRUE(localizadores(passagens.BuscarPorTrajeto(s1010, id(kSaoPaulo), id(kCampinas))).contains(loc));
    // Scans the free seats of the service; seat 13 must no longer be among them.
    bool livre13 = false;
    const auto livres = IServicoRest().BuscarAssentosLivres(s1010);
    for (TAssentoLivre *a : livres.items())
        livre13 = livre13 || a->Numero() == 13;
    EXPECT_FALSE(livre13);

    // The seat is taken now: refused, and nothing changes.
    try {
        // A second sale of the same seat must throw. The code and the seat number in the message
        // are checked, then the map size shows no row was added.
        passagens.Incluir(nova(13), {pagamento(Money::fromCents(12025))}, QString(), QString());
        ADD_FAILURE() << "a second sale of seat 13 was accepted";
    } catch (const EXDataOperationRequestException &e) {
        EXPECT_EQ(e.ErrorCode(), QStringLiteral("OperationNotAllowed"));
        EXPECT_TRUE(e.ErrorMessage().contains(QStringLiteral("13")));
    }
    EXPECT_EQ(mapa(s1010).size(), antes.size() + 1);

    // A lap child on the adult's seat.
    TPassagem *colo = nova(13);
    // A lap child may share seat 13. It is linked to the adult through IdPassagemPai, which
    // carries the adult's id in wire form, and is sent with no payments.
    const QUuid crianca = passagens.IncluirCriancaColo(colo, vendida, {}, QStringLiteral("COLO"));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/IncluirCriancaColo"));
    EXPECT_EQ(bodyOf(last()).keys(), QStringList({"IdPassagemPai", "Obs", "Pagamentos", "Passagem"}));
    EXPECT_EQ(bodyOf(last()).value("IdPassagemPai").toString(), wire(vendida));
    TPassagem *filho = porId(crianca);
    ASSERT_NE(filho, nullptr);
    EXPECT_EQ(filho->Tipo(), TTipoPassagem::tpCriancaColo);
    EXPECT_EQ(filho->NumAssento(), 13);
    const QString locColo = filho->Localizador();
    // Both the adult's row and the child's row now sit on seat 13.
    EXPECT_EQ(mapa(s1010), sorted(antes + QStringList{QStringLiteral("13 V ") + loc, QStringLiteral("13 V ") + locColo}));

    // The passenger given later.
    auto docs = IPassageiroRest().BuscarPorRg(QStringLiteral("123456789"));
    ASSERT_TRUE(docs);
    const auto informada = passagens.InformarPassageiro(vendida, docs.get());
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/InformarPassageiro"));
    EXPECT_EQ(bodyOf(last()).keys(), QStringList({"IdPassagem", "Passageiro"}));
    ASSERT_TRUE(informada);
    EXPECT_EQ(informada->Passageiro()->Id(), docs->Id());
    EXPECT_TRUE(localizadores(passagens.BuscarPorNomePassageiro(QStringLiteral("JOSE DA SILVA"))).contains(loc));

    // Seat change: the child goes along.
    passagens.AlterarAssento(vendida, 15);
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/AlterarAssento"));
    EXPECT_EQ(bodyOf(last()), QJsonObject({{"Id", wire(vendida)}, {"NovoAssento", 15}, {"Autorizacao", ""}}));
    EXPECT_EQ(mapa(s1010), sorted(antes + QStringList{QStringLiteral("15 V ") + loc, QStringLiteral("15 V ") + locColo}));
    EXPECT_EQ(porId(crianca)->NumAssento(), 15);

    // Issuing with a null ticket id is accepted. The newest operation becomes an issue.
    passagens.Emitir(vendida, QUuid());
    EXPECT_EQ(bodyOf(last()), QJsonObject({{"Id", wire(vendida)}, {"IdBilhete", "00000000-0000-0000-0000-000000000000"}}));
    EXPECT_EQ(porId(vendida)->Operacoes()->Items(0)->Tipo(), TTipoOperacaoPassagem::topEmissao);

    // The charged value and the payment are both 12.34. The charge becomes the newest operation,
    // with the value as its fee.
    passagens.CobrarExcessoBag(vendida, Money::fromCents(1234), {pagamento(Money::fromCents(1234))});
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/CobrarExcessoBag"));
    EXPECT_EQ(bodyOf(last()).keys(), QStringList({"Id", "Pagtos", "ValorCobrado"}));
    EXPECT_TRUE(last().body.contains("\"ValorCobrado\":12.34"));
    TOperacaoPassagem *cobranca = porId(vendida)->Operacoes()->Items(0);
    EXPECT_EQ(cobranca->Tipo(), TTipoOperacaoPassagem::topCobrancaExcessoBag);
    EXPECT_EQ(cobranca->ValorTaxa(), Money::fromCents(1234));

    // Refund with the default (empty) code and observation: out of the map.
    passagens.Devolver(vendida, Money::fromCents(250));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/Devolver"));
    EXPECT_EQ(bodyOf(last()), QJsonObject({{"Id", wire(vendida)}, {"ValorTaxa", 2.5}, {"Autorizacao", ""}, {"Obs", ""}}));
    EXPECT_EQ(mapa(s1010), antes);
    TPassagem *devolvida = porId(vendida);
    EXPECT_EQ(devolvida->Situacao(), TSituacaoPassagem::spCancelada);
    EXPECT_EQ(devolvida->Operacoes()->Items(0)->Tipo(), TTipoOperacaoPassagem::topDevolucao);
    EXPECT_EQ(devolvida->Operacoes()->Items(0)->ValorTaxa(), Money::fromCents(250));
    EXPECT_EQ(porId(crianca)->Situacao(), TSituacaoPassagem::spCancelada);
}

TEST_F(PassagemContractsTest, ReservationConfirmedThenCancelledWithTheManagersCode)
{
    const QUuid s1010 = servico(1010)->Id();
    const QStringList antes = mapa(s1010);

    // A reservation shows in the map with situation R. Its locator is read back by id because the
    // call returns only the new id.
    const QUuid reservada = passagens.Reservar(nova(14), QString());
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/Reservar"));
    EXPECT_EQ(bodyOf(last()).keys(), QStringList({"Obs", "Passagem"}));
    const QString loc = porId(reservada)->Localizador();
    EXPECT_EQ(mapa(s1010), sorted(antes + QStringList{QStringLiteral("14 R ") + loc}));

    // Confirming with payment keeps the locator and turns the row from R into V.
    passagens.Confirmar(porId(reservada), {pagamento(Money::fromCents(12025))}, QString(), QStringLiteral("CONFIRMADA"));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/Confirmar"));
    EXPECT_EQ(bodyOf(last()).keys(), QStringList({"Autorizacao", "Obs", "Pagamentos", "Passagem"}));
    EXPECT_EQ(mapa(s1010), sorted(antes + QStringList{QStringLiteral("14 V ") + loc}));

    // The company asks a manager's code to cancel a sale: without it nothing changes.
    try {
        // In the demo data, cancelling a sale without a manager's code is refused with
        // OperationNotAllowed. The map is checked right after to show nothing changed.
        passagens.Cancelar(reservada, false, QString(), QString());
        ADD_FAILURE() << "cancelled without the code";
    } catch (const EXDataOperationRequestException &e) {
        EXPECT_EQ(e.ErrorCode(), QStringLiteral("OperationNotAllowed"));
    }
    EXPECT_EQ(mapa(s1010), sorted(antes + QStringList{QStringLiteral("14 V ") + loc}));

    // With the code and ReutilizaBilhete set, the cancel goes through and the row leaves the map.
    // The authorization is then no longer listed as available for the user.
    passagens.Cancelar(reservada, true, QStringLiteral("551204"), QStringLiteral("DESISTIU"));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/Cancelar"));
    EXPECT_EQ(bodyOf(last()), QJsonObject({{"Id", wire(reservada)}, {"ReutilizaBilhete", true}, {"Autorizacao", "551204"},
                                           {"Obs", "DESISTIU"}}));
    EXPECT_EQ(mapa(s1010), antes);
    EXPECT_TRUE(IAutorizacaoRest().BuscarDisponiveisPorUsuario(TOperacaoAutorizacao::oaCancelamento).isEmpty());   // spent
    // Still found by the stretch search, as cancelled.
    bool cancelada = false;
    // Cancelled tickets are still returned by the stretch search, now with the cancelled
    // situation.
    const auto doTrajeto = passagens.BuscarPorTrajeto(s1010, id(kSaoPaulo), id(kBeloHorizonte));
    for (TPassagem *t : doTrajeto.items())
        cancelada = cancelada || (t->Localizador() == loc && t->Situacao() == TSituacaoPassagem::spCancelada);
    EXPECT_TRUE(cancelada);

    // A spent code is refused.
    const QUuid outra = passagens.Incluir(nova(16), {pagamento(Money::fromCents(12025))}, QString(), QString());
    EXPECT_THROW(passagens.Cancelar(outra, false, QStringLiteral("551204"), QString()), EXDataOperationRequestException);
}

TEST_F(PassagemContractsTest, RebookingMovesTheTicketToAnotherService)
{
    const QUuid s1010 = servico(1010)->Id();
    TServico *amanha = servico(1011);
    ASSERT_NE(amanha, nullptr);
    TPassagem *k7 = porLocalizador(QStringLiteral("K7Q2M9XA"));
    ASSERT_NE(k7, nullptr);
    // The fetched ticket is changed in place to service 1011, seat 21, and sent whole. Remarcar
    // takes the new state from the object itself.
    k7->SetServico(amanha);
    k7->SetNumAssento(21);

    // Fee and payment are both 23.05. The empty authorization list still goes out as a JSON array.
    const QUuid remarcada = passagens.Remarcar(k7, {pagamento(Money::fromCents(2305))}, Money::fromCents(2305), {}, QString());
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PassagemRest/Remarcar"));
    const QJsonObject b = bodyOf(last());
    EXPECT_EQ(b.keys(), QStringList({"Autorizacoes", "Obs", "Pagamentos", "Passagem", "ValorTaxa"}));
    EXPECT_TRUE(b.value("Autorizacoes").isArray());
    EXPECT_TRUE(last().body.contains("\"ValorTaxa\":23.05"));

    // After rebooking, the locator is gone from every row of 1010 and appears as "21 V K7Q2M9XA"
    // on 1011.
    EXPECT_FALSE(mapa(s1010).join(' ').contains(QStringLiteral("K7Q2M9XA")));
    EXPECT_TRUE(mapa(amanha->Id()).contains(QStringLiteral("21 V K7Q2M9XA")));
    TPassagem *depois = porId(remarcada);
    ASSERT_NE(depois, nullptr);
    // The newest operation records the rebooking with its 23.05 fee.
    EXPECT_EQ(depois->Operacoes()->Items(0)->Tipo(), TTipoOperacaoPassagem::topRemarcacao);
    EXPECT_EQ(depois->Operacoes()->Items(0)->ValorTaxa(), Money::fromCents(2305));
}

TEST_F(PassagemContractsTest, OfficeReportSearchesTakeTheFilterAsParams)
{
    TFiltroPassagem filtro;
    // The range is taken from the server's clock, ten days back to one day ahead, so the demo
    // operations fall inside it whatever day the test runs.
    const QDateTime agora = session.server().now();
    filtro.SetDtInicial(agora.addDays(-10));
    filtro.SetDtFinal(agora.addDays(1));

    IOperacaoPassagemRest operacoes;
    QStringList vendas;
    const auto vendidas = operacoes.BuscarVendas(&filtro);
    for (TOperacaoPassagem *o : vendidas.items())
        vendas << o->Passagem()->Localizador() + QLatin1Char(' ') + tarsel::enumJsonName(o->Tipo());
    EXPECT_TRUE(vendas.contains(QStringLiteral("K7Q2M9XA topVenda")));
    EXPECT_TRUE(vendas.contains(QStringLiteral("M8JD1S5F topConfirmacaoReserva")));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/OperacaoPassagemRest/BuscarVendas"));
    const QJsonObject b = bodyOf(last());
    EXPECT_EQ(b.keys(), QStringList{QStringLiteral("Params")});
    // Report searches POST the filter wrapped in a single "Params" key. Only the first ten
    // characters of the date are compared, so the time of day and the zone do not matter.
    EXPECT_EQ(b.value("Params").toObject().value("DtInicial").toString().left(10), agora.addDays(-10).date().toString(Qt::ISODate));

    QStringList cancelamentos;
    const auto canceladas = operacoes.BuscarCancelamentos(&filtro);
    for (TOperacaoPassagem *o : canceladas.items())
        cancelamentos << o->Passagem()->Localizador();
    // The cancellation report holds the cancelled demo ticket and not the sold one.
    EXPECT_TRUE(cancelamentos.contains(QStringLiteral("H2CW6Y3E")));
    EXPECT_FALSE(cancelamentos.contains(QStringLiteral("K7Q2M9XA")));
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/OperacaoPassagemRest/BuscarCancelamentos"));

    QList<Money> valores;
    const auto pagos = IPagtoPassagemRest().Buscar(&filtro);
    for (TPagtoPassagem *p : pagos.items())
        valores << p->Valor();
    EXPECT_EQ(last().path, QStringLiteral("/tarsel/PagtoPassagemRest/Buscar"));
    EXPECT_EQ(bodyOf(last()).keys(), QStringList{QStringLiteral("Params")});
    // The payments report returns money values, among them the 120.25 and 100.00 payments of the
    // demo data.
    EXPECT_TRUE(valores.contains(Money::fromCents(12025)));
    EXPECT_TRUE(valores.contains(Money::fromCents(10000)));
}

TEST_F(PassagemContractsTest, UncalledMethodsOfTickets)
{
    const QString g1 = QStringLiteral("6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B");
    TFiltroPassagem filtro;
    filtro.SetMostrarCanceladas(true);
    IOperacaoPassagemRest operacoes;
    IPagtoPassagemRest pagtos;
    // A canned answer shared by the summary reports. Through summary() it reads "TERMINAL
    // TIETE=3;CAMPINAS=1".
    const QByteArray rows = R"({"value":[{"Unidade":"TERMINAL TIETE","Qtde":3},{"Unidade":"CAMPINAS","Qtde":1}]})";
    // Formats criteria rows as "Unidade=Qtde" joined by ';', so one string shows that both fields
    // of each row were decoded.
    auto summary = [](const QList<tarsel::xdata::TCriteriaResult> &list) {
        QStringList out;
        for (const auto &r : list)
            out << r.AsString(QStringLiteral("Unidade")) + QLatin1Char('=') + QString::number(r.AsInteger(QStringLiteral("Qtde")));
        return out.join(QLatin1Char(';'));
    };
    struct Case {
        const char *segment;   // of its contract's path
        std::function<QString()> call;
        QByteArray answer;
        QString decoded;
    };
    const QString filtered = QStringLiteral("TERMINAL TIETE=3;CAMPINAS=1");
    // Each case names its path, the call to make, the answer to serve and the text the call must
    // yield. The boarding case has an empty answer and returns fixed text because Embarcar gives
    // nothing back.
    const Case porFiltro[] = {
        {"OperacaoPassagemRest/BuscarVendasPorUnidade", [&] { return summary(operacoes.BuscarVendasPorUnidade(&filtro)); }, rows, filtered},
        {"OperacaoPassagemRest/BuscarVendasPorTipo", [&] { return summary(operacoes.BuscarVendasPorTipo(&filtro)); }, rows, filtered},
        {"OperacaoPassagemRest/BuscarVendasPorTrajeto", [&] { return summary(operacoes.BuscarVendasPorTrajeto(&filtro)); }, rows, filtered},
        {"OperacaoPassagemRest/BuscarCancelamentosPorUnidade", [&] { return summary(operacoes.BuscarCancelamentosPorUnidade(&filtro)); },
         rows, filtered},
        {"OperacaoPassagemRest/BuscarDevolucoes",
         [&] { return QString::number(operacoes.BuscarDevolucoes(&filtro).size()); }, R"({"value":[{"Tipo":"topDevolucao"}]})", "1"},
        {"OperacaoPassagemRest/BuscarDevolucoesPorUnidade", [&] { return summary(operacoes.BuscarDevolucoesPorUnidade(&filtro)); }, rows,
         filtered},
        {"PagtoPassagemRest/BuscarPorUnidade", [&] { return summary(pagtos.BuscarPorUnidade(&filtro)); }, rows, filtered},
        {"PassagemRest/embarque",
         [&] {
             passagens.Embarcar(QStringLiteral("K7Q2M9XA"), QUuid::fromString(g1));
             return QStringLiteral("done");
         },
         QByteArray(), "done"},
    };
    for (const Case &c : porFiltro) {
        SCOPED_TRACE(c.segment);
        const QString path = QStringLiteral("/tarsel/") + QLatin1String(c.segment);
        const QByteArray answer = c.answer;
        // The handler replaces the server's answer for this path: an empty answer becomes a 204,
        // otherwise a 200 with the body. The answer is captured by value so the handler does not
        // depend on the loop variable.
        session.server().setHandler("POST", path, [answer](const standin::RecordedRequest &) {
            standin::Reply r;
            r.status = answer.isEmpty() ? 204 : 200;
            r.body = answer;
            return r;
        });
        // Cleared so the request count below covers only this case's call, which must be exactly
        // one POST to its path.
        session.server().clearRequests();
        EXPECT_EQ(c.call(), c.decoded);
        const auto seen = session.server().requests();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].method, QByteArray("POST"));
        EXPECT_EQ(seen[0].path, path);
        const QJsonObject b = bodyOf(seen[0]);
        // Boarding sends the locator and trip id itself. Every other case sends only Params,
        // carrying the MostrarCanceladas flag set above.
        if (path.endsWith(QLatin1String("/embarque"))) {
            EXPECT_EQ(b, QJsonObject({{"Localizador", "K7Q2M9XA"}, {"IdViagem", g1}}));
        } else {
            EXPECT_EQ(b.keys(), QStringList{QStringLiteral("Params")});
            EXPECT_TRUE(b.value("Params").toObject().value("MostrarCanceladas").toBool());
        }
    }
}

TEST_F(PassagemContractsTest, ErrorNoObjectAndUnreadableAnswers)
{
    const QString path = QStringLiteral("/tarsel/PassagemRest/id");
    const QUuid any = QUuid::fromString(QStringLiteral("6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B"));

    // An XData error answer, also a 404, is the server's error with its code and message.
    for (int status : {400, 404}) {
        session.server().failWithError(path, status, QStringLiteral("EntityNotFound"), QStringLiteral("Passagem não encontrada."), 1);
        try {
            passagens.BuscarPorId(any);
            ADD_FAILURE() << status << " read as an answer";
        } catch (const EXDataOperationRequestException &e) {
            EXPECT_EQ(e.StatusCode(), status);
            EXPECT_EQ(e.ErrorCode(), QStringLiteral("EntityNotFound"));
            EXPECT_EQ(e.ErrorMessage(), QStringLiteral("Passagem não encontrada."));
        }
    }

    // Every form of "no object".
    struct NoObject {
        int status;
        QByteArray body;
    };
    // An empty 204, an empty 200, a JSON null and a null "value" all read as no object: a false
    // result, not an exception.
    for (const NoObject &n : {NoObject{204, ""}, NoObject{200, ""}, NoObject{200, "null"}, NoObject{200, R"({"value":null})"}}) {
        session.server().failWithRaw(path, n.status, "application/json", n.body, 1);
        EXPECT_FALSE(passagens.BuscarPorId(any)) << n.status << ' ' << n.body.constData();
    }

    // Answers that cannot be read say why.
    struct Unreadable {
        QString path;
        QByteArray body;
        std::function<void()> call;
        const char *reason;
    };
    // An unknown enum name and a string where an integer belongs must each be named in the error.
    // The map answer whose rows are not objects and the Incluir answer that is not an id give no
    // field to look for, so for them only the exception type is checked.
    const Unreadable cases[] = {
        {path, R"({"Id":"6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B","Situacao":"spVoando"})", [&] { passagens.BuscarPorId(any); }, "Situacao"},
        {path, R"({"Id":"6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B","NumAssento":"dez"})", [&] { passagens.BuscarPorId(any); }, "NumAssento"},
        {QStringLiteral("/tarsel/PassagemRest/mapa"), R"({"value":[1,2]})", [&] { passagens.BuscarMapa(any); }, ""},
        {QStringLiteral("/tarsel/PassagemRest/Incluir"), R"({"value":"nao-e-guid"})",
         [&] { passagens.Incluir(nova(30), {}, QString(), QString()); }, ""},
    };
    for (const Unreadable &c : cases) {
        // A raw 200 with the unreadable body is served for the case's path, so the call must end
        // in EXDataInvalidResponse rather than return.
        session.server().failWithRaw(c.path, 200, "application/json", c.body, 1);
        try {
            c.call();
            ADD_FAILURE() << "read: " << c.body.constData();
        } catch (const EXDataInvalidResponse &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.reason))) << e.message().toStdString();
        }
    }
}
