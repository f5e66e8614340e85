// Large-object members: inline base64, proxies loaded once on the first read, and what
// goes back to the server.

#include "CountingLoader.h"
#include "EntityReader.h"
#include "EntityReflection.h"
#include "EntityWriter.h"
#include "SampleEntities.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace sample;
using tarsel::LazyBlob;
using tarsel::entity::EEntityJsonError;
using tarsel::entity::EEntityLoadError;
using tarsel::entity::EntityGraph;
using tarsel::entity::EntityReader;
using tarsel::entity::EntityWriter;
using tarsel::entity::PathMode;
using tarsel::entity::ReadOptions;

namespace {

const QString kUrl = QStringLiteral("VersaoSistema(824DAE13-E5B4-B40F-320E-6FD94617D247)/Descricao");
// Holds non-ASCII characters, so the AsText check in the first test shows that the loaded bytes
// decode as UTF-8 back to the same text.
const QByteArray kNotes = QStringLiteral("Primeira versão para as agências.").toUtf8();

// The version carries only the address of Descricao, not its bytes, so after reading, the member
// is an unloaded proxy.
const QByteArray kProxyJson = R"({"$id": 1, "Id": "824DAE13-E5B4-B40F-320E-6FD94617D247", "Versao": "0.9.0",
 "Descricao@xdata.proxy": "VersaoSistema(824DAE13-E5B4-B40F-320E-6FD94617D247)/Descricao"})";

class EntityBlob : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerSamples();
        // Seeded before every test; tests that remove or replace the answer change only this
        // test's loader.
        loader->answers.insert(kUrl, kNotes);
    }

    // Each call builds a new reader on the same shared loader, so CountingLoader's calls add up
    // over every read in a test.
    EntityReader reader() const
    {
        ReadOptions options;
        options.loader = loader;
        return EntityReader(options);
    }
    // The caller's graph owns what was read; the returned pointer is valid only while that graph
    // lives.
    TVersao *read(EntityGraph &graph, const QByteArray &json) const
    {
        graph = reader().readObject<TVersao>(json);
        return graph.rootAs<TVersao>();
    }

    // Tests reset this pointer to show that a proxy read earlier fails with EEntityLoadError once
    // the loader is gone.
    std::shared_ptr<CountingLoader> loader = std::make_shared<CountingLoader>();
};

// The writer's output is parsed back so tests can check single members; output that fails to parse
// gives an empty object, and the member checks then fail.
QJsonObject written(const QObject *o)
{
    return QJsonDocument::fromJson(EntityWriter::toJson(o)).object();
}

} // namespace

TEST_F(EntityBlob, AProxyLoadsOnceOnTheFirstReadThroughItsConnection)
{
    EntityGraph graph;
    TVersao *v = read(graph, kProxyJson);
    ASSERT_NE(v, nullptr);
    // Reading the document keeps only the address: state Proxy, pendingUrl set, Peek empty.
    EXPECT_EQ(v->FDescricao.state(), LazyBlob::State::Proxy);
    EXPECT_EQ(v->FDescricao.pendingUrl(), kUrl);
    EXPECT_TRUE(v->FDescricao.Peek().isEmpty());
    EXPECT_TRUE(loader->calls.isEmpty()) << "reading the document loads nothing";

    // Only the first getter call loads. AsText and the Load path below reuse the loaded bytes,
    // which is why the count is 1.
    EXPECT_EQ(v->Descricao(), kNotes);
    EXPECT_EQ(v->FDescricao.AsText(), QStringLiteral("Primeira versão para as agências."));
    EXPECT_EQ(tarsel::entity::readPath(v, u"Descricao", PathMode::Load).toByteArray(), kNotes);
    EXPECT_EQ(loader->count(kUrl), 1);
    EXPECT_TRUE(v->FDescricao.IsLoaded());
}

TEST_F(EntityBlob, UnloadedProxiesLoadNothingWhereLoadsAreOffAndFailCleanlyOnceTheConnectionIsGone)
{
    EntityGraph graph;
    TVersao *v = read(graph, kProxyJson);
    // Peek on an unloaded proxy answers an invalid QVariant instead of loading.
    EXPECT_FALSE(tarsel::entity::readPath(v, u"Descricao", PathMode::Peek).isValid());
    {
        // Inside a NoLoadScope the getter throws ENotLoaded rather than loading, so no call
        // reaches the loader.
        tarsel::NoLoadScope noLoads;
        EXPECT_THROW(v->Descricao(), tarsel::entity::ENotLoaded);
    }
    EXPECT_TRUE(loader->calls.isEmpty());

    // A failed load leaves the proxy in place and is tried again.
    loader->answers.remove(kUrl);
    EXPECT_THROW(v->Descricao(), tarsel::Exception);
    EXPECT_FALSE(v->FDescricao.IsLoaded());
    loader->answers.insert(kUrl, QByteArray());   // 204: an empty value
    // An empty answer is a loaded value, not a failure.
    EXPECT_TRUE(v->Descricao().isEmpty());
    EXPECT_TRUE(v->FDescricao.IsLoaded());

    EntityGraph other;
    TVersao *orphan = read(other, kProxyJson);
    // The orphan was read while the loader existed; dropping the fixture's pointer makes its later
    // load throw EEntityLoadError.
    loader.reset();
    EXPECT_THROW(orphan->Descricao(), EEntityLoadError);
}

