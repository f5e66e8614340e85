// Parcels and their volumes, movements and payments; the cities of the routes;
// the financial entries of the cash-flow report.

#include "ServiceRouter.h"

#include <QJsonArray>

#include <algorithm>

namespace standin {

namespace {

const QString kEncomenda = QStringLiteral("Encomenda");
const QString kItem = QStringLiteral("ItemEncomenda");
const QString kOperacao = QStringLiteral("OperacaoItemEncomenda");
const QString kPagto = QStringLiteral("PagtoEncomenda");


// An absent parameter or the zero guid both give an empty string, which FiltroItem reads as "no
// restriction".
QString optionalGuid(ServiceCall &call, const QString &name)
{
    if (!call.has(name))
        return {};
    const QString g = call.guid(name);
    return g == kZero ? QString() : g;
}

// The name must be one of the TSituacaoItemEncomenda enum names in the schema. An unknown name is
// refused with 400 and quoted in the message.
QString situacaoItem(ServiceCall &call)
{
    const QString s = call.text(QStringLiteral("Situacao"));
    if (!call.state().schema().enumDef(QStringLiteral("TSituacaoItemEncomenda"))->names.contains(s))
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("Situação de volume desconhecida: \"%1\".").arg(s));
    return s;
}

// Upper-case labels used in error messages. A name not in the table passes through unchanged, so
// "Foo" stays "Foo".
QString descricaoSituacao(const QString &s)
{
    static const QHash<QString, QString> texts{{QStringLiteral("Postado"), QStringLiteral("POSTADO")},
                                              {QStringLiteral("EmTransito"), QStringLiteral("EM TRÂNSITO")},
                                              {QStringLiteral("AguardandoEntrega"), QStringLiteral("AGUARDANDO ENTREGA")},
                                              {QStringLiteral("Entregue"), QStringLiteral("ENTREGUE")},
                                              {QStringLiteral("Extraviado"), QStringLiteral("EXTRAVIADO")},
                                              {QStringLiteral("Cancelado"), QStringLiteral("CANCELADO")}};
    return texts.value(s, s);
}

// Restrictions of the searches by the volumes' state.
struct FiltroItem {
    // Empty means any situation; otherwise the volume's Situacao must be one of these.
    QStringList situacoes;
    // An empty key means no restriction. sentido is read only when rota is set, and only "Volta"
    // reverses the direction.
    QString encomenda, frete, origem, destino, rota, sentido;
    // Drops volumes whose own Situacao is Cancelado.
    bool somenteAtivos = false;
    // Keeps only volumes whose parcel is Ativo.
    bool encomendaAtiva = false;
};

// Returns the city's Sequencia on the route from CidadeRota, or -1 when the city is not on that
// route.
int sequenciaNaRota(ServiceCall &call, const QString &rota, const QString &cidade)
{
    for (const QString &k : call.store().keys(QStringLiteral("CidadeRota"))) {
        const QJsonObject cr = call.record(QStringLiteral("CidadeRota"), k);
        if (text(cr, "Rota") == rota && text(cr, "Cidade") == cidade)
            return cr.value(QStringLiteral("Sequencia")).toInt();
    }
    return -1;
}

// Applies each restriction of the filter in turn. The company test uses the volume's parcel, so
// volumes of other companies never pass whatever else the filter holds.
bool itemCabe(ServiceCall &call, const FiltroItem &f, const QJsonObject &item)
{
    const QJsonObject e = call.record(kEncomenda, text(item, "Encomenda"));
    if (text(e, "Empresa") != call.empresa())
        return false;
    if (!f.situacoes.isEmpty() && !f.situacoes.contains(text(item, "Situacao")))
        return false;
    if (f.somenteAtivos && text(item, "Situacao") == QLatin1String("Cancelado"))
        return false;
    if (f.encomendaAtiva && text(e, "Situacao") != QLatin1String("Ativo"))
        return false;
    if ((!f.encomenda.isEmpty() && text(item, "Encomenda") != f.encomenda) || (!f.frete.isEmpty() && text(item, "Frete") != f.frete))
        return false;
    if ((!f.origem.isEmpty() && text(e, "Origem") != f.origem) || (!f.destino.isEmpty() && text(e, "Destino") != f.destino))
        return false;
    if (!f.rota.isEmpty()) {
        // The parcel travels the route in the direction asked for.
        const int a = sequenciaNaRota(call, f.rota, text(e, "Origem"));
        const int b = sequenciaNaRota(call, f.rota, text(e, "Destino"));
        // Outward travel needs the origin before the destination, and "Volta" needs the reverse.
        // With origin at 2 and destination at 5, the volume passes outward and fails on Volta.
        // Equal positions, or a city missing from the route, never pass.
        if (a < 0 || b < 0 || (f.sentido == QLatin1String("Volta") ? a <= b : a >= b))
            return false;
    }
    return true;
}

// Returns the keys of the volumes that pass the filter, in store key order.
QStringList itens(ServiceCall &call, const FiltroItem &f)
{
    QStringList keys;
    for (const QString &k : call.store().keys(kItem))
        if (itemCabe(call, f, call.record(kItem, k)))
            keys.append(k);
    return keys;
}

// Maps volumes to their parcels without repeats, keeping the order in which each parcel is first
// seen.
QStringList encomendasDe(ServiceCall &call, const QStringList &items)
{
    QStringList keys;
    for (const QString &k : items) {
        const QString e = text(call.record(kItem, k), "Encomenda");
        if (!keys.contains(e))
            keys.append(e);
    }
    return keys;
}

// Builds a filter from whichever parameters are present, so one function serves all the search
// route segments. Absent ids leave their restriction off.
FiltroItem filtroDaChamada(ServiceCall &call, bool situacao)
{
    FiltroItem f;
    if (situacao)
        f.situacoes = {situacaoItem(call)};
    f.encomenda = optionalGuid(call, QStringLiteral("IdEncomenda"));
    f.frete = optionalGuid(call, QStringLiteral("IdFrete"));
    f.origem = optionalGuid(call, QStringLiteral("IdOrigem"));
    f.destino = optionalGuid(call, QStringLiteral("IdDestino"));
    f.rota = optionalGuid(call, QStringLiteral("IdRota"));
    // The direction is read only when a route was given.
    if (!f.rota.isEmpty())
        f.sentido = call.text(QStringLiteral("SentidoRota"));
    return f;
}

// Returns the parcels that have at least one volume passing the filter.
Reply buscarEncomendas(ServiceCall &call)
{
    return call.list(kEncomenda, encomendasDe(call, itens(call, filtroDaChamada(call, true))));
}

Reply buscarItens(ServiceCall &call)
{
    return call.list(kItem, itens(call, filtroDaChamada(call, true)));
}

// The parcel must exist. Volumes still pass through itemCabe, so a parcel of another company
// yields an empty list.
Reply itensDaEncomenda(ServiceCall &call)
{
    FiltroItem f;
    f.encomenda = call.guid(QStringLiteral("IdEncomenda"));
    call.required(kEncomenda, f.encomenda, QStringLiteral("Encomenda"));
    f.somenteAtivos = call.boolean(QStringLiteral("SomenteAtivos"));
    f.encomendaAtiva = call.boolean(QStringLiteral("EncomendaAtiva"));
    return call.list(kItem, itens(call, f));
}

// A parcel of another company gets the same no-content reply as an unknown id.
Reply encomendaPorId(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("Id"));
    const QJsonObject *e = call.store().find(kEncomenda, id);
    return e && text(*e, "Empresa") == call.empresa() ? call.entity(kEncomenda, id) : ServiceCall::noContent();
}

