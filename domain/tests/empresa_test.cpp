// Register entities: computed members, masks, equality, and entity JSON written by hand
// in the forms the main server sends.

#include "CountingLoader.h"
#include "Domain.Model.Contato.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.ServicoSistema.h"
#include "Domain.Model.Sistema.h"
#include "Domain.Model.Usuario.h"
#include "EntityErrors.h"
#include "EntityLazy.h"
#include "EntityReader.h"
#include "EntityReflection.h"
#include "EntityWriter.h"
#include "Exception.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using tarsel::entity::EEntityJsonError;
using tarsel::entity::EntityGraph;
using tarsel::entity::EntityReader;
using tarsel::entity::EntityWriter;
using tarsel::entity::ReadOptions;

namespace {

// SetUp registers the entity types before each test. Every reader built here shares one
// CountingLoader, so the tests can count lazy loads.
class Cadastros : public ::testing::Test {
protected:
    void SetUp() override { RegisterDomainModel(); }

    // A new reader on each call, but the loader is shared, so calls and counts add up across every
    // read in one test.
    EntityReader reader() const
    {
        ReadOptions options;
        options.loader = loader;
        return EntityReader(options);
    }

    // Writes the entity and parses the text back into an object so single members can be checked;
    // a document that is not an object gives an empty QJsonObject.
    static QJsonObject written(const QObject *object)
    {
        return QJsonDocument::fromJson(EntityWriter::toJson(object)).object();
    }

    // Google Test builds a fresh fixture for each test, so every test starts with an empty loader
    // log and no answers.
    std::shared_ptr<CountingLoader> loader = std::make_shared<CountingLoader>();
};

// The cases expect parts joined with ", ": the street always, the number only when above zero,
// complement and district only when non-empty, and the city as its NomeCompleto. For example,
// street "RUA A", number 7 and a city give "RUA A, 7, CAMPINAS-SP".
TEST_F(Cadastros, EnderecoCompleto)
{
    struct Case {
        const char *logradouro;
        qint16 numero;
        const char *complemento;
        const char *bairro;
        // Whether the address gets the shared city.
        bool cidade;
        const char *esperado;
    };
    const Case cases[] = {
        {"RUA A", 10, "SALA 2", "CENTRO", true, "RUA A, 10, SALA 2, CENTRO, CAMPINAS-SP"},
        {"RUA A", 0, "", "", false, "RUA A"},
        {"RUA A", -5, "", "", false, "RUA A"},
        {"RUA A", 0, "", "CENTRO", false, "RUA A, CENTRO"},
        {"RUA A", 7, "", "", true, "RUA A, 7, CAMPINAS-SP"},
        {"", 0, "", "CENTRO", false, ", CENTRO"},
        {"", 0, "", "", false, ""},
    };
    // NomeCompleto joins the city name and its state's Uf with "-", so the city needs a state.
    TEstado estado;
    estado.SetUf(QStringLiteral("SP"));
    TCidade cidade;
    cidade.SetNome(QStringLiteral("CAMPINAS"));
    cidade.SetEstado(&estado);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.esperado);
        TEndereco e;
        e.SetLogradouro(QString::fromUtf8(c.logradouro));
        e.SetNumero(c.numero);
        e.SetComplemento(QString::fromUtf8(c.complemento));
        e.SetBairro(QString::fromUtf8(c.bairro));
        if (c.cidade)
            e.SetCidade(&cidade);
        EXPECT_EQ(e.EnderecoCompleto(), QString::fromUtf8(c.esperado));
    }
    EXPECT_EQ(cidade.NomeCompleto(), QStringLiteral("CAMPINAS-SP"));
}

