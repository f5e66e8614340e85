// What the entity reader takes whole and what it refuses, against the bytes an answer
// came in: a big unit's parcel list of 40,000 parcels (some 65 MB, under the answer cap)
// loads, while floods of empty objects, numbers or empty texts are refused with the
// decode's peak memory kept low.

#include "Domain.Model.Cliente.h"
#include "Domain.Model.Encomenda.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Registry.h"
#include "EntityErrors.h"
#include "EntityReader.h"
#include "Exception.h"
#include "PeakMemory.h"

#include <gtest/gtest.h>

using tarsel::entity::EEntityTooManyObjects;
using tarsel::entity::EntityReader;

namespace {

QByteArray guid(unsigned kind, int n)
{
    return QString::asprintf("\"%08X-0000-4000-8000-%012X\"", kind, unsigned(n)).toLatin1();
}

// A parcel list as the main server sends it for F5: each parcel with its sender and
// recipient (a client and a person each) inline, the origin and destination cities
// shared through "$ref", seven objects a parcel, some 1.6 KB.
QByteArray parcelList(int parcels)
{
    QByteArray out;
    out.reserve(qsizetype(parcels) * 1700 + 1024);
    out += R"({"value": [)";
    int id = 0;
    int origem = 0;
    int destino = 0;
    auto cliente = [&](int n, const char *papel) {
        const int self = ++id;
        const int pessoa = ++id;
        return R"({"$id": )" + QByteArray::number(self) + R"(, "@xdata.type": "XData.Default.Cliente", "Id": )"
            + guid(0xBE000002, n) + R"(, "Pessoa": {"$id": )" + QByteArray::number(pessoa)
            + R"(, "@xdata.type": "XData.Default.Pessoa", "Id": )" + guid(0xBE000001, n)
            + R"(, "Empresa@xdata.proxy": "Pessoa()" + guid(0xBE000001, n).mid(1).chopped(1)
            + R"()/Empresa", "Codigo": )" + QByteArray::number(100000 + n) + R"(, "Nome": ")" + papel
            + R"( DA BANCADA )" + QByteArray::number(n) + R"( SILVA", "Tipo": "Fisica", "CpfCnpj": "000)"
            + QByteArray::number(10000000 + n) + R"(", "Email": "cliente)" + QByteArray::number(n)
            + R"(@email.com", "Endereco@xdata.proxy": "Pessoa()" + guid(0xBE000001, n).mid(1).chopped(1)
            + R"()/Endereco"}, "DtCadastro": "2024-05-02", "Situacao": "Ativo"})";
    };
    auto cidade = [&](int &shared, const char *nome, int codigo) {
        if (shared)
            return R"({"$ref": )" + QByteArray::number(shared) + '}';
        shared = ++id;
        const int estado = ++id;
        return R"({"$id": )" + QByteArray::number(shared) + R"(, "@xdata.type": "XData.Default.Cidade", "Id": )"
            + guid(0xC0000000, codigo) + R"(, "Codigo": )" + QByteArray::number(codigo) + R"(, "Nome": ")" + nome
            + R"(", "Estado": {"$id": )" + QByteArray::number(estado) + R"(, "Id": )" + guid(0xE0000000, 35)
            + R"(, "Uf": "SP"}})";
    };
    for (int i = 0; i < parcels; ++i) {
        if (i)
            out += ", ";
        const QByteArray self = guid(0xBE000003, i).mid(1).chopped(1);
        const int own = ++id;
        out += R"({"$id": )" + QByteArray::number(own) + R"(, "@xdata.type": "XData.Default.Encomenda", "Id": ")" + self
            + R"(", "Empresa@xdata.proxy": "Encomenda()" + self + R"()/Empresa", "Despacho": )"
            + QByteArray::number(26000000 + i) + R"(, "Remetente": )" + cliente(2 * i, "REMETENTE")
            + R"(, "Destinatario": )" + cliente(2 * i + 1, "DESTINATARIO") + R"(, "Origem": )"
            + cidade(origem, "SAO PAULO", 3550308) + R"(, "Destino": )" + cidade(destino, "POUSO ALEGRE", 3152501)
            + R"(, "Valor": 35, "ValorAdicional": 0, "ValorDesconto": 0, "ValorPago": 0, "Situacao": "Ativo", )"
              R"("SituacaoFinanceira": "APagar", "DtCadastro": "2025-11-08", "Entregador@xdata.proxy": "Encomenda()"
            + self + R"()/Entregador"})";
    }
    out += "]}";
    return out;
}

// A list of count copies of one element.
QByteArray flood(const QByteArray &element, qsizetype count)
{
    QByteArray out;
    out.reserve(count * (element.size() + 1) + 16);
    out += "{\"value\":[";
    for (qsizetype i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += element;
    }
    out += "]}";
    return out;
}

class AnswerBounds : public ::testing::Test {
protected:
    void SetUp() override { RegisterDomainModel(); }
};

} // namespace

TEST_F(AnswerBounds, FloodsOfObjectsNumbersOrTextsAreRefusedWithTheDecodesPeakKeptLow)
{
    struct Case {
        const char *name;
        QByteArray body;
        qint64 peakKiB; // allowed growth of the peak while the answer is decoded
    };
    const Case cases[] = {
        // Two million empty parcels in 6 MB: read whole, some gigabyte of objects.
        {"{}", flood("{}", 2000000), 32 * 1024},
        // 60 MiB of elements that each become a node of the tree, more than eight times
        // the answer read whole: at most half as much again as the answer.
        {"0", flood("0", 30 * 1024 * 1024), 90 * 1024},
        {"\"\"", flood("\"\"", 20 * 1024 * 1024), 90 * 1024},
    };
    for (const Case &c : cases) {
        bool refused = false;
        const qint64 growth = peakGrowthKiB([&] {
            try {
                EntityReader().readList<TEncomenda>(c.body);
            } catch (const EEntityTooManyObjects &e) {
                refused = e.message().contains(QStringLiteral("objetos"));
            } catch (const tarsel::Exception &) {
                // read whole, and then found not to be parcels
            }
        });
        ASSERT_GE(growth, 0) << "no way to measure the peak memory here";
        EXPECT_TRUE(refused) << c.name;
        EXPECT_LT(growth, c.peakKiB) << c.name << ": the peak grew by " << growth << " KiB";
    }
}

TEST_F(AnswerBounds, ABigUnitsListOfFortyThousandParcelsLoadsWhole)
{
    const QByteArray body = parcelList(40000);
    ASSERT_GT(body.size(), 60 * 1024 * 1024); // as large as the unit's real list
    ASSERT_LT(body.size(), 64 * 1024 * 1024); // still under the answer cap
    const tarsel::entity::EntityGraph graph = EntityReader().readList<TEncomenda>(body);
    const QList<TEncomenda *> parcels = graph.rootsAs<TEncomenda>();
    ASSERT_EQ(parcels.size(), 40000);
    EXPECT_EQ(parcels.last()->Despacho(), 26039999);
    ASSERT_TRUE(parcels.last()->Destinatario());
    ASSERT_TRUE(parcels.last()->Destinatario()->Pessoa());
    EXPECT_EQ(parcels.last()->Destinatario()->Pessoa()->Nome(), QStringLiteral("DESTINATARIO DA BANCADA 79999 SILVA"));
    EXPECT_EQ(parcels.last()->Destino(), parcels.first()->Destino());
}
