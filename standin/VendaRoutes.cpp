// What a sale reads besides the service: taxes, payment kinds, parameters of the
// company and of the unit, authorization codes, the paper ticket stock of the
// unit, passengers and the server clock.

#include "ServiceRouter.h"

#include <QJsonArray>

#include <algorithm>

namespace standin {

namespace {



// The result follows the order of keys(). With no records the answer is 204 rather than an error.
Reply firstOf(ServiceCall &call, const QString &type)
{
    const QStringList keys = call.store().keys(type);
    return keys.isEmpty() ? ServiceCall::noContent() : call.entity(type, keys.first());
}

// Uf is compared with Estado case-sensitively, and the first match is returned.
Reply icmsPorUf(ServiceCall &call)
{
    const QString uf = call.text(QStringLiteral("Uf"));
    for (const QString &k : call.store().keys(QStringLiteral("Icms")))
        if (text(call.record(QStringLiteral("Icms"), k), "Estado") == uf)
            return call.entity(QStringLiteral("Icms"), k);
    return ServiceCall::noContent();
}

// The stable sort keeps keys() order among equal names. QString's < compares code units, so upper
// case sorts before lower case.
Reply formasPagto(ServiceCall &call)
{
    QStringList keys = call.store().keys(QStringLiteral("FormaPagto"));
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        return text(call.record(QStringLiteral("FormaPagto"), a), "Nome") < text(call.record(QStringLiteral("FormaPagto"), b), "Nome");
    });
    return call.list(QStringLiteral("FormaPagto"), keys);
}

// ------------------------------------------------------------- parameters

QJsonObject parametro(ServiceCall &call, const QString &codigo)
{
    // Codigo matches ignoring case. An unknown code ends the call with 404, and fail does not
    // return, so the function has no return after it.
    for (const QString &k : call.store().keys(QStringLiteral("Parametro"))) {
        const QJsonObject p = call.record(QStringLiteral("Parametro"), k);
        if (text(p, "Codigo").compare(codigo, Qt::CaseInsensitive) == 0)
            return p;
    }
    ServiceCall::fail(404, QStringLiteral("EntityNotFound"), QStringLiteral("Parâmetro \"%1\" não encontrado.").arg(codigo));
}

// The value of the caller's company or unit, else the parameter's default.
QString valorParametro(ServiceCall &call, bool unidade)
{
    // Example: Parametro Id P has ValorPadrao "10", and a ParametroEmpresa for P and company E has
    // Valor "12". A caller of company E gets "12"; any other company gets "10".
    const QString codigo = call.text(QStringLiteral("CodigoParametro"));
    const QJsonObject p = parametro(call, codigo);
    const QString set = unidade ? QStringLiteral("ParametroUnidade") : QStringLiteral("ParametroEmpresa");
    const QString owner = unidade ? call.unidade() : call.empresa();
    for (const QString &k : call.store().keys(set)) {
        const QJsonObject v = call.record(set, k);
        if (text(v, "Parametro") == text(p, "Id") && text(v, unidade ? "Unidade" : "Empresa") == owner)
            return text(v, "Valor");
    }
    return text(p, "ValorPadrao");
}

// A decimal comma is accepted, so "12,5" gives 12.5. An empty value gives 0 without an error,
// while "abc" ends the call with 400.
double numero(const QString &value, const QString &codigo)
{
    bool ok = false;
    const double n = QString(value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok && !value.isEmpty())
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"),
                          QStringLiteral("O parâmetro \"%1\" não tem um valor numérico (\"%2\").").arg(codigo, value));
    return n;
}

Reply valorLogico(ServiceCall &call)
{
    // After trimming and upper-casing, only S, SIM, TRUE and 1 count as true. So " sim " is true,
    // while empty or "N" is false.
    const QString v = valorParametro(call, false).trimmed().toUpper();
    return call.value(v == QLatin1String("S") || v == QLatin1String("SIM") || v == QLatin1String("TRUE") || v == QLatin1String("1"));
}

Reply valorPercentual(ServiceCall &call)
{
    // Percentual reads the company's value. Monetario and texto read the unit's value, so their
    // routes need a unit token.
    return call.value(numero(valorParametro(call, false), call.text(QStringLiteral("CodigoParametro"))));
}

Reply valorMonetario(ServiceCall &call)
{
    return call.value(numero(valorParametro(call, true), call.text(QStringLiteral("CodigoParametro"))));
}

Reply valorTexto(ServiceCall &call)
{
    return call.value(valorParametro(call, true));
}

// ---------------------------------------------------------- authorizations