// However it is typed, the text is stored as digits only. The getter puts the mask back on, and
// with no digits it shows the mask's placeholders.
TEST_F(Cadastros, MaskedDocumentsStoreDigits)
{
    struct Case {
        const char *entrada;
        const char *digitos;
        // The expected masked text; the CNPJ table reuses this field for its own mask.
        const char *cep;
    };
    const Case ceps[] = {
        {"13010-000", "13010000", "13010-000"},
        {"13010000", "13010000", "13010-000"},
        {" 13010 - 000 ", "13010000", "13010-000"},
        {"", "", "_____-___"},
    };
    for (const Case &c : ceps) {
        SCOPED_TRACE(c.entrada);
        TEndereco e;
        e.SetCep(QString::fromUtf8(c.entrada));
        // CepDigitos is the stored form, without the mask.
        EXPECT_EQ(e.property("CepDigitos").toString(), QString::fromUtf8(c.digitos));
        EXPECT_EQ(e.Cep(), QString::fromUtf8(c.cep));
    }
    const Case cnpjs[] = {
        {"12.345.678/0001-95", "12345678000195", "12.345.678/0001-95"},
        {"12345678000195", "12345678000195", "12.345.678/0001-95"},
        {"", "", "__.___.___/____-__"},
    };
    for (const Case &c : cnpjs) {
        SCOPED_TRACE(c.entrada);
        TEmpresa e;
        e.SetCnpj(QString::fromUtf8(c.entrada));
        EXPECT_EQ(e.property("CnpjDigitos").toString(), QString::fromUtf8(c.digitos));
        EXPECT_EQ(e.Cnpj(), QString::fromUtf8(c.cep));
    }
}

// A fresh entity holds null. Setting an empty string stores a value, and the writer sends "" for
// it but JSON null for a member never set.
TEST_F(Cadastros, NullableTextsKeepEmptyApartFromNull)
{
    TEmpresa e;
    EXPECT_EQ(e.InscEstadual(), QString());
    EXPECT_TRUE(e.property("InscEstadual").value<tarsel::Nullable<QString>>().isNull());
    e.SetInscEstadual(QString());
    const auto stored = e.property("InscEstadual").value<tarsel::Nullable<QString>>();
    EXPECT_TRUE(stored.hasValue());
    EXPECT_EQ(stored.value(), QString());
    EXPECT_EQ(written(&e).value(QStringLiteral("InscEstadual")), QJsonValue(QString()));
    // A missing key would read as undefined, which is not null, so this proves the writer sends an
    // explicit null.
    EXPECT_TRUE(written(&e).value(QStringLiteral("InscMunicipal")).isNull());
}

// Equals compares only Id: two null Ids count as equal, a null Id and a set one do not, and a null
// argument throws EArgumentException.
TEST_F(Cadastros, EqualsComparesIds)
{
    const QUuid id1("A0000000-0000-4000-8000-000000000001");
    const QUuid id2("A0000000-0000-4000-8000-000000000002");
    struct Case {
        QUuid a, b;
        bool equal;
    };
    const Case cases[] = {{id1, id1, true}, {id1, id2, false}, {QUuid(), QUuid(), true}, {QUuid(), id1, false}};
    for (const Case &c : cases) {
        TEmpresa e1, e2;
        e1.SetId(c.a);
        e2.SetId(c.b);
        EXPECT_EQ(e1.Equals(&e2), c.equal);
        TUnidadeEmpresa u1, u2;
        u1.SetId(c.a);
        u2.SetId(c.b);
        EXPECT_EQ(u1.Equals(&u2), c.equal);
        TCidade c1, c2;
        c1.SetId(c.a);
        c2.SetId(c.b);
        EXPECT_EQ(c1.Equals(&c2), c.equal);
        TServicoSistema s1, s2;
        s1.SetId(c.a);
        s2.SetId(c.b);
        EXPECT_EQ(s1.Equals(&s2), c.equal);
    }
    TEmpresa e;
    EXPECT_THROW(e.Equals(nullptr), tarsel::EArgumentException);
    TCidade c;
    EXPECT_THROW(c.Equals(nullptr), tarsel::EArgumentException);
}

