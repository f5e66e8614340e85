// The release notes of a module's versions come from the main server as a large object:
// a proxy that loads once, on the first read, through the connection that delivered it.

#include "Domain.Model.Registry.h"
#include "Domain.Model.Sistema.h"
#include "EntityReader.h"
#include "EntityWriter.h"
#include "Rest.Sistema.h"
#include "StandinSession.h"
#include "XDataClient.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using testing_support::StandinSession;
namespace demo = testing_support::demo;

// Builds the system entity by hand from raw JSON, so the test controls how the reader is set up
// and can watch which requests each step causes.
TEST(VersaoSistema, ReleaseNotesLoadOnceFromTheServerAndAreNotSentBackUnread)
{
    RegisterDomainModel();
    StandinSession session;
    ASSERT_TRUE(session.ok()) << session.error().toStdString();
    tarsel::xdata::XDataClient &client = session.client();

    // The raw body comes straight from the client by id, without going through the REST interface.
    const QByteArray body = client.Get(QStringLiteral("SistemaRest/id?Id=") + QString::fromLatin1(demo::kKova));
    tarsel::entity::ReadOptions options;
    // The reader gets this client's loader, and the lazy values in the graph load through it
    // later.
    options.loader = client.entityLoader();
    tarsel::entity::EntityGraph graph = tarsel::entity::EntityReader(options).readObject<TSistema>(body);
    TSistema *kova = graph.rootAs<TSistema>();
    ASSERT_NE(kova, nullptr);
    // The demo data gives the system three versions.
    ASSERT_EQ(kova->Versoes()->Count(), 3);
    // The fetch's requests are forgotten, so the counts below see only what reading the note
    // causes.
    session.server().clearRequests();

    TVersaoSistema *atual = kova->VersaoAtual();
    ASSERT_NE(atual, nullptr);
    EXPECT_EQ(atual->Versao(), QStringLiteral("1.0.0"));
    // Writing the entity before the note is read neither forces the load nor sends an empty note:
    // the member is left out, and no request is made.
    const QJsonObject unread = QJsonDocument::fromJson(tarsel::entity::EntityWriter::toJson(atual)).object();
    EXPECT_FALSE(unread.contains(QStringLiteral("Descricao"))) << "an unread note is left to the server";
    EXPECT_TRUE(session.server().requests().isEmpty());

    EXPECT_EQ(QString::fromUtf8(atual->Descricao()), QStringLiteral("Encomendas e relatórios do caixa."));
    // A second read gives the same text, and the single request counted below shows that it came
    // from the cache.
    EXPECT_EQ(QString::fromUtf8(atual->Descricao()), QStringLiteral("Encomendas e relatórios do caixa."));
    const auto seen = session.server().requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, QByteArray("GET"));
    // The note is loaded as a property path on the version, addressed by its id.
    EXPECT_EQ(seen[0].path, QStringLiteral("/tarsel/VersaoSistema(B3CC6FE7-30D2-756F-DFEC-DE1AFE6690B6)/Descricao"));

    const QJsonObject read = QJsonDocument::fromJson(tarsel::entity::EntityWriter::toJson(atual)).object();
    // Once loaded, the note is written out as base64 text of its UTF-8 bytes.
    EXPECT_EQ(QByteArray::fromBase64(read.value(QStringLiteral("Descricao")).toString().toLatin1()),
              QStringLiteral("Encomendas e relatórios do caixa.").toUtf8());
}

// The module's versions come inline or as a proxy, as the server pleases; the update
// check frees its client right after the lookup and then asks for the newest version.
TEST(VersaoSistema, TheNewestVersionIsFoundWhetherTheVersionsCameInlineOrAsAProxy)
{
    RegisterDomainModel();
    // The same check runs twice in a fresh session each time: versions inline, then versions as a
    // proxy.
    for (const bool proxy : {false, true}) {
        StandinSession session;
        ASSERT_TRUE(session.ok()) << session.error().toStdString();
        session.server().setLazyAsProxy(proxy);
        session.server().clearRequests();
        tarsel::xdata::EntityResult<TSistema> kova;
        {
            // The client lives only inside this block, so anything the result needs must already
            // be loaded when BuscarPorId returns.
            tarsel::xdata::XDataClient client(session.server().baseUrl() + QStringLiteral("/tarsel"), QStringLiteral("Tarsel"));
            kova = ISistemaRest(&client).BuscarPorId(QUuid::fromString(QString::fromLatin1(demo::kKova)));
        }
        const auto seen = session.server().requests();
        // With a proxy there are two requests, and the second loads the Versoes collection. It was
        // made before the client was destroyed, so VersaoAtual below sends nothing.
        ASSERT_EQ(seen.size(), proxy ? 2 : 1);
        if (proxy) {
            EXPECT_EQ(seen[1].path, QStringLiteral("/tarsel/Sistema(%1)/Versoes").arg(QString::fromLatin1(demo::kKova)));
        }
        ASSERT_TRUE(kova) << (proxy ? "proxy" : "inline");
        TVersaoSistema *atual = kova->VersaoAtual();
        ASSERT_NE(atual, nullptr) << (proxy ? "proxy" : "inline");
        EXPECT_EQ(atual->Versao(), QStringLiteral("1.0.0")) << (proxy ? "proxy" : "inline");
    }
}
