// The route contracts through their typed proxies: the cities the parcel windows offer,
// read from the stand-in's routes, and the request of every method no window calls.

#include "ContractsTest.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Registry.h"
#include "Rest.Rota.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>


namespace {

// Ids that the scripted answers below carry in their Id members, so a decoded route or city can be
// matched against them as QUuid values.
const QUuid kRota10 = QUuid::fromString(QStringLiteral("C5F4EECA-47D3-5AA4-8E54-96D85F8ACDD5"));
const QUuid kCidadeRotaA = QUuid::fromString(QStringLiteral("9EF6B185-8FF5-5534-8F85-B1877897E5B4"));
const QUuid kCidadeRotaB = QUuid::fromString(QStringLiteral("C3B6DAAC-6CA1-5F96-9712-DFE0E83C7D6E"));

// Renders an Id without braces and in upper case, the text the checks expect in raw queries and
// request bodies, as in "IdRota=" followed by the route's Id.
QString upper(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

class RotaContractsTest : public ContractsTest {};

} // namespace

TEST_F(RotaContractsTest, EveryCityOnSomeRouteComesOnceByName)
{
    // No handler is set before this call, so the answer comes from the server's own route data
    // rather than a scripted body.
    auto cidades = ICidadeRotaRest().BuscarTodasCidades();
    const auto seen = session.server().requests();
    // Listing every city takes exactly one GET with no query string at all.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, QByteArray("GET"));
    EXPECT_EQ(seen[0].path, QStringLiteral("/tarsel/CidadeRotaRest/todascidades"));
    EXPECT_TRUE(seen[0].rawQuery.isEmpty());

    QStringList nomes;
    for (TCidade *c : cidades.items())
        nomes.append(c->NomeCompleto());
    // Each city appears once even if several routes pass through it, and the list compares in this
    // exact order, so a change in ordering or a duplicate fails the test.
    EXPECT_EQ(nomes, (QStringList{"BELO HORIZONTE-MG", "CAMPINAS-SP", "CURITIBA-PR", "SAO PAULO-SP"}));
}

TEST_F(RotaContractsTest, MethodsNoWindowCallsSendTheirRequestAndReadTheirAnswer)
{
    // One scripted call per proxy method: the expected request, the answer to give back, and the
    // string the call must reduce that answer to.
    struct Case {
        const char *name;
        QByteArray method;
        QString path;
        QString query;        // GET: the raw query
        QStringList members;  // POST: body members in call order
        // Empty means the handler replies 204 with no body, which is how the "none" and procedure
        // cases are set up.
        QByteArray answer;
        // Runs the proxy method and turns its result into text so every case compares the same way
        // against decoded.
        std::function<QString()> call;
        QString decoded;
    };
    const QString rota = upper(kRota10);
    // The same body answers both BuscarPorCodigo and Salvar, which is why Salvar's case reads back
    // Codigo 10.
    const QByteArray rota10 = R"({"$id": 1, "Id": "C5F4EECA-47D3-5AA4-8E54-96D85F8ACDD5", "Codigo": 10, "Nome": "ROTA 10", "Situacao": "Ativo"})";
    // The nested Cidade has its own "$id"; the Buscar case only reads its Nome.
    const QByteArray cidadeRota = R"({"$id": 1, "Id": "9EF6B185-8FF5-5534-8F85-B1877897E5B4", "Sequencia": 3, "Situacao": "Ativo",
                                      "Cidade": {"$id": 2, "Nome": "CAMPINAS"}})";
    const Case cases[] = {
        {"IRotaRest.BuscarPorCodigo", "GET", "RotaRest/codigo", "Codigo=10", {}, rota10,
         [] {
             auto r = IRotaRest().BuscarPorCodigo(10);
             return r ? r->Nome() : QString();
         },
         "ROTA 10"},
        {"IRotaRest.Salvar", "POST", "RotaRest/Salvar", {}, {"Rota", "Cidades", "Trajetos"}, rota10,
         [] {
             TRota r;
             r.SetNome(QStringLiteral("ROTA 10"));
             TCidadeRota a, b;
             a.SetSequencia(1);
             b.SetSequencia(2);
             TTrajetoRota t;
             t.SetCidadeA(&a);
             t.SetCidadeB(&b);
             t.SetDistancia(95);
             // The body must hold exactly the members Rota, Cidades and Trajetos, in that order;
             // the single stretch refers to cities a and b by pointer.
             auto saved = IRotaRest().Salvar(&r, {&a, &b}, {&t});
             return saved ? QString::number(saved->Codigo()) : QString();
         },
         "10"},
        {"IRotaRest.Cancelar", "POST", "RotaRest/Cancelar", {}, {"Id"}, {},
         [] {
             // The answer is empty, so 204 comes back and the lambda returns "ok" regardless; only
             // the request shape is checked.
             IRotaRest().Cancelar(kRota10);
             return QStringLiteral("ok");
         },
         "ok"},
        {"ICidadeRotaRest.Buscar", "GET", "CidadeRotaRest", "IdRota=" + rota, {}, "{\"value\": [" + cidadeRota + "]}",
         [] {
             auto list = ICidadeRotaRest().Buscar(kRota10);
             return list.size() == 1 ? list.at(0)->Cidade()->Nome() : QString();
         },
         "CAMPINAS"},
        {"ICidadeRotaRest.BuscarPrimeira", "GET", "CidadeRotaRest/primeira", "IdRota=" + rota, {}, cidadeRota,
         [] {
             auto c = ICidadeRotaRest().BuscarPrimeira(kRota10);
             return c ? QString::number(c->Sequencia()) : QString();
         },
         "3"},
        {"ICidadeRotaRest.BuscarUltima", "GET", "CidadeRotaRest/ultima", "IdRota=" + rota, {}, {},
         [] { return ICidadeRotaRest().BuscarUltima(kRota10) ? QStringLiteral("object") : QStringLiteral("none"); }, "none"},
        {"ITrajetoRotaRest.Buscar", "GET", "TrajetoRotaRest", "IdRota=" + rota, {},
         R"({"value": [{"$id": 1, "Distancia": 95.5, "CidadeA": {"$id": 2, "Id": "9EF6B185-8FF5-5534-8F85-B1877897E5B4"},
                        "CidadeB": {"$id": 3, "Id": "C3B6DAAC-6CA1-5F96-9712-DFE0E83C7D6E"}}]})",
         [] {
             auto list = ITrajetoRotaRest().Buscar(kRota10);
             if (list.size() != 1 || !list.at(0)->CidadeA() || !list.at(0)->CidadeB())
                 return QString();
             return QString::number(list.at(0)->Distancia()) + (list.at(0)->CidadeA()->Id() == kCidadeRotaA ? " A" : " ?")
                    + (list.at(0)->CidadeB()->Id() == kCidadeRotaB ? " B" : " ?");
         },
         "95.5 A B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = "/tarsel/" + c.path;
        // Cleared per case so seen holds only the request this case's call made.
        session.server().clearRequests();
        // The answer is captured by value; an empty answer becomes a bare 204, anything else a 200
        // JSON reply.
        session.server().setHandler(c.method, path, [answer = c.answer](const standin::RecordedRequest &) {
            return answer.isEmpty() ? standin::Reply{204, {}, {}, {}} : standin::Reply{200, answer, "application/json", {}};
        });
        EXPECT_EQ(c.call(), c.decoded);
        const auto seen = session.server().requests();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].method, c.method);
        EXPECT_EQ(seen[0].path, path);
        if (c.method == "GET") {
            // The raw query is compared as exact text, so member order and encoding matter.
            EXPECT_EQ(QString::fromLatin1(seen[0].rawQuery), c.query);
        } else {
            const QJsonObject body = QJsonDocument::fromJson(seen[0].body).object();
            // Equal member counts mean the body has no members beyond those listed.
            EXPECT_EQ(body.keys().size(), c.members.size());
            // Starts at -1 so the first member only needs to be present; a missing member yields
            // indexOf -1, which fails EXPECT_GT(-1, -1).
            qsizetype at = -1;
            for (const QString &m : c.members) {
                const qsizetype next = seen[0].body.indexOf('"' + m.toUtf8() + "\":");
                EXPECT_GT(next, at) << m.toStdString();
                at = next;
            }
        }
    }

    // What the saving sends: the route, its cities and the stretch between them.
    session.server().clearRequests();
    // A 204 with no body makes Salvar return an empty result, which the next line expects.
    session.server().setHandler("POST", QStringLiteral("/tarsel/RotaRest/Salvar"),
                                [](const standin::RecordedRequest &) { return standin::Reply{204, {}, {}, {}}; });
    TRota r;
    r.SetNome(QStringLiteral("NOVA"));
    TCidadeRota a;
    a.SetSequencia(1);
    EXPECT_FALSE(IRotaRest().Salvar(&r, {&a}, {}));
    const QJsonObject body = QJsonDocument::fromJson(session.server().requests().value(0).body).object();
    EXPECT_EQ(body.value("Rota").toObject().value("Nome").toString(), QStringLiteral("NOVA"));
    EXPECT_EQ(body.value("Cidades").toArray().at(0).toObject().value("Sequencia").toInt(), 1);
    // An empty stretch list is still sent as an empty array, not left out.
    EXPECT_EQ(body.value("Trajetos").toArray(), QJsonArray());

    session.server().clearRequests();
    IRotaRest().Cancelar(kRota10);
    // Cancelar's body is exactly one member, the route Id in upper case without braces.
    EXPECT_EQ(QJsonDocument::fromJson(session.server().requests().value(0).body).object(), QJsonObject({{"Id", rota}}));
}
