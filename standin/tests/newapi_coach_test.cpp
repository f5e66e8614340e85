// The newer API's coaches: the token, the layouts the seat map draws, paths
// with UUIDs, creation with "Location", change, cancellation and refusals.

#include "NewApiProbe.h"
#include "NewApiStore.h"
#include "StandinServer.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using standin::StandinServer;

namespace {

// Ids of coaches the server is expected to hold when it starts; the tests read, change and cancel
// them by these ids, so each must match a coach in the server's data.
constexpr char kConvencional[] = "6f1c2a3b-0d4e-4f5a-8b6c-7d8e9f0a1b2c";
constexpr char kDoubleDecker[] = "7a2b3c4d-1e5f-4a6b-9c7d-8e9f0a1b2c3d";
constexpr char kExecutivo[] = "8b3c4d5e-2f6a-4b7c-8d9e-9f0a1b2c3d4e";
constexpr char kConvencional46[] = "9c4d5e6f-3a7b-4c8d-9e0f-0a1b2c3d4e5f";
constexpr char kSemPiso[] = "ad5e6f70-4b8c-4d9e-8f10-1b2c3d4e5f60";

// Each test gets its own fixture, so a fresh server and a freshly logged-in probe; a coach created
// or cancelled in one test does not carry over into the next.
class CoachTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp ends the test before its body runs if the server cannot start or the
        // login fails, so no test body runs without a token.
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        api = std::make_unique<ApiProbe>(server.baseUrl());
        ASSERT_TRUE(api->login(QStringLiteral("ANA"), QStringLiteral("ana123"))) << api->lastLogin.body.constData();
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void; on a wrong status it still returns whatever object the reply holds, so the
    // caller's own checks fail as well.
    QJsonObject coach(const QByteArray &id)
    {
        const ApiReply r = api->get("/carros/" + id);
        EXPECT_EQ(r.status, 200) << r.body.constData();
        return r.object();
    }

    StandinServer server;
    std::unique_ptr<ApiProbe> api;
};

// Smallest body that creation accepts: a 3 by 2 grid with only three of its six cells given, seat
// 1 at (0,0), a CORREDOR at (1,0) and seat 2 at (2,1). The code and plate are spliced in with arg
// so that tests can make coaches that do not clash. The refusal cases below build their bodies
// from this text by literal replacement, so its spacing and key order matter.
QByteArray minimalCoach(const char *codigo, const char *placa)
{
    return QStringLiteral(R"({"codigo": "%1", "marca": "IRIZAR", "modelo": "I6", "placa": "%2", "tipoVeiculo": "ONIBUS",
        "mapa": {"pisos": [{"identificacao": "Piso único", "quantidadeColunas": 3, "quantidadeLinhas": 2,
          "posicoesMapa": [
            {"coordenadaX": 0, "coordenadaY": 0, "elemento": "POLTRONA", "numeroPoltrona": 1, "tipoServico": "EXECUTIVO", "tipoPassagemReserva": ""},
            {"coordenadaX": 1, "coordenadaY": 0, "elemento": "CORREDOR", "numeroPoltrona": 0, "tipoServico": "", "tipoPassagemReserva": ""},
            {"coordenadaX": 2, "coordenadaY": 1, "elemento": "POLTRONA", "numeroPoltrona": 2, "tipoServico": "EXECUTIVO", "tipoPassagemReserva": "IDOSO"}]}]}})")
        .arg(QString::fromLatin1(codigo), QString::fromLatin1(placa))
        .toUtf8();
}

} // namespace

