// IPassagemRest, IOperacaoPassagemRest and IPagtoPassagemRest: tickets and what
// happens to them. Every write records its operation (newest first in the
// ticket's list) and books the payments; a refused write changes nothing.

#include "ServiceRouter.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace standin {

namespace {

// The four entity names this file reads and writes most; the others (Parametro, Autorizacao,
// BilheteBloco, PassagemVinculada and more) are spelled out where they are used.
const QString kPassagem = QStringLiteral("Passagem");
const QString kOperacao = QStringLiteral("OperacaoPassagem");
const QString kPagto = QStringLiteral("PagtoPassagem");
const QString kServico = QStringLiteral("Servico");


// Marked noreturn: no caller ever continues past a refusal, so every check a route makes before
// its first store write leaves the store as it found it.
[[noreturn]] void refuse(const QString &message)
{
    ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"), message);
}

// Any situation other than spCancelada counts as active: sold, reserved, reserved through
// integration, and also a record with no Situacao at all.
bool ativa(const QJsonObject &p)
{
    return text(p, "Situacao") != QLatin1String("spCancelada");
}

// Scans every ticket in the store, of every company and in every situation, and keeps store key
// order; callers filter by company or situation themselves.
QStringList ticketsOf(ServiceCall &call, const QString &servico)
{
    QStringList keys;
    for (const QString &k : call.store().keys(kPassagem))
        if (text(call.record(kPassagem, k), "Servico") == servico)
            keys.append(k);
    return keys;
}

// Compares stretches as half-open ranges, so two stretches that only touch at a stop do not clash:
// (1,3) and (3,5) give 1 < 5 but 3 < 3 is false, so one seat can be sold for both.
bool overlap(std::pair<int, int> a, std::pair<int, int> b)
{
    return a.first < b.second && b.first < a.second;
}

// The service a write may use: the caller's, neither cancelled nor blocked.
QJsonObject servicoParaVenda(ServiceCall &call, const QString &servico)
{
    // Only ssCancelado and ssBloqueado are refused; any other situation, including an empty one,
    // lets the write go on, and the record is handed back for the seat check.
    const QJsonObject s = call.required(kServico, servico, QStringLiteral("Serviço"));
    const QString situacao = text(s, "Situacao");
    if (situacao == QLatin1String("ssCancelado"))
        refuse(QStringLiteral("Este serviço está cancelado."));
    if (situacao == QLatin1String("ssBloqueado"))
        refuse(QStringLiteral("Este serviço está bloqueado para venda."));
    return s;
}

// Checks a seat against the service's coach, the stretch and every other active ticket of the
// service; ignore names tickets that must not clash with themselves, such as the one being moved.
void checkSeat(ServiceCall &call, const QJsonObject &servico, const QString &trajeto, int assento, const QStringList &ignore)
{
    // The coach may be unknown; then only the lower bound holds, so seat 80 passes, while a
    // 44-seat coach refuses seat 45.
    const auto coach = call.state().coach(text(servico, "IdCarro"));
    if (assento < 1 || (coach && assento > coach->assentos))
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("A poltrona %1 não existe neste carro.").arg(assento));
    // A negative start means the stretch could not be placed on the line, and with no range no
    // clash can be judged.
    const auto range = call.state().stretchRange(trajeto);
    if (range.first < 0)
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("Trajeto da passagem não encontrado."));
    for (const QString &k : ticketsOf(call, text(servico, "Id"))) {
        const QJsonObject p = call.record(kPassagem, k);
        // Skipped are the ignored tickets, cancelled tickets and tickets on any other seat; only
        // an active holder of the same seat on an overlapping stretch refuses.
        if (ignore.contains(k) || !ativa(p) || p.value(QStringLiteral("NumAssento")).toInt() != assento)
            continue;
        if (text(p, "Tipo") == QLatin1String("tpCriancaColo"))
            continue;   // a lap child shares the seat of the adult who carries it
        if (overlap(range, call.state().stretchRange(text(p, "Trajeto"))))
            refuse(QStringLiteral("A poltrona %1 já está vendida ou reservada neste trajeto.").arg(assento));
    }
}

// A parameter is on when its company value, or failing that its default, reads as yes. The
// Parametro row is matched by Codigo and the last match wins; a ParametroEmpresa row for the
// caller's company then replaces the default, again the last match winning.
bool parametroLigado(ServiceCall &call, const QString &codigo)
{
    QString parametro;
    for (const QString &k : call.store().keys(QStringLiteral("Parametro")))
        if (text(call.record(QStringLiteral("Parametro"), k), "Codigo") == codigo)
            parametro = k;
    QString valor = text(call.record(QStringLiteral("Parametro"), parametro), "ValorPadrao");
    for (const QString &k : call.store().keys(QStringLiteral("ParametroEmpresa"))) {
        const QJsonObject v = call.record(QStringLiteral("ParametroEmpresa"), k);
        if (text(v, "Parametro") == parametro && text(v, "Empresa") == call.empresa())
            valor = text(v, "Valor");
    }
    // Trimmed and upper-cased before the test: " sim " and "true" count as on, while "N", "0" and
    // an empty value count as off.
    valor = valor.trimmed().toUpper();
    return valor == QLatin1String("S") || valor == QLatin1String("SIM") || valor == QLatin1String("TRUE") || valor == QLatin1String("1");
}

// Consumes the caller's authorization code for the operation, or refuses.
void usarAutorizacao(ServiceCall &call, const QString &operacao, const QString &codigo, const QString &oQue)
{
    // A blank code is refused before any search, with the caller's wording for what needs it.
    if (codigo.trimmed().isEmpty())
        refuse(QStringLiteral("%1 exige um código de autorização.").arg(oQue));
    // Expiry is compared as text against this ISO form of now, so a code counts as unexpired when
    // its DtExpiracao text sorts after it.
    const QString agora = call.state().now().toString(Qt::ISODate);
    for (const QString &k : call.store().keys(QStringLiteral("Autorizacao"))) {
        const QJsonObject a = call.record(QStringLiteral("Autorizacao"), k);
        // All six must hold: same code after trimming, the caller's company and user, the
        // operation asked, not yet used and not expired. The first match is marked used, so the
        // same code cannot serve a second call.
        if (text(a, "Codigo") == codigo.trimmed() && text(a, "Empresa") == call.empresa() && text(a, "Usuario") == call.usuario()
            && text(a, "Operacao") == operacao && !a.value(QStringLiteral("Utilizada")).toBool() && text(a, "DtExpiracao") > agora) {
            call.store().update(QStringLiteral("Autorizacao"), k, QStringLiteral("Utilizada"), true);
            return;
        }
    }
    // Reached only when no stored code matched every condition.
    ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("Código de autorização inválido, já utilizado ou expirado."));
}

// A discount the agent gave on a normal fare; the fares of the elderly, young-ID and
// free passes are the law's and take no manager's code.
bool descontoDeVenda(const QJsonObject &APassagem)
{
    // A missing Tipo counts as a normal fare: Tipo tpNormal or absent with ValorDesconto 10.00 is
    // a sale discount, while tpIdoso with the same discount or tpNormal with 0 is not.
    const QString tipo = APassagem.value(QStringLiteral("Tipo")).toString();
    return APassagem.value(QStringLiteral("ValorDesconto")).toDouble() > 0 && (tipo.isEmpty() || tipo == QLatin1String("tpNormal"));
}

// Writes the operation that every change of a ticket leaves behind and answers its new Id, which
// the payment rows and the tax registration then point to. Data carries milliseconds as ISO text,
// and the look-ups below order operations by comparing that text.
QString addOperacao(ServiceCall &call, const QString &passagem, const QString &tipo, const QString &obs, double valorTaxa = 0)
{
    QJsonObject o{{QStringLiteral("Id"), EntityStore::newGuid()}, {QStringLiteral("Passagem"), passagem}, {QStringLiteral("Tipo"), tipo},
                  {QStringLiteral("Usuario"), call.usuario()}, {QStringLiteral("Data"), call.state().now().toString(Qt::ISODateWithMs)},
                  {QStringLiteral("Obs"), obs.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(obs)}, {QStringLiteral("ValorTaxa"), valorTaxa}};
    // Calls without a unit leave the member out, and unit filters and reports then see an empty
    // unit for such operations.
    if (!call.unidade().isEmpty())
        o.insert(QStringLiteral("Unidade"), call.unidade());
    call.store().put(kOperacao, o);
    return o.value(QStringLiteral("Id")).toString();
}