// The current version is the highest one compared number by number, with the first of equal
// versions winning. For example, 10 beats 9 in the last component, so "1.0.10" wins; an empty list
// gives nullptr.
TEST_F(Cadastros, VersaoAtualComparesVersionNumbers)
{
    struct Case {
        QStringList versoes;
        int esperado;  // index of the current version, -1 for none
    };
    const Case cases[] = {
        {{}, -1},
        {{"1.0.0"}, 0},
        {{"1.0.10", "1.0.9", "1.0.10"}, 0},  // by text 1.0.9 would win
        {{"1.0.9", "1.0.10"}, 1},
        {{"2.0", "10.0", "9.9.9"}, 1},
        {{"1.2.3", "1.2.3"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.versoes.join(QLatin1Char(' ')).toStdString());
        TSistema sistema;
        // The vector keeps the versions alive for the check, and their addresses are what
        // VersaoAtual is compared against.
        std::vector<std::unique_ptr<TVersaoSistema>> versoes;
        for (const QString &v : c.versoes) {
            versoes.push_back(std::make_unique<TVersaoSistema>());
            versoes.back()->SetVersao(v);
            sistema.Versoes()->Add(versoes.back().get());
        }
        TVersaoSistema *atual = sistema.VersaoAtual();
        if (c.esperado < 0)
            EXPECT_EQ(atual, nullptr);
        else
            EXPECT_EQ(atual, versoes.at(size_t(c.esperado)).get());
    }
}

// A new user starts active. SituacaoStr is computed from Situacao: readable as a property, but
// never written out.
TEST_F(Cadastros, SituacaoStrOfTheUser)
{
    TUsuario u;
    EXPECT_EQ(u.SituacaoStr(), QStringLiteral("ATIVO"));
    u.SetSituacao(TSituacaoPadrao::spCancelado);
    EXPECT_EQ(u.SituacaoStr(), QStringLiteral("CANCELADO"));
    EXPECT_EQ(u.property("SituacaoStr").toString(), QStringLiteral("CANCELADO"));
    EXPECT_FALSE(written(&u).contains(QStringLiteral("SituacaoStr")));
}

// A company with its address, contacts (one of a subclass by "@xdata.type"), units that
// point back at it ("$ref", a cycle) and share its address, and lazy lists by proxy.
const QByteArray kEmpresaJson = R"j({
 "$id": 1, "@xdata.type": "XData.Default.Empresa", "Id": "a0000000-0000-4000-8000-000000000001",
 "Codigo": 7, "NomeFantasia": "TARSEL", "RazaoSocial": "TARSEL TRANSPORTES LTDA", "Cnpj": "12345678000195",
 "InscEstadual": "", "InscMunicipal": null,
 "Endereco": {"$id": 2, "@xdata.type": "XData.Default.Endereco", "Id": "E0000000-0000-4000-8000-000000000001",
   "Logradouro": "RUA A", "Numero": 10, "Complemento": "", "Cep": "13010000", "Bairro": "CENTRO",
   "Cidade": {"$id": 3, "Id": "C0000000-0000-4000-8000-000000000001", "Codigo": 3509502, "Nome": "CAMPINAS",
     "Estado": {"$id": 4, "Id": "11111111-2222-4333-8444-555555555555", "Nome": "SÃO PAULO", "Uf": "SP"}}},
 "Contatos": [
   {"$id": 5, "@xdata.type": "XData.Default.ContatoEmpresa", "Id": "D0000000-0000-4000-8000-000000000001",
    "Nome": "ANA", "FonePref": "19 3333-0000", "FoneAlt": null, "Email": "", "Departamento": "VENDAS"}],
 "Unidades": [
   {"$id": 6, "Id": "B0000000-0000-4000-8000-000000000001", "Empresa": {"$ref": 1}, "Codigo": "001",
    "Nome": "RODOVIÁRIA", "Contatos": [],
    "Endereco@xdata.proxy": "UnidadeEmpresa(B0000000-0000-4000-8000-000000000001)/Endereco",
    "Situacao": "Ativo", "DtCadastro": "2020-01-02"},
   {"$id": 7, "Id": "B0000000-0000-4000-8000-000000000002", "Empresa": {"$ref": 1}, "Codigo": "002",
    "Nome": "CENTRO", "Endereco": {"$ref": 2}, "Situacao": "Cancelado", "DtCadastro": "2021-05-06"}],
 "Situacao": "Ativo", "DtCadastro": "2019-12-30",
 "SACs@xdata.proxy": "Empresa(A0000000-0000-4000-8000-000000000001)/SACs"})j";

