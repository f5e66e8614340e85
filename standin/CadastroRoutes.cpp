// Registers the windows read and keep: units by code, the user-unit links of
// the reports, management blocks, cities, clients and persons; the password
// reset of the password dialog.

#include "ServiceRouter.h"

#include <QJsonArray>

namespace standin {

namespace {

const QString kCliente = QStringLiteral("Cliente");
const QString kPessoa = QStringLiteral("Pessoa");


// Keeps only the characters QChar::isDigit accepts, so "123.456.789-09" and "12345678909" both
// become "12345678909". Documents typed with or without punctuation therefore compare equal.
QString digits(const QString &s)
{
    QString out;
    for (const QChar c : s)
        if (c.isDigit())
            out.append(c);
    return out;
}

// Both checks come before the two writes, so a refused call leaves the user record as it was. An
// empty password is refused only after the identity test, so another user's id gets 401 even when
// the password is also blank.
Reply reiniciarSenha(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("Id"));
    const QString nova = call.text(QStringLiteral("NovaSenha"));
    // Only the caller's own password: no Part gives an agent the right to reset another's.
    if (id != call.usuario())
        ServiceCall::fail(401, QStringLiteral("Unauthorized"), QStringLiteral("Somente o próprio usuário pode redefinir a sua senha."));
    if (nova.isEmpty())
        ServiceCall::fail(400, QStringLiteral("EmptyFieldValue"), QStringLiteral("Informe a nova senha."));
    // Writes the new password, then clears AlterarSenha, so a user who was asked to change the
    // password is no longer asked once it is set. These are two separate store updates.
    call.store().update(QStringLiteral("Usuario"), id, QStringLiteral("Senha"), nova);
    call.store().update(QStringLiteral("Usuario"), id, QStringLiteral("AlterarSenha"), false);
    return ServiceCall::noContent();
}

// Scans every UsuarioUnidade link and loads the Usuario it points to. A link matches when its
// Unidade equals IdUnidade and its user has the numeric Codigo and the token's company. The first
// match in key order is returned; with no match the reply is no content.
Reply usuarioUnidadePorCodigo(ServiceCall &call)
{
    const qint64 codigo = call.integer(QStringLiteral("Codigo"));
    const QString unidade = call.guid(QStringLiteral("IdUnidade"));
    for (const QString &k : call.store().keys(QStringLiteral("UsuarioUnidade"))) {
        const QJsonObject link = call.record(QStringLiteral("UsuarioUnidade"), k);
        const QJsonObject u = call.record(QStringLiteral("Usuario"), text(link, "Usuario"));
        // The company test is made on the linked user, not on the link itself.
        if (text(link, "Unidade") == unidade && u.value(QStringLiteral("Codigo")).toInteger() == codigo && text(u, "Empresa") == call.empresa())
            return call.entity(QStringLiteral("UsuarioUnidade"), k);
    }
    return ServiceCall::noContent();
}

// The Codigo parameter is read as text and compared with the unit's Codigo through text(). The
// first unit of the token's company with that code wins.
Reply unidadePorCodigo(ServiceCall &call)
{
    const QString codigo = call.text(QStringLiteral("Codigo"));
    for (const QString &k : call.store().keys(QStringLiteral("UnidadeEmpresa"))) {
        const QJsonObject u = call.record(QStringLiteral("UnidadeEmpresa"), k);
        if (text(u, "Empresa") == call.empresa() && text(u, "Codigo") == codigo)
            return call.entity(QStringLiteral("UnidadeEmpresa"), k);
    }
    return ServiceCall::noContent();
}

// A unit of another company gets the same no-content reply as an id with no unit.
Reply unidadePorId(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("Id"));
    const QJsonObject u = call.record(QStringLiteral("UnidadeEmpresa"), id);
    return text(u, "Empresa") == call.empresa() ? call.entity(QStringLiteral("UnidadeEmpresa"), id) : ServiceCall::noContent();
}

// Matches on the caller's unit from call.unidade() and the requested Tipo; the route is registered
// with Access::Unit. Only the first block in key order is returned.
Reply bloqueio(ServiceCall &call)
{
    const QString tipo = call.text(QStringLiteral("Tipo"));
    for (const QString &k : call.store().keys(QStringLiteral("BloqueioGerencial"))) {
        const QJsonObject b = call.record(QStringLiteral("BloqueioGerencial"), k);
        if (text(b, "Unidade") == call.unidade() && text(b, "Tipo") == tipo)
            return call.entity(QStringLiteral("BloqueioGerencial"), k);
    }
    return ServiceCall::noContent();
}

