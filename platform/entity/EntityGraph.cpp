/*
 * Owns decoded objects as type-erased pairs of pointer and deleter, and keeps the roots as a
 * separate list that owns nothing. The destructor and move assignment free what is owned. Moves,
 * absorb and takeObjects leave the source owning nothing, so each object is freed once.
 */
#include "EntityGraph.h"

namespace tarsel::entity {

EntityGraph::~EntityGraph()
{
    clear();
}

EntityGraph::EntityGraph(EntityGraph &&other) noexcept
    : m_owned(std::move(other.m_owned)), m_roots(std::move(other.m_roots))
{
    // Emptying the moved-from containers explicitly guarantees that the source's destructor frees
    // nothing.
    other.m_owned.clear();
    other.m_roots.clear();
}

EntityGraph &EntityGraph::operator=(EntityGraph &&other) noexcept
{
    if (this != &other) {
        // Frees what this graph already owns before taking over the other's objects.
        clear();
        m_owned = std::move(other.m_owned);
        m_roots = std::move(other.m_roots);
        other.m_owned.clear();
        other.m_roots.clear();
    }
    return *this;
}

void EntityGraph::clear()
{
    // Objects hold plain pointers to each other and free nothing themselves, so the
    // order does not matter; newest first mirrors construction.
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it)
        it->free();
    m_owned.clear();
    m_roots.clear();
}

bool EntityGraph::owns(const void *pointer) const
{
    for (const OwnedObject &o : m_owned) {
        if (o.pointer == pointer)
            return true;
    }
    return false;
}

std::vector<const void *> EntityGraph::pointers() const
{
    std::vector<const void *> out;
    out.reserve(m_owned.size());
    for (const OwnedObject &o : m_owned)
        out.push_back(o.pointer);
    return out;
}

void EntityGraph::absorb(EntityGraph &&other)
{
    // Absorbing itself would append to the vector being walked and then clear it.
    if (&other == this)
        return;
    for (OwnedObject &o : other.m_owned)
        m_owned.push_back(o);
    other.m_owned.clear();
    other.m_roots.clear();
}

// After the swap m_owned is empty, so the destructor frees nothing, while m_roots still points at
// the handed-over objects.
std::vector<OwnedObject> EntityGraph::takeObjects()
{
    std::vector<OwnedObject> out;
    out.swap(m_owned);
    return out;
}

} // namespace tarsel::entity