// Every payment must name an existing FormaPagto and carry a value above zero; the first fault
// fails the call before anything is written. An empty list passes, and nothing is booked for it.
QList<QJsonObject> lerPagamentos(ServiceCall &call, EntityReader &reader, const QString &name)
{
    const QList<QJsonObject> pagamentos = call.entityListParam(name, kPagto, reader);
    for (const QJsonObject &p : pagamentos) {
        if (!call.store().find(QStringLiteral("FormaPagto"), text(p, "FormaPagto")))
            ServiceCall::fail(400, QStringLiteral("AssociationRequired"), QStringLiteral("Informe a forma de pagamento de cada pagamento."));
        if (p.value(QStringLiteral("Valor")).toDouble() <= 0)
            ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("O valor de cada pagamento deve ser maior que zero."));
    }
    return pagamentos;
}

// Payments are summed per kind in the order each kind first appears: cash 30, card 20, cash 10
// give two ledger entries and two rows, cash 40 then card 20. Each row holds the ledger entry that
// book answered.
void addPagamentos(ServiceCall &call, const QString &operacao, const QList<QJsonObject> &pagamentos, const QString &categoria,
                   const QString &historico)
{
    // One row per payment kind within an operation.
    QHash<QString, double> porForma;
    QStringList ordem;
    for (const QJsonObject &p : pagamentos) {
        const QString forma = text(p, "FormaPagto");
        if (!porForma.contains(forma))
            ordem.append(forma);
        porForma[forma] += p.value(QStringLiteral("Valor")).toDouble();
    }
    for (const QString &forma : std::as_const(ordem)) {
        const QString lancto = call.state().book(categoria, QStringLiteral("ofCredito"), porForma.value(forma), historico, forma,
                                                 call.usuario(), call.unidade());
        call.store().put(kPagto, QJsonObject{{QStringLiteral("Id"), EntityStore::newGuid()}, {QStringLiteral("FormaPagto"), forma},
                                             {QStringLiteral("Valor"), porForma.value(forma)}, {QStringLiteral("Operacao"), operacao},
                                             {QStringLiteral("LanctoFinanceiro"), lancto}});
    }
}

// Draws 8 characters from the 32-letter alphabet (sizeof counts the closing NUL, hence the minus
// one), which leaves out I, O, 0 and 1, and draws again until no stored ticket of any company
// already uses the code.
QString novoLocalizador(ServiceCall &call)
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    for (;;) {
        QString loc;
        for (int i = 0; i < 8; ++i)
            loc += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]);
        bool used = false;
        for (const QString &k : call.store().keys(kPassagem))
            used = used || text(call.record(kPassagem, k), "Localizador") == loc;
        if (!used)
            return loc;
    }
}

// The paper ticket an operation consumes: the unit's, held or available. Answers its
// number, which becomes the ticket's; 0 when there is none.
qint64 consumirBilhete(ServiceCall &call, const QJsonValue &bilhete)
{
    // Anything that is not a string, such as an absent or null Bilhete, means no paper stock and
    // answers 0, so the caller keeps its own numbering.
    if (!bilhete.isString())
        return 0;
    const QJsonObject b = call.record(QStringLiteral("BilheteBloco"), bilhete.toString());
    // The paper ticket must belong to the caller's unit, and only one held (sbEmUso) or available
    // (sbDisponivel) can be consumed.
    if (text(b, "Unidade") != call.unidade())
        refuse(QStringLiteral("O bilhete informado não pertence a esta unidade."));
    const QString situacao = text(b, "Situacao");
    if (situacao != QLatin1String("sbEmUso") && situacao != QLatin1String("sbDisponivel"))
        refuse(QStringLiteral("O bilhete %1 não está disponível.").arg(b.value(QStringLiteral("Numero")).toInteger()));
    // Marked sbUtilizado before the number is answered, so a later operation that names the same
    // paper ticket is refused above.
    call.store().update(QStringLiteral("BilheteBloco"), bilhete.toString(), QStringLiteral("Situacao"), QStringLiteral("sbUtilizado"));
    return b.value(QStringLiteral("Numero")).toInteger();
}

// Linked lap-child tickets go along with every write on their parent.
QStringList filhos(ServiceCall &call, const QString &pai)
{
    // Follows the PassagemVinculada links from the parent; a child that is already cancelled drops
    // out, so later writes on the parent leave it alone.
    QStringList out;
    for (const QString &k : call.store().keys(QStringLiteral("PassagemVinculada"))) {
        const QJsonObject v = call.record(QStringLiteral("PassagemVinculada"), k);
        if (text(v, "PassagemPai") == pai && ativa(call.record(kPassagem, text(v, "Passagem"))))
            out.append(text(v, "Passagem"));
    }
    return out;
}

// Each amount is rounded to cents before the subtraction and the difference is rounded again, so a
// fare of 59.90 less 9.90 gives exactly 50.00.
double subTotalPassagem(const QJsonObject &p)
{
    auto cents = [](double v) { return std::nearbyint(v * 100.0) / 100.0; };
    return cents(cents(p.value(QStringLiteral("Valor")).toDouble()) - cents(p.value(QStringLiteral("ValorDesconto")).toDouble()));
}

double totalPassagem(const QJsonObject &p)
{
    auto cents = [](double v) { return std::nearbyint(v * 100.0) / 100.0; };
    const double sub = subTotalPassagem(p);
    return sub + cents(p.value(QStringLiteral("TaxaEmb")).toDouble()) + cents(p.value(QStringLiteral("ValorSeguro")).toDouble())
           + cents(p.value(QStringLiteral("ValorPedagio")).toDouble());
}

// The ticket's passenger carries its person whole (both associations cascade Merge):
// the name, phone and e-mail the agent left in the form replace the registered ones.
// The person's company, code and type are never updated.
void mesclarPessoa(EntityReader &reader)
{
    reader.setMergeNested(QStringLiteral("Pessoa"), {QStringLiteral("Empresa"), QStringLiteral("Codigo"), QStringLiteral("Tipo")});
}

// ------------------------------------------------------------ new tickets

struct NovaPassagem {
    // What differs between sale, lap child and reservation: the operation type recorded, the
    // situation the ticket starts in, whether payments are read and booked (a reservation books
    // none) and whether the ticket rides on a parent's seat.
    QString tipoOperacao;
    QString situacao;
    bool pagamentos = true;
    bool criancaColo = false;
};