TEST_F(CoachTest, EveryPathNeedsTheMainServersToken)
{
    struct Case {
        const char *method;
        const char *path;
    };
    // The list mixes coach routes, other routes of the API and one path that exists nowhere; every
    // entry expects 401, so the token is checked before routing, and the unknown path answers 401
    // rather than 404.
    const Case cases[] = {
        {"GET", "/carros"},
        {"GET", "/carros/6f1c2a3b-0d4e-4f5a-8b6c-7d8e9f0a1b2c"},
        {"POST", "/carros"},
        {"DELETE", "/carros/6f1c2a3b-0d4e-4f5a-8b6c-7d8e9f0a1b2c"},
        {"GET", "/fiscal/documentos/bpe/passagem/00000000-0000-0000-0000-000000000001"},
        {"GET", "/antt/configuracoes"},
        {"GET", "/fiscal/nao/existe"},
    };
    // Saved so it can be restored after the loop, letting the follow-up checks run as the
    // logged-in user.
    const QByteArray good = api->token;
    // Two ways of lacking a token: none at all, and one the server never issued.
    for (const QByteArray &token : {QByteArray(), QByteArray("nao-emitido-pelo-servidor")}) {
        api->token = token;
        for (const Case &c : cases) {
            // POST carries a valid body so that a 401 can only come from the token and not from
            // body checks; the other methods send nothing.
            const ApiReply r = api->send(c.method, c.path, c.method == QByteArray("POST") ? minimalCoach("9001", "ABC1234") : QByteArray());
            EXPECT_EQ(r.status, 401) << c.method << " " << c.path;
            EXPECT_TRUE(r.isErrorBody()) << r.body.constData();
            EXPECT_EQ(r.type(), QStringLiteral("UNAUTHORIZED"));
            // Every refusal must also name the Bearer scheme in WWW-Authenticate.
            EXPECT_EQ(r.header("www-authenticate"), "Bearer");
        }
    }
    // Nothing was created without a token.
    api->token = good;
    // No coach with code 9001 exists, so none of the refused POSTs stored anything.
    EXPECT_EQ(api->get("/carros?filter=veiculo.codigo==9001").array().size(), 0);

    // A token revoked on the main server is refused here too.
    server.revokeTokens();
    // The token that passed a line earlier is refused once revokeTokens has run.
    EXPECT_EQ(api->get("/carros").status, 401);
}

