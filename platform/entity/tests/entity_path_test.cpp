// Property paths of grids and reports, and the field types of the search definitions.

#include "CountingLoader.h"
#include "EntityReader.h"
#include "EntityReflection.h"
#include "SampleEntities.h"

#include <gtest/gtest.h>

using namespace sample;
using tarsel::Money;
using tarsel::entity::EntityGraph;
using tarsel::entity::EntityReader;
using tarsel::entity::PathMode;
using tarsel::entity::ReadOptions;
using tarsel::entity::fieldTypeOfPath;
using tarsel::entity::readPath;

namespace {

// The proxy address of the Servico's Linha; SetUp gives it a Prefixo and a ValorKm.
const QString kLinha = QStringLiteral("Servico(1)/Linha");

class EntityPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerSamples();
        loader->answers.insert(kLinha, R"({"Prefixo": "X-01", "ValorKm": 0.25})");
        // The answer for the Estado reference that the stub test reads.
        loader->answers.insert(QStringLiteral("Estado(11111111-2222-4333-8444-555555555555)"), R"({"Uf": "SP"})");
        ReadOptions options;
        options.loader = loader;
        // The Servico has an unloaded Linha and the Passageiro a null Pessoa, so paths cross both
        // an unloaded and a nil association.
        graph = EntityReader(options).readObject<TPassagem>(R"j({"$id": 1, "Numero": 77, "Valor": 12.5,
            "Situacao": "spReservada",
            "Servico": {"$id": 2, "Codigo": 1234, "Linha@xdata.proxy": "Servico(1)/Linha", "Hora": "07:45"},
            "Passageiro": {"$id": 3, "Pessoa": null}})j");
        ticket = graph.rootAs<TPassagem>();
    }

    std::shared_ptr<CountingLoader> loader = std::make_shared<CountingLoader>();
    EntityGraph graph;
    TPassagem *ticket = nullptr;
};

TEST_F(EntityPath, PeekNeverLoadsNotEvenInsideComputedMembers)
{
    EXPECT_EQ(readPath(ticket, u"Servico.Codigo", PathMode::Peek), QVariant(1234));
    // Peek never loads Linha: the path through it, the association itself and the computed members
    // built on it all give no value.
    EXPECT_FALSE(readPath(ticket, u"Servico.Linha.Prefixo", PathMode::Peek).isValid());
    EXPECT_FALSE(readPath(ticket, u"Servico.Linha", PathMode::Peek).value<QObject *>());
    EXPECT_FALSE(readPath(ticket, u"DescricaoServico", PathMode::Peek).isValid());
    EXPECT_FALSE(readPath(ticket, u"Servico.Descricao", PathMode::Peek).isValid());
    EXPECT_TRUE(loader->calls.isEmpty());

    // Load reads through the association once; afterwards peeking sees it.
    EXPECT_EQ(readPath(ticket, u"servico.LINHA.prefixo", PathMode::Load), QVariant(QStringLiteral("X-01")));
    EXPECT_EQ(readPath(ticket, u"DescricaoServico", PathMode::Peek),
              QVariant(QStringLiteral("Serviço: 1234 | Linha: X-01")));
    EXPECT_EQ(readPath(ticket, u"Servico.Linha.ValorKm", PathMode::Peek), QVariant(0.25));
    EXPECT_EQ(loader->count(kLinha), 1);
}