// Every check comes first: payments, service and stretch, seat or parent, authorization and paper
// ticket. Only then are the ticket, its operation, taxes, payments and any lap-child link written,
// in that order, because each later row needs the Id of the earlier one.
Reply incluir(ServiceCall &call, const NovaPassagem &nova)
{
    EntityReader reader(call.store());
    mesclarPessoa(reader);
    QJsonObject p = call.entityParam(kPassagem, kPassagem, reader);
    const QList<QJsonObject> pagamentos = nova.pagamentos ? lerPagamentos(call, reader, QStringLiteral("Pagamentos")) : QList<QJsonObject>();
    const QString obs = call.text(QStringLiteral("Obs"), QString());
    const QString servico = text(p, "Servico");
    const QString trajeto = text(p, "Trajeto");
    if (servico.isEmpty() || trajeto.isEmpty())
        ServiceCall::fail(400, QStringLiteral("AssociationRequired"), QStringLiteral("Informe o serviço e o trajeto da passagem."));
    const QJsonObject s = servicoParaVenda(call, servico);

    QString pai;
    if (nova.criancaColo) {
        // The parent must be a sold ticket of the same service; a reserved or cancelled parent, or
        // one on another service, is refused.
        pai = call.guid(QStringLiteral("IdPassagemPai"));
        const QJsonObject pp = call.required(kPassagem, pai, QStringLiteral("Passagem do responsável"));
        if (text(pp, "Situacao") != QLatin1String("spVendida") || text(pp, "Servico") != servico)
            refuse(QStringLiteral("A criança de colo acompanha uma passagem vendida do mesmo serviço."));
        // The child takes the parent's seat and the lap-child type, with no seat check; checkSeat
        // later skips lap-child tickets, so the shared seat never clashes.
        p.insert(QStringLiteral("NumAssento"), pp.value(QStringLiteral("NumAssento")));
        p.insert(QStringLiteral("Tipo"), QStringLiteral("tpCriancaColo"));
    } else {
        checkSeat(call, s, trajeto, p.value(QStringLiteral("NumAssento")).toInt(), {});
    }
    // Asked only on a sale with payments, not for a lap child and only while the parameter is on;
    // a reservation with a discount needs no code.
    if (nova.pagamentos && !nova.criancaColo && descontoDeVenda(p) && parametroLigado(call, QStringLiteral("AUTORIZACAODESCVENDAPASS")))
        usarAutorizacao(call, QStringLiteral("oaDescVenda"), call.text(QStringLiteral("Autorizacao"), QString()), QStringLiteral("O desconto na venda"));
    const qint64 numeroBilhete = consumirBilhete(call, p.value(QStringLiteral("Bilhete")));

    const QString id = EntityStore::newGuid();
    p.insert(QStringLiteral("Id"), id);
    p.insert(QStringLiteral("Empresa"), call.empresa());
    // On paper stock the ticket's number is the paper ticket's.
    p.insert(QStringLiteral("Numero"), numeroBilhete > 0 ? numeroBilhete : call.state().next(QStringLiteral("Passagem.Numero")));
    p.insert(QStringLiteral("Localizador"), novoLocalizador(call));
    p.insert(QStringLiteral("Situacao"), nova.situacao);
    if (!p.contains(QStringLiteral("Tipo")))
        p.insert(QStringLiteral("Tipo"), QStringLiteral("tpNormal"));
    // A fare that is missing or zero is replaced by the stretch's fare; any other value sent is
    // kept as it came.
    if (!p.contains(QStringLiteral("ValorTarifa")) || p.value(QStringLiteral("ValorTarifa")).toDouble() == 0)
        p.insert(QStringLiteral("ValorTarifa"), call.state().fare(trajeto));
    // The boarding time is always worked out from the service and stretch, replacing any
    // DtEmbarque the form sent.
    p.insert(QStringLiteral("DtEmbarque"), call.state().boarding(servico, trajeto).toString(Qt::ISODate));
    // A sale starts issued and a reservation does not, unless the form says otherwise.
    if (!p.contains(QStringLiteral("Emitida")))
        p.insert(QStringLiteral("Emitida"), nova.situacao == QLatin1String("spVendida"));
    // As the form sent it: a passenger to be given later still travels with the ticket.
    if (!p.contains(QStringLiteral("PassageiroInformado")))
        p.insert(QStringLiteral("PassageiroInformado"), p.value(QStringLiteral("Passageiro")).isString());
    QString why;
    // The store itself can still refuse the record, with its reason; nothing else has been written
    // yet at this point.
    if (!call.store().add(kPassagem, p, &why))
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), why);
    // Taxes are registered against the new operation before its payments are booked.
    const QString operacao = addOperacao(call, id, nova.tipoOperacao, obs);
    call.state().registerTaxes(operacao);
    addPagamentos(call, operacao, pagamentos, QStringLiteral("clVendaPassagem"), QStringLiteral("VENDA DA PASSAGEM ") + text(p, "Localizador"));
    // Links the lap child to its parent, which is how filhos finds it when the parent is later
    // rebooked, moved or cancelled.
    if (!pai.isEmpty())
        call.store().put(QStringLiteral("PassagemVinculada"), QJsonObject{{QStringLiteral("Id"), EntityStore::newGuid()},
                                                                         {QStringLiteral("Passagem"), id}, {QStringLiteral("PassagemPai"), pai}});
    return call.value(id);
}

// ------------------------------------------------------ changes of tickets

QJsonObject passagemAtiva(ServiceCall &call, const QString &id)
{
    // Loads a ticket and refuses when it is cancelled; every change of a ticket starts here.
    const QJsonObject p = call.required(kPassagem, id, QStringLiteral("Passagem"));
    if (!ativa(p))
        refuse(QStringLiteral("Esta passagem está cancelada."));
    return p;
}

// stored is taken by value and written back whole. Members of sent replace those stored, except
// Id, Empresa, Numero, Localizador and Situacao, which only the caller can set on stored
// beforehand. A Situacao sent by the client is therefore ignored: confirmar sets spVendida itself.
void merge(ServiceCall &call, QJsonObject stored, const QJsonObject &sent)
{
    for (auto it = sent.begin(); it != sent.end(); ++it)
        if (it.key() != QLatin1String("Id") && it.key() != QLatin1String("Empresa") && it.key() != QLatin1String("Numero")
            && it.key() != QLatin1String("Localizador") && it.key() != QLatin1String("Situacao"))
            stored.insert(it.key(), it.value());
    call.store().put(kPassagem, stored);
}

// Declared ahead because confirmar needs it before its definition.
QString unidadeDaOperacao(ServiceCall &call, const QString &passagem);

// Turns a reservation into a sale. Both kinds of reservation are accepted, the service must still
// be on sale, and at most one authorization code is spent, since the two checks are exclusive.
Reply confirmar(ServiceCall &call)
{
    EntityReader reader(call.store());
    mesclarPessoa(reader);
    const QJsonObject sent = call.entityParam(kPassagem, kPassagem, reader);
    const QList<QJsonObject> pagamentos = lerPagamentos(call, reader, QStringLiteral("Pagamentos"));
    const QString id = text(sent, "Id");
    QJsonObject p = passagemAtiva(call, id);
    if (text(p, "Situacao") != QLatin1String("spReservada") && text(p, "Situacao") != QLatin1String("spReservadaIntegracao"))
        refuse(QStringLiteral("Somente uma passagem reservada pode ser confirmada."));
    // Called only for its refusals; the service record it answers is not needed here.
    servicoParaVenda(call, text(p, "Servico"));
    // Another unit's reservation takes that code, which stands for the whole confirmation.
    const QString codigo = call.text(QStringLiteral("Autorizacao"), QString());
    // The other-unit check applies only to spReservada: a spReservadaIntegracao ticket never asks
    // for it and goes straight to the discount check.
    if (text(p, "Situacao") == QLatin1String("spReservada") && unidadeDaOperacao(call, id) != call.unidade()
        && parametroLigado(call, QStringLiteral("AUTORIZACAOALTRESERVOUTUN")))
        usarAutorizacao(call, QStringLiteral("oaReservOutraUn"), codigo, QStringLiteral("Alterar uma reserva de outra unidade"));
    else if (descontoDeVenda(sent) && parametroLigado(call, QStringLiteral("AUTORIZACAODESCVENDAPASS")))
        usarAutorizacao(call, QStringLiteral("oaDescVenda"), codigo, QStringLiteral("O desconto na venda"));
    const qint64 numeroBilhete = consumirBilhete(call, sent.value(QStringLiteral("Bilhete")));
    // Set on the stored copy before merge, since merge never copies Situacao or Numero from the
    // sent document.
    p.insert(QStringLiteral("Situacao"), QStringLiteral("spVendida"));
    if (numeroBilhete > 0)
        p.insert(QStringLiteral("Numero"), numeroBilhete);
    merge(call, p, sent);
    // When the form leaves PassageiroInformado out, it is worked out from the merged record: set
    // exactly when a passenger key is stored.
    if (!sent.contains(QStringLiteral("PassageiroInformado")))
        call.store().update(kPassagem, id, QStringLiteral("PassageiroInformado"), call.record(kPassagem, id).value(QStringLiteral("Passageiro")).isString());
    const QString operacao = addOperacao(call, id, QStringLiteral("topConfirmacaoReserva"), call.text(QStringLiteral("Obs"), QString()));
    call.state().registerTaxes(operacao);
    addPagamentos(call, operacao, pagamentos, QStringLiteral("clVendaPassagem"), QStringLiteral("VENDA DA PASSAGEM ") + text(p, "Localizador"));
    return ServiceCall::noContent();
}