TEST_F(CoachTest, LayoutsListEveryLocationOfEachFloorInDisplayOrder)
{
    struct Case {
        const char *id;
        QList<int> seatsPerFloor;          // in display order
        QList<QPair<int, int>> grids;      // columns, rows
        QStringList tiposServico;          // per floor
        bool banheiro;
    };
    // Per coach: seat count of each floor, grid as columns then rows, the one service class shared
    // by every seat of that floor, and whether any cell is a BANHEIRO. The double-decker has 12
    // seats on a 6 by 4 floor and 48 on a 12 by 5 floor, so 60 seats numbered 1..60 over both.
    const Case cases[] = {
        {kConvencional, {44}, {{12, 5}}, {QStringLiteral("CONVENCIONAL_COM_SANITARIO")}, true},
        {kDoubleDecker, {12, 48}, {{6, 4}, {12, 5}}, {QStringLiteral("LEITO_COM_AR"), QStringLiteral("SEMILEITO")}, true},
        {kExecutivo, {28}, {{10, 4}}, {QStringLiteral("EXECUTIVO")}, true},
        {kConvencional46, {46}, {{12, 5}}, {QStringLiteral("CONVENCIONAL_SEM_SANITARIO")}, false},
    };
    // The only element values a layout may hold; any other text fails the check below.
    const QStringList elements{QStringLiteral("POLTRONA"), QStringLiteral("CORREDOR"), QStringLiteral("BANHEIRO"),
                               QStringLiteral("VAZIO")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const QJsonObject carro = coach(c.id);
        EXPECT_EQ(carro.value(QStringLiteral("id")).toString(), QString::fromLatin1(c.id));
        EXPECT_FALSE(carro.value(QStringLiteral("codigo")).toString().isEmpty());
        EXPECT_FALSE(carro.value(QStringLiteral("placa")).toString().isEmpty());
        const QJsonArray pisos = carro.value(QStringLiteral("mapa")).toObject().value(QStringLiteral("pisos")).toArray();
        // ASSERT because the floor loop indexes c.grids and c.tiposServico by floor number.
        ASSERT_EQ(pisos.size(), c.seatsPerFloor.size());
        // Kept across floors so that a number repeated on two different floors is caught as well.
        QSet<int> seatNumbers;
        // Starts at -1 so the first floor passes even with sequencia 0; each later floor must have
        // a larger one, which is the display order this test checks.
        int lastSequencia = -1;
        bool banheiro = false;
        for (qsizetype f = 0; f < pisos.size(); ++f) {
            const QJsonObject piso = pisos.at(f).toObject();
            const int sequencia = piso.value(QStringLiteral("sequencia")).toInt();
            EXPECT_GT(sequencia, lastSequencia);
            lastSequencia = sequencia;
            EXPECT_FALSE(piso.value(QStringLiteral("identificacao")).toString().isEmpty());
            const int cols = piso.value(QStringLiteral("quantidadeColunas")).toInt();
            const int rows = piso.value(QStringLiteral("quantidadeLinhas")).toInt();
            EXPECT_EQ(qMakePair(cols, rows), c.grids.at(f));
            const QJsonArray positions = piso.value(QStringLiteral("posicoesMapa")).toArray();
            // One position per cell: together with every position lying inside the grid and no
            // cell given twice, this means the grid is covered completely, e.g. 12 by 5 gives 60
            // positions.
            ASSERT_EQ(positions.size(), cols * rows);
            QSet<int> cells;
            int seats = 0;
            for (const QJsonValue &v : positions) {
                const QJsonObject p = v.toObject();
                // The map positions write every member, zeros and empty texts included.
                EXPECT_EQ(p.size(), 6);
                // Default -1 makes a missing coordinate fail the range check instead of reading as
                // 0.
                const int x = p.value(QStringLiteral("coordenadaX")).toInt(-1);
                const int y = p.value(QStringLiteral("coordenadaY")).toInt(-1);
                ASSERT_TRUE(x >= 0 && x < cols && y >= 0 && y < rows) << x << "," << y;
                // Packs the cell into one int as y*256+x; this is distinct for distinct cells
                // while x stays below 256, which holds because x < cols and the widest grid here
                // has 12 columns.
                EXPECT_FALSE(cells.contains(y * 256 + x)) << "twice: " << x << "," << y;
                cells.insert(y * 256 + x);
                const QString element = p.value(QStringLiteral("elemento")).toString();
                EXPECT_TRUE(elements.contains(element)) << element.toStdString();
                // Collected over all floors and compared with the case's flag only after the floor
                // loop.
                banheiro = banheiro || element == QLatin1String("BANHEIRO");
                if (element == QLatin1String("POLTRONA")) {
                    ++seats;
                    const int n = p.value(QStringLiteral("numeroPoltrona")).toInt();
                    EXPECT_FALSE(seatNumbers.contains(n)) << n;
                    seatNumbers.insert(n);
                    // Every seat must carry its floor's service class.
                    EXPECT_EQ(p.value(QStringLiteral("tipoServico")).toString(), c.tiposServico.at(f));
                } else {
                    // Default -1 so that a missing numeroPoltrona fails: non-seats must write 0,
                    // not leave the member out.
                    EXPECT_EQ(p.value(QStringLiteral("numeroPoltrona")).toInt(-1), 0);
                    // Default "?" so the member must be present as an empty text; leaving it out
                    // would read as "?" and fail.
                    EXPECT_EQ(p.value(QStringLiteral("tipoServico")).toString(QStringLiteral("?")), QString());
                }
            }
            EXPECT_EQ(seats, c.seatsPerFloor.at(f));
        }
        EXPECT_EQ(banheiro, c.banheiro);
        // Seats are numbered 1..N over the whole coach.
        int total = 0;
        for (int s : c.seatsPerFloor)
            total += s;
        // Numbers are distinct and the per-floor seat counts add up to total, so finding every
        // number 1..total means the seats hold exactly 1..N with no gaps.
        for (int n = 1; n <= total; ++n)
            EXPECT_TRUE(seatNumbers.contains(n)) << "seat " << n;
    }
}

// A coach with no floors still answers its code and plate, and mapa as an object holding an empty
// pisos array rather than leaving mapa out.
TEST_F(CoachTest, CoachWithoutFloorStillAnswersItsCodeAndPlate)
{
    const QJsonObject carro = coach(kSemPiso);
    EXPECT_EQ(carro.value(QStringLiteral("codigo")).toString(), QStringLiteral("0987"));
    EXPECT_EQ(carro.value(QStringLiteral("placa")).toString(), QStringLiteral("BSA7735"));
    ASSERT_TRUE(carro.value(QStringLiteral("mapa")).isObject());
    EXPECT_TRUE(carro.value(QStringLiteral("mapa")).toObject().value(QStringLiteral("pisos")).toArray().isEmpty());
}