// Free search driven by the Filtro object. Volumes first pass the shared filter, then the numeric,
// name and document tests; the parcels of the volumes left are returned.
Reply localizar(ServiceCall &call)
{
    const QJsonValue v = call.json(QStringLiteral("Filtro"));
    if (!v.isObject())
        ServiceCall::fail(400, QStringLiteral("ArgumentException"), QStringLiteral("Parâmetro \"Filtro\" inválido: esperado um objeto."));
    const QJsonObject o = v.toObject();
    auto guid = [&](const char *name) {
        const QString g = EntityStore::normalizeGuid(o.value(QLatin1String(name)).toString(), true);
        return g == kZero ? QString() : g;
    };
    FiltroItem f;
    for (const QJsonValue &s : o.value(QStringLiteral("SituacoesItem")).toArray())
        f.situacoes.append(s.toString());
    f.frete = guid("IdFrete");
    f.origem = guid("IdOrigem");
    f.destino = guid("IdDestino");
    f.rota = guid("IdRota");
    // A missing SentidoRota counts as "Ida", that is, outward.
    f.sentido = o.value(QStringLiteral("SentidoRota")).toString(QStringLiteral("Ida"));
    f.encomendaAtiva = o.value(QStringLiteral("EncomendaAtiva")).toBool();
    // The name is upper-cased here and each stored name below, so the substring match ignores
    // case; "silva" finds "JOSE SILVA".
    const QString nome = o.value(QStringLiteral("Nome")).toString().trimmed().toUpper();
    // The document is only trimmed, not reduced to digits, and must equal the stored CpfCnpj or
    // RgIe exactly.
    const QString documento = o.value(QStringLiteral("NumDocumento")).toString().trimmed();
    const qint64 nota = o.value(QStringLiteral("NumNota")).toInteger();
    const qint64 despacho = o.value(QStringLiteral("Despacho")).toInteger();
    const qint64 localizador = o.value(QStringLiteral("Localizador")).toInteger();
    // Loads the Pessoa of a Cliente key through the client's Pessoa link.
    auto pessoa = [&](const QString &cliente) { return call.record(QStringLiteral("Pessoa"), text(call.record(QStringLiteral("Cliente"), cliente), "Pessoa")); };
    QStringList found;
    for (const QString &k : call.store().keys(kItem)) {
        const QJsonObject item = call.record(kItem, k);
        if (!itemCabe(call, f, item))
            continue;
        const QJsonObject e = call.record(kEncomenda, text(item, "Encomenda"));
        // A zero number means that test is skipped. With NumNota 0 and Localizador 55, only
        // volumes with Localizador 55 pass.
        if ((nota && item.value(QStringLiteral("NumNota")).toInteger() != nota) || (localizador && item.value(QStringLiteral("Localizador")).toInteger() != localizador)
            || (despacho && e.value(QStringLiteral("Despacho")).toInteger() != despacho))
            continue;
        const QJsonObject rem = pessoa(text(e, "Remetente"));
        const QJsonObject dest = pessoa(text(e, "Destinatario"));
        // Either the sender's or the recipient's name may contain the searched text.
        if (!nome.isEmpty() && !text(rem, "Nome").toUpper().contains(nome) && !text(dest, "Nome").toUpper().contains(nome))
            continue;
        if (!documento.isEmpty() && text(rem, "CpfCnpj") != documento && text(dest, "CpfCnpj") != documento && text(rem, "RgIe") != documento
            && text(dest, "RgIe") != documento)
            continue;
        found.append(k);
    }
    QStringList keys = encomendasDe(call, found);
    // The limit counts parcels after de-duplication, not volumes. With 130 parcels found, the
    // first 100 in order of first match are kept.
    if (o.value(QStringLiteral("LimitarResultados")).toBool() && keys.size() > 100)
        keys = keys.mid(0, 100);
    return call.list(kEncomenda, keys);
}

