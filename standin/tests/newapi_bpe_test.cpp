// The BP-e of the newer API, made from the tickets of the main server's store:
// tag names as keys, money as decimal text, dates with their state's offset.

#include "NewApiBpe.h"
#include "NewApiProbe.h"
#include "StandinServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using standin::StandinServer;

namespace {

constexpr char kVendida[] = "A1000000-0000-4000-8000-000000000001";
constexpr char kPapel[] = "A1000000-0000-4000-8000-000000000002";
constexpr char kReservada[] = "A1000000-0000-4000-8000-000000000003";
constexpr char kCancelada[] = "A1000000-0000-4000-8000-000000000004";
constexpr char kProcessando[] = "A1000000-0000-4000-8000-000000000005";

// Modulo 11 with weights 2..9 from the right, written here from the BP-e manual.
int checkDigit(const QString &digits)
{
    // Walks the digits from the right with weights 2 to 9, repeating. A '1' in last place gives
    // sum 2 and digit 11 - 2 = 9; a '6' gives 12 % 11 = 1, so 11 - 1 = 10, and 10 or 11 become 0.
    // It is written apart from bpeCheckDigit so it can check it.
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits.at(digits.size() - 1 - i).digitValue() * int(2 + i % 8);
    const int dv = 11 - sum % 11;
    return dv >= 10 ? 0 : dv;
}

class BpeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A company selling in Cuiabá (MT, -04:00) for a trip to São Paulo.
        server = std::make_unique<StandinServer>(QStringLiteral(TARSEL_VENDA_CUIABA));
        ASSERT_TRUE(server->start()) << server->errorString().toStdString();
        api = std::make_unique<ApiProbe>(server->baseUrl());
        ASSERT_TRUE(api->login(QStringLiteral("ANA"), QStringLiteral("ana123"))) << api->lastLogin.body.constData();
    }

    ApiReply bpeDaPassagem(const QByteArray &id) { return api->get("/fiscal/documentos/bpe/passagem/" + id); }

    std::unique_ptr<StandinServer> server;
    std::unique_ptr<ApiProbe> api;
};

// Follows a dotted path of member names. A missing step yields an empty object, so later checks
// fail on empty values instead of crashing.
QJsonObject at(const QJsonObject &o, const char *path)
{
    QJsonObject cur = o;
    for (const QString &part : QString::fromLatin1(path).split(QLatin1Char('.')))
        cur = cur.value(part).toObject();
    return cur;
}

} // namespace

