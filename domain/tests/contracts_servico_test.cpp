// Services, trips and lines through their typed proxies: what the service map asks of
// the demo data, a held seat moved by saving the service, and the request shape of
// every method no window calls (scripted answers).

#include "ContractsTest.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.TabelaPreco.h"
#include "Rest.Linha.h"
#include "Rest.Servico.h"
#include "ScriptedCases.h"
#include "XDataClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace demo = testing_support::demo;

namespace {

// Demo data Ids kept as text already in the form the proxies send, so they serve both as expected
// query values and, through id(), as QUuid values.
constexpr char kSaoPaulo[] = "A5E82B4D-CB68-7909-CF0D-FEA855FB4014";
constexpr char kCampinas[] = "931EED38-46C7-09D2-8C74-B6CECCD65602";
constexpr char kBeloHorizonte[] = "A5F188C6-AE9E-CB39-D955-8F618F7EAC48";
constexpr char kCuritiba[] = "DEB927A3-896C-4953-A523-8209E333C0DD";
constexpr char kLinhaSpBh[] = "4F30C5DC-42BE-557C-A0DE-822A9F2451EC";
constexpr char kUnidadeCampinas[] = "6F12DE1C-8B9B-F433-382C-D84D6340CE1C";

QUuid id(const char *text)
{
    // QUuid::fromString accepts the brace-less text these constants hold.
    return QUuid::fromString(QLatin1String(text));
}

using namespace scripted_cases;

// Joins the Codigo of every item with commas, e.g. items 1 and 2 give "1,2"; an empty list gives
// "".
template<class T>
QString codes(const tarsel::xdata::EntityListResult<T> &list)
{
    QStringList out;
    for (T *item : list.items())
        out << QString::number(item->Codigo());
    return out.join(QLatin1Char(','));
}

class ServicoContractsTest : public ContractsTest {
protected:
    // The session is set up for the São Paulo unit, the unit seat 2 already holds in the saving
    // test.
    ServicoContractsTest() : ContractsTest(QLatin1String(demo::kUnidadeSaoPaulo)) {}

    // The returned pointer belongs to keep and stays valid only while keep lives, so callers
    // declare keep in their own scope.
    TServico *servico(IServicoRest &rest, int codigo, tarsel::xdata::EntityResult<TServico> &keep)
    {
        // A code with no service leaves keep empty and the returned pointer null.
        keep = rest.BuscarPorCodigo(codigo);
        return keep.get();
    }
};

} // namespace

TEST_F(ServicoContractsTest, StretchSearchSendsCitiesAndDateAndReadsThatDaysServices)
{
    // The date comes from the server's clock so it matches the services in its data.
    const QDate today = session.server().now().date();
    struct Case {
        const char *de;
        const char *para;
        const char *codes;
    };
    // Campinas to Belo Horizonte yields the same service as São Paulo to Belo Horizonte, so a
    // stretch inside a line finds that line's service; an empty code string means no service at
    // all.
    const Case cases[] = {
        {kSaoPaulo, kBeloHorizonte, "1010"},
        {kCampinas, kBeloHorizonte, "1010"},   // a stretch inside the line
        {kBeloHorizonte, kSaoPaulo, "1020"},   // the return service
        {kSaoPaulo, kCuritiba, "2010"},
        {kCampinas, kCuritiba, ""},            // no line serves it
    };
    IServicoRest rest;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codes);
        session.server().clearRequests();
        const auto found = rest.BuscarServicoTrajeto(id(c.de), id(c.para), today);
        QStringList got;
        // Each result must carry both its service and its stretch, and only services on the
        // requested date may appear.
        for (TServicoTrajeto *st : found.items()) {
            ASSERT_NE(st->Servico(), nullptr);
            ASSERT_NE(st->Trajeto(), nullptr);
            EXPECT_EQ(st->Servico()->Data(), today);
            got << QString::number(st->Servico()->Codigo());
        }
        EXPECT_EQ(got.join(QLatin1Char(',')), QLatin1String(c.codes));

        const auto seen = session.server().requests();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].method, QByteArray("GET"));
        EXPECT_EQ(seen[0].path, QStringLiteral("/tarsel/ServicoRest/trajeto"));
        // Query is compared as name and value pairs: the city Ids as upper-case text and the date
        // as ISO yyyy-MM-dd.
        const Query expected{{QStringLiteral("IdCidadeA"), QLatin1String(c.de)},
                             {QStringLiteral("IdCidadeB"), QLatin1String(c.para)},
                             {QStringLiteral("Data"), today.toString(Qt::ISODate)}};
        EXPECT_EQ(seen[0].query, expected);
    }

    // What the service list shows of the first service.
    const auto found = rest.BuscarServicoTrajeto(id(kSaoPaulo), id(kBeloHorizonte), today);
    ASSERT_EQ(found.size(), 1);
    TServicoTrajeto *st = found.at(0);
    // CodigoCarro is its own field; the service here has code 1010 but reports "1020".
    EXPECT_EQ(st->CodigoCarro(), QStringLiteral("1020"));
    EXPECT_EQ(st->IdLinha(), id(kLinhaSpBh));
    EXPECT_EQ(st->DtSaida(), QDateTime(today, QTime(7, 0)));
    EXPECT_GT(st->Valor(), tarsel::Money());
}

