/*
 * Turns a ticket from the entity store into a BpeTicket, and then into a BP-e JSON document.
 * bpeLookup reads the ticket, checks whether it qualifies, and follows keys through the company,
 * address, city, state, service, line, route, passenger, operation and payment records. A broken
 * link yields an empty object, so the affected fields come out empty or zero instead of failing.
 * bpeDocument derives the totals, access key, protocol number and id from the ticket alone and
 * writes members in a fixed order with JsonWriter. Repeated calls on the same data therefore give
 * the same document, and the store is only read.
 */
#include "NewApiBpe.h"

#include "EntityStore.h"
#include "JsonWriter.h"
#include "NewApiQuery.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace standin {

namespace {

// Type names under which the store keeps tickets, their operations and those operations' payments.
const QString kPassagem = QStringLiteral("Passagem");
const QString kOperacao = QStringLiteral("OperacaoPassagem");
const QString kPagto = QStringLiteral("PagtoPassagem");

// Reads one record of the main store; nothing for an empty or unknown key.
QJsonObject record(const EntityStore &store, const QString &type, const QJsonValue &key)
{
    // Returns a copy so lookups can be chained. An empty object makes later value() calls
    // undefined, so they read as empty text or zero.
    const QString k = key.toString();
    if (k.isEmpty())
        return {};
    const QJsonObject *r = store.find(type, k);
    return r ? *r : QJsonObject();
}

QString text(const QJsonObject &o, const char *name)
{
    // An integral number is read as its digits, so a numeric field can be used as text (e.g. 123.0
    // gives "123").
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isDouble())
        return QString::number(v.toInteger());
    return v.toString();
}

double number(const QJsonObject &o, const char *name)
{
    // A missing or non-numeric member reads as 0.
    return o.value(QLatin1String(name)).toDouble();
}

QDateTime dateTime(const QJsonValue &v)
{
    // Missing or malformed text gives an invalid QDateTime; callers test isValid() before relying
    // on it.
    return QDateTime::fromString(v.toString(), Qt::ISODate);
}

// City name and state abbreviation; both stay empty when any record along the chain is missing.
struct City {
    QString nome;
    QString uf;
};

City cityOf(const EntityStore &store, const QJsonValue &cidadeKey)
{
    // Two hops: city to its state record, whose abbreviation gives the UF.
    const QJsonObject cidade = record(store, QStringLiteral("Cidade"), cidadeKey);
    const QJsonObject estado = record(store, QStringLiteral("Estado"), cidade.value(QStringLiteral("Estado")));
    return {cidade.value(QStringLiteral("Nome")).toString(), estado.value(QStringLiteral("Uf")).toString()};
}

City cityOfSection(const EntityStore &store, const QJsonValue &cidadeLinhaKey)
{
    // Route ends point to a CidadeLinha record, which adds one more hop before the city.
    return cityOf(store, record(store, QStringLiteral("CidadeLinha"), cidadeLinhaKey).value(QStringLiteral("Cidade")));
}

// The operation the document stands for: the newest sale, confirmation or rebooking.
QJsonObject saleOperation(const EntityStore &store, const QString &passagemKey, QString *key)
{
    // Only these operation kinds can stand for the document; any other kind is skipped.
    static const QStringList fitting{QStringLiteral("topVenda"), QStringLiteral("topConfirmacaoReserva"),
                                     QStringLiteral("topRemarcacao")};
    QJsonObject best;
    QDateTime bestDate;
    for (const QString &k : store.keys(kOperacao)) {
        const QJsonObject *op = store.find(kOperacao, k);
        if (!op || op->value(QStringLiteral("Passagem")).toString() != passagemKey
            || !fitting.contains(op->value(QStringLiteral("Tipo")).toString()))
            continue;
        const QDateTime when = dateTime(op->value(QStringLiteral("Data")));
        // The first matching operation is always taken, and later ones replace it only when
        // strictly newer, so equal dates keep the earlier one in keys() order. With no match, both
        // the returned object and *key stay empty.
        if (best.isEmpty() || when > bestDate) {
            best = *op;
            bestDate = when;
            *key = k;
        }
    }
    return best;
}