// Cities are matched by numeric Codigo with no company test, unlike units and persons.
Reply cidadePorCodigo(ServiceCall &call)
{
    const qint64 codigo = call.integer(QStringLiteral("Codigo"));
    for (const QString &k : call.store().keys(QStringLiteral("Cidade")))
        if (call.record(QStringLiteral("Cidade"), k).value(QStringLiteral("Codigo")).toInteger() == codigo)
            return call.entity(QStringLiteral("Cidade"), k);
    return ServiceCall::noContent();
}

// The id goes straight to call.entity, with no company or existence check made here.
Reply cidadePorId(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("Id"));
    return call.entity(QStringLiteral("Cidade"), id);
}

// ---------------------------------------------------------- persons, clients

QString pessoaPor(ServiceCall &call, const char *member, const QString &wanted)
{
    // For CpfCnpj both the wanted value and each stored value are reduced to digits. For any other
    // member, such as RgIe, both are trimmed and compared case-insensitively, so " ab12 " finds
    // "AB12".
    const bool documento = qstrcmp(member, "CpfCnpj") == 0;
    const QString w = documento ? digits(wanted) : wanted.trimmed();
    // A blank wanted value, or a document with no digits, returns no key at once. It therefore
    // never matches a person stored without that member.
    if (w.isEmpty())
        return {};
    for (const QString &k : call.store().keys(kPessoa)) {
        const QJsonObject p = call.record(kPessoa, k);
        const QString v = documento ? digits(text(p, member)) : text(p, member).trimmed();
        // Only persons of the token's company can match, and the first one in key order is
        // returned.
        if (text(p, "Empresa") == call.empresa() && v.compare(w, Qt::CaseInsensitive) == 0)
            return k;
    }
    return {};
}

// Serves the Pessoa lookup routes. `member` names the Pessoa field to search and `param` names the
// call parameter holding the wanted value.
Reply pessoa(ServiceCall &call, const char *member, const char *param)
{
    const QString k = pessoaPor(call, member, call.text(QLatin1String(param)));
    return k.isEmpty() ? ServiceCall::noContent() : call.entity(kPessoa, k);
}

// Finds the Cliente whose Pessoa link equals the given person key and returns its key. An empty
// person key gives an empty result. There is no company test here; callers pass a person key
// already filtered by company.
QString clienteDaPessoa(ServiceCall &call, const QString &pessoa)
{
    for (const QString &k : call.store().keys(kCliente))
        if (!pessoa.isEmpty() && text(call.record(kCliente, k), "Pessoa") == pessoa)
            return k;
    return {};
}

// Chains the two lookups: person by document, then that person's client. When no person is found,
// the empty key makes clienteDaPessoa return empty too, and the reply is no content.
Reply cliente(ServiceCall &call, const char *member, const char *param)
{
    const QString k = clienteDaPessoa(call, pessoaPor(call, member, call.text(QLatin1String(param))));
    return k.isEmpty() ? ServiceCall::noContent() : call.entity(kCliente, k);
}

// Codigo belongs to the Pessoa, not the Cliente. The first person of the company with that code
// decides the reply, so if that person has no client the answer is no content.
Reply clientePorCodigo(ServiceCall &call)
{
    const qint64 codigo = call.integer(QStringLiteral("Codigo"));
    for (const QString &k : call.store().keys(kPessoa)) {
        const QJsonObject p = call.record(kPessoa, k);
        if (text(p, "Empresa") == call.empresa() && p.value(QStringLiteral("Codigo")).toInteger() == codigo) {
            const QString c = clienteDaPessoa(call, k);
            return c.isEmpty() ? ServiceCall::noContent() : call.entity(kCliente, c);
        }
    }
    return ServiceCall::noContent();
}

// The record must exist, and the store's visibleTo test for the Cliente schema type must admit it
// for the token's company; otherwise the reply is no content.
Reply clientePorId(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("Id"));
    const QJsonObject *c = call.store().find(kCliente, id);
    const EntityType *type = call.state().schema().type(kCliente);
    return c && call.store().visibleTo(*type, id, call.empresa()) ? call.entity(kCliente, id) : ServiceCall::noContent();
}

