// Entity JSON as served: $id/$ref, inline, reference and proxy forms by expand
// level and $expand, and the loading of references and proxies.

#include "DemoIds.h"
#include "HttpProbe.h"
#include "StandinServer.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using standin::StandinServer;

namespace {

class SerializerTest : public ::testing::Test {
protected:
    // Runs before each test body; a failed ASSERT here stops that test before its body runs, so no
    // test ever talks to a server that did not start.
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        probe = std::make_unique<HttpProbe>(server.baseUrl());
        const QString login = QStringLiteral("BETO");
        // The password goes out as probeDigest of login and password rather than as typed, and
        // IdSistema names the demo system kKova, the same system the SistemaRest tests read back.
        const ProbeReply reply = probe->post("/tarsel/UsuarioRest/Autenticar",
                                             QStringLiteral(R"({"Login":"BETO","Senha":"%1","IdSistema":"%2","Versao":"1.0.0"})")
                                                 .arg(probeDigest(login, QStringLiteral("beto123")), QString::fromLatin1(demo::kKova))
                                                 .toUtf8());
        ASSERT_EQ(reply.status, 200);
        // The reply's value text is the session token; every protected request below passes it to
        // probe->get.
        token = reply.valueText().toLatin1();
    }

    // Lists BETO's unit links, active ones only, at the given expand level; the default data holds
    // four such links, which the list tests assert.
    ProbeReply links(int level)
    {
        return probe->get(QByteArray("/tarsel/UsuarioUnidadeRest/usuario?IdUsuario=") + demo::kBeto + "&ASomenteAtivas=true",
                          token, level);
    }

    // Follows a proxy or reference value the way a client does: root + "/" + value.
    ProbeReply follow(const QString &relative, int level = 0, const QByteArray &query = {})
    {
        // The relative path must not start with a slash, since "/tarsel/" already ends in one, and
        // a query must start with "?" because it is appended as is.
        return probe->get("/tarsel/" + relative.toUtf8() + query, token, level);
    }

    StandinServer server;
    std::unique_ptr<HttpProbe> probe;
    QByteArray token;
};

// Every "$ref": n in the text comes after the object that carries "$id": n.
void expectRefsFollowTheirIds(const QByteArray &text)
{
    // Static so the pattern is built once; it allows no space after the colon, so it only fits
    // compact JSON as the server writes it.
    static const QRegularExpression ref(QStringLiteral("\"\\$ref\":(\\d+)"));
    const QString s = QString::fromUtf8(text);
    auto it = ref.globalMatch(s);
    int refs = 0;
    while (it.hasNext()) {
        const auto m = it.next();
        // The trailing comma keeps "$id":1 from matching inside "$id":12; indexOf finds the first
        // carrier, which must sit before this "$ref" match.
        const qsizetype idAt = s.indexOf(QStringLiteral("\"$id\":%1,").arg(m.captured(1)));
        EXPECT_GE(idAt, 0) << m.captured(0).toStdString();
        EXPECT_LT(idAt, m.capturedStart()) << m.captured(0).toStdString();
        ++refs;
    }
    // At least one reference must be present, so a body without any fails instead of passing with
    // nothing checked.
    EXPECT_GT(refs, 0);
}

} // namespace

TEST_F(SerializerTest, LevelZeroWritesAssociationsAsReferences)
{
    // Level 0 is the shallowest level: associations come out only as "@xdata.ref" address strings
    // and never as objects.
    const ProbeReply reply = links(0);
    ASSERT_EQ(reply.status, 200);
    const QJsonArray list = reply.json().value(QStringLiteral("value")).toArray();
    ASSERT_EQ(list.size(), 4);
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject link = list.at(i).toObject();
        // $id numbers are handed out in write order, so the four links carry 1, 2, 3 and 4 in list
        // order.
        EXPECT_EQ(link.value(QStringLiteral("$id")).toInt(), i + 1);
        EXPECT_EQ(link.value(QStringLiteral("@xdata.type")).toString(), QStringLiteral("XData.Default.UsuarioUnidade"));
        EXPECT_EQ(link.value(QStringLiteral("Usuario@xdata.ref")).toString(),
                  QStringLiteral("Usuario(%1)").arg(QString::fromLatin1(demo::kBeto)));
        EXPECT_TRUE(link.value(QStringLiteral("Unidade@xdata.ref")).toString().startsWith(QStringLiteral("UnidadeEmpresa(")));
        EXPECT_FALSE(link.contains(QStringLiteral("Usuario")));
    }
    // A reference is the entity's address under the root.
    const QString ref = list.first().toObject().value(QStringLiteral("Unidade@xdata.ref")).toString();
    // The reference string is used unchanged as a path under the root, and it leads to the São
    // Paulo unit.
    const ProbeReply unit = follow(ref);
    ASSERT_EQ(unit.status, 200);
    EXPECT_EQ(unit.json().value(QStringLiteral("Id")).toString(), QString::fromLatin1(demo::kUnidadeSaoPaulo));
}

