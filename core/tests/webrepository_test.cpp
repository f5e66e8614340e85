/*
 * Exercises the web repository base and the search repository against a local HTTP server that the
 * fixture starts in SetUp; the server records every request and answers with the fixed replies set
 * through answer(). TProbeRepository republishes the base's protected calls, so tests can send
 * Get, Post, Patch and Delete directly and then read the last content, headers, Location and
 * transport options. The tests cover how answers outside 200..299 become EWebServerException, the
 * request headers and JSON body, percent encoding of resource arguments, following a Location only
 * inside the base address, reading JSON arrays into lists, and transport failures. The global
 * SessionToken is shared by every repository.
 */
#include "Framework.Common.AppContext.h"
#include "Framework.Common.SearchRepository.h"
#include "Framework.Common.Utils.h"
#include "Framework.Common.WebRepository.h"
#include "StandinServer.h"
#include "SyncHttp.h"
#include "WebDocuments.h"
#include "TestToolkit.h"

#include <QUuid>

#include <gtest/gtest.h>

using standin::RecordedRequest;
using standin::Reply;

namespace {

// The base's protected operations, as the repositories use them.
class TProbeRepository : public TAbstractWebRepository {
public:
    using TAbstractWebRepository::TAbstractWebRepository;
    using TAbstractWebRepository::Delete;
    using TAbstractWebRepository::Execute;
    using TAbstractWebRepository::FollowLocation;
    using TAbstractWebRepository::Get;
    using TAbstractWebRepository::GetContent;
    using TAbstractWebRepository::GetHeader;
    using TAbstractWebRepository::LocationResource;
    using TAbstractWebRepository::Patch;
    using TAbstractWebRepository::Post;
    using TAbstractWebRepository::RestModule;
    using TAbstractWebRepository::WriteDocument;
};

// Builds a fixed answer with no headers and a JSON content type by default; passing {} as the
// content type gives an empty type, as the 204 replies do.
Reply reply(int status, const QByteArray &body, QList<QPair<QByteArray, QByteArray>> headers = {},
            const QByteArray &contentType = "application/json")
{
    Reply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    r.headers = std::move(headers);
    return r;
}

class WebRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp aborts the test with the server's error text when it cannot start,
        // instead of letting every request fail later.
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        // SessionToken is global state that every repository reads; clearing it here and in
        // TearDown keeps a token set by one test out of the next.
        SessionToken.clear();
    }
    void TearDown() override { SessionToken.clear(); }

    void answer(const QByteArray &method, const QString &path, const Reply &r)
    {
        // The reply is captured by value, so the handler keeps its own copy after the caller's
        // temporary is gone; it ignores the request and answers the same way every time.
        server.setHandler(method, path, [r](const RecordedRequest &) { return r; });
    }
    RecordedRequest lastRequest() const
    {
        const QList<RecordedRequest> all = server.requests();
        // Returns a default RecordedRequest when nothing was recorded, so later field checks fail
        // as mismatches instead of reading from an empty list.
        return all.isEmpty() ? RecordedRequest() : all.last();
    }

    standin::StandinServer server;
};

// This test needs no server, so it runs outside the fixture: an empty TBaseUrl must make the
// constructor throw the framework's Exception, and FAIL reports the case where it does not.
TEST(WebRepositoryBase, RefusesAnEmptyBaseAddress)
{
    try {
        TProbeRepository repository{TBaseUrl()};
        FAIL() << "no exception";
    } catch (const tarsel::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("BaseUrl não informado"));
    }
}

// --- Answers outside 200..299 ------------------------------------------------------

struct ErrorCase {
    const char *name;
    int status;
    QByteArray body;
    QByteArray contentType;
    // True when the body is a JSON error document that the exception exposes through GeneralError.
    bool hasGeneralError;
    QString generalMessage;
    QString expectedContent;   // ResponseContent and the exception's message
};