// Validates the raw body first: name, document uniqueness and whether the person exists. Only then
// does it read through EntityReader, save the person, and last save the client that refers to it.
Reply salvarCliente(ServiceCall &call)
{
    // Takes the Cliente member when the call has one, and otherwise falls back to loneObject for
    // the same name.
    const QJsonValue raw = call.has(kCliente) ? call.json(kCliente) : QJsonValue(call.loneObject(kCliente, kCliente));
    const QJsonObject sentPessoa = raw.toObject().value(kPessoa).toObject();
    // A Pessoa sent as a $ref carries no fields of its own, so only an inline person must bring a
    // non-blank Nome.
    if (text(sentPessoa, "Nome").trimmed().isEmpty() && !sentPessoa.contains(QStringLiteral("$ref")))
        ServiceCall::fail(400, QStringLiteral("EmptyFieldValue"), QStringLiteral("Informe o nome do cliente."));
    // A document already used by another person of the company is refused before anything is written.
    const QString documento = digits(text(sentPessoa, "CpfCnpj"));
    // The sent person's Id, normalized, is compared with the key pessoaPor returns. A person
    // re-saved with its own document thus finds itself: outra equals idPessoa and the save goes
    // on.
    const QString idPessoa = EntityStore::normalizeGuid(text(sentPessoa, "Id"), true);
    const QString outra = pessoaPor(call, "CpfCnpj", documento);
    if (!documento.isEmpty() && !outra.isEmpty() && outra != idPessoa)
        ServiceCall::fail(400, QStringLiteral("AlreadyExists"), QStringLiteral("Já existe uma pessoa cadastrada com este CPF/CNPJ."));
    // A non-zero person id must already be stored. An absent or zero id stands for a new person.
    if (!idPessoa.isEmpty() && idPessoa != kZero && !call.store().find(kPessoa, idPessoa))
        ServiceCall::fail(404, QStringLiteral("EntityNotFound"), QStringLiteral("Pessoa não encontrada."));

    EntityReader reader(call.store());
    // With nested merging on, entityParam yields a Cliente whose Pessoa member is a store key.
    // That key is then used to load the person record.
    reader.setMergeNested(true);
    QJsonObject sent = call.entityParam(kCliente, kCliente, reader);
    const QString pessoaKey = text(sent, "Pessoa");
    QJsonObject p = call.record(kPessoa, pessoaKey);
    // No person record under the key means the client has no person and is refused.
    if (p.isEmpty())
        ServiceCall::fail(400, QStringLiteral("AssociationRequired"), QStringLiteral("Informe a pessoa do cliente."));
    // A person without a company takes the token's company. A person of another company is
    // reported as not found rather than as forbidden.
    if (!p.value(QStringLiteral("Empresa")).isString())
        p.insert(QStringLiteral("Empresa"), call.empresa());
    else if (text(p, "Empresa") != call.empresa())
        ServiceCall::fail(404, QStringLiteral("EntityNotFound"), QStringLiteral("Pessoa não encontrada."));
    // A Codigo of 0 or a missing one takes the next value of the "Pessoa.Codigo" counter. A
    // missing Tipo defaults to Fisica.
    if (p.value(QStringLiteral("Codigo")).toInteger() == 0)
        p.insert(QStringLiteral("Codigo"), call.state().next(QStringLiteral("Pessoa.Codigo")));
    if (!p.contains(QStringLiteral("Tipo")))
        p.insert(QStringLiteral("Tipo"), QStringLiteral("Fisica"));
    // The person is stored before the client, because the client holds only the person's key.
    call.store().put(kPessoa, p);

    QString id = text(sent, "Id");
    QJsonObject stored;
    // An empty or zero Id means a new client. Each person may have only one, so a second client
    // for the same person is refused.
    if (id.isEmpty() || id == kZero) {
        const QString existente = clienteDaPessoa(call, pessoaKey);
        if (!existente.isEmpty())
            ServiceCall::fail(400, QStringLiteral("AlreadyExists"), QStringLiteral("Esta pessoa já é cliente."));
        id = EntityStore::newGuid();
        stored.insert(QStringLiteral("Id"), id);
        stored.insert(QStringLiteral("DtCadastro"), call.state().now().date().toString(Qt::ISODate));
        stored.insert(QStringLiteral("Situacao"), QStringLiteral("Ativo"));
    } else {
        // An update starts from the stored client; required refuses an id with no stored record.
        stored = call.required(kCliente, id, QStringLiteral("Cliente"));
    }
    // The register date and the situation are the server's: set at creation, changed
    // only by Cancelar.
    for (auto it = sent.begin(); it != sent.end(); ++it)
        if (it.key() != QLatin1String("Id") && it.key() != QLatin1String("DtCadastro") && it.key() != QLatin1String("Situacao"))
            stored.insert(it.key(), it.value());
    // Stores the merged record, then replies with the stored entity rather than the sent one.
    call.store().put(kCliente, stored);
    return call.entity(kCliente, id);
}