TEST_F(CoachTest, UuidsInPathsAreReadInAnyCaseAndMustBeBare)
{
    struct Case {
        QByteArray id;
        int status;
        const char *identifier;   // of the first detail, for refusals
    };
    const QByteArray lower(kConvencional);
    // Accepted: lower, upper and mixed case, and hyphens percent-encoded once, which decode to
    // plain hyphens. Refused with 400 and detail "id": braces around the id, the 32 digits without
    // hyphens and a coach code in place of an id. A well-formed id that names no coach gives 404.
    const Case cases[] = {
        {lower, 200, ""},
        {lower.toUpper(), 200, ""},
        {"6F1c2A3b-0d4E-4f5a-8B6c-7d8e9f0a1b2c", 200, ""},
        {"6f1c2a3b%2D0d4e%2D4f5a%2D8b6c%2D7d8e9f0a1b2c", 200, ""},   // percent-encoded once
        {"%7B" + lower + "%7D", 400, "id"},                         // braces: not UUID text
        {"6f1c2a3b0d4e4f5a8b6c7d8e9f0a1b2c", 400, "id"},
        {"1020", 400, "id"},
        {"00000000-0000-0000-0000-000000000000", 404, "id"},
    };
    for (const Case &c : cases) {
        const ApiReply r = api->get("/carros/" + c.id);
        EXPECT_EQ(r.status, c.status) << c.id.constData() << " " << r.body.constData();
        if (c.status == 200) {
            // Whatever case the path used, the id comes back in lower case.
            EXPECT_EQ(r.object().value(QStringLiteral("id")).toString(), QString::fromLatin1(lower));   // answers in lower case
        } else {
            EXPECT_TRUE(r.isErrorBody()) << r.body.constData();
            EXPECT_EQ(r.detailIdentifier(), QString::fromLatin1(c.identifier));
        }
    }
}

TEST_F(CoachTest, UnknownPathsAndVerbsAreRefusedWithTheErrorBody)
{
    struct Case {
        const char *method;
        const char *path;
        int status;
        const char *allow;
    };
    // 404 when no route matches the path, even one differing only in case or by an extra segment;
    // 405 when the path exists but not for this method, with Allow listing the methods it does
    // take.
    const Case cases[] = {
        {"GET", "/Carros", 404, ""},   // paths are matched exactly
        {"GET", "/carros/6f1c2a3b-0d4e-4f5a-8b6c-7d8e9f0a1b2c/mapa", 404, ""},
        {"GET", "/fiscal/documentos/nfe", 404, ""},
        {"PUT", "/carros/6f1c2a3b-0d4e-4f5a-8b6c-7d8e9f0a1b2c", 405, "GET, PATCH, DELETE"},
        {"DELETE", "/carros", 405, "GET, POST"},
        {"DELETE", "/antt/configuracoes", 405, "GET, POST, PATCH"},
        {"POST", "/fiscal/documentos/bpe/passagem/6f1c2a3b-0d4e-4f5a-8b6c-7d8e9f0a1b2c", 405, "GET"},
    };
    for (const Case &c : cases) {
        const ApiReply r = api->send(c.method, c.path);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
        EXPECT_TRUE(r.isErrorBody()) << r.body.constData();
        // For the 404 cases the expected Allow value is empty, so those replies carry no Allow
        // header.
        EXPECT_EQ(r.header("allow"), QByteArray(c.allow)) << c.method << " " << c.path;
    }
}