class WebRepositoryErrorTest : public WebRepositoryTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(WebRepositoryErrorTest, BecomesOneExceptionWithTheBody)
{
    const ErrorCase &c = GetParam();
    // The content type comes from the row, so HTML and plain-text error bodies are served with
    // their own type rather than as JSON.
    answer("GET", QStringLiteral("/teste/erro"), reply(c.status, c.body, {}, c.contentType));
    TProbeRepository repository{TBaseUrl(server.baseUrl())};
    try {
        repository.Get(QStringLiteral("/teste/erro"));
        FAIL() << "no exception";
    } catch (const EWebServerException &e) {
        // Status, raw content and message must all match; the message is the response content
        // itself, not a wrapper around it.
        EXPECT_EQ(e.StatusCode(), c.status);
        EXPECT_EQ(e.ResponseContent(), c.expectedContent);
        EXPECT_EQ(e.message(), c.expectedContent);
        // ASSERT stops the test here on a mismatch, so GeneralError is never dereferenced when it
        // is null.
        ASSERT_EQ(e.GeneralError() != nullptr, c.hasGeneralError);
        if (c.hasGeneralError) {
            EXPECT_EQ(e.GeneralError()->Message(), c.generalMessage);
            // The NotFound row sends an empty details array, so Details must stay empty.
            EXPECT_TRUE(e.GeneralError()->Details().isEmpty());
        }
    }
}