Reply autorizacoesDisponiveis(ServiceCall &call)
{
    const QString operacao = call.text(QStringLiteral("Operacao"));
    // Operacao must be one of the names of the TOperacaoAutorizacao enum, otherwise 400.
    const EnumDef *e = call.state().schema().enumDef(QStringLiteral("TOperacaoAutorizacao"));
    if (!e->names.contains(operacao))
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("Operação de autorização desconhecida: \"%1\".").arg(operacao));
    // The expiry test compares text, so it follows time order only while DtExpiracao is written in
    // the same ISO form as this value.
    const QString agora = call.state().now().toString(Qt::ISODate);
    QStringList keys;
    for (const QString &k : call.store().keys(QStringLiteral("Autorizacao"))) {
        const QJsonObject a = call.record(QStringLiteral("Autorizacao"), k);
        // The authorization must belong to the caller's company, user and operation, be unused and
        // expire strictly after the server clock.
        if (text(a, "Empresa") == call.empresa() && text(a, "Usuario") == call.usuario() && text(a, "Operacao") == operacao
            && !a.value(QStringLiteral("Utilizada")).toBool() && text(a, "DtExpiracao") > agora)
            keys.append(k);
    }
    return call.list(QStringLiteral("Autorizacao"), keys);
}

// ------------------------------------------------------- paper ticket stock

QJsonObject bilheteDaUnidade(ServiceCall &call)
{
    // The ticket must belong to the caller's unit; a ticket of another unit gets 400 even though
    // it exists.
    const QString id = call.guid(QStringLiteral("Id"));
    const QJsonObject b = call.required(QStringLiteral("BilheteBloco"), id, QStringLiteral("Bilhete"));
    if (text(b, "Unidade") != call.unidade())
        ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"), QStringLiteral("Este bilhete não pertence a esta unidade."));
    return b;
}

Reply buscarProximo(ServiceCall &call)
{
    // Returns the lowest Numero among the unit's available tickets whose block has the asked type,
    // is open and is linked to the line. Example: if 105 and 101 qualify, 101 is returned; on
    // equal numbers the first one found stays.
    const QString linha = call.guid(QStringLiteral("IdLinha"));
    const QString tipo = call.text(QStringLiteral("TipoBloco"));
    QString best;
    qint64 bestNumero = 0;
    for (const QString &k : call.store().keys(QStringLiteral("BilheteBloco"))) {
        const QJsonObject b = call.record(QStringLiteral("BilheteBloco"), k);
        if (text(b, "Unidade") != call.unidade() || text(b, "Situacao") != QLatin1String("sbDisponivel"))
            continue;
        const QJsonObject bloco = call.record(QStringLiteral("BlocoPassagem"), text(b, "Bloco"));
        if (text(bloco, "Tipo") != tipo || text(bloco, "Situacao") != QLatin1String("sblAberto")
            || !call.store().find(QStringLiteral("VinculoLinhaBloco"), text(b, "Bloco") + QLatin1Char(',') + linha))
            continue;
        const qint64 n = b.value(QStringLiteral("Numero")).toInteger();
        if (best.isEmpty() || n < bestNumero) {
            best = k;
            bestNumero = n;
        }
    }
    return best.isEmpty() ? ServiceCall::noContent() : call.entity(QStringLiteral("BilheteBloco"), best);
}

// Moves a ticket only from one of the states in de. Otherwise it answers 400 with recusa, whose %1
// is filled with the ticket's number.
void mudarBilhete(ServiceCall &call, const QStringList &de, const QString &para, const QString &recusa)
{
    const QJsonObject b = bilheteDaUnidade(call);
    if (!de.contains(text(b, "Situacao")))
        ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"), recusa.arg(b.value(QStringLiteral("Numero")).toInteger()));
    call.store().update(QStringLiteral("BilheteBloco"), text(b, "Id"), QStringLiteral("Situacao"), para);
}

Reply iniciarUtilizacao(ServiceCall &call)
{
    // Available becomes in use here, which is what bilhetesEmUso counts; estornar reverses it.
    mudarBilhete(call, {QStringLiteral("sbDisponivel")}, QStringLiteral("sbEmUso"), QStringLiteral("O bilhete %1 não está disponível."));
    return ServiceCall::noContent();
}

Reply estornarUtilizacao(ServiceCall &call)
{
    mudarBilhete(call, {QStringLiteral("sbEmUso")}, QStringLiteral("sbDisponivel"), QStringLiteral("O bilhete %1 não está em uso."));
    return ServiceCall::noContent();
}

Reply inutilizar(ServiceCall &call)
{
    // The reason is checked first, so a blank one fails before the ticket is read or changed.
    const QString motivo = call.text(QStringLiteral("Motivo"));
    if (motivo.trimmed().isEmpty())
        ServiceCall::fail(400, QStringLiteral("EmptyFieldValue"), QStringLiteral("Informe o motivo da inutilização."));
    const QString id = call.guid(QStringLiteral("Id"));
    // Both available and in-use tickets can be discarded; one already discarded or consumed is
    // refused.
    mudarBilhete(call, {QStringLiteral("sbDisponivel"), QStringLiteral("sbEmUso")}, QStringLiteral("sbInutilizado"),
                 QStringLiteral("O bilhete %1 já foi utilizado ou inutilizado."));
    const QJsonObject r{{QStringLiteral("Id"), EntityStore::newGuid()}, {QStringLiteral("Bilhete"), id}, {QStringLiteral("Motivo"), motivo},
                        {QStringLiteral("Data"), call.state().now().toString(Qt::ISODate)}, {QStringLiteral("Usuario"), call.usuario()},
                        {QStringLiteral("TipoInutilizacao"), QStringLiteral("tibInutilizacao")}};
    // The discard is recorded with the caller and the server clock, after the state change has
    // succeeded.
    call.store().put(QStringLiteral("BilheteInutilizado"), r);
    return ServiceCall::noContent();
}