TEST_F(CoachTest, CreationAnswersTheLocationOnTheSameSchemeHostAndPort)
{
    const ApiReply created = api->send("POST", "/carros", minimalCoach("9001", "ABC1234"));
    ASSERT_EQ(created.status, 201) << created.body.constData();
    // Location must be the server's base address followed by /carros/ and the new id.
    const QString location = QString::fromUtf8(created.header("location"));
    const QString prefix = server.baseUrl() + QStringLiteral("/carros/");
    ASSERT_TRUE(location.startsWith(prefix)) << location.toStdString();
    // The id is whatever follows the prefix, and it must already be in lower case.
    const QString id = location.mid(prefix.size());
    EXPECT_EQ(id, id.toLower());

    // Read back from the path that follows the base address.
    const QJsonObject carro = coach(id.toLatin1());
    EXPECT_EQ(carro.value(QStringLiteral("id")).toString(), id);
    EXPECT_EQ(carro.value(QStringLiteral("codigo")).toString(), QStringLiteral("9001"));
    // A created coach starts with situacao "A".
    EXPECT_EQ(carro.value(QStringLiteral("situacao")).toString(), QStringLiteral("A"));
    const QJsonObject piso = carro.value(QStringLiteral("mapa")).toObject().value(QStringLiteral("pisos")).toArray().at(0).toObject();
    EXPECT_FALSE(piso.contains(QStringLiteral("sequencia")));   // 0 is a default: left out
    EXPECT_FALSE(piso.value(QStringLiteral("id")).toString().isEmpty());
    // The three given cells and the three the layout left out, as empty places.
    const QJsonArray positions = piso.value(QStringLiteral("posicoesMapa")).toArray();
    ASSERT_EQ(positions.size(), 6);
    int vazios = 0;
    for (const QJsonValue &v : positions)
        vazios += v.toObject().value(QStringLiteral("elemento")).toString() == QLatin1String("VAZIO") ? 1 : 0;
    EXPECT_EQ(vazios, 3);

    // The Host the client used comes back in "Location"; without a usable one, the server's own address.
    const ApiReply other = api->send("POST", "/carros", minimalCoach("9002", "ABC1235"), {{"Host", "localhost:8080"}});
    ASSERT_EQ(other.status, 201);
    EXPECT_TRUE(other.header("location").startsWith("http://localhost:8080/carros/")) << other.header("location").constData();
    // This Host value holds a path and a query, so it is no usable host and port; Location then
    // falls back to the server's base address.
    const ApiReply odd = api->send("POST", "/carros", minimalCoach("9003", "ABC1236"), {{"Host", "evil.example/x?y"}});
    ASSERT_EQ(odd.status, 201);
    EXPECT_TRUE(odd.header("location").startsWith(prefix.toUtf8())) << odd.header("location").constData();
}

TEST_F(CoachTest, CreationRefusesWhatTheLayoutCannotDraw)
{
    struct Case {
        const char *name;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int status;
        const char *identifier;
    };
    // Takes the body by value, so each replace works on a copy and ok keeps its text for the next
    // case.
    auto replace = [](QByteArray body, const char *from, const char *to) { return body.replace(from, to); };
    const QByteArray ok = minimalCoach("9001", "ABC1234");
    // Each case breaks one thing in ok and gives the expected status and the identifier of the
    // first detail. 409 when the code or plate is already held by a stored coach. Outside the
    // grid: x 3 on a grid whose columns are 0..2, and the whole position is named. A repeated seat
    // number names mapa.pisos, since numbers run across floors. A text Content-Type gives 415 even
    // though the body is valid.
    const Case cases[] = {
        {"no code", replace(ok, R"("codigo": "9001",)", ""), {}, 400, "codigo"},
        {"plate with a hyphen", minimalCoach("9001", "ABC-1234"), {}, 400, "placa"},
        {"plate of another coach", minimalCoach("9001", "FTK4821"), {}, 409, "placa"},
        {"code of another coach", minimalCoach("1020", "ABC1234"), {}, 409, "codigo"},
        {"outside the grid", replace(ok, R"("coordenadaX": 2, "coordenadaY": 1)", R"("coordenadaX": 3, "coordenadaY": 1)"), {}, 400,
         "mapa.pisos[0].posicoesMapa[2]"},
        {"unknown element", replace(ok, R"("elemento": "CORREDOR")", R"("elemento": "corredor")"), {}, 400,
         "mapa.pisos[0].posicoesMapa[1].elemento"},
        {"seat number twice", replace(ok, R"("numeroPoltrona": 2)", R"("numeroPoltrona": 1)"), {}, 400, "mapa.pisos"},
        {"unknown service class", replace(ok, R"("EXECUTIVO", "tipoPassagemReserva": "IDOSO")", R"("VIP", "tipoPassagemReserva": "IDOSO")"), {}, 400,
         "mapa.pisos[0].posicoesMapa[2].tipoServico"},
        {"text where a number goes", replace(ok, R"("quantidadeColunas": 3)", R"("quantidadeColunas": "3")"), {}, 400,
         "mapa.pisos[0].quantidadeColunas"},
        {"grid too wide", replace(ok, R"("quantidadeColunas": 3)", R"("quantidadeColunas": 300)"), {}, 400,
         "mapa.pisos[0].quantidadeColunas"},
        {"not JSON", "{\"codigo\": ", {}, 400, "body"},
        {"not JSON content", ok, {{"Content-Type", "text/plain"}}, 415, "Content-Type"},
    };
    for (const Case &c : cases) {
        const ApiReply r = api->send("POST", "/carros", c.body, c.headers);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body.constData();
        EXPECT_TRUE(r.isErrorBody()) << c.name;
        EXPECT_EQ(r.detailIdentifier(), QString::fromLatin1(c.identifier)) << c.name << ": " << r.body.constData();
        // No refused creation may return a Location.
        EXPECT_TRUE(r.header("location").isEmpty()) << c.name;
    }
    // A POST with no body at all is refused too.
    const ApiReply empty = api->send("POST", "/carros");
    EXPECT_EQ(empty.status, 400);
    EXPECT_TRUE(empty.isErrorBody());
    // Nothing of the refused ones was stored.
    EXPECT_EQ(api->get("/carros?filter=veiculo.codigo==9001").array().size(), 0);
}

