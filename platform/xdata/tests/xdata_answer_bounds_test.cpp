// What the client takes from a server that answers too much, and how a search sent by
// POST fails: an answer of countless empty objects is refused with the process's memory
// kept low, a server's huge message is cut, and a dropped search is a plain connection
// failure while a dropped write stays one whose outcome is unknown.

#include "PeakMemory.h"
#include "StandinServer.h"
#include "SyncHttp.h"
#include "XDataService.h"

#include <QNetworkReply>
#include <QObject>

#include <gtest/gtest.h>

using namespace tarsel::xdata;
using tarsel::net::EHttpTransportError;

class TBoundItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Numero READ Numero WRITE SetNumero)
public:
    Q_INVOKABLE TBoundItem() = default;
    int Numero() const { return FNumero; }
    void SetNumero(int AValue) { FNumero = AValue; }

private:
    int FNumero = 0;
};

namespace {

class BoundProxy : public ServiceProxy {
public:
    explicit BoundProxy(XDataClient &client) : ServiceProxy(client, QStringLiteral("ItemRest")) {}
    EntityListResult<TBoundItem> Lista() const { return callList<TBoundItem>(Get(QStringLiteral("Lista"))); }
    EntityListResult<TBoundItem> Buscar() const { return callList<TBoundItem>(PostRead(QStringLiteral("Buscar"))); }
    void Cancelar() const { callVoid(Post(QStringLiteral("Cancelar"))); }
};

standin::Reply jsonReply(const QByteArray &body)
{
    standin::Reply r;
    r.status = 200;
    r.body = body;
    r.contentType = "application/json; charset=utf-8";
    return r;
}

class XDataAnswerBoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        client = std::make_unique<XDataClient>(server.baseUrl() + "/tarsel", QStringLiteral("Tarsel"));
    }

    standin::StandinServer server;
    std::unique_ptr<XDataClient> client;
};

} // namespace

TEST_F(XDataAnswerBoundsTest, AListOfCountlessEmptyObjectsIsRefusedWithMemoryKeptLow)
{
    // Two million elements in 6 MB: read whole they take some 400 MB of objects.
    constexpr int kElements = 2000000;
    // The growth of the peak allowed for the whole call (the body in both threads, the
    // parse up to the bound).
    constexpr qint64 kPeakGrowthKiB = 100 * 1024;
    QByteArray body("{\"value\":[");
    body.reserve(kElements * 3 + 16);
    for (int i = 0; i < kElements; ++i)
        body += i ? ",{}" : "{}";
    body += "]}";
    server.setHandler("GET", QStringLiteral("/tarsel/ItemRest/Lista"), [body](const standin::RecordedRequest &) {
        return jsonReply(body);
    });
    // Small lists still read whole.
    server.setHandler("POST", QStringLiteral("/tarsel/ItemRest/Buscar"), [](const standin::RecordedRequest &) {
        return jsonReply(R"({"value":[{"Numero":1},{"Numero":2},{"Numero":3}]})");
    });
    EXPECT_EQ(BoundProxy(*client).Buscar().size(), 3);

    const qint64 growth = peakGrowthKiB([&] {
        try {
            BoundProxy(*client).Lista();
            ADD_FAILURE() << "the list was read";
        } catch (const EHttpTransportError &e) {
            EXPECT_TRUE(e.answerRefused());
            EXPECT_FALSE(e.outcomeUnknown()) << "a read changed nothing";
            EXPECT_TRUE(e.message().contains(QStringLiteral("objetos"))) << e.message().toStdString();
        }
    });
    ASSERT_GE(growth, 0) << "no way to measure the peak memory here";
    EXPECT_LT(growth, kPeakGrowthKiB) << "peak grew by " << growth << " KiB";
}

TEST_F(XDataAnswerBoundsTest, AServersHugeMessageIsCutToAReadableLength)
{
    const QString huge = QStringLiteral("Falha no servidor. ") + QString(8 * 1024 * 1024, QLatin1Char('x'));
    server.failWithError(QStringLiteral("/tarsel/ItemRest"), 500, QStringLiteral("SomeError"), huge);
    try {
        BoundProxy(*client).Cancelar();
        FAIL() << "no exception";
    } catch (const EXDataOperationRequestException &e) {
        EXPECT_EQ(e.ErrorCode(), QStringLiteral("SomeError"));
        EXPECT_TRUE(e.ErrorMessage().startsWith(QStringLiteral("Falha no servidor. xxx")));
        EXPECT_LE(e.ErrorMessage().size(), kMaxServerTextChars + 1);
        EXPECT_TRUE(e.ErrorMessage().endsWith(QChar(0x2026)));
        EXPECT_LE(e.message().size(), kMaxServerTextChars + 1);
        EXPECT_LE(e.ResponseContent().size(), kMaxServerTextChars + 1);
    }
}

TEST_F(XDataAnswerBoundsTest, ADroppedSearchSentByPostIsAConnectionFailureAndADroppedWriteIsNot)
{
    struct Case {
        const char *name;
        std::function<void(const BoundProxy &)> call;
        bool outcomeUnknown;
    };
    const Case cases[] = {
        {"search by POST", [](const BoundProxy &p) { p.Buscar(); }, false},
        {"write", [](const BoundProxy &p) { p.Cancelar(); }, true},
        {"GET", [](const BoundProxy &p) { p.Lista(); }, false},
    };
    server.refuseConnections(true);
    for (const Case &c : cases) {
        XDataClient fresh(server.baseUrl() + "/tarsel", QStringLiteral("Tarsel"));
        try {
            c.call(BoundProxy(fresh));
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const EHttpTransportError &e) {
            EXPECT_EQ(e.outcomeUnknown(), c.outcomeUnknown) << c.name;
            if (!c.outcomeUnknown) {
                EXPECT_FALSE(e.message().contains(QStringLiteral("não se sabe"))) << c.name << ": " << e.message().toStdString();
            }
        }
    }
    server.refuseConnections(false);
}

#include "xdata_answer_bounds_test.moc"