TEST_F(Cadastros, CompanyWithUnitsAndContacts)
{
    // The graph owns everything it read; the root pointer is valid only while graph lives.
    EntityGraph graph = reader().readObject<TEmpresa>(kEmpresaJson);
    auto *e = graph.rootAs<TEmpresa>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Id(), QUuid("A0000000-0000-4000-8000-000000000001"));
    EXPECT_EQ(e->Codigo(), 7);
    // The CNPJ arrives as digits and comes back masked from the getter.
    EXPECT_EQ(e->Cnpj(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_TRUE(e->property("InscEstadual").value<tarsel::Nullable<QString>>().hasValue());
    EXPECT_TRUE(e->property("InscMunicipal").value<tarsel::Nullable<QString>>().isNull());
    EXPECT_EQ(e->DtCadastro(), QDate(2019, 12, 30));
    ASSERT_NE(e->Endereco(), nullptr);
    EXPECT_EQ(e->Endereco()->Cep(), QStringLiteral("13010-000"));
    EXPECT_EQ(e->Endereco()->EnderecoCompleto(), QStringLiteral("RUA A, 10, CENTRO, CAMPINAS-SP"));

    ASSERT_EQ(e->Contatos()->Count(), 1);
    TContatoEmpresa *contato = e->Contatos()->Items(0);
    // "@xdata.type" made the reader build the subclass, so subclass members such as Departamento
    // are filled.
    EXPECT_STREQ(contato->metaObject()->className(), "TContatoEmpresa");
    EXPECT_EQ(contato->Departamento(), QStringLiteral("VENDAS"));
    EXPECT_EQ(contato->FonePref(), QStringLiteral("19 3333-0000"));
    EXPECT_TRUE(contato->property("FoneAlt").value<tarsel::Nullable<QString>>().isNull());
    EXPECT_TRUE(contato->property("Email").value<tarsel::Nullable<QString>>().hasValue());

    ASSERT_EQ(e->Unidades()->Count(), 2);
    TUnidadeEmpresa *u1 = e->Unidades()->Items(0);
    TUnidadeEmpresa *u2 = e->Unidades()->Items(1);
    // Both "$ref": 1 resolve to the root object itself, closing the cycle.
    EXPECT_EQ(u1->Empresa(), e);
    EXPECT_EQ(u2->Empresa(), e);
    // "$ref": 2 makes the second unit share the company's address object, not a copy of it.
    EXPECT_EQ(u2->Endereco(), e->Endereco());
    EXPECT_EQ(u1->Nome(), QStringLiteral("RODOVIÁRIA"));
    EXPECT_EQ(u2->Situacao(), TSituacaoPadrao::spCancelado);
    EXPECT_EQ(u2->DtCadastro(), QDate(2021, 5, 6));
    // Reading never calls the loader: proxies stay unloaded until someone reads them.
    EXPECT_TRUE(loader->calls.isEmpty());

    // The lazy list loads once, on the first read.
    const QString sacs = QStringLiteral("Empresa(A0000000-0000-4000-8000-000000000001)/SACs");
    loader->answers.insert(sacs, R"({"value": [{"$id": 1, "Tipo": "tsGeral", "Numero": "0800 000 0001"},
                                               {"$id": 2, "Tipo": "tsDeficientes", "Numero": "0800 000 0002"}]})");
    ASSERT_EQ(e->SACs()->Count(), 2);
    EXPECT_EQ(e->SACs()->Items(1)->Tipo(), TTipoSAC::tsDeficientes);
    EXPECT_EQ(e->SACs()->Items(1)->Numero(), QStringLiteral("0800 000 0002"));
    // The second Count reads the loaded list, so the count of loads stays at one.
    EXPECT_EQ(e->SACs()->Count(), 2);
    EXPECT_EQ(loader->count(sacs), 1);
}