TEST_F(CoachTest, ChangeKeepsWhatTheDocumentLeavesOutAndCancellationMarksTheCoach)
{
    const QByteArray path = QByteArray("/carros/") + kConvencional46;
    // The change gives only marca and a one-cell map; codigo and placa are left out and must keep
    // their stored values.
    const QByteArray change = R"({"marca": "MERCEDES-BENZ DO BRASIL",
        "mapa": {"pisos": [{"identificacao": "Piso único", "quantidadeColunas": 1, "quantidadeLinhas": 1, "sequencia": 1,
          "posicoesMapa": [{"coordenadaX": 0, "coordenadaY": 0, "elemento": "POLTRONA", "numeroPoltrona": 1,
                            "tipoServico": "CONVENCIONAL_SEM_SANITARIO", "tipoPassagemReserva": ""}]}]}})";
    // A successful PATCH answers 204 with an empty body.
    const ApiReply patched = api->send("PATCH", path, change);
    EXPECT_EQ(patched.status, 204) << patched.body.constData();
    EXPECT_TRUE(patched.body.isEmpty());
    QJsonObject carro = coach(kConvencional46);
    EXPECT_EQ(carro.value(QStringLiteral("marca")).toString(), QStringLiteral("MERCEDES-BENZ DO BRASIL"));
    EXPECT_EQ(carro.value(QStringLiteral("codigo")).toString(), QStringLiteral("1034"));   // not in the change: kept
    EXPECT_EQ(carro.value(QStringLiteral("placa")).toString(), QStringLiteral("KQW2280"));
    // The given map replaces the old 46-seat one, leaving a single floor.
    EXPECT_EQ(carro.value(QStringLiteral("mapa")).toObject().value(QStringLiteral("pisos")).toArray().size(), 1);

    // A refused change changes nothing.
    EXPECT_EQ(api->send("PATCH", path, R"({"codigo": "", "marca": "OUTRA"})").status, 400);
    // marca still holds the first PATCH's value, so a refused change stores none of its members,
    // not even the valid marca sent with the empty codigo.
    EXPECT_EQ(coach(kConvencional46).value(QStringLiteral("marca")).toString(), QStringLiteral("MERCEDES-BENZ DO BRASIL"));
    // PATCH on an id with no coach gives 404.
    EXPECT_EQ(api->send("PATCH", "/carros/00000000-0000-0000-0000-000000000000", R"({"marca": "X"})").status, 404);

    // DELETE cancels rather than removes: the coach still reads back, now with situacao "C".
    EXPECT_EQ(api->send("DELETE", path).status, 204);
    carro = coach(kConvencional46);
    EXPECT_EQ(carro.value(QStringLiteral("situacao")).toString(), QStringLiteral("C"));
    // The filter is situacao=='A' percent-encoded, with size 100 so no page cuts the list; of the
    // five coaches the search tests list, the cancelled one drops out, leaving 4.
    const QJsonArray ativos = api->get("/carros?filter=veiculo.situacao%3D%3D%27A%27&size=100").array();
    EXPECT_EQ(ativos.size(), 4);
    for (const QJsonValue &v : ativos)
        EXPECT_NE(v.toObject().value(QStringLiteral("id")).toString(), QString::fromLatin1(kConvencional46));
    EXPECT_EQ(api->send("DELETE", "/carros/00000000-0000-0000-0000-000000000000").status, 404);
}