TEST_F(EntityPath, ValuesOfEachKind)
{
    const QVariant valor = readPath(ticket, u"Valor", PathMode::Peek);
    // 12.5 is raw 125000 (× 10000); ValorTotal equals Valor here, 1250 cents.
    EXPECT_EQ(valor.value<Money>(), Money::fromRaw(125000));
    EXPECT_DOUBLE_EQ(valor.toDouble(), 12.5);
    EXPECT_EQ(readPath(ticket, u"ValorTotal", PathMode::Peek).value<Money>(), Money::fromCents(1250));
    // Integer members read as qint64.
    EXPECT_EQ(readPath(ticket, u"Numero", PathMode::Peek), QVariant(qint64(77)));
    const QVariant situacao = readPath(ticket, u"Situacao", PathMode::Peek);
    // An enumeration keeps its own meta type rather than becoming an int or a string.
    EXPECT_EQ(situacao.metaType(), QMetaType::fromType<TSituacaoPassagem>());
    EXPECT_EQ(situacao.value<TSituacaoPassagem>(), TSituacaoPassagem::spReservada);
    EXPECT_EQ(readPath(ticket, u"Servico.Hora", PathMode::Peek), QVariant(QTime(7, 45)));
    // A nil association on the way gives no value.
    EXPECT_FALSE(readPath(ticket, u"Passageiro.Pessoa.Nome", PathMode::Load).isValid());

    TEmpresa company;
    // An unset string member reads as an empty QString, a valid value, not an invalid QVariant.
    EXPECT_EQ(readPath(&company, u"InscEstadual", PathMode::Peek), QVariant(QString()));
    company.FInscEstadual = QStringLiteral("123");
    EXPECT_EQ(readPath(&company, u"InscEstadual", PathMode::Peek), QVariant(QStringLiteral("123")));
    company.SetCnpj(QStringLiteral("12345678000199"));
    // The 14 digits come back masked through the path, not as they were set.
    EXPECT_EQ(readPath(&company, u"Cnpj", PathMode::Peek), QVariant(QStringLiteral("12.345.678/0001-99")));
}

TEST_F(EntityPath, ReferenceStubShowsItsKeyWhilePeeking)
{
    ReadOptions options;
    options.loader = loader;
    EntityGraph g = EntityReader(options).readObject<TCidade>(
        R"j({"Nome": "CAMPINAS", "Estado@xdata.ref": "Estado(11111111-2222-4333-8444-555555555555)"})j");
    EXPECT_EQ(readPath(g.root(), u"Estado.Id", PathMode::Peek), QVariant(QUuid("11111111-2222-4333-8444-555555555555")));
    // Peek on a stub shows its key, and other members give their empty defaults instead of
    // loading.
    EXPECT_EQ(readPath(g.root(), u"Estado.Uf", PathMode::Peek), QVariant(QString()));
    EXPECT_TRUE(loader->calls.isEmpty());
    // Loading reads NomeCompleto through the stub, fetching the Estado once to give "CAMPINAS-SP".
    EXPECT_EQ(readPath(g.root(), u"NomeCompleto", PathMode::Load), QVariant(QStringLiteral("CAMPINAS-SP")));
    EXPECT_EQ(loader->calls.size(), 1);
}

TEST_F(EntityPath, UnknownNamesRaiseTheArgumentError)
{
    try {
        readPath(ticket, u"Servico.Nada", PathMode::Peek);
        FAIL();
    } catch (const tarsel::EArgumentException &e) {
        // The message names only the missing step and the class it was looked up in.
        EXPECT_EQ(e.message(), QStringLiteral("Property Nada not found in type sample::TServico"));
    }
    // A step past a scalar member is refused too.
    EXPECT_THROW(readPath(ticket, u"Numero.Nada", PathMode::Peek), tarsel::EArgumentException);
}

// A path read for many objects, as a grid column does: split once, each step looked up
// once per class, and every object still reads its own value, of whatever class.
TEST_F(EntityPath, APathKeptForManyObjectsReadsEachAsReadPathDoes)
{
    TEstado estado;
    estado.FNome = QStringLiteral("SAO PAULO");
    TCidade cidade;
    cidade.FNome = QStringLiteral("CAMPINAS");
    TContato contato;
    contato.FNome = QStringLiteral("JOANA");
    TContatoEmpresa contatoEmpresa;
    contatoEmpresa.FNome = QStringLiteral("PEDRO");
    TEndereco semNome;
    // Five classes, with repeats, so a kept path meets each class more than once and classes in
    // either order.
    const QList<const QObject *> objects{&estado, &cidade, &contato, &contatoEmpresa, &cidade, &estado, ticket};

    // Paths through associations, and a lower-case name; where a class lacks a step, the kept path
    // must throw the same message as readPath.
    for (const char16_t *text : {u"Nome", u"nome", u"Servico.Codigo", u"Servico.Linha.Prefixo", u"Passageiro.Pessoa.Nome"}) {
        const tarsel::entity::PropertyPath path{QStringView(text)};
        for (const QObject *o : objects) {
            SCOPED_TRACE(QString::fromUtf16(text).toStdString() + " of " + o->metaObject()->className());
            QVariant expected, got;
            QString expectedError, gotError;
            try {
                expected = readPath(o, text, PathMode::Peek);
            } catch (const tarsel::EArgumentException &e) {
                expectedError = e.message();
            }
            try {
                got = path.read(o, PathMode::Peek);
            } catch (const tarsel::EArgumentException &e) {
                gotError = e.message();
            }
            EXPECT_EQ(got, expected);
            EXPECT_EQ(gotError, expectedError);
        }
    }
    const tarsel::entity::PropertyPath nome(u"Nome");
    EXPECT_EQ(nome.read(&contatoEmpresa, PathMode::Peek), QVariant(QStringLiteral("PEDRO")));
    EXPECT_EQ(nome.read(&cidade, PathMode::Peek), QVariant(QStringLiteral("CAMPINAS")));
    try {
        nome.read(&semNome, PathMode::Peek);
        FAIL();
    } catch (const tarsel::EArgumentException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Property Nome not found in type sample::TEndereco"));
    }
    // Every read here is a Peek, so nothing loads, though Servico.Linha.Prefixo crosses the proxy.
    EXPECT_TRUE(loader->calls.isEmpty());
}