// Moves a sold ticket to another service, stretch or seat, keeps a before-and-after record of the
// move, books the fee's payments and carries its lap children along.
Reply remarcar(ServiceCall &call)
{
    EntityReader reader(call.store());
    mesclarPessoa(reader);
    const QJsonObject sent = call.entityParam(kPassagem, kPassagem, reader);
    const QList<QJsonObject> pagamentos = lerPagamentos(call, reader, QStringLiteral("Pagamentos"));
    const double taxa = call.number(QStringLiteral("ValorTaxa"));
    const QString id = text(sent, "Id");
    const QJsonObject antes = passagemAtiva(call, id);
    if (text(antes, "Situacao") != QLatin1String("spVendida"))
        refuse(QStringLiteral("Somente uma passagem vendida pode ser remarcada."));
    // Members left out of the document keep their stored values: a document with only NumAssento
    // keeps the ticket's service and stretch.
    const QString servico = sent.value(QStringLiteral("Servico")).toString(text(antes, "Servico"));
    const QString trajeto = sent.value(QStringLiteral("Trajeto")).toString(text(antes, "Trajeto"));
    const int assento = sent.value(QStringLiteral("NumAssento")).toInt(antes.value(QStringLiteral("NumAssento")).toInt());
    const QJsonObject s = servicoParaVenda(call, servico);
    // The ticket and its children are ignored, so rebooking onto the seat it already holds does
    // not clash with itself.
    checkSeat(call, s, trajeto, assento, QStringList{id} + filhos(call, id));
    // Every authorization the agent gave is spent.
    const QJsonValue chaves = call.has(QStringLiteral("Autorizacoes")) ? call.json(QStringLiteral("Autorizacoes")) : QJsonValue();
    // Every entry of Autorizacoes names its own operation and code, and each one is spent; one bad
    // code refuses the whole rebooking. Without the parameter the loop runs zero times.
    for (const QJsonValue &c : chaves.toArray())
        usarAutorizacao(call, c.toObject().value(QStringLiteral("Operacao")).toString(), c.toObject().value(QStringLiteral("Codigo")).toString(),
                        QStringLiteral("A remarcação"));
    const qint64 numeroBilhete = consumirBilhete(call, sent.value(QStringLiteral("Bilhete")));

    QJsonObject p = antes;
    if (numeroBilhete > 0)
        p.insert(QStringLiteral("Numero"), numeroBilhete);
    merge(call, p, sent);
    // The boarding time is worked out again from the new service and stretch after merge,
    // replacing any sent value.
    call.store().update(kPassagem, id, QStringLiteral("DtEmbarque"), call.state().boarding(servico, trajeto).toString(Qt::ISODate));
    // The new paper ticket and new boarding time are read back from the stored record, so they
    // show what merge and the update above left there.
    call.store().put(QStringLiteral("RemarcacaoPassagem"),
                     QJsonObject{{QStringLiteral("Id"), EntityStore::newGuid()}, {QStringLiteral("Passagem"), id},
                                 {QStringLiteral("ServicoAnterior"), text(antes, "Servico")}, {QStringLiteral("NovoServico"), servico},
                                 {QStringLiteral("NumAssentoAnterior"), antes.value(QStringLiteral("NumAssento"))},
                                 {QStringLiteral("NumNovoAssento"), assento}, {QStringLiteral("BilheteAnterior"), antes.value(QStringLiteral("Bilhete"))},
                                 {QStringLiteral("NovoBilhete"), call.record(kPassagem, id).value(QStringLiteral("Bilhete"))},
                                 {QStringLiteral("DtEmbarqueAnterior"), antes.value(QStringLiteral("DtEmbarque"))},
                                 {QStringLiteral("NovaDtEmbarque"), call.record(kPassagem, id).value(QStringLiteral("DtEmbarque"))}});
    // The rebooking fee from ValorTaxa stays on this operation; the lap children's operations
    // below carry none.
    const QString operacao = addOperacao(call, id, QStringLiteral("topRemarcacao"), call.text(QStringLiteral("Obs"), QString()), taxa);
    call.state().registerTaxes(operacao);
    addPagamentos(call, operacao, pagamentos, QStringLiteral("clRemarcacaoPassagem"), QStringLiteral("REMARCAÇÃO DA PASSAGEM ") + text(antes, "Localizador"));
    // Each active child takes the parent's new service, stretch, seat and boarding time and gets
    // its own rebooking operation, with no payment.
    for (const QString &filho : filhos(call, id)) {
        QJsonObject f = call.record(kPassagem, filho);
        f.insert(QStringLiteral("Servico"), servico);
        f.insert(QStringLiteral("Trajeto"), trajeto);
        f.insert(QStringLiteral("NumAssento"), assento);
        f.insert(QStringLiteral("DtEmbarque"), call.record(kPassagem, id).value(QStringLiteral("DtEmbarque")));
        call.store().put(kPassagem, f);
        addOperacao(call, filho, QStringLiteral("topRemarcacao"), QString());
    }
    return call.value(id);
}

// Cancellation and refund end the ticket and its lap children alike.
void encerrar(ServiceCall &call, const QString &id, const QString &tipo, const QString &obs, double taxa, const QString &categoria,
              bool devolverBilhete)
{
    // The parent comes first, then each active child; each gets its own cancellation or refund
    // operation and, when it was sold, its own money back.
    for (const QString &k : QStringList{id} + filhos(call, id)) {
        QJsonObject p = call.record(kPassagem, k);
        // Read before the situation changes: a reserved ticket being ended books no money.
        const bool vendida = text(p, "Situacao") == QLatin1String("spVendida");
        p.insert(QStringLiteral("Situacao"), QStringLiteral("spCancelada"));
        call.store().put(kPassagem, p);
        // Only the parent's operation carries the fee; the children's carry 0.
        const QString operacao = addOperacao(call, k, tipo, obs, k == id ? taxa : 0);
        call.state().registerTaxes(operacao);
        // Only when asked does the paper ticket go back to sbDisponivel, where a later sale can
        // consume it again.
        if (devolverBilhete && p.value(QStringLiteral("Bilhete")).isString())
            call.store().update(QStringLiteral("BilheteBloco"), text(p, "Bilhete"), QStringLiteral("Situacao"), QStringLiteral("sbDisponivel"));
        // A refund hands back the fare less the fee; a cancellation the whole ticket.
        const double base = tipo == QLatin1String("topDevolucao") ? subTotalPassagem(p) : totalPassagem(p);
        // A refund of subtotal 84.50 with fee 10.00 hands back 74.50; a cancellation of a 92.85
        // ticket hands back 92.85; a lap child gets its own amount with no fee taken.
        const double devolvido = std::nearbyint((base - (k == id ? taxa : 0)) * 100.0) / 100.0;
        // Nothing is booked for a reservation or for an amount of zero or less.
        if (vendida && devolvido > 0) {
            // The money goes back under the FormaPagto named DINHEIRO; with several, the last in
            // key order is used, and with none the form is empty.
            QString forma;
            for (const QString &f : call.store().keys(QStringLiteral("FormaPagto")))
                if (text(call.record(QStringLiteral("FormaPagto"), f), "Nome") == QLatin1String("DINHEIRO"))
                    forma = f;
            const QString lancto = call.state().book(
                categoria, QStringLiteral("ofDebito"), devolvido,
                (tipo == QLatin1String("topDevolucao") ? QStringLiteral("DEVOLUÇÃO DA PASSAGEM ") : QStringLiteral("CANCELAMENTO DA PASSAGEM "))
                    + text(p, "Localizador"),
                forma, call.usuario(), call.unidade());
            // The money handed back is the operation's payment (the payments report lists it).
            call.store().put(kPagto, QJsonObject{{QStringLiteral("Id"), EntityStore::newGuid()}, {QStringLiteral("FormaPagto"), forma},
                                                 {QStringLiteral("Valor"), devolvido}, {QStringLiteral("Operacao"), operacao},
                                                 {QStringLiteral("LanctoFinanceiro"), lancto}});
        }
    }
}

// The unit of the operation that stands for the ticket: the newest that fits its situation.
QString unidadeDaOperacao(ServiceCall &call, const QString &passagem)
{
    // A sold ticket looks at its sale, confirmation and rebooking operations, any other ticket
    // only at its reservation. Because of >=, a later key with an equal Data wins. The answer is
    // empty when no operation fits: reserved at unit A and confirmed at unit B gives B.
    const QString situacao = text(call.record(kPassagem, passagem), "Situacao");
    const QStringList fits = situacao == QLatin1String("spVendida")
                                 ? QStringList{QStringLiteral("topVenda"), QStringLiteral("topConfirmacaoReserva"), QStringLiteral("topRemarcacao")}
                                 : QStringList{QStringLiteral("topReserva")};
    QString newest;
    QString unidade;
    for (const QString &k : call.store().keys(kOperacao)) {
        const QJsonObject op = call.record(kOperacao, k);
        if (text(op, "Passagem") == passagem && fits.contains(text(op, "Tipo")) && text(op, "Data") >= newest) {
            newest = text(op, "Data");
            unidade = text(op, "Unidade");
        }
    }
    return unidade;
}