TEST_F(CoachTest, FaultsAndRecordingApplyToThesePaths)
{
    // Fault set on /carros for a count of one request; the request below shows it also covers the
    // /carros/<id> path.
    server.failWithError(QStringLiteral("/carros"), 503, QStringLiteral("SERVICE_UNAVAILABLE"),
                         QStringLiteral("Serviço em manutenção."), 1);
    // Cleared after setup so the recording holds only the two requests that follow.
    server.clearRequests();
    const ApiReply failed = api->get(QByteArray("/carros/") + kExecutivo);
    EXPECT_EQ(failed.status, 503);
    EXPECT_TRUE(failed.isErrorBody()) << failed.body.constData();
    EXPECT_EQ(failed.type(), QStringLiteral("SERVICE_UNAVAILABLE"));
    EXPECT_EQ(failed.message(), QStringLiteral("Serviço em manutenção."));
    // The second identical request succeeds, so the fault was used up by the first.
    EXPECT_EQ(api->get(QByteArray("/carros/") + kExecutivo).status, 200);   // the fault was for one request

    const QList<standin::RecordedRequest> recorded = server.requests();
    // Both requests are recorded, the failed one included; the first keeps its method, its path
    // and the Authorization header the probe sent.
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_EQ(recorded.at(0).method, "GET");
    EXPECT_EQ(recorded.at(0).path, QStringLiteral("/carros/") + QString::fromLatin1(kExecutivo));
    EXPECT_EQ(recorded.at(0).header("authorization"), "Bearer " + api->token);
}

// Loads a data file straight into NewApiStore, with no server, and checks that each fault in it is
// reported with the place it occurs.
TEST(NewApiData, FaultsOfTheDataFileAreReportedWithTheirPlace)
{
    struct Case {
        const char *name;
        const char *floor;     // one floor of the one coach
        const char *expected;  // part of the error; empty: loads
    };
    // Every case is one floor inside an otherwise fixed file. The valid floor has two rows of
    // three cells, which the check below expects as 6 positions; each other case breaks one rule
    // and the error text must contain the place or value at fault.
    const Case cases[] = {
        {"valid", R"({"id": "11111111-1111-4111-8111-111111111111", "tipoServico": "EXECUTIVO", "grade": ["01 C 02", ". C B"]})", ""},
        {"rows of different lengths", R"({"id": "11111111-1111-4111-8111-111111111111", "tipoServico": "EXECUTIVO", "grade": ["01 C 02", ". C"]})", "grade[1]"},
        {"unknown cell", R"({"id": "11111111-1111-4111-8111-111111111111", "tipoServico": "EXECUTIVO", "grade": ["01 X 02"]})", "\"X\""},
        {"seat twice", R"({"id": "11111111-1111-4111-8111-111111111111", "tipoServico": "EXECUTIVO", "grade": ["01 C 01"]})", "poltrona 1"},
        {"seat without class", R"({"id": "11111111-1111-4111-8111-111111111111", "grade": ["01 C 02"]})", "tipoServico"},
        {"floor without id", R"({"tipoServico": "EXECUTIVO", "grade": ["01 C 02"]})", "\"id\""},
    };
    for (const Case &c : cases) {
        // A fresh temporary directory per case, removed when it goes out of scope at the end of
        // the iteration.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("newapi.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(R"({"carros": [{"id": "22222222-2222-4222-8222-222222222222", "idVeiculo": "33333333-3333-4333-8333-333333333333",
            "codigo": "1", "placa": "ABC1234", "mapa": {"id": "44444444-4444-4444-8444-444444444444", "pisos": [)") + c.floor + "]}}]}");
        // Closed before loading so the written bytes are in the file when the store reads it.
        file.close();
        standin::NewApiStore store;
        QString error;
        const bool loaded = store.load(file.fileName(), &error);
        // An empty expected text marks the one case that must load.
        if (!*c.expected) {
            EXPECT_TRUE(loaded) << c.name << ": " << error.toStdString();
            ASSERT_EQ(store.carros().size(), 1);
            EXPECT_EQ(store.carros().first().pisos.first().posicoes.size(), 6);
            continue;
        }
        EXPECT_FALSE(loaded) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << c.name << ": " << error.toStdString();
    }
}