TEST_F(EntityBlob, InlineValuesAreBase64AndNullIsEmpty)
{
    struct Case {
        QByteArray member;
        QByteArray bytes;
    };
    const QByteArray base64 = kNotes.toBase64();
    QByteArray escaped = QByteArray("\xff\xfe?>", 4).toBase64();   // "//4/Pg==": slashes a writer may escape
    // Turning "/" into "\/" gives JSON escaped slashes, which the reader must unescape before it
    // decodes the base64.
    escaped.replace("/", "\\/");
    // Plain base64, null, an empty string and escaped base64; null and "" both read as empty
    // bytes, and every case counts as loaded.
    const Case cases[] = {
        {'"' + base64 + '"', kNotes},
        {"null", QByteArray()},
        {"\"\"", QByteArray()},
        {'"' + escaped + '"', QByteArray("\xff\xfe?>", 4)},
    };
    for (const Case &c : cases) {
        EntityGraph graph;
        TVersao *v = read(graph, R"({"$id": 1, "Versao": "1.0.0", "Descricao": )" + c.member + "}");
        EXPECT_TRUE(v->FDescricao.IsLoaded()) << c.member.constData();
        EXPECT_EQ(v->Descricao(), c.bytes) << c.member.constData();
    }
    // Inline values never go through the loader.
    EXPECT_TRUE(loader->calls.isEmpty());

    // Text that is not base64, a number and an object are each refused with EEntityJsonError while
    // reading.
    for (const QByteArray &bad : {QByteArray(R"("não é base64")"), QByteArray("12"), QByteArray("{}")}) {
        EntityGraph graph;
        EXPECT_THROW(read(graph, R"({"Descricao": )" + bad + "}"), EEntityJsonError) << bad.constData();
    }
}

TEST_F(EntityBlob, OnlyAValueThatWasSetOrLoadedGoesBackToTheServer)
{
    struct Case {
        const char *name;
        QByteArray document;
        void (*action)(TVersao *);
        QJsonValue expected;   // undefined: the member is left out
    };
    // QJsonObject::value answers an undefined value for a missing key, so comparing with this
    // checks that the member was left out.
    const QJsonValue absent(QJsonValue::Undefined);
    // A proxy never read and a member never mentioned stay out; a read, set or inline value goes
    // back as base64; clearing sends null.
    const Case cases[] = {
        {"proxy never read", kProxyJson, [](TVersao *) {}, absent},
        {"not in the document", R"({"$id": 1, "Versao": "1.0.0"})", [](TVersao *) {}, absent},
        {"proxy read", kProxyJson, [](TVersao *v) { (void)v->Descricao(); }, QString::fromLatin1(kNotes.toBase64())},
        {"proxy replaced", kProxyJson, [](TVersao *v) { v->SetDescricao("novo"); }, QStringLiteral("bm92bw==")},
        {"not mentioned, then set", R"({"$id": 1})", [](TVersao *v) { v->SetDescricao("novo"); }, QStringLiteral("bm92bw==")},
        {"cleared", kProxyJson, [](TVersao *v) { v->SetDescricao(QByteArray()); }, QJsonValue(QJsonValue::Null)},
        {"inline", R"({"$id": 1, "Descricao": "bm92bw=="})", [](TVersao *) {}, QStringLiteral("bm92bw==")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EntityGraph graph;
        TVersao *v = read(graph, c.document);
        c.action(v);
        const QJsonObject out = written(v);
        // The proxy annotation never goes back to the server, whatever the member's state.
        EXPECT_FALSE(out.contains(QStringLiteral("Descricao@xdata.proxy")));
        EXPECT_EQ(out.value(QStringLiteral("Descricao")), c.expected);
    }
    // Only the "proxy read" case loads; writing the other cases adds no call.
    EXPECT_EQ(loader->count(kUrl), 1) << "writing loads nothing";

    // Round trip: a value set on a new object is written inline and reads back as the same bytes.
    TVersao fresh;
    fresh.SetDescricao(kNotes);
    EntityGraph back = reader().readObject<TVersao>(EntityWriter::toJson(&fresh));
    EXPECT_EQ(back.rootAs<TVersao>()->Descricao(), kNotes) << "what the writer sends reads back";
}

TEST_F(EntityBlob, ACopyKeepsAnUnloadedProxyOnTheSameConnection)
{
    EntityGraph graph;
    TVersao *v = read(graph, kProxyJson);
    std::unique_ptr<QObject> copy(tarsel::entity::cloneGraph(v));
    auto *c = static_cast<TVersao *>(copy.get());
    // The copy keeps the proxy and its address, so it loads through the same loader on its own
    // read.
    EXPECT_EQ(c->FDescricao.state(), LazyBlob::State::Proxy);
    EXPECT_EQ(c->Descricao(), kNotes);
    // The copy's load does not fill the original's member.
    EXPECT_FALSE(v->FDescricao.IsLoaded()) << "the copy loads on its own";

    // Once set, the value is copied as bytes, so the second copy loads nothing and the count stays
    // at the first copy's single load.
    v->SetDescricao("alterado");
    std::unique_ptr<QObject> second(tarsel::entity::cloneGraph(v));
    EXPECT_EQ(static_cast<TVersao *>(second.get())->Descricao(), QByteArray("alterado"));
    EXPECT_EQ(loader->count(kUrl), 1);
}