// Cancels a reserved or sold ticket and its children; no fee is taken, and the whole total of a
// sold ticket is booked back.
Reply cancelar(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("Id"));
    // Whether the paper ticket returns to the stock (sbDisponivel) or is voided below.
    const bool reutiliza = call.boolean(QStringLiteral("ReutilizaBilhete"));
    const QJsonObject p = passagemAtiva(call, id);
    const QString codigo = call.text(QStringLiteral("Autorizacao"), QString());
    const QString situacao = text(p, "Situacao");
    // The codes the service map asks for before it cancels.
    if (situacao == QLatin1String("spVendida") && parametroLigado(call, QStringLiteral("AUTORIZACAOCANCELPASS")))
        usarAutorizacao(call, QStringLiteral("oaCancelamento"), codigo, QStringLiteral("O cancelamento"));
    if (situacao == QLatin1String("spReservada") && unidadeDaOperacao(call, id) != call.unidade()
        && parametroLigado(call, QStringLiteral("AUTORIZACAOALTRESERVOUTUN")))
        usarAutorizacao(call, QStringLiteral("oaReservOutraUn"), codigo, QStringLiteral("Alterar uma reserva de outra unidade"));
    encerrar(call, id, QStringLiteral("topCancelamento"), call.text(QStringLiteral("Obs"), QString()), 0, QStringLiteral("clCancelPassagem"), reutiliza);
    // A paper ticket not taken back into the stock is voided.
    if (!reutiliza && p.value(QStringLiteral("Bilhete")).isString())
        call.store().update(QStringLiteral("BilheteBloco"), text(p, "Bilhete"), QStringLiteral("Situacao"), QStringLiteral("sbInutilizado"));
    return ServiceCall::noContent();
}

// Refunds a sold ticket with a fee kept by the company; the fee is checked against the whole
// total, while encerrar hands back the subtotal less that fee.
Reply devolver(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("Id"));
    const double taxa = call.number(QStringLiteral("ValorTaxa"));
    const QJsonObject p = passagemAtiva(call, id);
    if (text(p, "Situacao") != QLatin1String("spVendida"))
        refuse(QStringLiteral("Somente uma passagem vendida pode ser devolvida."));
    // With a total of 92.85, a fee of 100 or of -1 is refused; 0 up to 92.85 passes.
    if (taxa < 0 || taxa > totalPassagem(p))
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("A taxa de devolução deve estar entre zero e o valor da passagem."));
    // The refund code replaces the other unit's code when both would be asked.
    const QString codigo = call.text(QStringLiteral("Autorizacao"), QString());
    // Without the refund parameter, a sale made at another unit still always takes a code, while
    // one made at the caller's own unit takes none.
    if (parametroLigado(call, QStringLiteral("AUTORIZACAODEVOLPASS")))
        usarAutorizacao(call, QStringLiteral("oaDevolucao"), codigo, QStringLiteral("A devolução"));
    else if (unidadeDaOperacao(call, id) != call.unidade())
        usarAutorizacao(call, QStringLiteral("oaDevolOutraUn"), codigo, QStringLiteral("A devolução de uma venda de outra unidade"));
    encerrar(call, id, QStringLiteral("topDevolucao"), call.text(QStringLiteral("Obs"), QString()), taxa, QStringLiteral("clDevolPassagem"), false);
    return ServiceCall::noContent();
}

Reply alterarAssento(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("Id"));
    // Bounds are checked before the ticket is loaded; 0 passes here but checkSeat refuses any seat
    // below 1.
    const qint64 novo = call.integer(QStringLiteral("NovoAssento"));
    if (novo < 0 || novo > 255)
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("Poltrona inválida: %1.").arg(novo));
    const QJsonObject p = passagemAtiva(call, id);
    // Only a cancelled service is refused here: a seat can still be changed on a service blocked
    // for sale.
    const QJsonObject s = call.required(kServico, text(p, "Servico"), QStringLiteral("Serviço"));
    if (text(s, "Situacao") == QLatin1String("ssCancelado"))
        refuse(QStringLiteral("Este serviço está cancelado."));
    checkSeat(call, s, text(p, "Trajeto"), int(novo), QStringList{id} + filhos(call, id));
    // The ticket and each active lap child move to the new seat, each with an operation such as
    // "POLTRONA 12 PARA 14", the old number being the parent's.
    for (const QString &k : QStringList{id} + filhos(call, id)) {
        call.store().update(kPassagem, k, QStringLiteral("NumAssento"), novo);
        addOperacao(call, k, QStringLiteral("topAltAssento"), QStringLiteral("POLTRONA %1 PARA %2").arg(p.value(QStringLiteral("NumAssento")).toInt()).arg(novo));
    }
    return ServiceCall::noContent();
}

Reply emitir(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("Id"));
    // The value kZero means no paper ticket: the ticket is only marked issued and keeps its
    // number.
    const QString bilhete = call.guid(QStringLiteral("IdBilhete"));
    const QJsonObject p = passagemAtiva(call, id);
    if (text(p, "Situacao") != QLatin1String("spVendida"))
        refuse(QStringLiteral("Somente uma passagem vendida pode ser emitida."));
    if (bilhete != kZero) {
        // The paper ticket must pass the same unit and situation checks as on sale, and its number
        // replaces the ticket's.
        const qint64 numero = consumirBilhete(call, bilhete);
        call.store().update(kPassagem, id, QStringLiteral("Bilhete"), bilhete);
        call.store().update(kPassagem, id, QStringLiteral("Numero"), numero);
    }
    call.store().update(kPassagem, id, QStringLiteral("Emitida"), true);
    addOperacao(call, id, QStringLiteral("topEmissao"), QString());
    return ServiceCall::noContent();
}

// Books extra luggage on an active ticket: the amount charged is kept as the operation's ValorTaxa
// and the payments, read from Pagtos, are booked under their own category.
Reply cobrarExcessoBag(ServiceCall &call)
{
    EntityReader reader(call.store());
    const QString id = call.guid(QStringLiteral("Id"));
    const double valor = call.number(QStringLiteral("ValorCobrado"));
    // The payments are checked before the ticket and the amount, so a bad payment is reported
    // first.
    const QList<QJsonObject> pagamentos = lerPagamentos(call, reader, QStringLiteral("Pagtos"));
    const QJsonObject p = passagemAtiva(call, id);
    if (valor <= 0)
        ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), QStringLiteral("Informe o valor cobrado pelo excesso de bagagem."));
    const QString operacao = addOperacao(call, id, QStringLiteral("topCobrancaExcessoBag"), QString(), valor);
    addPagamentos(call, operacao, pagamentos, QStringLiteral("clCobrancaExcessoBag"), QStringLiteral("EXCESSO DE BAGAGEM DA PASSAGEM ") + text(p, "Localizador"));
    return ServiceCall::noContent();
}

Reply informarPassageiro(ServiceCall &call)
{
    EntityReader reader(call.store());
    mesclarPessoa(reader);
    const QString id = call.guid(QStringLiteral("IdPassagem"));
    passagemAtiva(call, id);
    // Passenger records carry their person the same way tickets do, through the same merge rule.
    QJsonObject passageiro = call.entityParam(QStringLiteral("Passageiro"), QStringLiteral("Passageiro"), reader);
    QString key = text(passageiro, "Id");
    // An empty or kZero Id makes a new passenger that the store may still refuse; any other Id
    // must already exist, or the call answers 404.
    if (key.isEmpty() || key == kZero) {
        key = EntityStore::newGuid();
        passageiro.insert(QStringLiteral("Id"), key);
        QString why;
        if (!call.store().add(QStringLiteral("Passageiro"), passageiro, &why))
            ServiceCall::fail(400, QStringLiteral("InvalidFieldValue"), why);
    } else if (!call.store().find(QStringLiteral("Passageiro"), key)) {
        ServiceCall::fail(404, QStringLiteral("EntityNotFound"), QStringLiteral("Passageiro não encontrado."));
    }
    // The passenger is stored as given even if the ticket had one, and the flag is set, so the
    // ticket no longer waits for a passenger.
    call.store().update(kPassagem, id, QStringLiteral("Passageiro"), key);
    call.store().update(kPassagem, id, QStringLiteral("PassageiroInformado"), true);
    addOperacao(call, id, QStringLiteral("topInformacaoPassageiro"), QString());
    // Answers the updated ticket, not the passenger.
    return call.entity(kPassagem, id);
}