// ------------------------------------------------------------------ writes

void addMovimento(ServiceCall &call, const QString &item, const QString &tipo, const QString &obs = QString())
{
    // Each movement gets a new id, the volume, its type, the caller's unit and user, and the state
    // clock's timestamp. An empty obs is stored as null.
    call.store().put(kOperacao, QJsonObject{{QStringLiteral("Id"), EntityStore::newGuid()}, {QStringLiteral("Item"), item},
                                            {QStringLiteral("Tipo"), tipo}, {QStringLiteral("Unidade"), call.unidade()},
                                            {QStringLiteral("Usuario"), call.usuario()},
                                            {QStringLiteral("Data"), call.state().now().toString(Qt::ISODate)},
                                            {QStringLiteral("Obs"), obs.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(obs)}});
}

// An absent member becomes null, which lerLista takes as an empty list.
QJsonValue membro(ServiceCall &call, const QString &name)
{
    return call.has(name) ? call.json(name) : QJsonValue(QJsonValue::Null);
}

// The reader is given the token's company before each read. A failed read is refused with the
// member name before the reader's reason, as in "Itens: …".
QJsonObject lerEntidade(ServiceCall &call, const QString &name, const QString &type, const QJsonValue &json, EntityReader &reader)
{
    if (!json.isObject())
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("%1: esperado um objeto").arg(name));
    reader.setCompany(call.empresa());
    QJsonObject out;
    QString why;
    if (!reader.read(*call.state().schema().type(type), json.toObject(), &out, &why))
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("%1: %2").arg(name, why));
    return out;
}

// A null member gives an empty list; any other non-array is refused. Each element is read by
// lerEntidade under the same member name.
QList<QJsonObject> lerLista(ServiceCall &call, const QString &name, const QString &type, EntityReader &reader)
{
    const QJsonValue v = membro(call, name);
    QList<QJsonObject> out;
    if (v.isNull())
        return out;
    if (!v.isArray())
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("Parâmetro \"%1\" inválido: esperada uma lista.").arg(name));
    reader.beginBody(call.body());
    for (const QJsonValue &item : v.toArray())
        out.append(lerEntidade(call, name, type, item, reader));
    return out;
}