// Cancelling only sets Situacao; a second cancel of the same client is refused.
Reply cancelarCliente(ServiceCall &call)
{
    const QString id = call.guid(QStringLiteral("Id"));
    const QJsonObject c = call.required(kCliente, id, QStringLiteral("Cliente"));
    if (text(c, "Situacao") == QLatin1String("Cancelado"))
        ServiceCall::fail(400, QStringLiteral("OperationNotAllowed"), QStringLiteral("Este cliente já está cancelado."));
    call.store().update(kCliente, id, QStringLiteral("Situacao"), QStringLiteral("Cancelado"));
    return ServiceCall::noContent();
}

} // namespace

void addCadastroRoutes(ServiceRouter &router)
{
    router.add({"POST", kTarsel, QStringLiteral("UsuarioRest"), QStringLiteral("ReiniciarSenha"), Access::User, reiniciarSenha});
    router.add({"GET", kTarsel, QStringLiteral("UsuarioUnidadeRest"), QStringLiteral("codigoeunidade"), Access::User, usuarioUnidadePorCodigo});
    router.add({"GET", kTarsel, QStringLiteral("UnidadeEmpresaRest"), QStringLiteral("codigo"), Access::User, unidadePorCodigo});
    router.add({"GET", kTarsel, QStringLiteral("UnidadeEmpresaRest"), QStringLiteral("id"), Access::User, unidadePorId});
    router.add({"POST", kTarsel, QStringLiteral("BloqueioGerencialRest"), QStringLiteral("Buscar"), Access::Unit, bloqueio});

    // City lookups answer under both the tarsel and tarseladmin prefixes; the other routes use
    // kTarsel only.
    const QStringList both{QStringLiteral("tarsel"), QStringLiteral("tarseladmin")};
    router.add({"GET", both, QStringLiteral("CidadeRest"), QStringLiteral("codigo"), Access::User, cidadePorCodigo});
    router.add({"GET", both, QStringLiteral("CidadeRest"), QStringLiteral("id"), Access::User, cidadePorId});

    const QString cliente = QStringLiteral("ClienteRest");
    // Each lambda fixes the Pessoa member searched and the parameter name read, so one handler
    // serves both the RgIe and CpfCnpj lookups.
    router.add({"GET", kTarsel, cliente, QStringLiteral("rgie"), Access::User, [](ServiceCall &c) { return standin::cliente(c, "RgIe", "RgIe"); }});
    router.add({"GET", kTarsel, cliente, QStringLiteral("cpfcnpj"), Access::User,
                [](ServiceCall &c) { return standin::cliente(c, "CpfCnpj", "CpfCnpj"); }});
    router.add({"GET", kTarsel, cliente, QStringLiteral("codigo"), Access::User, clientePorCodigo});
    router.add({"GET", kTarsel, cliente, QStringLiteral("id"), Access::User, clientePorId});
    router.add({"POST", kTarsel, cliente, QStringLiteral("Salvar"), Access::User, salvarCliente});
    router.add({"POST", kTarsel, cliente, QStringLiteral("Cancelar"), Access::User, cancelarCliente});

    const QString pessoa = QStringLiteral("PessoaRest");
    // The "rg" segment still searches the RgIe member.
    router.add({"GET", kTarsel, pessoa, QStringLiteral("rg"), Access::User, [](ServiceCall &c) { return standin::pessoa(c, "RgIe", "RgIe"); }});
    router.add({"GET", kTarsel, pessoa, QStringLiteral("cpfcnpj"), Access::User,
                [](ServiceCall &c) { return standin::pessoa(c, "CpfCnpj", "CpfCnpj"); }});
}

} // namespace standin