// ------------------------------------------------------------- look-ups

Reply buscar(ServiceCall &call)
{
    const QString servico = call.guid(QStringLiteral("IdServico"));
    call.required(kServico, servico, QStringLiteral("Serviço"));
    // All the service's tickets, cancelled ones included, in store order.
    return call.list(kPassagem, ticketsOf(call, servico));
}

Reply buscarPorTrajeto(ServiceCall &call)
{
    const QString servico = call.guid(QStringLiteral("IdServico"));
    const QString de = call.guid(QStringLiteral("IdCidadeA"));
    const QString para = call.guid(QStringLiteral("IdCidadeB"));
    const QJsonObject s = call.required(kServico, servico, QStringLiteral("Serviço"));
    // The searched stretch as positions on the line.
    int a = -1, b = -1;
    for (const QString &k : call.store().keys(QStringLiteral("CidadeLinha"))) {
        const QJsonObject cl = call.record(QStringLiteral("CidadeLinha"), k);
        if (text(cl, "Linha") != text(s, "Linha"))
            continue;
        if (text(cl, "Cidade") == de)
            a = cl.value(QStringLiteral("Sequencia")).toInt();
        if (text(cl, "Cidade") == para)
            b = cl.value(QStringLiteral("Sequencia")).toInt();
    }
    QStringList keys;
    // An unknown city, or the same city on both ends, answers an empty list.
    if (a >= 0 && b >= 0 && a != b) {
        // The order of the cities does not matter: sequences 5 and 2 give the range (2,5), which
        // overlaps a ticket on (1,3) but not one on (5,7).
        const std::pair<int, int> range{std::min(a, b), std::max(a, b)};
        for (const QString &k : ticketsOf(call, servico))
            if (overlap(range, call.state().stretchRange(text(call.record(kPassagem, k), "Trajeto"))))
                keys.append(k);
    }
    return call.list(kPassagem, keys);
}

Reply buscarPorId(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("Id"));
    const QJsonObject *p = call.store().find(kPassagem, id);
    // A ticket of another company answers no content, exactly as a missing one does.
    return p && text(*p, "Empresa") == call.empresa() ? call.entity(kPassagem, id) : ServiceCall::noContent();
}

Reply buscarPorLocalizador(ServiceCall &call)
{
    // Matched without regard to case against the caller's company's tickets; the first hit in
    // store key order is answered.
    const QString loc = call.text(QStringLiteral("Localizador")).trimmed();
    for (const QString &k : call.store().keys(kPassagem)) {
        const QJsonObject p = call.record(kPassagem, k);
        if (text(p, "Empresa") == call.empresa() && text(p, "Localizador").compare(loc, Qt::CaseInsensitive) == 0)
            return call.entity(kPassagem, k);
    }
    return ServiceCall::noContent();
}

QString pessoaDe(ServiceCall &call, const QJsonObject &p)
{
    // Goes from the ticket to its passenger and on to the person key; any empty link gives an
    // empty key.
    return text(call.record(QStringLiteral("Passageiro"), text(p, "Passageiro")), "Pessoa");
}

// Decomposes the text, drops combining marks and upper-cases it, so "João" and "JOAO" compare
// equal.
QString fold(const QString &s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.toUpper();
}

// Keeps only letters and digits and upper-cases them: "12.345.678-x" becomes "12345678X".
QString digits(const QString &s)
{
    QString out;
    for (const QChar c : s)
        if (c.isLetterOrNumber())
            out.append(c);
    return out.toUpper();
}

Reply buscarPorPessoa(ServiceCall &call, bool porNome)
{
    // A name is matched as a part of the person's name, a document whole against either the
    // CPF/CNPJ or the RG/IE; an empty search answers an empty list.
    const QString wanted = porNome ? fold(call.text(QStringLiteral("Nome")).trimmed()) : digits(call.text(QStringLiteral("NumDocumento")));
    QStringList keys;
    if (!wanted.isEmpty()) {
        for (const QString &k : call.store().keys(kPassagem)) {
            const QJsonObject p = call.record(kPassagem, k);
            if (text(p, "Empresa") != call.empresa())
                continue;
            const QJsonObject pessoa = call.record(QStringLiteral("Pessoa"), pessoaDe(call, p));
            // Tickets with no person behind their passenger never match.
            if (pessoa.isEmpty())
                continue;
            const bool match = porNome ? fold(text(pessoa, "Nome")).contains(wanted)
                                       : (digits(text(pessoa, "CpfCnpj")) == wanted || digits(text(pessoa, "RgIe")) == wanted);
            if (match)
                keys.append(k);
        }
    }
    return call.list(kPassagem, keys);
}

Reply buscarMapa(ServiceCall &call)
{
    const QString servico = call.guid(QStringLiteral("IdServico"));
    call.required(kServico, servico, QStringLiteral("Serviço"));
    QStringList keys;
    for (const QString &k : ticketsOf(call, servico)) {
        const QString situacao = text(call.record(kPassagem, k), "Situacao");
        // Cancelled tickets leave the map; sold and both kinds of reserved seats stay in it.
        if (situacao == QLatin1String("spVendida") || situacao == QLatin1String("spReservada") || situacao == QLatin1String("spReservadaIntegracao"))
            keys.append(k);
    }
    // Stable, so a lap child sharing its parent's seat keeps its store order next to it.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &x, const QString &y) {
        return call.record(kPassagem, x).value(QStringLiteral("NumAssento")).toInt() < call.record(kPassagem, y).value(QStringLiteral("NumAssento")).toInt();
    });
    // Gives a stretch end as the city name and its state's code, joined by a hyphen.
    auto cidade = [&](const QString &cidadeLinha) {
        const QJsonObject c = call.record(QStringLiteral("Cidade"), text(call.record(QStringLiteral("CidadeLinha"), cidadeLinha), "Cidade"));
        return text(c, "Nome") + QLatin1Char('-') + text(call.record(QStringLiteral("Estado"), text(c, "Estado")), "Uf");
    };
    // On a service that is not Ida, CidadeB is where the passenger boards and CidadeA where they
    // leave.
    const bool ida = text(call.record(kServico, servico), "SentidoLinha") == QLatin1String("Ida");
    // Codes are looked up by the position of the ticket's type name in the enum's names.
    const EnumDef *tipos = call.state().schema().enumDef(QStringLiteral("TTipoPassagem"));
    JsonWriter w;
    w.beginObject().key(QStringLiteral("value")).beginArray();
    for (const QString &k : std::as_const(keys)) {
        const QJsonObject p = call.record(kPassagem, k);
        const QJsonObject t = call.record(QStringLiteral("TrajetoLinha"), text(p, "Trajeto"));
        const QJsonObject pessoa = call.record(QStringLiteral("Pessoa"), pessoaDe(call, p));
        // The unit of the operation that stands for the ticket: the newest.
        QString unidade;
        QString obs;
        QString newest;
        // The newest operation of any type gives the unit name and note shown; with equal Data the
        // later key wins.
        for (const QString &o : call.store().keys(kOperacao)) {
            const QJsonObject op = call.record(kOperacao, o);
            if (text(op, "Passagem") == k && text(op, "Data") >= newest) {
                newest = text(op, "Data");
                unidade = text(call.record(QStringLiteral("UnidadeEmpresa"), text(op, "Unidade")), "Nome");
                obs = text(op, "Obs");
            }
        }
        w.beginObject();
        w.key(QStringLiteral("NumAssento")).integer(p.value(QStringLiteral("NumAssento")).toInt());
        w.key(QStringLiteral("Numero")).integer(p.value(QStringLiteral("Numero")).toInteger());
        // Any seat not sold shows as R, reserved.
        w.key(QStringLiteral("Situacao")).string(text(p, "Situacao") == QLatin1String("spVendida") ? QStringLiteral("V") : QStringLiteral("R"));
        w.key(QStringLiteral("Id")).string(k);
        w.key(QStringLiteral("Origem")).string(cidade(text(t, ida ? "CidadeA" : "CidadeB")));
        w.key(QStringLiteral("Destino")).string(cidade(text(t, ida ? "CidadeB" : "CidadeA")));
        w.key(QStringLiteral("Tipo")).string(tipos->codes.value(tipos->names.indexOf(text(p, "Tipo"))));
        w.key(QStringLiteral("Unidade")).string(unidade);
        w.key(QStringLiteral("Obs")).string(obs);
        w.key(QStringLiteral("Passageiro")).string(text(pessoa, "Nome"));
        w.key(QStringLiteral("Documento")).string(text(pessoa, "RgIe").isEmpty() ? text(pessoa, "CpfCnpj") : text(pessoa, "RgIe"));
        w.key(QStringLiteral("Localizador")).string(text(p, "Localizador"));
        w.endObject();
    }
    w.endArray().endObject();
    return call.plain(w.take());
}