const QHash<QString, QString> &ibgeCodes()
{
    // Maps a state abbreviation to the two-digit code that opens the access key; an unknown
    // abbreviation is not in the table.
    static const QHash<QString, QString> codes{
        {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
        {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
        {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
        {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"}};
    return codes;
}

int tpServ(const QString &tipoServicoLinha)
{
    // Accepts both the display label and the enum name of each service type; anything else gives
    // 0.
    static const QHash<QString, int> codes{
        {QStringLiteral("Conv. c/ Sanitário"), 1}, {QStringLiteral("tslConvComSanitario"), 1},
        {QStringLiteral("Conv. s/ Sanitário"), 2}, {QStringLiteral("tslConvSemSanitario"), 2},
        {QStringLiteral("Semileito"), 3}, {QStringLiteral("tslSemileito"), 3},
        {QStringLiteral("Leito c/ ar"), 4}, {QStringLiteral("tslLeitoComAr"), 4},
        {QStringLiteral("Leito s/ ar"), 5}, {QStringLiteral("tslLeitoSemAr"), 5},
        {QStringLiteral("Executivo"), 6}, {QStringLiteral("tslExecutivo"), 6},
        {QStringLiteral("Semiurbano"), 7}, {QStringLiteral("tslSemiUrbano"), 7}};
    return codes.value(tipoServicoLinha, 0);
}

QString tPag(const QString &forma)
{
    // Tests run in this order on the newApiFold form of the name, and the first substring found
    // wins. Names matching none of them give "99", which is also what "OUTROS" gets.
    const QString f = newApiFold(forma);
    if (f.contains(QLatin1String("dinheiro")))
        return QStringLiteral("01");
    if (f.contains(QLatin1String("cheque")))
        return QStringLiteral("02");
    if (f.contains(QLatin1String("credito")))
        return QStringLiteral("03");
    if (f.contains(QLatin1String("debito")))
        return QStringLiteral("04");
    if (f.contains(QLatin1String("vale")))
        return QStringLiteral("05");
    return QStringLiteral("99");
}

QString tpDesconto(const QString &tipo, double desconto)
{
    // No positive discount means an empty string; otherwise known ticket kinds get their own code
    // and every other kind gets "01".
    if (desconto <= 0)
        return QString();
    static const QHash<QString, QString> codes{
        {QStringLiteral("tpIdoso"), QStringLiteral("02")}, {QStringLiteral("tpCriancaColo"), QStringLiteral("03")},
        {QStringLiteral("tpPasseLivre"), QStringLiteral("04")}, {QStringLiteral("tpIdJovem"), QStringLiteral("10")},
        {QStringLiteral("tpAgFederal"), QStringLiteral("99")}};
    return codes.value(tipo, QStringLiteral("01"));
}

double cents(double value)
{
    // Rounds to two decimals, e.g. 45.499 gives 45.5.
    return std::round(value * 100.0) / 100.0;
}

QString digitsOnly(const QString &text)
{
    // Keeps only digit characters, e.g. "01.234/5-6" gives "0123456".
    QString out;
    for (const QChar c : text)
        if (c.isDigit())
            out.append(c);
    return out;
}

} // namespace

// ------------------------------------------------------------------ reading

BpeLookup bpeLookup(const EntityStore &store, const QString &passagemKey, const QString &empresa)
{
    BpeLookup out;
    const QJsonObject *p = store.find(kPassagem, passagemKey);
    // The company is compared case-insensitively. A missing ticket and another company's ticket
    // give the same answer: found stays false.
    if (!p || p->value(QStringLiteral("Empresa")).toString().compare(empresa, Qt::CaseInsensitive) != 0) {
        out.reason = QStringLiteral("passagem não encontrada.");
        return out;
    }
    out.found = true;
    // From here the ticket exists, and each early return explains why it has no BP-e. Any state
    // other than sold or cancelled is reported as a reservation.
    const QString situacao = p->value(QStringLiteral("Situacao")).toString();
    if (situacao != QLatin1String("spVendida")) {
        out.reason = situacao == QLatin1String("spCancelada") ? QStringLiteral("a passagem está cancelada.")
                                                               : QStringLiteral("a passagem está reservada, ainda não foi vendida.");
        return out;
    }
    // A non-empty paper ticket number means the sale was not made with a BP-e.
    if (!p->value(QStringLiteral("Bilhete")).toString().isEmpty()) {
        out.reason = QStringLiteral("a passagem foi vendida em bilhete de papel, sem BP-e.");
        return out;
    }
    if (!p->value(QStringLiteral("Emitida")).toBool()) {
        out.reason = QStringLiteral("o BP-e da passagem ainda está em processamento.");
        return out;
    }

    BpeTicket t;
    t.passagem = passagemKey;
    t.empresa = p->value(QStringLiteral("Empresa")).toString();
    t.numero = p->value(QStringLiteral("Numero")).toInteger();
    t.localizador = p->value(QStringLiteral("Localizador")).toString();
    t.tipo = p->value(QStringLiteral("Tipo")).toString();
    t.poltrona = p->value(QStringLiteral("NumAssento")).toInt();
    t.plataforma = p->value(QStringLiteral("NumBox")).toInt();
    t.valorTarifa = number(*p, "ValorTarifa");
    t.valor = number(*p, "Valor");
    t.valorDesconto = number(*p, "ValorDesconto");
    t.taxaEmbarque = number(*p, "TaxaEmb");
    t.seguro = number(*p, "ValorSeguro");
    t.pedagio = number(*p, "ValorPedagio");

    // The emitter data comes from the company's record and its address. The CNPJ is cut to digits
    // because the access key embeds it at a fixed width.
    const QJsonObject emp = record(store, QStringLiteral("Empresa"), p->value(QStringLiteral("Empresa")));
    t.cnpj = digitsOnly(text(emp, "Cnpj"));
    t.ie = text(emp, "InscEstadual");
    t.razaoSocial = text(emp, "RazaoSocial");
    const QJsonObject end = record(store, QStringLiteral("Endereco"), emp.value(QStringLiteral("Endereco")));
    t.logradouro = text(end, "Logradouro");
    t.numeroEndereco = text(end, "Numero");
    t.complemento = text(end, "Complemento");
    t.bairro = text(end, "Bairro");
    const City sede = cityOf(store, end.value(QStringLiteral("Cidade")));
    t.municipio = sede.nome;
    t.uf = sede.uf;

    const QJsonObject servico = record(store, QStringLiteral("Servico"), p->value(QStringLiteral("Servico")));
    const QJsonObject linha = record(store, QStringLiteral("Linha"), servico.value(QStringLiteral("Linha")));
    t.linha = text(linha, "Nome");
    t.prefixo = text(linha, "Prefixo");
    t.tipoServicoLinha = text(linha, "TipoServico");
    const QJsonObject trajeto = record(store, QStringLiteral("TrajetoLinha"), p->value(QStringLiteral("Trajeto")));
    const City a = cityOfSection(store, trajeto.value(QStringLiteral("CidadeA")));
    const City b = cityOfSection(store, trajeto.value(QStringLiteral("CidadeB")));
    // The route is stored from A to B. A service running "Volta" travels it backwards, so origin
    // and destination swap.
    const bool volta = servico.value(QStringLiteral("SentidoLinha")).toString() == QLatin1String("Volta");
    const City &origem = volta ? b : a;
    const City &destino = volta ? a : b;
    t.origem = origem.nome;
    t.ufOrigem = origem.uf;
    t.destino = destino.nome;
    t.ufDestino = destino.uf;
    t.embarque = dateTime(p->value(QStringLiteral("DtEmbarque")));
    // Without a ticket boarding time, the service's date and hour are used.
    if (!t.embarque.isValid())
        t.embarque = QDateTime(QDate::fromString(servico.value(QStringLiteral("Data")).toString(), Qt::ISODate),
                               QTime::fromString(servico.value(QStringLiteral("Hora")).toString(), Qt::ISODate));

    const QJsonObject passageiro = record(store, QStringLiteral("Passageiro"), p->value(QStringLiteral("Passageiro")));
    const QJsonObject pessoa = record(store, QStringLiteral("Pessoa"), passageiro.value(QStringLiteral("Pessoa")));
    t.passageiro = text(pessoa, "Nome");
    t.documento = text(pessoa, "CpfCnpj");
    // The RG/IE number is used when there is no CPF/CNPJ.
    if (t.documento.isEmpty())
        t.documento = text(pessoa, "RgIe");

    // Also fills t.operacao, which stays empty when no fitting operation exists. In that case the
    // ticket is not a rebooking and has no payments.
    const QJsonObject venda = saleOperation(store, passagemKey, &t.operacao);
    t.remarcacao = venda.value(QStringLiteral("Tipo")).toString() == QLatin1String("topRemarcacao");
    if (t.remarcacao)
        t.taxaRemarcacao = number(venda, "ValorTaxa");
    t.emissao = dateTime(venda.value(QStringLiteral("Data")));
    // Without an operation date, emission is set one day before boarding; an invalid boarding time
    // stays invalid.
    if (!t.emissao.isValid())
        t.emissao = t.embarque.addDays(-1);
    const QJsonObject unidade = record(store, QStringLiteral("UnidadeEmpresa"), venda.value(QStringLiteral("Unidade")));
    const QJsonObject endUnidade = record(store, QStringLiteral("Endereco"), unidade.value(QStringLiteral("Endereco")));
    t.ufEmissao = cityOf(store, endUnidade.value(QStringLiteral("Cidade"))).uf;
    // When the selling unit's address chain breaks, the origin state stands in for the issuing
    // state.
    if (t.ufEmissao.isEmpty())
        t.ufEmissao = t.ufOrigem;
    if (!t.operacao.isEmpty()) {
        // Collects the payments tied to the chosen operation only, in keys() order.
        for (const QString &k : store.keys(kPagto)) {
            const QJsonObject *pg = store.find(kPagto, k);
            if (!pg || pg->value(QStringLiteral("Operacao")).toString() != t.operacao)
                continue;
            const QJsonObject forma = record(store, QStringLiteral("FormaPagto"), pg->value(QStringLiteral("FormaPagto")));
            t.pagamentos.append({text(forma, "Nome"), number(*pg, "Valor")});
        }
    }
    out.ticket = t;
    return out;
}

QList<BpeTicket> bpeTickets(const EntityStore &store, const QString &empresa)
{
    QList<BpeTicket> out;
    // Runs the full lookup on every ticket key and keeps those that produced a ticket; the result
    // follows the store's key order.
    for (const QString &k : store.keys(kPassagem)) {
        const BpeLookup l = bpeLookup(store, k, empresa);
        if (l.ticket)
            out.append(*l.ticket);
    }
    return out;
}

// ------------------------------------------------------------------ writing

QString bpeMoney(double value)
{
    const double v = cents(value);
    // cents() of a tiny negative value gives -0, which would print "-0.00"; it is forced to
    // "0.00".
    return QString::number(v == 0 ? 0.0 : v, 'f', 2);
}

QString bpeUtcOffset(const QString &uf)
{
    // Acre is at -05:00, these five states at -04:00, and every other or unknown UF, including an
    // empty one, at -03:00.
    static const QStringList minus4{QStringLiteral("AM"), QStringLiteral("RR"), QStringLiteral("RO"),
                                    QStringLiteral("MT"), QStringLiteral("MS")};
    if (uf == QLatin1String("AC"))
        return QStringLiteral("-05:00");
    if (minus4.contains(uf))
        return QStringLiteral("-04:00");
    return QStringLiteral("-03:00");
}

QString bpeDateTime(const QDateTime &local, const QString &uf)
{
    if (!local.isValid())
        return QString();
    // The local time is printed unchanged with the state's offset appended, with no conversion. An
    // invalid time gives an empty string.
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + bpeUtcOffset(uf);
}

int bpeCheckDigit(const QString &digits43)
{
    int sum = 0;
    int weight = 2;
    // Weights run 2 to 9 from the rightmost digit and then restart at 2. A remainder of 0 or 1
    // gives 0. Example: for "1234", 4·2+3·3+2·4+1·5 = 30, 30 mod 11 = 8, and the digit is 11−8 =
    // 3.
    for (qsizetype i = digits43.size() - 1; i >= 0; --i) {
        sum += digits43.at(i).digitValue() * weight;
        weight = weight == 9 ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

QString bpeId(const BpeTicket &ticket)
{
    static const QUuid ns(QStringLiteral("{3b0f6c9e-5d2a-4e71-9a43-6b0e2f4c8d10}"));
    // A version-5 UUID over "passagem/operacao" under a fixed namespace. The same ticket and
    // operation always get the same id; a new operation such as a rebooking gets a new one.
    return QUuid::createUuidV5(ns, ticket.passagem + QLatin1Char('/') + ticket.operacao).toString(QUuid::WithoutBraces).toLower();
}

QString bpeAccessKey(const BpeTicket &t, const NewApiConfiguracaoBpe &cfg)
{
    // The company's state is used first, then the origin state. A state not in the table falls
    // back to code "35".
    const QString uf = t.uf.isEmpty() ? t.ufOrigem : t.uf;
    const QString cUF = ibgeCodes().value(uf, QStringLiteral("35"));
    // The random part of the key comes from the ticket, so the key is stable.
    const QByteArray hash = QCryptographicHash::hash((t.passagem + t.operacao).toUtf8(), QCryptographicHash::Sha1);
    // The first four SHA-1 bytes are read big-endian and reduced modulo 100000000, giving at most
    // eight digits.
    const quint32 code = (quint32(quint8(hash.at(0))) << 24 | quint32(quint8(hash.at(1))) << 16
                          | quint32(quint8(hash.at(2))) << 8 | quint32(quint8(hash.at(3)))) % 100000000u;
    // Layout: 2 state code, 4 yyMM, 14 CNPJ, 2 model, 3 series, 9 number, '1', and 8 code, making
    // 43 digits before the check digit and 44 in all. Fields with truncate set are cut to their
    // width when longer. The number is first reduced modulo 10⁹.
    QString key = cUF + t.emissao.toString(QStringLiteral("yyMM"))
                  + t.cnpj.rightJustified(14, QLatin1Char('0'), true)
                  + QString::number(cfg.modelo).rightJustified(2, QLatin1Char('0'), true)
                  + QString::number(cfg.serie).rightJustified(3, QLatin1Char('0'), true)
                  + QString::number(t.numero % 1000000000).rightJustified(9, QLatin1Char('0'))
                  + QLatin1Char('1')
                  + QString::number(code).rightJustified(8, QLatin1Char('0'));
    return key + QString::number(bpeCheckDigit(key));
}

QByteArray bpeDocument(const BpeTicket &t, const NewApiConfiguracaoBpe &cfg)
{
    // With no separate fare recorded, the charged value counts as the fare.
    const double tarifa = t.valorTarifa > 0 ? t.valorTarifa : t.valor;
    // A rebooking's document is the ticket's again, with the rebooking fee among its
    // values; its payments are what the ticket was paid before (carried over from the
    // document it replaces) and what this operation was paid, so they add up to the
    // value to pay as a sale's do.
    const double taxa = t.remarcacao ? std::max(0.0, cents(t.taxaRemarcacao)) : 0.0;
    // Worked: fare 100, toll 5, boarding fee 4.5, no insurance and no rebooking give vBP 109.5.
    // With a charged value of 90 and no recorded discount, vDesconto is 100−90+0 = 10 and vPgto is
    // 99.5.
    const double vBP = cents(tarifa) + cents(t.pedagio) + cents(t.taxaEmbarque) + cents(t.seguro) + taxa;
    // The discount is the fare minus what was charged, plus any recorded discount, and never below
    // zero.
    const double vDesconto = std::max(0.0, cents(tarifa) - cents(t.valor) + cents(t.valorDesconto));
    const double vPgto = vBP - vDesconto;
    QList<BpePagamento> pagamentos = t.pagamentos;
    double pago = 0;
    for (const BpePagamento &p : pagamentos)
        pago += cents(p.valor);
    // Worked: a rebooking with vPgto 99.5 whose operation paid 60 gets "OUTROS" 39.5 placed first.
    // A sale with no payments gets one cash payment of vPgto. Otherwise the payments stay as
    // recorded, and any excess is change: paid 100 against 99.5 gives vTroco 0.5.
    if (t.remarcacao && cents(vPgto - pago) > 0) {
        pagamentos.prepend({QStringLiteral("OUTROS"), cents(vPgto - pago)});
        pago = vPgto;
    } else if (pagamentos.isEmpty()) {
        pagamentos.append({QStringLiteral("DINHEIRO"), vPgto});
        pago = vPgto;
    }
    const double vTroco = std::max(0.0, pago - vPgto);

    const QString chave = bpeAccessKey(t, cfg);
    // The key is built once and its first two digits reused, so the protocol number carries the
    // same state code as the key.
    const QString cUF = chave.left(2);
    // A '1', the state code, the two-digit year, and the number modulo 10¹⁰ padded to ten digits:
    // fifteen characters.
    const QString nProt = QLatin1Char('1') + cUF + t.emissao.toString(QStringLiteral("yy"))
                          + QString::number(t.numero % 10000000000LL).rightJustified(10, QLatin1Char('0'));
    // The emitter's address shows the company's state, or the issuing state when the company has
    // none.
    const QString ufEmit = t.uf.isEmpty() ? t.ufEmissao : t.uf;

    // Members are written in exactly this order, since JsonWriter keeps call order.
    JsonWriter w;
    w.beginObject();
    w.key(QStringLiteral("id")).string(bpeId(t));
    w.key(QStringLiteral("infBPe")).beginObject();

    w.key(QStringLiteral("ide")).beginObject();
    w.key(QStringLiteral("tpAmb")).integer(cfg.tipoAmbiente);
    w.key(QStringLiteral("serie")).integer(cfg.serie);
    // The same nine-digit reduction as inside the access key, so both show the same number.
    w.key(QStringLiteral("nBP")).integer(t.numero % 1000000000);
    // Emission uses the issuing state's offset, while boarding at dhEmb uses the origin state's.
    w.key(QStringLiteral("dhEmi")).string(bpeDateTime(t.emissao, t.ufEmissao));
    w.key(QStringLiteral("UFIni")).string(t.ufOrigem);
    w.key(QStringLiteral("UFFim")).string(t.ufDestino);
    w.endObject();

    w.key(QStringLiteral("emit")).beginObject();
    w.key(QStringLiteral("CNPJ")).string(t.cnpj);
    w.key(QStringLiteral("IE")).string(t.ie);
    w.key(QStringLiteral("xNome")).string(t.razaoSocial);
    w.key(QStringLiteral("enderEmit")).beginObject();
    w.key(QStringLiteral("xLgr")).string(t.logradouro);
    w.key(QStringLiteral("nro")).string(t.numeroEndereco);
    w.key(QStringLiteral("xCpl")).string(t.complemento);
    w.key(QStringLiteral("xBairro")).string(t.bairro);
    w.key(QStringLiteral("xMun")).string(t.municipio);
    w.key(QStringLiteral("UF")).string(ufEmit);
    w.endObject();
    w.endObject();

    w.key(QStringLiteral("infPassagem")).beginObject();
    w.key(QStringLiteral("xLocOrig")).string(t.origem);
    w.key(QStringLiteral("xLocDest")).string(t.destino);
    w.key(QStringLiteral("dhEmb")).string(bpeDateTime(t.embarque, t.ufOrigem));
    w.key(QStringLiteral("infPassageiro")).beginObject();
    w.key(QStringLiteral("xNome")).string(t.passageiro);
    w.key(QStringLiteral("nDoc")).string(t.documento);
    w.endObject();
    w.endObject();

    w.key(QStringLiteral("infViagem")).beginObject();
    w.key(QStringLiteral("xPercurso")).string(t.linha);
    w.key(QStringLiteral("tpServ")).integer(tpServ(t.tipoServicoLinha));
    w.key(QStringLiteral("prefixo")).string(t.prefixo);
    w.key(QStringLiteral("poltrona")).integer(t.poltrona);
    // A platform of zero or less is written as an empty string rather than "0".
    w.key(QStringLiteral("plataforma")).string(t.plataforma > 0 ? QString::number(t.plataforma) : QString());
    w.endObject();

    w.key(QStringLiteral("infValorBPe")).beginObject();
    w.key(QStringLiteral("vBP")).string(bpeMoney(vBP));
    w.key(QStringLiteral("vDesconto")).string(bpeMoney(vDesconto));
    w.key(QStringLiteral("vPgto")).string(bpeMoney(vPgto));
    w.key(QStringLiteral("vTroco")).string(bpeMoney(vTroco));
    w.key(QStringLiteral("tpDesconto")).string(tpDesconto(t.tipo, vDesconto));
    w.key(QStringLiteral("Comp")).beginArray();
    auto component = [&](const char *code, double value, bool always) {
        // The fare is always listed; the others only when they are non-zero at two decimals. Since
        // taxa is 0 except for rebookings, code "99" appears only for a rebooking with a fee.
        if (!always && cents(value) == 0)
            return;
        w.beginObject();
        w.key(QStringLiteral("tpComp")).string(QString::fromLatin1(code));
        w.key(QStringLiteral("vComp")).string(bpeMoney(value));
        w.endObject();
    };
    component("01", tarifa, true);
    component("02", t.pedagio, false);
    component("03", t.taxaEmbarque, false);
    component("04", t.seguro, false);
    component("99", taxa, false);
    w.endArray();
    w.endObject();

    w.key(QStringLiteral("pag")).beginArray();
    for (const BpePagamento &p : pagamentos) {
        w.beginObject();
        w.key(QStringLiteral("tPag")).string(tPag(p.forma));
        w.key(QStringLiteral("vPag")).string(bpeMoney(p.valor));
        w.endObject();
    }
    w.endArray();
    w.endObject();   // infBPe

    w.key(QStringLiteral("infBPeSupl")).beginObject();
    // The QR link carries the access key and the environment type.
    w.key(QStringLiteral("qrCodBPe"))
        .string(QStringLiteral("https://dfe-portal.svrs.rs.gov.br/bpe/qrCode?chBPe=%1&tpAmb=%2").arg(chave).arg(cfg.tipoAmbiente));
    // The locator is padded or cut to eight characters, then followed by the 44-digit key, for 52
    // characters in all.
    w.key(QStringLiteral("boardPassBPe")).string(t.localizador.leftJustified(8, QLatin1Char(' '), true) + chave);
    w.endObject();

    w.key(QStringLiteral("chBPe")).string(chave);
    w.key(QStringLiteral("nProt")).string(nProt);
    // The receipt time is set three seconds after emission, with the same state offset.
    w.key(QStringLiteral("dhRecbto")).string(bpeDateTime(t.emissao.addSecs(3), t.ufEmissao));
    w.endObject();
    return w.take();
}

} // namespace standin