TEST_F(SerializerTest, LevelTenInlinesOnceAndRefersBackAfterwards)
{
    const ProbeReply reply = links(10);
    ASSERT_EQ(reply.status, 200);
    // The raw text is checked because QJsonObject sorts its keys; only the body shows that "$id"
    // is written first and "@xdata.type" second.
    EXPECT_TRUE(reply.body.startsWith(R"({"value":[{"$id":1,"@xdata.type":"XData.Default.UsuarioUnidade",)")) << reply.body.constData();
    expectRefsFollowTheirIds(reply.body);

    const QJsonArray list = reply.json().value(QStringLiteral("value")).toArray();
    ASSERT_EQ(list.size(), 4);
    const QJsonObject first = list.at(0).toObject();
    const QJsonObject user = first.value(QStringLiteral("Usuario")).toObject();
    // The user is written inline inside link 1 and so takes the next number, 2.
    EXPECT_EQ(user.value(QStringLiteral("$id")).toInt(), 2);
    EXPECT_EQ(user.value(QStringLiteral("Login")).toString(), QStringLiteral("BETO"));
    for (int i = 1; i < list.size(); ++i) {
        const QJsonObject again = list.at(i).toObject().value(QStringLiteral("Usuario")).toObject();
        // Whole-object equality proves the later links carry nothing but {"$ref": 2}, with no
        // repeated fields.
        EXPECT_EQ(again, QJsonObject({{QStringLiteral("$ref"), 2}}));
    }
    // Lazy associations stay proxies whatever the level.
    const QJsonObject unit = first.value(QStringLiteral("Unidade")).toObject();
    const QString unitId = unit.value(QStringLiteral("Id")).toString();
    // Proxy paths are the owner's address plus "/" plus the property name, built here from the
    // unit's own Id.
    EXPECT_EQ(unit.value(QStringLiteral("Empresa@xdata.proxy")).toString(), QStringLiteral("UnidadeEmpresa(%1)/Empresa").arg(unitId));
    EXPECT_EQ(unit.value(QStringLiteral("Endereco@xdata.proxy")).toString(), QStringLiteral("UnidadeEmpresa(%1)/Endereco").arg(unitId));
    EXPECT_EQ(user.value(QStringLiteral("Empresa@xdata.proxy")).toString(),
              QStringLiteral("Usuario(%1)/Empresa").arg(QString::fromLatin1(demo::kBeto)));
    EXPECT_FALSE(unit.contains(QStringLiteral("Empresa")));
}