// The boarding pass and the OFP: the ticket, its operation and what the documents print.
Reply documento(ServiceCall &call, bool ofp)
{
    // The document is found through an operation, so a boarding pass or OFP can be printed for any
    // operation of a ticket.
    const QString idOperacao = call.guid(QStringLiteral("IdOperacao"));
    const QJsonObject op = call.required(kOperacao, idOperacao, QStringLiteral("Operação"));
    const QString passagem = text(op, "Passagem");
    const QJsonObject p = call.record(kPassagem, passagem);
    const QJsonObject s = call.record(kServico, text(p, "Servico"));
    const QJsonObject empresa = call.record(QStringLiteral("Empresa"), text(p, "Empresa"));
    // Lists the operation's payments as name and amount with a decimal comma, joined by " / ":
    // "DINHEIRO 40,00 / CARTAO 20,00".
    QString pagamentos;
    for (const QString &k : call.store().keys(kPagto)) {
        const QJsonObject pg = call.record(kPagto, k);
        if (text(pg, "Operacao") == idOperacao)
            pagamentos += (pagamentos.isEmpty() ? QString() : QStringLiteral(" / "))
                          + text(call.record(QStringLiteral("FormaPagto"), text(pg, "FormaPagto")), "Nome") + QLatin1Char(' ')
                          + QString::number(pg.value(QStringLiteral("Valor")).toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    QString imposto;
    // The last tax row of this operation in key order is the one printed.
    for (const QString &k : call.store().keys(QStringLiteral("ImpostoPassagem")))
        if (text(call.record(QStringLiteral("ImpostoPassagem"), k), "Operacao") == idOperacao)
            imposto = k;
    QString sac;
    // The company's last general-type SAC number in list order; other types are passed over.
    for (const QJsonValue &k : empresa.value(QStringLiteral("SACs")).toArray())
        if (text(call.record(QStringLiteral("SACEmpresa"), k.toString()), "Tipo") == QLatin1String("tsGeral"))
            sac = text(call.record(QStringLiteral("SACEmpresa"), k.toString()), "Numero");
    QString telefone;
    // The first contact in list order that has a preferred phone.
    for (const QJsonValue &k : empresa.value(QStringLiteral("Contatos")).toArray())
        if (telefone.isEmpty())
            telefone = text(call.record(QStringLiteral("ContatoEmpresa"), k.toString()), "FonePref");
    // An unreadable boarding time leaves Saida out of the document.
    const QDateTime saida = QDateTime::fromString(text(p, "DtEmbarque"), Qt::ISODate);

    EntitySerializer serializer(call.store(), call.expandLevel(), call.expandPaths());
    JsonWriter w;
    w.beginObject();
    w.key(QStringLiteral("Passagem"));
    serializer.writeEntity(w, kPassagem, passagem);
    w.key(QStringLiteral("Empresa"));
    serializer.writeEntity(w, QStringLiteral("Empresa"), text(p, "Empresa"));
    if (!telefone.isEmpty())
        w.key(QStringLiteral("Telefone")).string(telefone);
    if (!imposto.isEmpty()) {
        w.key(QStringLiteral("Imposto"));
        serializer.writeEntity(w, QStringLiteral("ImpostoPassagem"), imposto);
    }
    if (!pagamentos.isEmpty())
        w.key(QStringLiteral("Pagamentos")).string(pagamentos);
    w.key(QStringLiteral("Operacao"));
    serializer.writeEntity(w, kOperacao, idOperacao);
    if (saida.isValid())
        w.key(QStringLiteral("Saida")).string(saida.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    w.key(QStringLiteral("Linha"));
    serializer.writeEntity(w, QStringLiteral("Linha"), text(s, "Linha"));
    if (s.value(QStringLiteral("ViagemExtra")).toBool())
        w.key(QStringLiteral("ViagemExtra")).boolean(true);
    w.key(QStringLiteral("Trajeto"));
    serializer.writeEntity(w, QStringLiteral("TrajetoLinha"), text(p, "Trajeto"));
    if (!sac.isEmpty())
        w.key(QStringLiteral("SAC")).string(sac);
    // The paper ticket goes only on the boarding pass, the selling unit only on the OFP.
    if (!ofp && p.value(QStringLiteral("Bilhete")).isString()) {
        w.key(QStringLiteral("Bilhete"));
        serializer.writeEntity(w, QStringLiteral("BilheteBloco"), text(p, "Bilhete"));
    }
    if (ofp && op.value(QStringLiteral("Unidade")).isString()) {
        w.key(QStringLiteral("Unidade"));
        serializer.writeEntity(w, QStringLiteral("UnidadeEmpresa"), text(op, "Unidade"));
    }
    w.endObject();
    return call.plain(w.take());
}

// --------------------------------------------------- office report searches

struct FiltroPassagem {
    // sentido 0 keeps Ida services, 1 Volta services and 2 both; dates are ISO day texts, empty
    // for no bound, and every empty id is no filter.
    QString dtInicial, dtFinal, unidade, usuario, linha, servico;
    bool canceladas = false;
    int sentido = 2;
};

FiltroPassagem filtroPassagem(ServiceCall &call)
{
    // Every search reads one object parameter Params; anything else is refused.
    const QJsonValue v = call.json(QStringLiteral("Params"));
    if (!v.isObject())
        ServiceCall::fail(400, QStringLiteral("ArgumentException"), QStringLiteral("Parâmetro \"Params\" inválido: esperado um objeto."));
    const QJsonObject o = v.toObject();
    // A missing or kZero id becomes an empty text, which cabe reads as no filter.
    auto guid = [&](const char *name) {
        const QString g = EntityStore::normalizeGuid(o.value(QLatin1String(name)).toString(), true);
        return g == kZero ? QString() : g;
    };
    // The period runs by whole days: the end date takes its whole day.
    auto date = [&](const char *name) {
        // Only the day of each bound is kept; an unreadable date, or one in 1900 or before, leaves
        // that end open.
        const QDateTime dt = QDateTime::fromString(o.value(QLatin1String(name)).toString(), Qt::ISODateWithMs);
        return dt.isValid() && dt.date().year() > 1900 ? dt.date().toString(Qt::ISODate) : QString();
    };
    FiltroPassagem f;
    f.dtInicial = date("DtInicial");
    f.dtFinal = date("DtFinal");
    f.unidade = guid("IdUnidade");
    f.usuario = guid("IdUsuario");
    f.linha = guid("IdLinha");
    f.servico = guid("IdServico");
    f.canceladas = o.value(QStringLiteral("MostrarCanceladas")).toBool();
    // The direction defaults to 2, both.
    f.sentido = o.value(QStringLiteral("SentidoLinha")).toInt(2);
    return f;
}

// The searches other than the sales take no direction: theirs is always both.
FiltroPassagem filtroSemSentido(ServiceCall &call)
{
    FiltroPassagem f = filtroPassagem(call);
    f.sentido = 2;
    return f;
}

// Tests one operation against the filter: the ticket must be of the caller's company, its day
// within the bounds (both ends inclusive), and the unit, user, line, service and direction must
// match when set.
bool cabe(ServiceCall &call, const FiltroPassagem &f, const QJsonObject &op)
{
    const QJsonObject p = call.record(kPassagem, text(op, "Passagem"));
    const QJsonObject s = call.record(kServico, text(p, "Servico"));
    // The first 10 characters of Data are the day, compared as text with the day bounds.
    const QString data = text(op, "Data").left(10);
    if (text(p, "Empresa") != call.empresa())
        return false;
    if ((!f.dtInicial.isEmpty() && data < f.dtInicial) || (!f.dtFinal.isEmpty() && data > f.dtFinal))
        return false;
    if ((!f.unidade.isEmpty() && text(op, "Unidade") != f.unidade) || (!f.usuario.isEmpty() && text(op, "Usuario") != f.usuario))
        return false;
    if ((!f.linha.isEmpty() && text(s, "Linha") != f.linha) || (!f.servico.isEmpty() && text(p, "Servico") != f.servico))
        return false;
    if (f.sentido == 0 && text(s, "SentidoLinha") != QLatin1String("Ida"))
        return false;
    if (f.sentido == 1 && text(s, "SentidoLinha") != QLatin1String("Volta"))
        return false;
    // A cancelled ticket's operations count only when the filter asks for cancelled tickets.
    return f.canceladas || ativa(p);
}

QStringList operacoes(ServiceCall &call, const FiltroPassagem &f, const QStringList &tipos)
{
    QStringList keys;
    for (const QString &k : call.store().keys(kOperacao)) {
        const QJsonObject op = call.record(kOperacao, k);
        if (tipos.contains(text(op, "Tipo")) && cabe(call, f, op))
            keys.append(k);
    }
    // Oldest operation first; equal Data keeps store key order.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        return text(call.record(kOperacao, a), "Data") < text(call.record(kOperacao, b), "Data");
    });
    return keys;
}

Reply buscarVendas(ServiceCall &call)
{
    // The operations that sell the ticket: a rebooking moves a ticket already sold, and
    // the sales report would count it twice.
    const QStringList tipos{QStringLiteral("topVenda"), QStringLiteral("topConfirmacaoReserva")};
    // The ticket's service is expanded in the answer for each sale.
    return call.list(kOperacao, operacoes(call, filtroPassagem(call), tipos), {QStringLiteral("Passagem/Servico")});
}

Reply buscarCancelamentos(ServiceCall &call)
{
    FiltroPassagem f = filtroSemSentido(call);
    f.canceladas = true;   // a cancellation is of a cancelled ticket
    // Both manual and automatic cancellations are listed.
    return call.list(kOperacao, operacoes(call, f, {QStringLiteral("topCancelamento"), QStringLiteral("topCancelamentoAuto")}),
                     {QStringLiteral("Passagem/Servico")});
}

Reply buscarDevolucoes(ServiceCall &call)
{
    FiltroPassagem f = filtroSemSentido(call);
    // A refunded ticket is cancelled, so its refunds would vanish otherwise.
    f.canceladas = true;
    return call.list(kOperacao, operacoes(call, f, {QStringLiteral("topDevolucao")}));
}

Reply buscarPagamentos(ServiceCall &call)
{
    // Refunds and cancellations are payments too: their tickets count.
    FiltroPassagem f = filtroSemSentido(call);
    f.canceladas = true;
    QStringList keys;
    for (const QString &k : call.store().keys(kPagto)) {
        // The filter reads the payment's operation; a payment with no stored operation meets an
        // empty record, which fails the company test.
        const QJsonObject op = call.record(kOperacao, text(call.record(kPagto, k), "Operacao"));
        if (cabe(call, f, op))
            keys.append(k);
    }
    // Grouped by ticket and operation.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        const QJsonObject oa = call.record(kOperacao, text(call.record(kPagto, a), "Operacao"));
        const QJsonObject ob = call.record(kOperacao, text(call.record(kPagto, b), "Operacao"));
        const qint64 na = call.record(kPassagem, text(oa, "Passagem")).value(QStringLiteral("Numero")).toInteger();
        const qint64 nb = call.record(kPassagem, text(ob, "Passagem")).value(QStringLiteral("Numero")).toInteger();
        if (na != nb)
            return na < nb;
        return text(oa, "Data") < text(ob, "Data");
    });
    return call.list(kPagto, keys, {QStringLiteral("Operacao/Passagem/Servico")});
}

} // namespace