// Rounds to two decimals so sums of doubles compare as money: 0.1 + 0.2 gives 0.30000000000000004,
// which becomes 30 and then 0.3.
double cents(double v)
{
    return std::nearbyint(v * 100.0) / 100.0;
}

// Reads the parcel, its volumes and its payments before any write. It then creates or loads the
// parcel and merges the sent fields. It checks links and clients and totals the payments, then
// stores the parcel, then the volumes, and last books each new payment.
Reply postar(ServiceCall &call)
{
    EntityReader reader(call.store());
    if (!call.has(kEncomenda))
        ServiceCall::fail(400, QStringLiteral("ArgumentException"), QStringLiteral("Parâmetro \"Encomenda\" não informado."));
    reader.beginBody(call.body());
    QJsonObject sent = lerEntidade(call, kEncomenda, kEncomenda, membro(call, kEncomenda), reader);
    const QList<QJsonObject> volumes = lerLista(call, QStringLiteral("Itens"), kItem, reader);
    const QList<QJsonObject> pagtos = lerLista(call, QStringLiteral("Pagtos"), kPagto, reader);

    QString id = text(sent, "Id");
    // An empty or zero Id means a new parcel.
    const bool nova = id.isEmpty() || id == kZero;
    QJsonObject e;
    if (nova) {
        id = EntityStore::newGuid();
        e.insert(QStringLiteral("Id"), id);
        e.insert(QStringLiteral("Empresa"), call.empresa());
        // Despacho comes from the "Encomenda.Despacho" counter. A new parcel must bring at least
        // one volume, while an update may send none.
        e.insert(QStringLiteral("Despacho"), call.state().next(QStringLiteral("Encomenda.Despacho")));
        e.insert(QStringLiteral("DtCadastro"), call.state().now().date().toString(Qt::ISODate));
        e.insert(QStringLiteral("Situacao"), QStringLiteral("Ativo"));
        if (volumes.isEmpty())
            ServiceCall::fail(400, QStringLiteral("EmptyFieldValue"), QStringLiteral("Informe ao menos um volume da encomenda."));
    } else {
        // Only an active parcel may be changed.
        e = call.required(kEncomenda, id, QStringLiteral("Encomenda"));
        if (text(e, "Situacao") != QLatin1String("Ativo"))
            ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"), QStringLiteral("Esta encomenda está cancelada."));
    }
    // Server-owned fields are removed from what was sent, so they keep their stored or newly set
    // values. ValorPago and SituacaoFinanceira are worked out below.
    for (const char *fixed : {"Id", "Empresa", "Despacho", "DtCadastro", "Situacao", "ValorPago", "SituacaoFinanceira"})
        sent.remove(QLatin1String(fixed));
    for (auto it = sent.begin(); it != sent.end(); ++it)
        e.insert(it.key(), it.value());
    // The deliverer may be left out (the delivery term then names the sender).
    for (const char *required : {"Remetente", "Destinatario", "Origem", "Destino"}) {
        // The test runs after merging, so an update may leave these out when the stored parcel has
        // them.
        if (!e.value(QLatin1String(required)).isString())
            ServiceCall::fail(400, QStringLiteral("AssociationRequired"), QStringLiteral("Informe %1 da encomenda.").arg(QString::fromLatin1(required).toLower()));
    }
    // Both the sender and the recipient must be Ativo clients.
    for (const char *c : {"Remetente", "Destinatario"}) {
        const QJsonObject cliente = call.record(QStringLiteral("Cliente"), text(e, c));
        if (text(cliente, "Situacao") != QLatin1String("Ativo"))
            ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"), QStringLiteral("O cliente %1 está cancelado.").arg(QString::fromLatin1(c).toLower()));
    }
    // An update starts from the amount already paid, so only new payment lines are added to it.
    double pago = nova ? 0 : e.value(QStringLiteral("ValorPago")).toDouble();
    QList<QJsonObject> novosPagtos;
    for (const QJsonObject &p : pagtos) {
        const QString pid = text(p, "Id");
        if (!pid.isEmpty() && pid != kZero && call.store().find(kPagto, pid))
            continue;   // payments already booked come again with the whole parcel
        // A line may take back part of another (a negative amount), never nothing.
        if (!call.store().find(QStringLiteral("FormaPagto"), text(p, "FormaPagto")) || p.value(QStringLiteral("Valor")).toDouble() == 0)
            ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("Cada pagamento precisa de forma de pagamento e valor diferente de zero."));
        pago += p.value(QStringLiteral("Valor")).toDouble();
        novosPagtos.append(p);
    }
    // With 50 already paid and a new line of -60, the total is -10 and is refused.
    if (cents(pago) < 0)
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("O valor total dos pagamentos não pode ser negativo."));
    // Total is Valor plus ValorAdicional minus ValorDesconto, each rounded to cents. For example,
    // 100 + 10 - 5 gives 105.
    const double total = cents(e.value(QStringLiteral("Valor")).toDouble()) + cents(e.value(QStringLiteral("ValorAdicional")).toDouble())
                         - cents(e.value(QStringLiteral("ValorDesconto")).toDouble());
    if (cents(pago) > cents(total))
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("Os pagamentos ultrapassam o valor total da encomenda."));
    e.insert(QStringLiteral("ValorPago"), cents(pago));
    // With a total of 105: paid 105 gives Paga, paid 40 gives PagaParcial, and paid 0 gives
    // APagar.
    e.insert(QStringLiteral("SituacaoFinanceira"), cents(pago) >= cents(total) ? QStringLiteral("Paga")
                                                    : (pago > 0 ? QStringLiteral("PagaParcial") : QStringLiteral("APagar")));
    QString why;
    // A new parcel goes through add, which may refuse it with a reason; an existing one is
    // replaced with put.
    if (nova) {
        if (!call.store().add(kEncomenda, e, &why))
            ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), why);
    } else {
        call.store().put(kEncomenda, e);
    }
    for (QJsonObject v : volumes) {
        const QString vid = text(v, "Id");
        // A known volume must belong to this parcel. Its server-owned fields are kept and the rest
        // is merged, with no movement recorded. A sent id that is not stored falls through and the
        // volume is created with a new id.
        if (!vid.isEmpty() && vid != kZero && call.store().find(kItem, vid)) {
            QJsonObject stored = call.record(kItem, vid);
            if (text(stored, "Encomenda") != id)
                ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("Volume de outra encomenda."));
            for (const char *fixed : {"Id", "Encomenda", "Localizador", "Situacao", "Frete", "Recebedor"})
                v.remove(QLatin1String(fixed));
            for (auto it = v.begin(); it != v.end(); ++it)
                stored.insert(it.key(), it.value());
            call.store().put(kItem, stored);
            continue;
        }
        if (text(v, "Descricao").trimmed().isEmpty())
            ServiceCall::fail(400, QStringLiteral("EmptyFieldValue"), QStringLiteral("Informe a descrição de cada volume."));
        v.insert(QStringLiteral("Id"), EntityStore::newGuid());
        v.insert(QStringLiteral("Encomenda"), id);
        // Localizador comes from its counter, and the volume starts as Postado. Frete and
        // Recebedor are dropped because only Embarcar and Entregar set them.
        v.insert(QStringLiteral("Localizador"), call.state().next(QStringLiteral("ItemEncomenda.Localizador")));
        v.insert(QStringLiteral("Situacao"), QStringLiteral("Postado"));
        v.remove(QStringLiteral("Frete"));
        v.remove(QStringLiteral("Recebedor"));
        if (!call.store().add(kItem, v, &why))
            ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), why);
        addMovimento(call, text(v, "Id"), QStringLiteral("Postagem"));
    }
    // Each new payment is booked as a credit, with text such as "POSTAGEM DA ENCOMENDA 42" from
    // Despacho. It is stored under a new id together with the returned entry key.
    for (const QJsonObject &p : std::as_const(novosPagtos)) {
        const QString lancto = call.state().book(QStringLiteral("clPostagemEncomenda"), QStringLiteral("ofCredito"), p.value(QStringLiteral("Valor")).toDouble(),
                                                 QStringLiteral("POSTAGEM DA ENCOMENDA %1").arg(e.value(QStringLiteral("Despacho")).toInteger()),
                                                 text(p, "FormaPagto"), call.usuario(), call.unidade());
        call.store().put(kPagto, QJsonObject{{QStringLiteral("Id"), EntityStore::newGuid()}, {QStringLiteral("Encomenda"), id},
                                             {QStringLiteral("FormaPagto"), text(p, "FormaPagto")}, {QStringLiteral("Valor"), p.value(QStringLiteral("Valor"))},
                                             {QStringLiteral("LanctoFinanceiro"), lancto}});
    }
    return call.entity(kEncomenda, id);
}