// ------------------------------------------------------- passengers, clock

Reply passageiroPorRg(ServiceCall &call)
{
    const QString rg = call.text(QStringLiteral("Rg"));
    // An empty Rg answers 204 without scanning.
    if (rg.isEmpty())
        return ServiceCall::noContent();
    for (const QString &k : call.store().keys(QStringLiteral("Passageiro"))) {
        // The RG and the company are read from the linked Pessoa, not from the Passageiro record.
        const QJsonObject pessoa = call.record(QStringLiteral("Pessoa"), text(call.record(QStringLiteral("Passageiro"), k), "Pessoa"));
        if (text(pessoa, "RgIe") == rg && text(pessoa, "Empresa") == call.empresa())
            return call.entity(QStringLiteral("Passageiro"), k);
    }
    return ServiceCall::noContent();
}

Reply dataHora(ServiceCall &call)
{
    // Milliseconds, no time zone. now() follows setClock, so a set clock gives the same answer
    // each time.
    return call.value(call.state().now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
}

Reply data(ServiceCall &call)
{
    return call.value(call.state().now().date().toString(Qt::ISODate));
}

Reply hora(ServiceCall &call)
{
    return call.value(call.state().now().time().toString(QStringLiteral("HH:mm:ss")));
}

} // namespace

void addVendaRoutes(ServiceRouter &router)
{
    router.add({"GET", kTarsel, QStringLiteral("IcmsRest"), QStringLiteral("uf"), Access::User, icmsPorUf});
    // An empty segment routes the resource itself, with no method name after it.
    router.add({"GET", kTarsel, QStringLiteral("PisRest"), QString(), Access::User,
                [](ServiceCall &c) { return firstOf(c, QStringLiteral("Pis")); }});
    router.add({"GET", kTarsel, QStringLiteral("CofinsRest"), QString(), Access::User,
                [](ServiceCall &c) { return firstOf(c, QStringLiteral("Cofins")); }});
    router.add({"GET", kTarsel, QStringLiteral("FormaPagtoRest"), QString(), Access::User, formasPagto});

    router.add({"GET", kTarsel, QStringLiteral("ParametroEmpresaRest"), QStringLiteral("valorlogico"), Access::User, valorLogico});
    // The contract's own spelling of the segment.
    router.add({"GET", kTarsel, QStringLiteral("ParametroEmpresaRest"), QStringLiteral("valorpercentural"), Access::User, valorPercentual});
    // Unit access is needed because valorParametro reads call.unidade() for these routes.
    router.add({"GET", kTarsel, QStringLiteral("ParametroUnidadeRest"), QStringLiteral("valormonetario"), Access::Unit, valorMonetario});
    router.add({"GET", kTarsel, QStringLiteral("ParametroUnidadeRest"), QStringLiteral("valortexto"), Access::Unit, valorTexto});

    router.add({"POST", kTarsel, QStringLiteral("AutorizacaoRest"), QStringLiteral("BuscarDisponiveisPorUsuario"), Access::User,
                autorizacoesDisponiveis});

    const QString bilhete = QStringLiteral("BilheteBlocoRest");
    router.add({"POST", kTarsel, bilhete, QStringLiteral("BuscarProximo"), Access::Unit, buscarProximo});
    router.add({"POST", kTarsel, bilhete, QStringLiteral("IniciarUtilizacao"), Access::Unit, iniciarUtilizacao});
    router.add({"POST", kTarsel, bilhete, QStringLiteral("EstornarUtilizacao"), Access::Unit, estornarUtilizacao});
    router.add({"POST", kTarsel, bilhete, QStringLiteral("Inutilizar"), Access::Unit, inutilizar});

    router.add({"GET", kTarsel, QStringLiteral("PassageiroRest"), QStringLiteral("rg"), Access::User, passageiroPorRg});

    // The clock routes answer under both prefixes, with a user token.
    const QStringList both{QStringLiteral("tarsel"), QStringLiteral("tarseladmin")};
    router.add({"GET", both, QStringLiteral("UtilRest"), QStringLiteral("datahora"), Access::User, dataHora});
    router.add({"GET", both, QStringLiteral("UtilRest"), QStringLiteral("data"), Access::User, data});
    router.add({"GET", both, QStringLiteral("UtilRest"), QStringLiteral("hora"), Access::User, hora});
}

} // namespace standin