// Look-ups and report searches need only a user; every write needs a unit, whose id then goes onto
// the operations and paper-ticket checks.
void addPassagemRoutes(ServiceRouter &router)
{
    const QString passagem = QStringLiteral("PassagemRest");
    router.add({"GET", kTarsel, passagem, QString(), Access::User, buscar});
    router.add({"GET", kTarsel, passagem, QStringLiteral("mapa"), Access::User, buscarMapa});
    router.add({"GET", kTarsel, passagem, QStringLiteral("id"), Access::User, buscarPorId});
    router.add({"GET", kTarsel, passagem, QStringLiteral("localizador"), Access::User, buscarPorLocalizador});
    router.add({"GET", kTarsel, passagem, QStringLiteral("nomepassageiro"), Access::User,
                [](ServiceCall &c) { return buscarPorPessoa(c, true); }});
    router.add({"GET", kTarsel, passagem, QStringLiteral("documentopassageiro"), Access::User,
                [](ServiceCall &c) { return buscarPorPessoa(c, false); }});
    router.add({"GET", kTarsel, passagem, QStringLiteral("trajeto"), Access::User, buscarPorTrajeto});
    router.add({"GET", kTarsel, passagem, QStringLiteral("bilheteembarque"), Access::User, [](ServiceCall &c) { return documento(c, false); }});
    router.add({"GET", kTarsel, passagem, QStringLiteral("ofp"), Access::User, [](ServiceCall &c) { return documento(c, true); }});

    // Sale and lap-child sale both start sold and book payments; a reservation starts reserved and
    // books none.
    router.add({"POST", kTarsel, passagem, QStringLiteral("Incluir"), Access::Unit,
                [](ServiceCall &c) { return incluir(c, {QStringLiteral("topVenda"), QStringLiteral("spVendida"), true, false}); }});
    router.add({"POST", kTarsel, passagem, QStringLiteral("IncluirCriancaColo"), Access::Unit,
                [](ServiceCall &c) { return incluir(c, {QStringLiteral("topVenda"), QStringLiteral("spVendida"), true, true}); }});
    router.add({"POST", kTarsel, passagem, QStringLiteral("Reservar"), Access::Unit,
                [](ServiceCall &c) { return incluir(c, {QStringLiteral("topReserva"), QStringLiteral("spReservada"), false, false}); }});
    router.add({"POST", kTarsel, passagem, QStringLiteral("Confirmar"), Access::Unit, confirmar});
    router.add({"POST", kTarsel, passagem, QStringLiteral("Remarcar"), Access::Unit, remarcar});
    router.add({"POST", kTarsel, passagem, QStringLiteral("Cancelar"), Access::Unit, cancelar});
    router.add({"POST", kTarsel, passagem, QStringLiteral("Devolver"), Access::Unit, devolver});
    router.add({"POST", kTarsel, passagem, QStringLiteral("AlterarAssento"), Access::Unit, alterarAssento});
    router.add({"POST", kTarsel, passagem, QStringLiteral("Emitir"), Access::Unit, emitir});
    router.add({"POST", kTarsel, passagem, QStringLiteral("CobrarExcessoBag"), Access::Unit, cobrarExcessoBag});
    router.add({"POST", kTarsel, passagem, QStringLiteral("InformarPassageiro"), Access::Unit, informarPassageiro});

    const QString operacao = QStringLiteral("OperacaoPassagemRest");
    // Report searches are POST routes that read their filter from Params.
    router.add({"POST", kTarsel, operacao, QStringLiteral("BuscarVendas"), Access::User, buscarVendas});
    router.add({"POST", kTarsel, operacao, QStringLiteral("BuscarCancelamentos"), Access::User, buscarCancelamentos});
    router.add({"POST", kTarsel, operacao, QStringLiteral("BuscarDevolucoes"), Access::User, buscarDevolucoes});
    router.add({"POST", kTarsel, QStringLiteral("PagtoPassagemRest"), QStringLiteral("Buscar"), Access::User, buscarPagamentos});
}

} // namespace standin