// Depth is counted from whatever entity the request answers, not from where its proxy was found.
TEST_F(SerializerTest, ExpandLevelCountsDepthFromTheAnsweredEntity)
{
    // Unit -> (lazy) address -> (lazy) city -> (plain) state.
    const ProbeReply address = follow(QStringLiteral("UnidadeEmpresa(%1)/Endereco").arg(QString::fromLatin1(demo::kUnidadeSaoPaulo)), 10);
    ASSERT_EQ(address.status, 200);
    const QString cityProxy = address.json().value(QStringLiteral("Cidade@xdata.proxy")).toString();
    ASSERT_FALSE(cityProxy.isEmpty());

    // The city is fetched through its proxy. At level 0 its plain Estado association is a
    // reference, while at level 1 the same association is written inline.
    const QJsonObject atZero = follow(cityProxy, 0).json();
    EXPECT_EQ(atZero.value(QStringLiteral("Nome")).toString(), QStringLiteral("SAO PAULO"));
    EXPECT_TRUE(atZero.value(QStringLiteral("Estado@xdata.ref")).toString().startsWith(QStringLiteral("Estado(")));
    EXPECT_FALSE(atZero.contains(QStringLiteral("Estado")));

    const QJsonObject atOne = follow(cityProxy, 1).json();
    EXPECT_EQ(atOne.value(QStringLiteral("Estado")).toObject().value(QStringLiteral("Uf")).toString(), QStringLiteral("SP"));
    EXPECT_FALSE(atOne.contains(QStringLiteral("Estado@xdata.ref")));

    // ServicoEmpresa -> (plain) Empresa at depth 1 is inline at level 1.
    const QJsonArray services = probe->get("/tarsel/ServicoEmpresaRest", token, 1).json().value(QStringLiteral("value")).toArray();
    ASSERT_EQ(services.size(), 3);
    EXPECT_EQ(services.at(0).toObject().value(QStringLiteral("Empresa")).toObject().value(QStringLiteral("Codigo")).toInt(), 25);
    // The second service shares the first one's company, so it only points back at the $id already
    // written.
    EXPECT_EQ(services.at(1).toObject().value(QStringLiteral("Empresa")).toObject(),
              QJsonObject({{QStringLiteral("$ref"), services.at(0).toObject().value(QStringLiteral("Empresa")).toObject().value(QStringLiteral("$id"))}}));
}

TEST_F(SerializerTest, ExpandOptionInlinesLazyAssociations)
{
    const QString unit = QStringLiteral("UnidadeEmpresa(%1)").arg(QString::fromLatin1(demo::kUnidadeSaoPaulo));
    // Each name in $expand is one path, and "Endereco/Cidade" expands both steps, so the address
    // and its city come out inline at level 0.
    const QJsonObject o = follow(unit, 0, "?$expand=Empresa,Endereco/Cidade").json();
    EXPECT_EQ(o.value(QStringLiteral("Empresa")).toObject().value(QStringLiteral("Codigo")).toInt(), 25);
    const QJsonObject city = o.value(QStringLiteral("Endereco")).toObject().value(QStringLiteral("Cidade")).toObject();
    EXPECT_EQ(city.value(QStringLiteral("Nome")).toString(), QStringLiteral("SAO PAULO"));
    // Not named and beyond level 0: still a reference.
    EXPECT_TRUE(city.contains(QStringLiteral("Estado@xdata.ref")));
    EXPECT_TRUE(o.contains(QStringLiteral("Contatos@xdata.proxy")));
}

TEST_F(SerializerTest, ProxiesOfListsAndBlobsLoad)
{
    const QJsonObject company = follow(QStringLiteral("Empresa(%1)").arg(QString::fromLatin1(demo::kEmpresa25)), 10).json();
    // A null property is kept in the output as JSON null, not left out.
    EXPECT_TRUE(company.value(QStringLiteral("InscMunicipal")).isNull());
    EXPECT_EQ(company.value(QStringLiteral("Cnpj")).toString().size(), 14);

    // SACs are ordered by their kind, whatever order the data holds them in.
    const QJsonArray sacs = follow(company.value(QStringLiteral("SACs@xdata.proxy")).toString()).json().value(QStringLiteral("value")).toArray();
    ASSERT_EQ(sacs.size(), 2);
    EXPECT_EQ(sacs.at(0).toObject().value(QStringLiteral("Tipo")).toString(), QStringLiteral("tsGeral"));
    EXPECT_EQ(sacs.at(1).toObject().value(QStringLiteral("Tipo")).toString(), QStringLiteral("tsDeficientes"));

    const QJsonArray units = follow(company.value(QStringLiteral("Unidades@xdata.proxy")).toString()).json().value(QStringLiteral("value")).toArray();
    EXPECT_EQ(units.size(), 6);

    // Release notes travel as a blob proxy: raw bytes, no content type.
    const QJsonObject sistema = probe->get(QByteArray("/tarsel/SistemaRest/id?Id=") + demo::kKova).json();
    const QJsonObject version = sistema.value(QStringLiteral("Versoes")).toArray().last().toObject();
    const ProbeReply notes = probe->get("/tarsel/" + version.value(QStringLiteral("Descricao@xdata.proxy")).toString().toUtf8());
    EXPECT_EQ(notes.status, 200);
    // A blob proxy answers with the bare bytes and no Content-Type header.
    EXPECT_TRUE(notes.contentType.isEmpty());
    EXPECT_EQ(QString::fromUtf8(notes.body), QStringLiteral("Encomendas e relatórios do caixa."));
    const QJsonObject expanded = follow(QStringLiteral("VersaoSistema(%1)").arg(version.value(QStringLiteral("Id")).toString()), 0,
                                        "?$expand=Descricao").json();
    // Naming the blob in $expand writes the same bytes inline as base64 text instead of a proxy.
    EXPECT_EQ(QByteArray::fromBase64(expanded.value(QStringLiteral("Descricao")).toString().toLatin1()), notes.body);

    // The back-reference of a version to its system is a lazy proxy too.
    const ProbeReply back = probe->get("/tarsel/" + version.value(QStringLiteral("Sistema@xdata.proxy")).toString().toUtf8());
    EXPECT_EQ(back.json().value(QStringLiteral("Id")).toString(), QString::fromLatin1(demo::kKova));
}

