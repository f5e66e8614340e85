/*
 * Keeps a registry of service factories: add records entries until Build closes registration, and
 * resolve then runs factories on demand, caching singletons and marking an entry in progress to
 * detect cycles. Singletons the container builds are also kept in creation order so Clear can
 * release them newest first. A process-wide container is created on first use and deleted on
 * request.
 */
#include "Container.h"

#include <cxxabi.h>

namespace tarsel {

namespace {
// Demangles the type_info name through the Itanium ABI demangler, falls back to the raw name when
// demangling fails, and appends the registration name in quotes when there is one.
QString readableName(const std::type_index &t, const QString &name)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    QString text = QString::fromLatin1(status == 0 && demangled ? demangled : t.name());
    std::free(demangled);
    if (!name.isEmpty())
        text += QStringLiteral(" (\"%1\")").arg(name);
    return text;
}
} // namespace

void TContainer::add(const Key &k, TLifetime lifetime, std::function<std::shared_ptr<void>(TContainer &)> factory,
                     bool fixed)
{
    if (m_built)
        throw EContainerError(QStringLiteral("Container already built; cannot register %1").arg(readableName(k.type, k.name)));
    if (m_entries.contains(k))
        throw EContainerError(QStringLiteral("Service already registered: %1").arg(readableName(k.type, k.name)));
    Entry e;
    e.lifetime = lifetime;
    e.factory = std::move(factory);
    e.fixed = fixed;
    e.typeName = readableName(k.type, k.name);
    m_entries.insert(k, std::move(e));
}

void TContainer::Build()
{
    if (m_built)
        throw EContainerError(QStringLiteral("Container already built"));
    m_built = true;
}

std::shared_ptr<void> TContainer::resolve(const Key &k)
{
    if (!m_built)
        throw EContainerError(QStringLiteral("Container not built; cannot resolve %1").arg(readableName(k.type, k.name)));
    auto it = m_entries.find(k);
    if (it == m_entries.end())
        throw EContainerError(QStringLiteral("Service not registered: %1").arg(readableName(k.type, k.name)));
    if (it->lifetime == TLifetime::Singleton && it->instance)
        return it->instance;
    // An entry still marked resolving means its own factory, directly or through other
    // resolutions, asked for it again.
    if (it->resolving)
        throw EContainerError(QStringLiteral("Circular dependency while resolving %1").arg(it->typeName));

    it->resolving = true;
    std::shared_ptr<void> made;
    try {
        made = it->factory(*this);
    } catch (...) {
        // The hash may have been rehashed by nested registrations only before Build, so the
        // entry is still valid here.
        m_entries[k].resolving = false;
        throw;
    }
    Entry &entry = m_entries[k];
    // The flag is cleared before the null check, so a factory that returned nothing fails the same
    // way on retry instead of reporting a false cycle.
    entry.resolving = false;
    if (!made)
        throw EContainerError(QStringLiteral("Factory of %1 gave no instance").arg(entry.typeName));
    if (entry.lifetime == TLifetime::Singleton) {
        entry.instance = made;
        // Fixed instances stay out of the creation list; Clear only drops the references the
        // entries hold to them.
        if (!entry.fixed)
            m_creationOrder.append(made);
    }
    return made;
}

void TContainer::Clear()
{
    for (auto &e : m_entries)
        e.instance.reset();
    // Entry references are dropped first, so, unless a caller still holds one, popping from the
    // end destroys the singletons newest first.
    while (!m_creationOrder.isEmpty())
        m_creationOrder.takeLast().reset();
    m_entries.clear();
    m_built = false;
}

TContainer::~TContainer()
{
    Clear();
}

} // namespace tarsel

namespace tarsel {
namespace {
TContainer *g_container = nullptr;
}

TContainer &GlobalContainer()
{
    if (!g_container)
        g_container = new TContainer;
    return *g_container;
}

void ReleaseGlobalContainer()
{
    delete g_container;
    g_container = nullptr;
}
} // namespace tarsel