// Every volume must still be Postado or already Cancelado. All are checked before any write, so
// one volume EmTransito refuses the whole cancel with "A encomenda tem volume EM TRÂNSITO".
Reply cancelarEncomenda(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("IdEncomenda"));
    const QJsonObject e = call.required(kEncomenda, id, QStringLiteral("Encomenda"));
    if (text(e, "Situacao") != QLatin1String("Ativo"))
        ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"), QStringLiteral("Esta encomenda já está cancelada."));
    // A filter holding only the parcel id lists all its volumes, since itemCabe still applies the
    // company test.
    FiltroItem f;
    f.encomenda = id;
    const QStringList volumes = itens(call, f);
    for (const QString &k : volumes) {
        const QString s = text(call.record(kItem, k), "Situacao");
        if (s != QLatin1String("Postado") && s != QLatin1String("Cancelado"))
            ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"),
                              QStringLiteral("A encomenda tem volume %1 e não pode ser cancelada.").arg(descricaoSituacao(s)));
    }
    call.store().update(kEncomenda, id, QStringLiteral("Situacao"), QStringLiteral("Cancelado"));
    // Volumes already cancelled are skipped, so none receives a second Cancelamento movement.
    for (const QString &k : volumes) {
        if (text(call.record(kItem, k), "Situacao") == QLatin1String("Cancelado"))
            continue;
        call.store().update(kItem, k, QStringLiteral("Situacao"), QStringLiteral("Cancelado"));
        addMovimento(call, k, QStringLiteral("Cancelamento"));
    }
    // The refund is one debit of the whole ValorPago. Its payment form is that of the last
    // matching payment in key order, or empty if none is found. With 30 paid by one form and 20 by
    // another, a single debit of 50 is booked under one of them.
    const double pago = e.value(QStringLiteral("ValorPago")).toDouble();
    if (pago > 0) {
        QString forma;
        for (const QString &p : call.store().keys(kPagto))
            if (text(call.record(kPagto, p), "Encomenda") == id)
                forma = text(call.record(kPagto, p), "FormaPagto");
        call.state().book(QStringLiteral("clCancelEncomenda"), QStringLiteral("ofDebito"), pago,
                          QStringLiteral("CANCELAMENTO DA ENCOMENDA %1").arg(e.value(QStringLiteral("Despacho")).toInteger()), forma,
                          call.usuario(), call.unidade());
    }
    return ServiceCall::noContent();
}