// Builds its own data file, so it runs without the fixture and without logging in.
TEST(SerializerData, ListsComeInTheTextOrderOfTheirOrderingProperty)
{
    // A database orders the text column: "1.0.10" before "1.0.9". Clients must
    // compare versions by number themselves.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("versoes.json"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The versions are stored as 1.0.9, 1.0.10, 1.0.2, and every one points to the single system
    // by its Id.
    f.write(R"({"entities": {
        "Sistema": [{"Id": "11111111-1111-1111-1111-111111111111", "Codigo": 9, "Nome": "X", "NomeExe": "X"}],
        "VersaoSistema": [
            {"Id": "00000000-0000-0000-0000-000000000001", "Sistema": "11111111-1111-1111-1111-111111111111", "Versao": "1.0.9"},
            {"Id": "00000000-0000-0000-0000-000000000002", "Sistema": "11111111-1111-1111-1111-111111111111", "Versao": "1.0.10"},
            {"Id": "00000000-0000-0000-0000-000000000003", "Sistema": "11111111-1111-1111-1111-111111111111", "Versao": "1.0.2"}]}})");
    f.close();
    // This server is constructed from the temporary file, so it sees only the entities written
    // there.
    StandinServer server(file);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    HttpProbe probe(server.baseUrl());
    const ProbeReply reply = probe.get("/tarsel/SistemaRest/id?Id=11111111-1111-1111-1111-111111111111");
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    QStringList texts;
    for (const QJsonValue &v : reply.json().value(QStringLiteral("Versoes")).toArray())
        texts.append(v.toObject().value(QStringLiteral("Versao")).toString());
    // Text order compares character by character: at the fifth character '1' < '2' < '9', so
    // 1.0.10 comes before 1.0.2, which comes before 1.0.9.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("1.0.10"), QStringLiteral("1.0.2"), QStringLiteral("1.0.9")}));
    // No release notes: the blob is null, not a proxy.
    EXPECT_TRUE(reply.body.contains(R"("Descricao":null)"));
}

TEST_F(SerializerTest, EntityAddressesNeedATokenUnlessTheTypeIsPublic)
{
    const QByteArray user = QByteArray("/tarsel/Usuario(") + demo::kBeto + ")";
    // Without a token an entity address fails with the Unauthorized error code, while the same
    // address with the token answers 200.
    EXPECT_EQ(probe->get(user).errorCode(), QStringLiteral("Unauthorized"));
    EXPECT_EQ(probe->get(user, token).status, 200);
    EXPECT_EQ(probe->get(QByteArray("/tarsel/Sistema(") + demo::kKova + ")").status, 200);
    // The Senha property gives the same 404 as the unknown property Nada, so an outside caller
    // cannot tell that it exists.
    EXPECT_EQ(probe->get(user + "/Senha", token).status, 404);
    EXPECT_EQ(probe->get(user + "/Nada", token).status, 404);
    // A single scalar property is answered as a value, so valueText reads the login.
    EXPECT_EQ(probe->get(user + "/Login", token).valueText(), QStringLiteral("BETO"));
}