// A JSON array is compacted like any JSON body but gives no GeneralError; an empty body yields a
// message built from the status code and its reason phrase. The last lambda names each generated
// test after its row.
INSTANTIATE_TEST_SUITE_P(
    Answers, WebRepositoryErrorTest,
    ::testing::Values(
        // The document written back as JSON: white space goes, the member order stays.
        ErrorCase{"NotFoundDocument", 404,
                  "{\n  \"type\": \"NotFound\",\n  \"message\": \"Carro não encontrado.\",\n  \"details\": []\n}",
                  "application/json", true, QStringLiteral("Carro não encontrado."),
                  QStringLiteral(R"({"type":"NotFound","message":"Carro não encontrado.","details":[]})")},
        ErrorCase{"ServerErrorHtml", 500, "<html><body>Erro interno</body></html>", "text/html", false, QString(),
                  QStringLiteral("<html><body>Erro interno</body></html>")},
        ErrorCase{"JsonThatIsNoErrorDocument", 409, "[1, 2]", "application/json", false, QString(),
                  QStringLiteral("[1,2]")},
        ErrorCase{"EmptyBody", 503, "", "text/plain", false, QString(),
                  QStringLiteral("A API respondeu com o código 503 (Service Unavailable), sem conteúdo.")}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Answers inside 200..299 -------------------------------------------------------

TEST_F(WebRepositoryTest, NoContentToAPatchPassesWithEmptyContent)
{
    // A 204 with no body and no type must not count as a failure even though there is nothing to
    // read; the single argument replaces '%s' in the resource.
    answer("PATCH", QStringLiteral("/teste/doc/1"), reply(204, {}, {}, {}));
    TProbeRepository repository{TBaseUrl(server.baseUrl())};
    TTestDocumento doc;
    doc.FNome = QStringLiteral("X");
    repository.Patch(QStringLiteral("/teste/doc/%s"), {QStringLiteral("1")}, &doc);
    EXPECT_TRUE(repository.GetContent().isEmpty());
    // The body written for this document carries only the member that was set.
    EXPECT_EQ(lastRequest().body, QByteArray(R"({"nome":"X"})"));
}

TEST_F(WebRepositoryTest, LastAnswerBelongsToTheInstance)
{
    // Only the first path answers with an X-Teste header, so seeing that header on the second
    // instance would mean the two instances share their answers.
    answer("GET", QStringLiteral("/teste/a"), reply(200, "\"a\"", {{"X-Teste", "1"}}));
    answer("GET", QStringLiteral("/teste/b"), reply(200, "\"b\""));
    TProbeRepository first{TBaseUrl(server.baseUrl())};
    TProbeRepository second{TBaseUrl(server.baseUrl())};
    EXPECT_TRUE(first.GetHeader(QStringLiteral("X-Teste")).isEmpty());   // nothing asked yet
    first.Get(QStringLiteral("/teste/a"));
    second.Get(QStringLiteral("/teste/b"));
    EXPECT_EQ(first.GetContent(), QStringLiteral("\"a\""));
    // The header lookup ignores case: the header arrives as X-Teste and is found as x-teste.
    EXPECT_EQ(first.GetHeader(QStringLiteral("x-teste")), QStringLiteral("1"));
    EXPECT_EQ(second.GetContent(), QStringLiteral("\"b\""));
    EXPECT_TRUE(second.GetHeader(QStringLiteral("X-Teste")).isEmpty());
}

// --- Request form ------------------------------------------------------------------

TEST_F(WebRepositoryTest, HeadersCarryTheTokenOnlyWhenLoggedIn)
{
    answer("GET", QStringLiteral("/teste/h"), reply(200, "[]"));
    TProbeRepository repository{TBaseUrl(server.baseUrl())};

    // The first request goes without a session: the fixed Accept headers are sent, but no
    // Authorization header and, since there is no body, no Content-Type.
    repository.Get(QStringLiteral("/teste/h"));
    RecordedRequest r = lastRequest();
    EXPECT_EQ(r.header("accept"), QByteArray("application/json"));
    EXPECT_EQ(r.header("accept-charset"), QByteArray("UTF-8,ISO-8859-1, *;q=0.8"));
    EXPECT_EQ(r.header("accept-encoding"), QByteArray("UTF-8"));
    EXPECT_FALSE(r.headers.contains("authorization"));
    EXPECT_FALSE(r.headers.contains("content-type"));   // no body, no type

    // The token is set after the repository was built and still reaches its next request, so it is
    // read on each request rather than stored at construction.
    SessionToken = QStringLiteral("abc.DEF+/=");
    repository.Get(QStringLiteral("/teste/h"));
    EXPECT_EQ(lastRequest().header("authorization"), QByteArray("Bearer abc.DEF+/="));   // not encoded
}

TEST_F(WebRepositoryTest, BodyIsJsonWithoutInstanceNumbers)
{
    // A 201 with an empty body is enough here, since the test only inspects what was sent.
    answer("POST", QStringLiteral("/teste/doc"), reply(201, {}, {}, {}));
    TProbeRepository repository{TBaseUrl(server.baseUrl())};
    TTestDocumento doc;
    doc.FId = QStringLiteral("x");
    auto *vazia = new TTestCelula;       // every member of a cell goes out, also 0 and ""
    auto *cheia = new TTestCelula;
    cheia->FNumero = 7;
    cheia->FTexto = QStringLiteral("{\"$id\":1,");   // text that looks like instance numbering stays as it is
    // Two cells go into the document's collection, and the expected body keeps them in the order
    // they were added.
    doc.Celulas()->Add(vazia);
    doc.Celulas()->Add(cheia);
    repository.Post(QStringLiteral("/teste/doc"), &doc);
    const RecordedRequest r = lastRequest();
    EXPECT_EQ(r.header("content-type"), QByteArray("application/json"));
    // No instance-numbering member appears anywhere in the output, and the quotes inside the cell
    // text are escaped as ordinary JSON.
    EXPECT_EQ(r.body, QByteArray(R"({"id":"x","celulas":[{"numero":0,"texto":""},{"numero":7,"texto":"{\"$id\":1,"}]})"));
}

TEST_F(WebRepositoryTest, TimeOutIsSetOnEveryRequest)
{
    answer("DELETE", QStringLiteral("/teste/doc/1"), reply(204, {}, {}, {}));
    TProbeRepository repository{TBaseUrl(server.baseUrl())};
    repository.Delete(QStringLiteral("/teste/doc/%s"), {QStringLiteral("1")});
    // LastOptions and LastMethod read back what the repository handed to its REST module: a
    // timeout of 120000 ms and no following of redirects, checked here on a DELETE.
    EXPECT_EQ(repository.RestModule().LastOptions().timeoutMs, 120000);
    EXPECT_EQ(repository.RestModule().LastMethod(), QByteArray("DELETE"));
    EXPECT_FALSE(repository.RestModule().LastOptions().followRedirects);
}

TEST_F(WebRepositoryTest, ArgumentsArePercentEncodedOnce)
{
    TProbeRepository repository{TBaseUrl(server.baseUrl() + QStringLiteral("/"))};
    try {
        repository.Get(QStringLiteral("/teste/%s?filter=veiculo.placa==%s"),
                       {QStringLiteral("a b/ç%41"), QStringLiteral("'O''B&C=D#'")});
    } catch (const EWebServerException &) {
        // nothing answers that path; the request is what counts
    }
    // Each argument is encoded exactly once: '%41' in the first argument is sent as '%2541', and
    // the server's single decoding gives back '%41', while the space, '/' and 'ç' also come back
    // as written. In the query, the quotes, '&', '=' and '#' are encoded, so they cannot split the
    // filter.
    const RecordedRequest r = lastRequest();
    EXPECT_EQ(r.path, QStringLiteral("/teste/a b/ç%41"));   // decoded once by the server
    EXPECT_EQ(r.rawQuery, QByteArray("filter=veiculo.placa==%27O%27%27B%26C%3DD%23%27"));
}

struct FormatCase {
    const char *name;
    QString resource;
    QStringList args;
    QString expected;   // empty: refused
};

class FormatResourceTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatResourceTest, PlacesEachArgumentOnce)
{
    const FormatCase &c = GetParam();
    // An empty expected text marks a row that FormatResource must refuse with a conversion error
    // instead of returning a result.
    if (c.expected.isEmpty()) {
        EXPECT_THROW(TAbstractWebRepository::FormatResource(c.resource, c.args), tarsel::EConvertError);
        return;
    }
    EXPECT_EQ(TAbstractWebRepository::FormatResource(c.resource, c.args), c.expected);
}