TEST_F(Cadastros, CompanyWrittenBackKeepsTheShapeAndLeavesUnloadedAlone)
{
    EntityGraph graph = reader().readObject<TEmpresa>(kEmpresaJson);
    auto *e = graph.rootAs<TEmpresa>();
    const QJsonObject out = written(e);
    EXPECT_EQ(out.value(QStringLiteral("Cnpj")).toString(), QStringLiteral("12345678000195"));
    EXPECT_FALSE(out.contains(QStringLiteral("CnpjDigitos")));
    EXPECT_EQ(out.value(QStringLiteral("Situacao")).toString(), QStringLiteral("Ativo"));
    EXPECT_EQ(out.value(QStringLiteral("DtCadastro")).toString(), QStringLiteral("2019-12-30"));
    // The SACs were never loaded: neither null nor an empty list goes out.
    EXPECT_FALSE(out.contains(QStringLiteral("SACs")));
    const QJsonObject endereco = out.value(QStringLiteral("Endereco")).toObject();
    EXPECT_EQ(endereco.value(QStringLiteral("Cep")).toString(), QStringLiteral("13010000"));
    EXPECT_FALSE(endereco.contains(QStringLiteral("EnderecoCompleto")));
    EXPECT_FALSE(endereco.value(QStringLiteral("Cidade")).toObject().contains(QStringLiteral("NomeCompleto")));
    const QJsonArray unidades = out.value(QStringLiteral("Unidades")).toArray();
    ASSERT_EQ(unidades.size(), 2);
    const QJsonObject u1 = unidades.at(0).toObject();
    EXPECT_EQ(u1.value(QStringLiteral("Empresa")).toObject().value(QStringLiteral("$ref")).toInt(),
              out.value(QStringLiteral("$id")).toInt());
    EXPECT_FALSE(u1.contains(QStringLiteral("Endereco")));  // unloaded proxy
    EXPECT_TRUE(u1.value(QStringLiteral("Contatos")).isArray());  // loaded, and empty
    // The shared address goes out as a "$ref" to the object already written.
    EXPECT_TRUE(unidades.at(1).toObject().value(QStringLiteral("Endereco")).toObject().contains(QStringLiteral("$ref")));
    EXPECT_TRUE(loader->calls.isEmpty());

    // What we wrote reads back the same.
    EntityGraph again = reader().readObject<TEmpresa>(EntityWriter::toJson(e));
    auto *copia = again.rootAs<TEmpresa>();
    EXPECT_EQ(copia->Cnpj(), e->Cnpj());
    EXPECT_EQ(copia->Unidades()->Items(1)->Endereco(), copia->Endereco());
    EXPECT_EQ(copia->Unidades()->Items(0)->Empresa(), copia);
    EXPECT_EQ(copia->Contatos()->Items(0)->Departamento(), QStringLiteral("VENDAS"));
    EXPECT_EQ(copia->Endereco()->EnderecoCompleto(), e->Endereco()->EnderecoCompleto());
}