// Finds the volume with the Localizador among parcels of the token's company; otherwise the reply
// is 404 with the number.
QJsonObject volumePorLocalizador(ServiceCall &call)
{
    const qint64 loc = call.integer(QStringLiteral("Localizador"));
    for (const QString &k : call.store().keys(kItem)) {
        const QJsonObject item = call.record(kItem, k);
        if (item.value(QStringLiteral("Localizador")).toInteger() == loc
            && text(call.record(kEncomenda, text(item, "Encomenda")), "Empresa") == call.empresa())
            return item;
    }
    ServiceCall::fail(404, QStringLiteral("EntityNotFound"), QStringLiteral("Volume não encontrado: %1.").arg(loc));
}

// The message names the volume and its current state, as in "O volume 17 está ENTREGUE."
void exigirSituacao(const QJsonObject &item, const QString &situacao)
{
    if (text(item, "Situacao") != situacao)
        ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"),
                          QStringLiteral("O volume %1 está %2.").arg(item.value(QStringLiteral("Localizador")).toInteger()).arg(descricaoSituacao(text(item, "Situacao"))));
}

// The freight must exist and be Ativo.
QJsonObject freteAtivo(ServiceCall &call)
{
    const QString frete = call.guid(QStringLiteral("IdFrete"));
    const QJsonObject f = call.required(QStringLiteral("Frete"), frete, QStringLiteral("Frete"));
    if (text(f, "Situacao") != QLatin1String("Ativo"))
        ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"), QStringLiteral("Este frete está cancelado."));
    return f;
}

// Moves a volume from Postado to EmTransito and records the freight. The volume is looked up
// first, so an unknown Localizador is reported before any freight error.
Reply embarcar(ServiceCall &call)
{
    QJsonObject item = volumePorLocalizador(call);
    const QJsonObject f = freteAtivo(call);
    exigirSituacao(item, QStringLiteral("Postado"));
    item.insert(QStringLiteral("Situacao"), QStringLiteral("EmTransito"));
    item.insert(QStringLiteral("Frete"), text(f, "Id"));
    call.store().put(kItem, item);
    addMovimento(call, text(item, "Id"), QStringLiteral("Embarque"));
    return ServiceCall::noContent();
}

