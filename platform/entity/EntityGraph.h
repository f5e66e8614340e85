#pragma once
// The objects one decoded document created. The graph owns them until they are handed
// over (TObjectFactory::AddGraph puts them into a window's bin), so nothing leaks when
// decoding fails half-way and nothing is freed twice.

#include <QList>
#include <QObject>

#include <vector>

namespace tarsel {

// One owned object of any class, with the way to free it.
struct OwnedObject {
    void *pointer = nullptr;
    void (*destroy)(void *) = nullptr;

    template<class T>
    static OwnedObject of(T *object)
    {
        return OwnedObject{const_cast<void *>(static_cast<const void *>(object)),
                           [](void *p) { delete static_cast<T *>(p); }};
    }
    void free()
    {
        if (pointer)
            destroy(pointer);
        pointer = nullptr;
    }
};

namespace entity {

class EntityGraph {
public:
    EntityGraph() = default;
    ~EntityGraph();
    EntityGraph(EntityGraph &&other) noexcept;
    EntityGraph &operator=(EntityGraph &&other) noexcept;
    EntityGraph(const EntityGraph &) = delete;
    EntityGraph &operator=(const EntityGraph &) = delete;

    // The document's object (readObject), or nullptr for "no object".
    QObject *root() const { return m_roots.isEmpty() ? nullptr : m_roots.first(); }
    // The elements of the document's list (readList), in order.
    const QList<QObject *> &roots() const { return m_roots; }

    template<class T>
    T *rootAs() const { return qobject_cast<T *>(root()); }
    template<class T>
    QList<T *> rootsAs() const
    {
        QList<T *> out;
        out.reserve(m_roots.size());
        for (QObject *o : m_roots)
            out.append(static_cast<T *>(o));
        return out;
    }

    qsizetype size() const { return qsizetype(m_owned.size()); }
    bool isEmpty() const { return m_owned.empty(); }
    bool owns(const void *pointer) const;
    std::vector<const void *> pointers() const;

    // Hands every owned object over, in creation order; the graph keeps its roots as
    // plain pointers and owns nothing afterwards.
    std::vector<OwnedObject> takeObjects();

    // Takes over everything the other graph owns (its roots are not added).
    void absorb(EntityGraph &&other);

    // Used by the reader.
    void adopt(QObject *object) { m_owned.push_back(OwnedObject::of(object)); }
    void addRoot(QObject *object) { m_roots.append(object); }

private:
    void clear();
    std::vector<OwnedObject> m_owned;
    QList<QObject *> m_roots;
};

} // namespace entity
} // namespace tarsel