// Passwords are dropped when read and left out when written, even after they are set; AlterarSenha
// still travels.
TEST_F(Cadastros, UserPasswordsNeverTravel)
{
    const QByteArray json = R"j({"$id": 1, "Id": "F0000000-0000-4000-8000-000000000001", "Codigo": 12,
        "Nome": "JOSÉ", "Login": "JOSE", "Senha": "segredo", "NovaSenha": "outro", "AlterarSenha": true,
        "Empresa@xdata.ref": "Empresa(A0000000-0000-4000-8000-000000000001)",
        "Situacao": "Cancelado", "DtCadastro": "2020-01-01"})j";
    EntityGraph graph = reader().readObject<TUsuario>(json);
    auto *u = graph.rootAs<TUsuario>();
    EXPECT_TRUE(u->Senha().isEmpty());
    EXPECT_TRUE(u->NovaSenha().isEmpty());
    EXPECT_TRUE(u->AlterarSenha());
    EXPECT_EQ(u->Login(), QStringLiteral("JOSE"));
    EXPECT_EQ(u->SituacaoStr(), QStringLiteral("CANCELADO"));

    u->SetSenha(QStringLiteral("abc"));
    u->SetNovaSenha(QStringLiteral("def"));
    const QJsonObject out = written(u);
    EXPECT_FALSE(out.contains(QStringLiteral("Senha")));
    EXPECT_FALSE(out.contains(QStringLiteral("NovaSenha")));
    EXPECT_EQ(out.value(QStringLiteral("Nome")).toString(), QStringLiteral("JOSÉ"));
    // The unloaded reference goes back as a reference.
    EXPECT_EQ(out.value(QStringLiteral("Empresa@xdata.ref")).toString(),
              QStringLiteral("Empresa(A0000000-0000-4000-8000-000000000001)"));
    // An Empresa that was never loaded goes back only as its "@xdata.ref" text, never as an
    // object.
    EXPECT_FALSE(out.contains(QStringLiteral("Empresa")));
    EXPECT_TRUE(loader->calls.isEmpty());
}

TEST_F(Cadastros, SystemSituacaoIsNeverStored)
{
    const QByteArray json = R"j({"$id": 1, "Id": "51000000-0000-4000-8000-000000000001", "Codigo": 1,
        "Nome": "TARSEL KOVA", "NomeExe": "TarselKova.exe", "Situacao": "Cancelado",
        "Versoes": [{"$id": 2, "Versao": "1.0.10", "Sistema": {"$ref": 1}}, {"$id": 3, "Versao": "1.0.9"},
                    {"$id": 4, "Versao": "1.0.10"}]})j";
    EntityGraph graph = reader().readObject<TSistema>(json);
    auto *s = graph.rootAs<TSistema>();
    // The incoming "Cancelado" is ignored, so the default spAtivo remains.
    EXPECT_EQ(s->Situacao(), TSituacaoPadrao::spAtivo);
    EXPECT_EQ(s->Codigo(), 1);
    ASSERT_EQ(s->Versoes()->Count(), 3);
    // With "1.0.10" listed twice, the first of them is the current version.
    EXPECT_EQ(s->VersaoAtual(), s->Versoes()->Items(0));
    EXPECT_EQ(s->Versoes()->Items(0)->Sistema(), s);

    s->SetSituacao(TSituacaoPadrao::spCancelado);
    const QJsonObject out = written(s);
    // Setting Situacao does not put it in the output either.
    EXPECT_FALSE(out.contains(QStringLiteral("Situacao")));
    EXPECT_FALSE(out.contains(QStringLiteral("VersaoAtual")));
    EXPECT_EQ(out.value(QStringLiteral("NomeExe")).toString(), QStringLiteral("TarselKova.exe"));
    EXPECT_EQ(out.value(QStringLiteral("Versoes")).toArray().size(), 3);
}