Reply desembarcar(ServiceCall &call)
{
    QJsonObject item = volumePorLocalizador(call);
    const QJsonObject f = freteAtivo(call);
    exigirSituacao(item, QStringLiteral("EmTransito"));
    // A volume may be unloaded only from the freight it was loaded on.
    if (text(item, "Frete") != text(f, "Id"))
        ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"),
                          QStringLiteral("O volume %1 não está embarcado neste frete.").arg(item.value(QStringLiteral("Localizador")).toInteger()));
    item.insert(QStringLiteral("Situacao"), QStringLiteral("AguardandoEntrega"));
    call.store().put(kItem, item);
    addMovimento(call, text(item, "Id"), QStringLiteral("Desembarque"));
    return ServiceCall::noContent();
}

// Moves a volume from AguardandoEntrega to Entregue. The receiver must be a stored Cliente.
Reply entregar(ServiceCall &call)
{
    QJsonObject item = volumePorLocalizador(call);
    const QString recebedor = call.guid(QStringLiteral("IdRecebedor"));
    call.required(QStringLiteral("Cliente"), recebedor, QStringLiteral("Recebedor"));
    exigirSituacao(item, QStringLiteral("AguardandoEntrega"));
    item.insert(QStringLiteral("Situacao"), QStringLiteral("Entregue"));
    item.insert(QStringLiteral("Recebedor"), recebedor);
    call.store().put(kItem, item);
    addMovimento(call, text(item, "Id"), QStringLiteral("Entrega"));
    return ServiceCall::noContent();
}

// Undoes a load: the volume goes from EmTransito back to Postado.
Reply estornarEmbarque(ServiceCall &call)
{
    QJsonObject item = volumePorLocalizador(call);
    exigirSituacao(item, QStringLiteral("EmTransito"));
    item.insert(QStringLiteral("Situacao"), QStringLiteral("Postado"));
    // The freight link is cleared, so the volume can be loaded on another freight.
    item.insert(QStringLiteral("Frete"), QJsonValue::Null);
    call.store().put(kItem, item);
    addMovimento(call, text(item, "Id"), QStringLiteral("EstornoEmbarque"));
    return ServiceCall::noContent();
}

// Lists the movements of all volumes of the parcel.
Reply movimentos(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("IdEncomenda"));
    call.required(kEncomenda, id, QStringLiteral("Encomenda"));
    QStringList keys;
    for (const QString &k : call.store().keys(kOperacao))
        if (text(call.record(kItem, text(call.record(kOperacao, k), "Item")), "Encomenda") == id)
            keys.append(k);
    // Data is ISO text, so string order follows time. The sort is stable, so equal timestamps keep
    // store order.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        return text(call.record(kOperacao, a), "Data") < text(call.record(kOperacao, b), "Data");
    });
    return call.list(kOperacao, keys);
}

// Payments come back in store key order.
Reply pagamentos(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("IdEncomenda"));
    call.required(kEncomenda, id, QStringLiteral("Encomenda"));
    QStringList keys;
    for (const QString &k : call.store().keys(kPagto))
        if (text(call.record(kPagto, k), "Encomenda") == id)
            keys.append(k);
    return call.list(kPagto, keys);
}

// Collects the distinct cities of active route entries that visibleTo admits for the token's
// company.
Reply cidadesDasRotas(ServiceCall &call)
{
    const EntityType *type = call.state().schema().type(QStringLiteral("CidadeRota"));
    QStringList cidades;
    for (const QString &k : call.store().keys(QStringLiteral("CidadeRota"))) {
        const QJsonObject cr = call.record(QStringLiteral("CidadeRota"), k);
        if (call.store().visibleTo(*type, k, call.empresa()) && text(cr, "Situacao") == QLatin1String("Ativo") && !cidades.contains(text(cr, "Cidade")))
            cidades.append(text(cr, "Cidade"));
    }
    // QString comparison goes by UTF-16 code units, so "Ábaco" sorts after "Zeta".
    std::stable_sort(cidades.begin(), cidades.end(), [&](const QString &a, const QString &b) {
        return text(call.record(QStringLiteral("Cidade"), a), "Nome") < text(call.record(QStringLiteral("Cidade"), b), "Nome");
    });
    return call.list(QStringLiteral("Cidade"), cidades);
}