struct TypeCase {
    const char *path;
    TFieldType type;
};

TEST(EntityFieldType, TypesOfPathsThroughDeclaredClasses)
{
    registerSamples();
    // Money members map to ftFloat, the Situacao enumeration to ftUnknown, and both the single
    // association and the list to ftObject; the later steps are typed through the declared
    // classes, whatever their case.
    const TypeCase cases[] = {
        {"Id", TFieldType::ftGuid},
        {"Numero", TFieldType::ftInteger},
        {"NumAssento", TFieldType::ftInteger},
        {"Valor", TFieldType::ftFloat},
        {"ValorSubTotal", TFieldType::ftFloat},
        {"Localizador", TFieldType::ftString},
        {"DescricaoServico", TFieldType::ftString},
        {"Emitida", TFieldType::ftUnknown},
        {"Situacao", TFieldType::ftUnknown},
        {"DtEmbarque", TFieldType::ftDateTime},
        {"DataValidade", TFieldType::ftDate},
        {"Servico", TFieldType::ftObject},
        {"Operacoes", TFieldType::ftObject},
        {"Servico.Hora", TFieldType::ftTime},
        {"Servico.Linha.Prefixo", TFieldType::ftString},
        {"servico.linha.valorkm", TFieldType::ftFloat},
        {"Passageiro.Pessoa.CpfCnpj", TFieldType::ftString},
    };
    for (const TypeCase &c : cases)
        EXPECT_EQ(fieldTypeOfPath(TPassagem::staticMetaObject, QString::fromLatin1(c.path)), c.type) << c.path;

    // Failing at the first step, or past a scalar or a list, names the whole path on TPassagem;
    // failing inside an associated class names only the step and that class.
    const struct { const char *path; const char *message; } errors[] = {
        {"Nada", "Property Nada not found in type sample::TPassagem"},
        {"Nada.Nome", "Property Nada.Nome not found in type sample::TPassagem"},
        {"Servico.Nada", "Property Nada not found in type sample::TServico"},
        {"Numero.Nada", "Property Numero.Nada not found in type sample::TPassagem"},
        {"Operacoes.Tipo", "Property Operacoes.Tipo not found in type sample::TPassagem"},
    };
    for (const auto &e : errors) {
        try {
            fieldTypeOfPath(TPassagem::staticMetaObject, QString::fromLatin1(e.path));
            ADD_FAILURE() << e.path;
        } catch (const tarsel::EArgumentException &ex) {
            EXPECT_EQ(ex.message(), QString::fromLatin1(e.message));
        }
    }
    EXPECT_EQ(FieldTypeName(TFieldType::ftDateTime), QStringLiteral("ftDateTime"));
    EXPECT_EQ(FieldTypeByName(QStringLiteral("ftGuid")), TFieldType::ftGuid);
    // An unknown name gives ftUnknown rather than throwing.
    EXPECT_EQ(FieldTypeByName(QStringLiteral("ftNada")), TFieldType::ftUnknown);
}

} // namespace