// A single-entity proxy loads on its first read, exactly once, however often it is read
// afterwards.
TEST_F(Cadastros, ServiceOfTheCompanyByProxyLoadsOnce)
{
    const QString url = QStringLiteral("ServicoEmpresa(5E000000-0000-4000-8000-000000000001)/Servico");
    loader->answers.insert(url, R"({"$id": 1, "Id": "5A000000-0000-4000-8000-000000000004", "Codigo": 4,
                                    "Nome": "ENCOMENDAS"})");
    const QByteArray json = R"j({"$id": 1, "Id": "5E000000-0000-4000-8000-000000000001",
        "Empresa@xdata.ref": "Empresa(A0000000-0000-4000-8000-000000000001)",
        "Servico@xdata.proxy": "ServicoEmpresa(5E000000-0000-4000-8000-000000000001)/Servico"})j";
    EntityGraph graph = reader().readObject<TServicoEmpresa>(json);
    auto *se = graph.rootAs<TServicoEmpresa>();
    EXPECT_TRUE(loader->calls.isEmpty());
    ASSERT_NE(se->Servico(), nullptr);
    EXPECT_EQ(se->Servico()->Codigo(), 4);
    EXPECT_EQ(se->Servico()->Nome(), QStringLiteral("ENCOMENDAS"));
    EXPECT_EQ(loader->count(url), 1);
    EXPECT_EQ(loader->calls.size(), 1);
}

// Paths pass through computed members such as NomeCompleto and VersaoAtual. Every hop here is
// already in memory, and the loader log stays empty.
TEST_F(Cadastros, ComputedMembersAreReachableByPath)
{
    EntityGraph graph = reader().readObject<TEmpresa>(kEmpresaJson);
    auto *e = graph.rootAs<TEmpresa>();
    using tarsel::entity::PathMode;
    using tarsel::entity::readPath;
    TUnidadeEmpresa *u2 = e->Unidades()->Items(1);
    EXPECT_EQ(readPath(u2, u"Empresa.Endereco.Cidade.NomeCompleto", PathMode::Peek).toString(),
              QStringLiteral("CAMPINAS-SP"));
    EXPECT_EQ(readPath(u2, u"Endereco.EnderecoCompleto", PathMode::Peek).toString(),
              QStringLiteral("RUA A, 10, CENTRO, CAMPINAS-SP"));
    EXPECT_EQ(readPath(e, u"Cnpj", PathMode::Peek).toString(), QStringLiteral("12.345.678/0001-95"));

    TSistema sistema;
    TVersaoSistema v1, v2;
    v1.SetVersao(QStringLiteral("1.0.9"));
    v2.SetVersao(QStringLiteral("1.0.10"));
    sistema.Versoes()->Add(&v1);
    sistema.Versoes()->Add(&v2);
    EXPECT_EQ(readPath(&sistema, u"VersaoAtual.Versao", PathMode::Peek).toString(), QStringLiteral("1.0.10"));
    EXPECT_TRUE(loader->calls.isEmpty());
}

// Each bad input must raise EEntityJsonError with a non-empty message that names the bad text. An
// empty inMessage only requires a non-empty message, since every string contains "".
TEST_F(Cadastros, BadInputGivesAClearError)
{
    struct Case {
        const char *name;
        const QMetaObject *cls;
        QByteArray json;
        const char *inMessage;
    };
    // Statuses and SAC kinds are read only by their enum names: a one-letter code or a display
    // name is rejected, and the message quotes it.
    const Case cases[] = {
        {"unknown status name", &TEmpresa::staticMetaObject, R"({"Situacao": "Inativo"})", "Inativo"},
        {"status by code", &TUsuario::staticMetaObject, R"({"Situacao": "A"})", "\"A\""},
        {"kind of SAC by a display name", &TSACEmpresa::staticMetaObject, R"({"Tipo": "Geral"})", "Geral"},
        {"text for a number", &TEmpresa::staticMetaObject, R"({"Codigo": "sete"})", ""},
        {"number for a list", &TEmpresa::staticMetaObject, R"({"Unidades": 3})", ""},
        {"reference to nothing", &TUnidadeEmpresa::staticMetaObject, R"({"$id": 1, "Empresa": {"$ref": 9}})", ""},
        {"truncated", &TEmpresa::staticMetaObject, R"({"$id": 1, "Endereco": {"Cidade": )", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            reader().readObject(c.json, *c.cls);
            ADD_FAILURE() << "no error";
        } catch (const EEntityJsonError &error) {
            EXPECT_FALSE(error.message().isEmpty());
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.inMessage))) << error.what();
        }
    }
}

} // namespace