// Lists the financial entries within the period, unit, user and categories given, sorted by entry
// number. An empty or invalid value removes its restriction.
Reply lancamentos(ServiceCall &call)
{
    const QJsonValue v = call.json(QStringLiteral("Params"));
    if (!v.isObject())
        ServiceCall::fail(400, QStringLiteral("ArgumentException"), QStringLiteral("Parâmetro \"Params\" inválido: esperado um objeto."));
    const QJsonObject o = v.toObject();
    auto guid = [&](const char *name) {
        const QString g = EntityStore::normalizeGuid(o.value(QLatin1String(name)).toString(), true);
        return g == kZero ? QString() : g;
    };
    // The period runs by whole days: the end date takes its whole day.
    auto date = [&](const char *name) {
        const QDateTime dt = QDateTime::fromString(o.value(QLatin1String(name)).toString(), Qt::ISODateWithMs);
        // A value that fails to parse, or has a year of 1900 or earlier, leaves that end of the
        // period open.
        return dt.isValid() && dt.date().year() > 1900 ? dt.date().toString(Qt::ISODate) : QString();
    };
    const QString de = date("DtInicial"), ate = date("DtFinal"), unidade = guid("IdUnidade"), usuario = guid("IdUsuario");
    QStringList categorias;
    for (const QJsonValue &c : o.value(QStringLiteral("Categorias")).toArray())
        categorias.append(c.toString());
    const EntityType *type = call.state().schema().type(QStringLiteral("LanctoFinanceiro"));
    QStringList keys;
    for (const QString &k : call.store().keys(QStringLiteral("LanctoFinanceiro"))) {
        const QJsonObject l = call.record(QStringLiteral("LanctoFinanceiro"), k);
        // Only the first ten characters of Data, the date part, are compared, so both ends of the
        // period are inclusive.
        const QString data = text(l, "Data").left(10);
        if (!call.store().visibleTo(*type, k, call.empresa()) || (!de.isEmpty() && data < de) || (!ate.isEmpty() && data > ate)
            || (!unidade.isEmpty() && text(l, "Unidade") != unidade) || (!usuario.isEmpty() && text(l, "Usuario") != usuario)
            || (!categorias.isEmpty() && !categorias.contains(text(l, "Categoria"))))
            continue;
        keys.append(k);
    }
    // Entries come back in ascending NumLancto order.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        return call.record(QStringLiteral("LanctoFinanceiro"), a).value(QStringLiteral("NumLancto")).toInteger()
               < call.record(QStringLiteral("LanctoFinanceiro"), b).value(QStringLiteral("NumLancto")).toInteger();
    });
    return call.list(QStringLiteral("LanctoFinanceiro"), keys);
}

} // namespace

void addEncomendaRoutes(ServiceRouter &router)
{
    const QString encomenda = QStringLiteral("EncomendaRest");
    router.add({"GET", kTarsel, encomenda, QStringLiteral("id"), Access::User, encomendaPorId});
    router.add({"POST", kTarsel, encomenda, QStringLiteral("Postar"), Access::Unit, postar});
    router.add({"POST", kTarsel, encomenda, QStringLiteral("Localizar"), Access::User, localizar});
    router.add({"POST", kTarsel, encomenda, QStringLiteral("Cancelar"), Access::Unit, cancelarEncomenda});
    // All five segments reach one handler, because filtroDaChamada reads whichever filter
    // parameters are present.
    for (const char *segment : {"situacaoitem", "situacaoitemefrete", "situacaoitemecidades", "situacaoitemefreteecidades", "situacaoitemerotaecidades"})
        router.add({"GET", kTarsel, encomenda, QLatin1String(segment), Access::User, buscarEncomendas});

    const QString item = QStringLiteral("ItemEncomendaRest");
    // The route with no segment lists the volumes of one parcel.
    router.add({"GET", kTarsel, item, QString(), Access::User, itensDaEncomenda});
    for (const char *segment : {"situacaoeencomenda", "situacaoefrete", "situacaoecidades", "situacaoefreteecidades", "situacaoerotaecidades"})
        router.add({"GET", kTarsel, item, QLatin1String(segment), Access::User, buscarItens});
    router.add({"POST", kTarsel, item, QStringLiteral("Embarcar"), Access::Unit, embarcar});
    router.add({"POST", kTarsel, item, QStringLiteral("Desembarcar"), Access::Unit, desembarcar});
    router.add({"POST", kTarsel, item, QStringLiteral("Entregar"), Access::Unit, entregar});
    router.add({"POST", kTarsel, item, QStringLiteral("EstornarEmbarque"), Access::Unit, estornarEmbarque});

    router.add({"GET", kTarsel, QStringLiteral("OperacaoItemEncomendaRest"), QStringLiteral("encomenda"), Access::User, movimentos});
    router.add({"GET", kTarsel, QStringLiteral("PagtoEncomendaRest"), QString(), Access::User, pagamentos});
    router.add({"GET", kTarsel, QStringLiteral("CidadeRotaRest"), QStringLiteral("todascidades"), Access::User, cidadesDasRotas});
    router.add({"POST", kTarsel, QStringLiteral("LanctoFinanceiroRest"), QStringLiteral("Buscar"), Access::User, lancamentos});
}

} // namespace standin