TEST_F(BpeTest, SoldTicketHasAnAuthorizedBpeWithTagNamesMoneyTextsAndOffsets)
{
    const ApiReply r = bpeDaPassagem(QByteArray(kVendida).toLower());
    ASSERT_EQ(r.status, 200) << r.body.constData();
    const QJsonObject bpe = r.object();
    // QJsonObject::keys() returns keys in sorted order, so this list checks the exact set of
    // members. Nothing may be extra or missing.
    EXPECT_EQ(bpe.keys(), (QStringList{"chBPe", "dhRecbto", "id", "infBPe", "infBPeSupl", "nProt"}));

    const QJsonObject ide = at(bpe, "infBPe.ide");
    EXPECT_EQ(ide.value("tpAmb").toInt(), 2);   // the issuer's settings: homologation
    EXPECT_EQ(ide.value("serie").toInt(), 1);
    EXPECT_EQ(ide.value("nBP").toInt(), 123456);
    EXPECT_EQ(ide.value("dhEmi").toString(), QStringLiteral("2026-12-16T09:15:20-04:00"));   // sold in Cuiabá
    EXPECT_EQ(ide.value("UFIni").toString(), QStringLiteral("MT"));
    EXPECT_EQ(ide.value("UFFim").toString(), QStringLiteral("SP"));

    const QJsonObject emitente = at(bpe, "infBPe.emit");
    EXPECT_EQ(emitente.value("CNPJ").toString(), QStringLiteral("12345678000195"));
    EXPECT_EQ(emitente.value("IE").toString(), QStringLiteral("110042490114"));
    EXPECT_EQ(emitente.value("xNome").toString(), QStringLiteral("TARSEL TRANSPORTES RODOVIARIOS LTDA"));
    const QJsonObject ender = at(bpe, "infBPe.emit.enderEmit");
    EXPECT_EQ(ender.keys(), (QStringList{"UF", "nro", "xBairro", "xCpl", "xLgr", "xMun"}));
    EXPECT_EQ(ender.value("nro").toString(), QStringLiteral("1800"));
    EXPECT_EQ(ender.value("xMun").toString(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(ender.value("UF").toString(), QStringLiteral("SP"));

    const QJsonObject passagem = at(bpe, "infBPe.infPassagem");
    EXPECT_EQ(passagem.value("xLocOrig").toString(), QStringLiteral("CUIABA"));
    EXPECT_EQ(passagem.value("xLocDest").toString(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(passagem.value("dhEmb").toString(), QStringLiteral("2026-12-20T21:30:00-04:00"));
    EXPECT_EQ(at(passagem, "infPassageiro").value("xNome").toString(), QStringLiteral("MARIA APARECIDA SILVA"));
    EXPECT_EQ(at(passagem, "infPassageiro").value("nDoc").toString(), QStringLiteral("52998224725"));

    const QJsonObject viagem = at(bpe, "infBPe.infViagem");
    EXPECT_EQ(viagem.value("xPercurso").toString(), QStringLiteral("CUIABA - SAO PAULO"));
    EXPECT_EQ(viagem.value("tpServ").toInt(), 1);   // "Conv. c/ Sanitário"
    EXPECT_EQ(viagem.value("prefixo").toString(), QStringLiteral("12-0345-00"));
    EXPECT_EQ(viagem.value("poltrona").toInt(), 12);
    EXPECT_EQ(viagem.value("plataforma").toString(), QStringLiteral("3"));

    // Fare 260.00 less a promotion to 250.00 and a discount of 10.00; toll, boarding fee and insurance.
    const QJsonObject valor = at(bpe, "infBPe.infValorBPe");
    EXPECT_EQ(valor.value("vBP").toString(), QStringLiteral("274.95"));
    EXPECT_EQ(valor.value("vDesconto").toString(), QStringLiteral("20.00"));
    EXPECT_EQ(valor.value("vPgto").toString(), QStringLiteral("254.95"));
    EXPECT_EQ(valor.value("vTroco").toString(), QStringLiteral("45.05"));   // 300.00 in cash
    EXPECT_EQ(valor.value("tpDesconto").toString(), QStringLiteral("01"));
    const QJsonArray comp = valor.value("Comp").toArray();
    ASSERT_EQ(comp.size(), 4);
    // The components must appear in this order, with codes as two-digit text.
    const char *const comps[][2] = {{"01", "260.00"}, {"02", "7.10"}, {"03", "5.50"}, {"04", "2.35"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(comp.at(i).toObject().value("tpComp").toString(), QString::fromLatin1(comps[i][0]));
        EXPECT_EQ(comp.at(i).toObject().value("vComp").toString(), QString::fromLatin1(comps[i][1]));
    }
    const QJsonArray pag = bpe.value("infBPe").toObject().value("pag").toArray();
    ASSERT_EQ(pag.size(), 1);
    EXPECT_EQ(pag.at(0).toObject().value("tPag").toString(), QStringLiteral("01"));
    EXPECT_EQ(pag.at(0).toObject().value("vPag").toString(), QStringLiteral("300.00"));

    // Access key: state, year and month, CNPJ, model 63, series, number, emission type, code, check digit.
    const QString key = bpe.value("chBPe").toString();
    ASSERT_EQ(key.size(), 44);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{44}$")).match(key).hasMatch());
    EXPECT_TRUE(key.startsWith(QStringLiteral("35" "2612" "12345678000195" "63" "001" "000123456" "1"))) << key.toStdString();
    EXPECT_EQ(key.right(1).toInt(), checkDigit(key.left(43)));
    // nProt must be exactly 15 digits, and dhRecbto must carry the same -04:00 offset as the sale.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{15}$")).match(bpe.value("nProt").toString()).hasMatch());
    EXPECT_TRUE(bpe.value("dhRecbto").toString().endsWith(QStringLiteral("-04:00")));

    const QJsonObject supl = bpe.value("infBPeSupl").toObject();
    // The QR code text must carry the access key and the homologation environment.
    EXPECT_TRUE(supl.value("qrCodBPe").toString().contains(QStringLiteral("chBPe=") + key));
    EXPECT_TRUE(supl.value("qrCodBPe").toString().contains(QStringLiteral("tpAmb=2")));
    EXPECT_TRUE(supl.value("boardPassBPe").toString().startsWith(QStringLiteral("K7Q2M9XA")));

    // The same document by its own identifier, and by the ticket's id in upper case.
    const QString id = bpe.value("id").toString();
    // The document's own id is in lower case. Fetching by that id, or by the ticket id in upper
    // case, must give a byte-identical body.
    EXPECT_EQ(id, id.toLower());
    const ApiReply byId = api->get("/fiscal/documentos/bpe/" + id.toLatin1());
    EXPECT_EQ(byId.status, 200);
    EXPECT_EQ(byId.body, r.body);
    EXPECT_EQ(bpeDaPassagem(kVendida).body, r.body);
}

TEST_F(BpeTest, TicketsWithoutAnAuthorizedBpeAnswerTheErrorBody)
{
    struct Case {
        const char *id;
        const char *message;
    };
    // Each ticket without an authorized BP-e gets one message, and an unknown ticket gets another.
    // Every error has a single detail naming idPassagem.
    const Case cases[] = {
        {kPapel, "Não há BP-e autorizado para esta passagem."},
        {kReservada, "Não há BP-e autorizado para esta passagem."},
        {kCancelada, "Não há BP-e autorizado para esta passagem."},
        {kProcessando, "Não há BP-e autorizado para esta passagem."},
        {"A1000000-0000-4000-8000-0000000000FF", "Passagem não encontrada."},
    };
    for (const Case &c : cases) {
        const ApiReply r = bpeDaPassagem(QByteArray(c.id).toLower());
        EXPECT_EQ(r.status, 404) << c.id;
        EXPECT_TRUE(r.isErrorBody()) << r.body.constData();
        EXPECT_EQ(r.message(), QString::fromUtf8(c.message)) << c.id;
        ASSERT_EQ(r.details().size(), 1) << c.id;
        EXPECT_EQ(r.detailIdentifier(), QStringLiteral("idPassagem"));
        EXPECT_FALSE(r.details().at(0).toObject().value("message").toString().isEmpty());
    }
    // An unknown BP-e id gives 404, while an id in braces is malformed and gives 400.
    EXPECT_EQ(api->get("/fiscal/documentos/bpe/00000000-0000-0000-0000-000000000000").status, 404);
    EXPECT_EQ(bpeDaPassagem("{" + QByteArray(kVendida) + "}").status, 400);

    // Another company's agent does not see this company's tickets.
    ASSERT_TRUE(api->login(QStringLiteral("DORA"), QStringLiteral("dora123"))) << api->lastLogin.body.constData();
    const ApiReply other = bpeDaPassagem(QByteArray(kVendida).toLower());
    EXPECT_EQ(other.status, 404);
    EXPECT_EQ(other.message(), QStringLiteral("Passagem não encontrada."));
}

// A rebooking of the sold ticket, with what it charged; the rest of the demo as it is.
TEST(BpeRemarcacao, TheValueToPayIsWhatThePaymentsCover)
{
    struct Case {
        const char *name;
        double taxa;                        // the rebooking fee
        QList<double> pagoNaRemarcacao;     // cash paid in the rebooking
        const char *vBP, *vPgto;
        QList<QPair<const char *, const char *>> pag;   // tPag, vPag
    };
    // The ticket: fare 260.00 promoted to 250.00, discount 10.00, toll, boarding fee and
    // insurance (274.95 less 20.00 to pay).
    const Case cases[] = {
        {"difference and fee paid in cash", 5.0, {28.0}, "279.95", "259.95", {{"99", "231.95"}, {"01", "28.00"}}},
        {"nothing to pay", 0.0, {}, "274.95", "254.95", {{"99", "254.95"}}},
    };
    QFile file(QStringLiteral(TARSEL_VENDA_CUIABA));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject demo = QJsonDocument::fromJson(file.readAll()).object();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // value() returns a copy, so each edited array and object is inserted back into its
        // parent. Each case starts again from the unchanged demo.
        QJsonObject entities = demo.value("entities").toObject();
        QJsonArray operacoes = entities.value("OperacaoPassagem").toArray();
        operacoes.append(QJsonObject{{"Id", "A2000000-0000-4000-8000-0000000000A1"}, {"Passagem", kVendida},
                                     {"Tipo", "topRemarcacao"}, {"Data", "2026-12-17T10:00:00"}, {"ValorTaxa", c.taxa},
                                     {"Unidade", "B0000000-0000-4000-8000-000000000001"}});
        entities.insert("OperacaoPassagem", operacoes);
        QJsonArray pagamentos = entities.value("PagtoPassagem").toArray();
        // With an empty list, no payment is recorded for the rebooking.
        for (const double valor : c.pagoNaRemarcacao)
            pagamentos.append(QJsonObject{{"Id", "A3000000-0000-4000-8000-0000000000A1"}, {"Operacao", "A2000000-0000-4000-8000-0000000000A1"},
                                          {"FormaPagto", "70000000-0000-4000-8000-000000000001"}, {"Valor", valor}});
        entities.insert("PagtoPassagem", pagamentos);
        QJsonObject data = demo;
        data.insert("entities", entities);
        // dir is declared before server, so the server is destroyed first and the temporary
        // directory is removed last, at the end of each iteration.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile out(dir.filePath(QStringLiteral("remarcada.json")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(data).toJson());
        // Closing flushes the file before the server is built from its path.
        out.close();

        StandinServer server(out.fileName());
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        ApiProbe api(server.baseUrl());
        ASSERT_TRUE(api.login(QStringLiteral("ANA"), QStringLiteral("ana123")));
        const ApiReply r = api.get("/fiscal/documentos/bpe/passagem/" + QByteArray(kVendida).toLower());
        ASSERT_EQ(r.status, 200) << r.body.constData();
        const QJsonObject infBPe = r.object().value("infBPe").toObject();
        // The emission time becomes the rebooking's Data, with the MT offset added.
        EXPECT_EQ(at(infBPe, "ide").value("dhEmi").toString(), QStringLiteral("2026-12-17T10:00:00-04:00"));
        const QJsonObject valor = at(infBPe, "infValorBPe");
        EXPECT_EQ(valor.value("vBP").toString().toStdString(), c.vBP);
        EXPECT_EQ(valor.value("vDesconto").toString().toStdString(), "20.00");
        EXPECT_EQ(valor.value("vPgto").toString().toStdString(), c.vPgto);
        EXPECT_EQ(valor.value("vTroco").toString().toStdString(), "0.00");
        QStringList comps;
        for (const QJsonValue &v : valor.value("Comp").toArray())
            comps.append(v["tpComp"].toString() + QLatin1Char('=') + v["vComp"].toString());
        QStringList esperados{"01=260.00", "02=7.10", "03=5.50", "04=2.35"};
        // A fee appears as an extra component 99, formatted by bpeMoney. With no fee there is no
        // such component.
        if (c.taxa > 0)
            esperados.append(QStringLiteral("99=") + standin::bpeMoney(c.taxa));
        EXPECT_EQ(comps.join(QLatin1Char(' ')).toStdString(), esperados.join(QLatin1Char(' ')).toStdString());
        QStringList pag, pagEsperado;
        double soma = 0;
        for (const QJsonValue &v : infBPe.value("pag").toArray()) {
            pag.append(v["tPag"].toString() + QLatin1Char('=') + v["vPag"].toString());
            // vPag texts are parsed back and summed, e.g. 231.95 + 28.00 = 259.95. bpeMoney must
            // then format that sum to exactly vPgto.
            soma += v["vPag"].toString().toDouble();
        }
        for (const auto &e : c.pag)
            pagEsperado.append(QString::fromLatin1(e.first) + QLatin1Char('=') + QString::fromLatin1(e.second));
        EXPECT_EQ(pag.join(QLatin1Char(' ')).toStdString(), pagEsperado.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(standin::bpeMoney(soma).toStdString(), valor.value("vPgto").toString().toStdString()) << "the payments cover the value to pay";
    }
}

TEST(BpeText, MoneyDatesAndCheckDigit)
{
    // Money always has two decimals and no thousands separator.
    EXPECT_EQ(standin::bpeMoney(45.5), QStringLiteral("45.50"));
    EXPECT_EQ(standin::bpeMoney(1234.5), QStringLiteral("1234.50"));
    EXPECT_EQ(standin::bpeMoney(0), QStringLiteral("0.00"));
    const QDateTime t(QDate(2026, 12, 16), QTime(8, 5, 9));
    // The same local time gets the offset of the state passed in: SP -03:00, AC -05:00, MS -04:00.
    EXPECT_EQ(standin::bpeDateTime(t, QStringLiteral("SP")), QStringLiteral("2026-12-16T08:05:09-03:00"));
    EXPECT_EQ(standin::bpeDateTime(t, QStringLiteral("AC")), QStringLiteral("2026-12-16T08:05:09-05:00"));
    EXPECT_EQ(standin::bpeDateTime(t, QStringLiteral("MS")), QStringLiteral("2026-12-16T08:05:09-04:00"));

    const QString zeros(42, QLatin1Char('0'));
    EXPECT_EQ(standin::bpeCheckDigit(zeros + QLatin1Char('1')), 9);          // 2 -> 11 - 2
    EXPECT_EQ(standin::bpeCheckDigit(zeros + QLatin1Char('6')), 0);          // 12 % 11 = 1 -> 0
    // Two trailing digits "10": the 1 sits second from the right with weight 3, giving sum 3 and
    // 11 - 3 = 8.
    EXPECT_EQ(standin::bpeCheckDigit(zeros.left(41) + QStringLiteral("10")), 8);   // weight 3
    // In a 43-digit string the leftmost digit has index 42, so its weight is 2 + 42 % 8 = 4. That
    // gives 11 - 4 = 7, which checks that the weights wrap after 9.
    EXPECT_EQ(standin::bpeCheckDigit(QStringLiteral("1") + zeros), checkDigit(QStringLiteral("1") + zeros));   // weights wrap after 9
}
