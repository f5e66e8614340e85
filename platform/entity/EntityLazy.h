#pragma once
// Holders of the associations of an entity. Every single association is a Lazy<T> and
// every one-to-many association a LazyList<T>, whether the server maps it as lazy or
// not: the server decides what arrives inline, as a proxy ("X@xdata.proxy", loaded on
// the first read) or as a reference ("X@xdata.ref", a stub carrying the key, loaded on
// the first read), and the holder reads the same in all three cases.
//
// An entity exposes each holder to the reflection through a Q_PROPERTY of type
// tarsel::LazyHolder * named after the association (see README.md of this folder).
//
// Loading goes through the loader of the connection that delivered the object. The
// holder keeps only a weak handle to it: once that connection is gone, a read of an
// unloaded association raises EEntityLoadError instead of touching freed memory.
// Objects a load brings live as long as the holder (its entity) does.

#include "EntityErrors.h"
#include "EntityGraph.h"
#include "EntityList.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tarsel {

// Answers GET {root}/{relativeUrl} of the server that delivered a graph: the body, empty
// for 204; raises the transport's or the server's error otherwise.
class IEntityLoader {
public:
    virtual ~IEntityLoader() = default;
    virtual QByteArray LoadRelative(const QString &relativeUrl) = 0;
};

// A loader over a function, for the XData client's adaptor and for tests. The owner of
// the connection keeps the shared pointer for as long as the connection lives.
std::shared_ptr<IEntityLoader> makeEntityLoader(std::function<QByteArray(const QString &)> load);

// While one exists on this thread, no holder loads: an unloaded proxy raises ENotLoaded
// and a reference answers its stub. Grids and reports paint under it.
class NoLoadScope {
public:
    NoLoadScope();
    ~NoLoadScope();
    NoLoadScope(const NoLoadScope &) = delete;
    NoLoadScope &operator=(const NoLoadScope &) = delete;
    static bool active();
};

namespace entity {
// Shared by every holder that received the same "X@xdata.ref" in one document.
struct StubState {
    QString url;                          // canonical id, relative to the root
    std::weak_ptr<IEntityLoader> loader;
    QObject *stub = nullptr;              // the object carrying the key (owned by the graph)
    QObject *result = nullptr;            // after the load: the stub itself, a replacement or null
    bool loaded = false;
    bool loading = false;
};
} // namespace entity

class LazyHolder {
public:
    // Unknown: the document that delivered the owner did not mention the association;
    // it reads as empty, loads nothing and is not sent back until it is written.
    enum class State : quint8 { Loaded, Proxy, Reference, Unknown };

    virtual ~LazyHolder();
    LazyHolder(const LazyHolder &) = delete;
    LazyHolder &operator=(const LazyHolder &) = delete;

    // The class of the associated object (of the elements for a list).
    virtual const QMetaObject *targetClass() const = 0;
    // The list of a LazyList, nullptr for a single association.
    virtual TListBase *listObject() const = 0;
    bool isList() const { return listObject() != nullptr; }

    State state() const;
    bool isLoaded() const { return state() == State::Loaded; }
    // The proxy address or canonical id of an unloaded association; empty once loaded.
    QString pendingUrl() const;

    // Single association. peekObject never loads: the value once loaded, the stub of an
    // unloaded reference, nullptr for an unloaded proxy.
    QObject *peekObject() const;
    QObject *getObject() const;
    // Stores the object (or nothing) and marks the association loaded. Refuses an object
    // of another class with EReflectionError.
    void setObject(QObject *object);

    // List association: the list as it is now, and the list after loading.
    TListBase *peekList() const { return listObject(); }
    TListBase *getList() const;
    // The list's content is what the association holds from now on.
    void markLoaded();

    // Used by the reader and by clone.
    void setProxy(const QString &url, std::weak_ptr<IEntityLoader> loader);
    void setReference(std::shared_ptr<entity::StubState> stub);
    void markUnknown();
    std::weak_ptr<IEntityLoader> loader() const;
    // The shared state of an unloaded reference; nullptr otherwise.
    std::shared_ptr<entity::StubState> stubState() const;
    // What the loads of this holder brought (the holder owns it); nullptr before any.
    const entity::EntityGraph *loadedGraph() const { return m_loaded.get(); }

protected:
    LazyHolder() = default;
    void ensureLoaded() const;

private:
    struct Pending {
        QString url;
        std::weak_ptr<IEntityLoader> loader;
        std::shared_ptr<entity::StubState> stub;
        bool loading = false;
    };
    void loadProxy() const;
    void loadReference() const;
    void adoptStubResult() const;

    mutable QObject *m_value = nullptr;
    mutable std::unique_ptr<Pending> m_pending;          // set while not loaded
    mutable std::unique_ptr<entity::EntityGraph> m_loaded;  // what the load brought
    // State::Unknown, kept without a Pending: most associations of a decoded list are
    // never mentioned, and each would cost an allocation.
    bool m_unknown = false;
};

template<class T>
class Lazy final : public LazyHolder {
public:
    Lazy() = default;
    // Reads load an unloaded association. Define the accessors that call these where T
    // is a complete type (the entity's .cpp).
    T *Get() const { return static_cast<T *>(getObject()); }
    T *Peek() const { return static_cast<T *>(peekObject()); }
    void Set(T *value) { setObject(value); }
    bool IsLoaded() const { return isLoaded(); }

    const QMetaObject *targetClass() const override { return &T::staticMetaObject; }
    TListBase *listObject() const override { return nullptr; }
};

template<class T>
class LazyList final : public LazyHolder {
public:
    LazyList() = default;
    TList<T> *Get() const
    {
        ensureLoaded();
        return &m_list;
    }
    TList<T> *Peek() const { return &m_list; }
    bool IsLoaded() const { return isLoaded(); }

    const QMetaObject *targetClass() const override { return &T::staticMetaObject; }
    TListBase *listObject() const override { return &m_list; }

private:
    mutable TList<T> m_list;
};

} // namespace tarsel