TEST_F(ServicoContractsTest, FreeSeatsLeaveOutTheSeatsOfActiveTickets)
{
    IServicoRest rest;
    tarsel::xdata::EntityResult<TServico> keep;
    TServico *s = servico(rest, 1010, keep);
    ASSERT_NE(s, nullptr);
    // Cleared after the lookup so only the free seats request is counted below.
    session.server().clearRequests();

    const auto livres = rest.BuscarAssentosLivres(s->Id());
    QList<int> numeros;
    for (TAssentoLivre *a : livres.items())
        numeros << a->Numero();
    // Coach of 44 seats; 10 and 11 are sold or reserved, 12 only has a cancelled ticket.
    EXPECT_EQ(numeros.size(), 42);
    EXPECT_FALSE(numeros.contains(10));
    EXPECT_FALSE(numeros.contains(11));
    EXPECT_TRUE(numeros.contains(12));
    EXPECT_TRUE(numeros.contains(44));

    const auto seen = session.server().requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, QByteArray("GET"));
    EXPECT_EQ(seen[0].path, QStringLiteral("/tarsel/ServicoRest/assentoslivres"));
    // The service Id goes out as upper-case text without braces.
    EXPECT_EQ(seen[0].query, (Query{{QStringLiteral("IdServico"), s->Id().toString(QUuid::WithoutBraces).toUpper()}}));
}

TEST_F(ServicoContractsTest, ServiceByCodeOrNothing)
{
    IServicoRest rest;
    const auto found = rest.BuscarPorCodigo(1010);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Codigo(), 1010);
    ASSERT_NE(found->Linha(), nullptr);
    EXPECT_EQ(found->Linha()->Prefixo(), QStringLiteral("12-0451-00"));
    EXPECT_EQ(found->Hora(), QTime(7, 0));

    // An unknown code decodes to an empty result rather than an error.
    EXPECT_FALSE(rest.BuscarPorCodigo(987654));

    const auto seen = session.server().requests();
    // Both lookups send a request; only the first is checked in detail.
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen[0].path, QStringLiteral("/tarsel/ServicoRest/codigo"));
    EXPECT_EQ(seen[0].query, (Query{{QStringLiteral("Codigo"), QStringLiteral("1010")}}));
}

TEST_F(ServicoContractsTest, SavingTheServiceMovesAHeldSeatToAnotherUnit)
{
    IServicoRest rest;
    tarsel::xdata::EntityResult<TServico> keep;
    TServico *s = servico(rest, 1010, keep);
    ASSERT_NE(s, nullptr);
    TAssentoUnidadeServico *seat1 = nullptr;
    TAssentoUnidadeServico *seat2 = nullptr;
    for (TAssentoUnidadeServico *a : *s->AssentosUnidades()) {
        if (a->NumAssento() == 1)
            seat1 = a;
        if (a->NumAssento() == 2)
            seat2 = a;
    }
    ASSERT_NE(seat1, nullptr);
    ASSERT_NE(seat2, nullptr);
    // Precondition: seat 1 starts at the Campinas unit, so moving it is an actual change.
    ASSERT_EQ(seat1->Unidade()->Id(), id(kUnidadeCampinas));
    seat1->SetUnidade(seat2->Unidade());   // to 00001, the agent's unit

    session.server().clearRequests();
    // Salvar returns the Id of the saved service.
    EXPECT_EQ(rest.Salvar(s), s->Id());
    const auto seen = session.server().requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, QByteArray("POST"));
    EXPECT_EQ(seen[0].path, QStringLiteral("/tarsel/ServicoRest/Salvar"));
    const QJsonObject body = bodyOf(seen[0]);
    // The whole service travels under the single member "Servico".
    EXPECT_EQ(body.keys(), QStringList{QStringLiteral("Servico")});
    EXPECT_EQ(body.value(QStringLiteral("Servico")).toObject().value(QStringLiteral("Id")).toString(),
              s->Id().toString(QUuid::WithoutBraces).toUpper());

    // A fresh read, held by its own result, shows whether the move reached the server's data
    // rather than only the local object.
    tarsel::xdata::EntityResult<TServico> again;
    TServico *reread = servico(rest, 1010, again);
    ASSERT_NE(reread, nullptr);
    // Stays a null Id if seat 1 is missing, which fails the check below.
    QUuid unidade1;
    for (TAssentoUnidadeServico *a : *reread->AssentosUnidades())
        if (a->NumAssento() == 1)
            unidade1 = a->Unidade()->Id();
    // Seat 2's unit, which seat 1 was moved to, is the São Paulo unit.
    EXPECT_EQ(unidade1, id(demo::kUnidadeSaoPaulo));
}