// Each '%s' takes one argument, percent-encoded from its UTF-8 bytes, so 'é' becomes '%C3%A9' and
// an argument already holding '%20' becomes '%2520', while a lower-case UUID passes unchanged.
// '%%' yields a single '%'. Any other placeholder, or an argument count that differs from the
// number of '%s', raises.
INSTANTIATE_TEST_SUITE_P(
    Resources, FormatResourceTest,
    ::testing::Values(
        FormatCase{"LowerCaseUuid", QStringLiteral("/carros/%s"),
                   {TUtils::GetGuidToUuid(QUuid(QStringLiteral("{6F1C2A3B-0D4E-4F5A-8B6C-7D8E9F0A1B2C}")))},
                   QStringLiteral("/carros/6f1c2a3b-0d4e-4f5a-8b6c-7d8e9f0a1b2c")},
        FormatCase{"TwoArguments", QStringLiteral("/a/%s/b/%s"), {QStringLiteral("1"), QStringLiteral("é")},
                   QStringLiteral("/a/1/b/%C3%A9")},
        FormatCase{"AlreadyEncodedTextIsEncodedAgain", QStringLiteral("/a/%s"), {QStringLiteral("%20")},
                   QStringLiteral("/a/%2520")},
        FormatCase{"PercentSign", QStringLiteral("/a?x=100%%&y=%s"), {QStringLiteral("1")},
                   QStringLiteral("/a?x=100%&y=1")},
        FormatCase{"TooFewArguments", QStringLiteral("/a/%s/%s"), {QStringLiteral("1")}, QString()},
        FormatCase{"TooManyArguments", QStringLiteral("/a/%s"), {QStringLiteral("1"), QStringLiteral("2")}, QString()},
        FormatCase{"OtherPlaceholder", QStringLiteral("/a/%d"), {QStringLiteral("1")}, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Creation follow-up ------------------------------------------------------------

struct LocationCase {
    const char *name;
    QString basePath;        // appended to the server's address
    QString location;        // "{base}" is the server's address
    QString expected;        // empty: no document
};

class LocationTest : public WebRepositoryTest, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(LocationTest, FollowsOnlyInsideTheBaseAddress)
{
    const LocationCase &c = GetParam();
    QString location = c.location;
    location.replace(QStringLiteral("{base}"), server.baseUrl());
    location.replace(QStringLiteral("{port}"), QString::number(server.port()));
    // {otherport} is the server's port plus one, a port that only has to differ from the one the
    // server listens on.
    location.replace(QStringLiteral("{otherport}"), QString::number(server.port() + 1));
    QList<QPair<QByteArray, QByteArray>> headers;
    // The NoHeader row sends no Location header at all, rather than an empty one.
    if (!location.isEmpty())
        headers.append({"Location", location.toUtf8()});
    // Both handlers sit under basePath, so following a Location that keeps the base path reaches
    // the GET and reads the document named "Lido".
    answer("POST", c.basePath + QStringLiteral("/teste/doc"), reply(201, {}, headers, {}));
    answer("GET", c.basePath + QStringLiteral("/teste/doc/1"), reply(200, R"({"id":"1","nome":"Lido"})"));

    TProbeRepository repository{TBaseUrl(server.baseUrl() + c.basePath)};
    TTestDocumento doc;
    repository.Post(QStringLiteral("/teste/doc"), &doc);
    // LocationResource gives the Location as a path relative to the base address; an absent value
    // reads as empty text here, which is what the refused rows expect.
    EXPECT_EQ(repository.LocationResource().value_or(QString()), c.expected);
    // The requests made by the POST are dropped, so the checks below see only what FollowLocation
    // sent.
    server.clearRequests();
    // FollowLocation sends a GET for the stored resource and returns the document read, or null
    // when there is nothing to follow.
    const std::unique_ptr<TTestDocumento> created = repository.FollowLocation<TTestDocumento>();
    if (c.expected.isEmpty()) {
        EXPECT_EQ(created, nullptr);
        EXPECT_TRUE(server.requests().isEmpty());   // nothing was sent anywhere
    } else {
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->FNome, QStringLiteral("Lido"));
    }
}

// A plain path is followed, and so is a full address with the same scheme, host, port and base
// path; under '/api' the base path is stripped from the result. A different host name, port or
// scheme, or any user information, makes the Location refused.
INSTANTIATE_TEST_SUITE_P(
    Locations, LocationTest,
    ::testing::Values(
        LocationCase{"NoHeader", QString(), QString(), QString()},
        LocationCase{"FullAddress", QString(), QStringLiteral("{base}/teste/doc/1"), QStringLiteral("/teste/doc/1")},
        LocationCase{"RelativePath", QString(), QStringLiteral("/teste/doc/1"), QStringLiteral("/teste/doc/1")},
        LocationCase{"UnderTheBasePath", QStringLiteral("/api"), QStringLiteral("{base}/api/teste/doc/1"),
                     QStringLiteral("/teste/doc/1")},
        LocationCase{"OutsideTheBasePath", QStringLiteral("/api"), QStringLiteral("{base}/outra/teste/doc/1"), QString()},
        LocationCase{"AnotherHost", QString(), QStringLiteral("http://api.exemplo.com.br:{port}/teste/doc/1"), QString()},
        LocationCase{"AnotherPort", QString(), QStringLiteral("http://127.0.0.1:{otherport}/teste/doc/1"), QString()},
        LocationCase{"AnotherScheme", QString(), QStringLiteral("https://127.0.0.1:{port}/teste/doc/1"), QString()},
        LocationCase{"UserInformation", QString(), QStringLiteral("http://x@127.0.0.1:{port}/teste/doc/1"), QString()}),
    [](const auto &info) { return std::string(info.param.name); });

// --- Lists -------------------------------------------------------------------------

TEST_F(WebRepositoryTest, ListOfAnEmptyArrayIsAnEmptyList)
{
    answer("GET", QStringLiteral("/teste/lista"), reply(200, "[ ]"));
    TSearchRepository repository{TBaseUrl(server.baseUrl())};
    // '[ ]' with a space inside is still an empty array: the list comes back non-null and empty,
    // and the query text reaches the server unchanged.
    const auto list = repository.List(TTestDocumento::staticMetaObject, QStringLiteral("/teste/lista?size=100"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_EQ(lastRequest().rawQuery, QByteArray("size=100"));
}

TEST_F(WebRepositoryTest, ListKeepsTheOrderAndNestedDocuments)
{
    // Three entries with a null in the middle: the null is skipped, the other two keep their
    // order, and the comma and brackets inside a string value do not split the entries.
    answer("GET", QStringLiteral("/teste/lista"),
           reply(200, R"([{"id":"b","parte":{"nome":"p, [x]"}}, null, {"id":"a","celulas":[{"numero":2}]}])"));
    TSearchRepository repository{TBaseUrl(server.baseUrl())};
    // The template form of List, typed by TTestDocumento, rather than the QMetaObject form used in
    // the test above.
    const auto list = repository.List<TTestDocumento>(QStringLiteral("/teste/lista"));
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items(0)->FId, QStringLiteral("b"));
    ASSERT_NE(list->Items(0)->Parte(), nullptr);
    EXPECT_EQ(list->Items(0)->Parte()->FNome, QStringLiteral("p, [x]"));
    EXPECT_EQ(list->Items(0)->Parte()->parent(), list->Items(0));   // freed with its document
    EXPECT_EQ(list->Items(1)->FId, QStringLiteral("a"));
    ASSERT_EQ(list->Items(1)->Celulas()->Count(), 1);
    EXPECT_EQ(list->Items(1)->Celulas()->Items(0)->FNumero, 2);
}

TEST_F(WebRepositoryTest, ListOfSomethingElseRaisesTheReadersError)
{
    // A single object where an array is expected; the reader's error surfaces as the framework's
    // base exception.
    answer("GET", QStringLiteral("/teste/lista"), reply(200, R"({"id":"a"})"));
    TSearchRepository repository{TBaseUrl(server.baseUrl())};
    EXPECT_THROW(repository.List(TTestDocumento::staticMetaObject, QStringLiteral("/teste/lista")), tarsel::Exception);
}

// --- Transport failures ------------------------------------------------------------

TEST(WebRepositoryTransport, WithoutAnswerTheFailureBecomesTheMessage)
{
    // The address is built on closedPort(), and the expected message reports a refused connection.
    TProbeRepository repository{TBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()))};
    TTestDocumento doc;
    try {
        repository.Post(QStringLiteral("/teste/doc"), &doc);
        FAIL() << "no exception";
    } catch (const EWebServerException &e) {
        // Status 0 marks a failure with no HTTP answer; with no error document to parse,
        // GeneralError stays null.
        EXPECT_EQ(e.StatusCode(), 0);
        EXPECT_EQ(e.GeneralError(), nullptr);
        EXPECT_TRUE(e.message().contains(QStringLiteral("recusada"))) << e.message().toStdString();
        // Refused: nothing reached the server, so the outcome is known.
        EXPECT_FALSE(e.message().contains(QStringLiteral("Não se sabe")));
    }
}

TEST_F(WebRepositoryTest, WriteCutOffWithoutStatusSaysTheOutcomeIsUnknown)
{
    // The server runs but is set to refuse connections, and for this POST the expected message
    // says the outcome of the operation is unknown.
    server.refuseConnections(true);
    TProbeRepository repository{TBaseUrl(server.baseUrl())};
    TTestDocumento doc;
    try {
        repository.Post(QStringLiteral("/teste/doc"), &doc);
        FAIL() << "no exception";
    } catch (const EWebServerException &e) {
        EXPECT_EQ(e.StatusCode(), 0);
        EXPECT_TRUE(e.message().contains(QStringLiteral("não se sabe se a operação foi concluída"), Qt::CaseInsensitive))
            << e.message().toStdString();
    }
}

TEST_F(WebRepositoryTest, FailureAfterASuccessStatusReachesTheCallerUnchanged)
{
    answer("GET", QStringLiteral("/teste/cortado"), reply(200, QByteArray(4000, 'x')));
    // cutBody makes the server cut this path's 4000-byte body after the status; following a
    // success status, the transport error reaches the caller as EHttpTransportError and is not
    // wrapped in EWebServerException.
    server.cutBody(QStringLiteral("/teste/cortado"));
    TProbeRepository repository{TBaseUrl(server.baseUrl())};
    EXPECT_THROW(repository.Get(QStringLiteral("/teste/cortado")), tarsel::net::EHttpTransportError);
}

TEST_F(WebRepositoryTest, FailureAfterAnErrorStatusBecomesTheErrorAnswer)
{
    // Same cut body but after a 500: the failure is reported as the error answer, keeping status
    // 500 and a non-empty message instead of raising the transport error.
    answer("GET", QStringLiteral("/teste/cortado"), reply(500, QByteArray(4000, 'x'), {}, "text/plain"));
    server.cutBody(QStringLiteral("/teste/cortado"));
    TProbeRepository repository{TBaseUrl(server.baseUrl())};
    try {
        repository.Get(QStringLiteral("/teste/cortado"));
        FAIL() << "no exception";
    } catch (const EWebServerException &e) {
        EXPECT_EQ(e.StatusCode(), 500);
        EXPECT_FALSE(e.message().isEmpty());
    }
}

} // namespace
