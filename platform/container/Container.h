#pragma once
// A small dependency container: services are registered by type (and an optional
// name) with a factory and a lifetime, the container is built once, and resolution
// then yields a shared instance (singleton) or a new one per call (transient).

#include "Exception.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace tarsel {

class EContainerError : public Exception {
public:
    using Exception::Exception;
    const char *className() const noexcept override { return "EContainerError"; }
};

enum class TLifetime { Singleton, Transient };

class TContainer {
public:
    TContainer() = default;
    TContainer(const TContainer &) = delete;
    TContainer &operator=(const TContainer &) = delete;

    // A fixed instance, handed out as it is (the registered base address, for example).
    template <typename Service>
    void RegisterInstance(std::shared_ptr<Service> instance, const QString &name = QString())
    {
        auto shared = std::move(instance);
        add(key<Service>(name), TLifetime::Singleton, [shared](TContainer &) { return std::static_pointer_cast<void>(shared); }, true);
    }

    // A component built by the factory, which may resolve its own dependencies.
    template <typename Service, typename Component = Service>
    void RegisterType(TLifetime lifetime,
                      std::type_identity_t<std::function<std::shared_ptr<Component>(TContainer &)>> factory,
                      const QString &name = QString())
    {
        static_assert(std::is_base_of_v<Service, Component> || std::is_same_v<Service, Component>);
        add(key<Service>(name), lifetime,
            [factory = std::move(factory)](TContainer &c) {
                std::shared_ptr<Service> s = factory(c);
                return std::static_pointer_cast<void>(s);
            },
            false);
    }

    // After this, registrations are refused and resolutions allowed.
    void Build();
    bool IsBuilt() const { return m_built; }

    template <typename Service>
    bool IsRegistered(const QString &name = QString()) const
    {
        return m_entries.contains(key<Service>(name));
    }

    template <typename Service>
    std::shared_ptr<Service> Resolve(const QString &name = QString())
    {
        return std::static_pointer_cast<Service>(resolve(key<Service>(name)));
    }

    // Frees the singletons, newest first.
    void Clear();
    ~TContainer();

private:
    struct Key {
        std::type_index type;
        QString name;
        bool operator==(const Key &o) const { return type == o.type && name == o.name; }
    };
    friend size_t qHash(const Key &k, size_t seed) { return qHashMulti(seed, k.type.hash_code(), k.name); }

    struct Entry {
        TLifetime lifetime;
        std::function<std::shared_ptr<void>(TContainer &)> factory;
        std::shared_ptr<void> instance;
        bool fixed = false;
        bool resolving = false;
        QString typeName;
    };

    template <typename Service>
    static Key key(const QString &name)
    {
        return Key{std::type_index(typeid(Service)), name};
    }

    void add(const Key &k, TLifetime lifetime, std::function<std::shared_ptr<void>(TContainer &)> factory, bool fixed);
    std::shared_ptr<void> resolve(const Key &k);

    QHash<Key, Entry> m_entries;
    QList<std::shared_ptr<void>> m_creationOrder;
    bool m_built = false;
};

} // namespace tarsel

namespace tarsel {
// The program's container (the service locator of the windows). Created on first use,
// released explicitly at shut-down so nothing it holds outlives the application object.
TContainer &GlobalContainer();
void ReleaseGlobalContainer();
} // namespace tarsel