TEST_F(ServicoContractsTest, CitiesOfTheLinesAndTheEndsOfALine)
{
    ICidadeLinhaRest rest;
    const auto cidades = rest.BuscarTodasCidades();
    QStringList nomes;
    QString ufSaoPaulo;
    for (TCidade *c : cidades.items()) {
        nomes << c->Nome();
        if (c->Nome() == QLatin1String("SAO PAULO"))
            ufSaoPaulo = c->Estado()->Uf();
    }
    EXPECT_TRUE(nomes.contains(QStringLiteral("BELO HORIZONTE")));
    EXPECT_TRUE(nomes.contains(QStringLiteral("LONDRINA")));
    EXPECT_FALSE(nomes.contains(QStringLiteral("GOIANIA")));        // on no line
    EXPECT_FALSE(nomes.contains(QStringLiteral("PONTA GROSSA")));   // another company's line only
    // A set the same size as the list proves no city name repeats.
    EXPECT_EQ(nomes.size(), QSet<QString>(nomes.begin(), nomes.end()).size());
    EXPECT_EQ(ufSaoPaulo, QStringLiteral("SP"));

    const auto primeira = rest.BuscarPrimeira(id(kLinhaSpBh));
    const auto ultima = rest.BuscarUltima(id(kLinhaSpBh));
    ASSERT_TRUE(primeira);
    ASSERT_TRUE(ultima);
    EXPECT_EQ(primeira->Cidade()->Nome(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(ultima->Cidade()->Nome(), QStringLiteral("BELO HORIZONTE"));

    const auto seen = session.server().requests();
    // One listing request plus the first and last city lookups; more are tolerated.
    ASSERT_GE(seen.size(), 3);
    EXPECT_EQ(seen[0].path, QStringLiteral("/tarsel/CidadeLinhaRest/todascidades"));
    EXPECT_TRUE(seen[0].rawQuery.isEmpty());
    const Query linha{{QStringLiteral("IdLinha"), QLatin1String(kLinhaSpBh)}};
    // The end lookups are found by path, and both must be GETs carrying only IdLinha.
    int ends = 0;
    for (const auto &r : seen) {
        if (r.path == QLatin1String("/tarsel/CidadeLinhaRest/primeira") || r.path == QLatin1String("/tarsel/CidadeLinhaRest/ultima")) {
            EXPECT_EQ(r.method, QByteArray("GET"));
            EXPECT_EQ(r.query, linha);
            ++ends;
        }
    }
    EXPECT_EQ(ends, 2);
}

TEST_F(ServicoContractsTest, UncalledMethodsOfServicesTripsAndLines)
{
    // Fixed Ids shared by the cases so each expected query or body can be written out as text.
    const QString g1 = QStringLiteral("6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B");
    const QString g2 = QStringLiteral("11111111-2222-4333-8444-555555555555");
    const QString g3 = QStringLiteral("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
    const QUuid u1 = QUuid::fromString(g1), u2 = QUuid::fromString(g2), u3 = QUuid::fromString(g3);
    const QDate date(2026, 12, 16);
    IServicoRest servico;
    IViagemRest viagem;
    ILinhaRest linha;
    ICidadeLinhaRest cidadeLinha;
    ITrajetoLinhaRest trajetoLinha;

    TLinha novaLinha;
    novaLinha.SetPrefixo(QStringLiteral("12-0999-00"));
    TCidadeLinha cl;
    cl.SetSequencia(1);
    TTrajetoLinha tl;
    tl.SetDistancia(90);

    const QByteArray servicoJson = "{\"Id\":\"" + g1.toLatin1() + "\",\"Codigo\":1234}";
    const QByteArray none;
    // Procedures decode nothing, so their lambdas return an empty string and expect the same.
    const QString ok;   // procedures decode nothing

    // Each case gives the name, method, path, expected query, expected body, reply status, reply
    // body, the call, and the text the call must produce.
    const ScriptedCase cases[] = {
        {"ServicoRest.BuscarPorId", "GET", "/tarsel/ServicoRest/id", {{"IdServico", g1}}, {}, 200, servicoJson,
         [&] { return QString::number(servico.BuscarPorId(u1)->Codigo()); }, "1234"},
        {"ServicoRest.BuscarServicoTrajetoPorServico", "GET", "/tarsel/ServicoRest/servicotrajeto",
         {{"IdServico", g1}, {"IdCidadeA", g2}, {"IdCidadeB", g3}}, {}, 200, R"({"CodigoCarro":"2060"})",
         [&] { return servico.BuscarServicoTrajetoPorServico(u1, u2, u3)->CodigoCarro(); }, "2060"},
        {"ServicoRest.BuscarPorPeriodo", "GET", "/tarsel/ServicoRest/periodo",
         {{"DtInicial", "2026-12-16T08:00:00"}, {"DtFinal", "2026-12-17T07:59:59"}}, {}, 200,
         R"({"value":[{"Codigo":1},{"Codigo":2}]})",
         [&] {
             return codes(servico.BuscarPorPeriodo(QDateTime(date, QTime(8, 0)), QDateTime(date.addDays(1), QTime(7, 59, 59))));
         },
         "1,2"},
        {"ServicoRest.BuscarSemViagem", "GET", "/tarsel/ServicoRest/sem-viagem", {{"Data", "2026-12-16"}, {"IdCidadeOrigem", g2}},
         {}, 200, R"({"value":[{"Codigo":7}]})", [&] { return codes(servico.BuscarSemViagem(date, u2)); }, "7"},
        {"ServicoRest.Cancelar", "POST", "/tarsel/ServicoRest/Cancelar", {}, "{\"IdServico\":\"" + g1.toLatin1() + "\"}", 204, none,
         [&] { servico.Cancelar(u1); return QString(); }, ok},
        {"ServicoRest.Bloquear", "POST", "/tarsel/ServicoRest/Bloquear", {}, "{\"IdServico\":\"" + g1.toLatin1() + "\"}", 204, none,
         [&] { servico.Bloquear(u1); return QString(); }, ok},
        {"ServicoRest.Desbloquear", "POST", "/tarsel/ServicoRest/Desbloquear", {}, "{\"IdServico\":\"" + g1.toLatin1() + "\"}", 204,
         none, [&] { servico.Desbloquear(u1); return QString(); }, ok},

        {"viagens.BuscarIniciadas", "GET", "/tarsel/viagens", {}, {}, 200,
         R"({"value":[{"Codigo":31,"Situacao":"Iniciada"},{"Codigo":32,"Situacao":"Em Embarque"}]})",
         [&] { return codes(viagem.BuscarIniciadas()); }, "31,32"},
        {"viagens.IncluirViagem", "POST", "/tarsel/viagens", {},
         "{\"IdsServicos\":[\"" + g1.toLatin1() + "\",\"" + g2.toLatin1() + "\"],\"IdCidadeOrigem\":\"" + g3.toLatin1() + "\"}", 200,
         R"({"Codigo":33,"Situacao":"Iniciada"})", [&] { return QString::number(viagem.IncluirViagem({u1, u2}, u3)->Codigo()); },
         "33"},
        {"viagens.IniciarEmbarque", "POST", "/tarsel/viagens/embarque", {},
         "{\"IdViagem\":\"" + g1.toLatin1() + "\",\"IdCidadeEmbarque\":\"" + g2.toLatin1() + "\"}", 204, none,
         [&] { viagem.IniciarEmbarque(u1, u2); return QString(); }, ok},
        {"viagens.FinalizarEmbarque", "PUT", "/tarsel/viagens/embarque", {}, "{\"IdViagem\":\"" + g1.toLatin1() + "\"}", 204, none,
         [&] { viagem.FinalizarEmbarque(u1); return QString(); }, ok},
        {"viagens.FinalizarViagem", "POST", "/tarsel/viagens/finalizacao", {}, "{\"IdViagem\":\"" + g1.toLatin1() + "\"}", 204, none,
         [&] { viagem.FinalizarViagem(u1); return QString(); }, ok},

        {"LinhaRest.Incluir", "POST", "/tarsel/LinhaRest/Incluir", {},
         R"({"Linha":{"Prefixo":"12-0999-00"},"Cidades":[{"Sequencia":1}],"Trajetos":[{"Distancia":90}]})", 200,
         R"({"Id":"6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B","Prefixo":"12-0999-00"})",
         [&] { return linha.Incluir(&novaLinha, {&cl}, {&tl})->Id().toString(QUuid::WithoutBraces).toUpper(); }, g1},
        {"LinhaRest.BuscarPorId", "GET", "/tarsel/LinhaRest/id", {{"Id", g1}}, {}, 200, R"({"Prefixo":"12-0451-00"})",
         [&] { return linha.BuscarPorId(u1)->Prefixo(); }, "12-0451-00"},
        {"LinhaRest.BuscarPorPrefixo", "GET", "/tarsel/LinhaRest/prefixo", {{"Prefixo", "'12-0451-00'"}}, {}, 204, none,
         [&] { return linha.BuscarPorPrefixo(QStringLiteral("12-0451-00")) ? QStringLiteral("found") : QStringLiteral("none"); },
         "none"},
        {"LinhaRest.Atualizar", "POST", "/tarsel/LinhaRest/Atualizar", {},
         R"({"Linha":{"Prefixo":"12-0999-00"},"CidadesLinha":[{"Sequencia":1}],"Trajetos":[]})", 204, none,
         [&] { linha.Atualizar(&novaLinha, {&cl}, {}); return QString(); }, ok},
        {"LinhaRest.Cancelar", "POST", "/tarsel/LinhaRest/Cancelar", {}, "{\"IdLinha\":\"" + g1.toLatin1() + "\"}", 204, none,
         [&] { linha.Cancelar(u1); return QString(); }, ok},
        {"LinhaRest.VincularRota", "POST", "/tarsel/LinhaRest/VincularRota", {},
         "{\"IdLinha\":\"" + g1.toLatin1() + "\",\"IdRota\":\"" + g2.toLatin1() + "\"}", 204, none,
         [&] { linha.VincularRota(u1, u2); return QString(); }, ok},
        {"LinhaRest.DesvincularRota", "POST", "/tarsel/LinhaRest/DesvincularRota", {}, "{\"IdLinha\":\"" + g1.toLatin1() + "\"}",
         204, none, [&] { linha.DesvincularRota(u1); return QString(); }, ok},
        {"CidadeLinhaRest.Buscar", "GET", "/tarsel/CidadeLinhaRest", {{"IdLinha", g1}}, {}, 200,
         R"({"value":[{"Sequencia":1},{"Sequencia":2}]})",
         [&] {
             QStringList s;
             const auto found = cidadeLinha.Buscar(u1);
             for (TCidadeLinha *c : found.items())
                 s << QString::number(c->Sequencia());
             return s.join(QLatin1Char(','));
         },
         "1,2"},
        {"TrajetoLinhaRest.Buscar", "GET", "/tarsel/TrajetoLinhaRest", {{"IdLinha", g1}}, {}, 200,
         R"({"value":[{"Distancia":90.5}]})", [&] { return QString::number(trajetoLinha.Buscar(u1).at(0)->Distancia()); }, "90.5"},
    };
    // Every case is run in turn through runScripted against this session.
    for (const ScriptedCase &c : cases)
        runScripted(session, c);
}

TEST_F(ServicoContractsTest, AdministrationServiceContractIsServedUnderTarselAdmin)
{
    // A second client on the same server under the /tarseladmin prefix, so the administration
    // proxy's paths begin there instead of /tarsel.
    tarsel::xdata::XDataClient admin(session.server().baseUrl() + "/tarseladmin", "TarselAdmin");
    IServicoAdmRest rest(&admin);
    const QString g1 = QStringLiteral("6F2A9C1E-3B4D-4E5F-8A9B-0C1D2E3F4A5B");
    const QUuid u1 = QUuid::fromString(g1);
    const ScriptedCase cases[] = {
        {"ServicoAdmRest.BuscarPorId", "GET", "/tarseladmin/ServicoAdmRest/id", {{"IdServico", g1}}, {}, 200,
         R"({"Codigo":55})", [&] { return QString::number(rest.BuscarPorId(u1)->Codigo()); }, "55"},
        {"ServicoAdmRest.BuscarPorCodigo", "GET", "/tarseladmin/ServicoAdmRest/codigo", {{"Codigo", "55"}}, {}, 204, {},
         [&] { return rest.BuscarPorCodigo(55) ? QStringLiteral("found") : QStringLiteral("none"); }, "none"},
        {"ServicoAdmRest.AlterarHorario", "POST", "/tarseladmin/ServicoAdmRest/AlterarHorario", {},
         "{\"Id\":\"" + g1.toLatin1() + "\",\"NovoHorario\":\"13:45:00\"}", 204, {},
         [&] { rest.AlterarHorario(u1, QTime(13, 45)); return QString(); }, QString()},
    };
    for (const ScriptedCase &c : cases)
        runScripted(session, c);
}
