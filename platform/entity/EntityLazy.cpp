/*
 * Implements the association holders: each holder is loaded, unknown, or pending on a proxy URL or
 * on a shared reference stub, and a read of a pending holder fetches the body through the weakly
 * held loader and decodes it with EntityReader. A proxy load decodes into a fresh graph that the
 * holder absorbs into m_loaded, so the objects live as long as the holder. A reference load fills
 * the shared stub in place, and each holder sharing that StubState adopts the result on its next
 * read. A per-thread counter blocks loading under NoLoadScope, and loading flags refuse a
 * re-entrant load of the same URL.
 */
#include "EntityLazy.h"

#include "EntityReader.h"

namespace tarsel {

namespace {

// Depth of nested NoLoadScope objects on this thread; loading stays blocked until the outermost
// scope ends.
thread_local int noLoadDepth = 0;

class FunctionLoader final : public IEntityLoader {
public:
    explicit FunctionLoader(std::function<QByteArray(const QString &)> load) : m_load(std::move(load)) {}
    QByteArray LoadRelative(const QString &relativeUrl) override { return m_load(relativeUrl); }

private:
    std::function<QByteArray(const QString &)> m_load;
};

// Turns the weak handle into a strong one for the length of one load, so the connection cannot
// vanish mid-request; an expired handle raises EEntityLoadError naming the URL.
std::shared_ptr<IEntityLoader> lockLoader(const std::weak_ptr<IEntityLoader> &loader, const QString &url)
{
    std::shared_ptr<IEntityLoader> locked = loader.lock();
    if (!locked)
        throw entity::EEntityLoadError(
            QStringLiteral("Não foi possível carregar \"%1\": a conexão que entregou este objeto já foi encerrada.")
                .arg(url));
    return locked;
}

// Clears a flag however the scope is left.
struct FlagGuard {
    bool &flag;
    explicit FlagGuard(bool &f) : flag(f) { flag = true; }
    ~FlagGuard() { flag = false; }
};

[[noreturn]] void alreadyLoading(const QString &url)
{
    throw entity::EEntityLoadError(QStringLiteral("\"%1\" já está sendo carregado.").arg(url));
}

} // namespace

std::shared_ptr<IEntityLoader> makeEntityLoader(std::function<QByteArray(const QString &)> load)
{
    return std::make_shared<FunctionLoader>(std::move(load));
}

NoLoadScope::NoLoadScope() { ++noLoadDepth; }
NoLoadScope::~NoLoadScope() { --noLoadDepth; }
bool NoLoadScope::active() { return noLoadDepth > 0; }

LazyHolder::~LazyHolder() = default;

// A reference whose shared stub another holder already loaded is adopted here, so even this const
// query can drop m_pending (the members are mutable).
LazyHolder::State LazyHolder::state() const
{
    if (m_unknown)
        return State::Unknown;
    if (!m_pending)
        return State::Loaded;
    if (m_pending->stub) {
        if (m_pending->stub->loaded) {
            adoptStubResult();
            return State::Loaded;
        }
        return State::Reference;
    }
    return State::Proxy;
}

QString LazyHolder::pendingUrl() const
{
    return m_pending ? m_pending->url : QString();
}

// An unloaded reference answers its key-carrying stub, or the load's result once any sharing
// holder has loaded it.
QObject *LazyHolder::peekObject() const
{
    if (!m_pending)
        return m_value;
    if (m_pending->stub)
        return m_pending->stub->loaded ? m_pending->stub->result : m_pending->stub->stub;
    return nullptr;
}

// Under NoLoadScope an unloaded reference answers its stub, while a proxy goes to ensureLoaded,
// which raises ENotLoaded there.
QObject *LazyHolder::getObject() const
{
    if (m_pending) {
        if (m_pending->stub) {
            if (!m_pending->stub->loaded && NoLoadScope::active())
                return m_pending->stub->stub;
            if (!m_pending->stub->loaded)
                loadReference();
            adoptStubResult();
        } else {
            ensureLoaded();
        }
    }
    return m_value;
}

// A null object is accepted and reads as an empty association; the class check uses inheritance,
// so a subclass of the target passes.
void LazyHolder::setObject(QObject *object)
{
    if (object && !object->metaObject()->inherits(targetClass()))
        throw entity::EReflectionError(QStringLiteral("Objeto da classe %1 não serve para uma associação com %2")
                                           .arg(QString::fromLatin1(object->metaObject()->className()),
                                                QString::fromLatin1(targetClass()->className())));
    m_value = object;
    m_pending.reset();
    m_unknown = false;
}

TListBase *LazyHolder::getList() const
{
    ensureLoaded();
    return listObject();
}

void LazyHolder::markLoaded()
{
    m_pending.reset();
    m_unknown = false;
}

// The list is emptied first so content read before the proxy arrived does not pass for the
// association's value.
void LazyHolder::setProxy(const QString &url, std::weak_ptr<IEntityLoader> loader)
{
    if (TListBase *list = listObject())
        list->Clear();
    m_value = nullptr;
    m_unknown = false;
    m_pending = std::make_unique<Pending>();
    m_pending->url = url;
    m_pending->loader = std::move(loader);
}

void LazyHolder::setReference(std::shared_ptr<entity::StubState> stub)
{
    m_value = nullptr;
    m_unknown = false;
    m_pending = std::make_unique<Pending>();
    m_pending->url = stub->url;
    m_pending->loader = stub->loader;
    m_pending->stub = std::move(stub);
}

void LazyHolder::markUnknown()
{
    m_value = nullptr;
    m_pending.reset();
    m_unknown = true;
}

std::weak_ptr<IEntityLoader> LazyHolder::loader() const
{
    return m_pending ? m_pending->loader : std::weak_ptr<IEntityLoader>();
}

std::shared_ptr<entity::StubState> LazyHolder::stubState() const
{
    return m_pending ? m_pending->stub : nullptr;
}

// References go through getObject, which under NoLoadScope answers the stub instead of throwing;
// only proxies raise ENotLoaded.
void LazyHolder::ensureLoaded() const
{
    if (!m_pending)
        return;
    if (m_pending->stub) {
        getObject();
        return;
    }
    if (NoLoadScope::active())
        throw entity::ENotLoaded();
    loadProxy();
}

void LazyHolder::adoptStubResult() const
{
    if (m_pending && m_pending->stub && m_pending->stub->loaded) {
        m_value = m_pending->stub->result;
        m_pending.reset();
    }
}

// If the load or the decode throws, m_pending stays and the guard clears the loading flag, so a
// later read tries again; list elements are appended to the non-owning list and owned by the
// absorbed graph.
void LazyHolder::loadProxy() const
{
    Pending &pending = *m_pending;
    if (pending.loading)
        alreadyLoading(pending.url);
    const std::shared_ptr<IEntityLoader> loader = lockLoader(pending.loader, pending.url);
    entity::EntityGraph graph;
    {
        // The guard's scope closes before m_pending.reset(), because the guard writes to
        // pending.loading on exit and that flag lives inside the Pending being freed.
        FlagGuard guard(pending.loading);
        const QByteArray body = loader->LoadRelative(pending.url);
        entity::ReadOptions options;
        options.loader = loader;
        const entity::EntityReader reader(options);
        if (TListBase *list = listObject()) {
            graph = reader.readList(body, *targetClass());
            list->Clear();
            for (QObject *element : graph.roots())
                list->AppendObject(element);
        } else {
            graph = reader.readObject(body, *targetClass());
            m_value = graph.root();
        }
    }
    if (!m_loaded)
        m_loaded = std::make_unique<entity::EntityGraph>();
    m_loaded->absorb(std::move(graph));
    m_pending.reset();
}

// readInto fills the stub itself, so the result is the stub, a replacement of a subclass named by
// the body, or null for an empty or null body; loaded is set only after a successful decode.
void LazyHolder::loadReference() const
{
    entity::StubState &stub = *m_pending->stub;
    if (stub.loading)
        alreadyLoading(stub.url);
    const std::shared_ptr<IEntityLoader> loader = lockLoader(stub.loader, stub.url);
    FlagGuard guard(stub.loading);
    const QByteArray body = loader->LoadRelative(stub.url);
    entity::ReadOptions options;
    options.loader = loader;
    stub.result = entity::EntityReader(options).readInto(stub.stub, body);
    stub.loaded = true;
}

} // namespace tarsel
