#pragma once
// Lists of objects. TList does not own its elements (the objects of a graph live as long
// as the owner of the graph, see Core.Common.Factory); TObjectList owns them and frees
// them when they leave it or when it dies. Elements are QObject classes.

#include <QList>
#include <QMetaType>
#include <QObject>

#include <type_traits>

class TListBase;

namespace tarsel::entity {
// Lets the reflection see a property of type TList<T>* or TObjectList<T>* as a list.
using ListCaster = TListBase *(*)(void *pointerToList);
void registerListType(QMetaType pointerType, ListCaster caster);
ListCaster listCaster(QMetaType pointerType);
} // namespace tarsel::entity

class TListBase {
public:
    virtual ~TListBase() = default;
    TListBase(const TListBase &) = delete;
    TListBase &operator=(const TListBase &) = delete;

    virtual const QMetaObject *elementClass() const = 0;
    virtual bool ownsElements() const = 0;

    qsizetype Count() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    QObject *ObjectAt(qsizetype index) const { return m_items.at(index); }
    const QList<QObject *> &Objects() const { return m_items; }

    // Generic forms for the reflection; an element of another class is refused (false).
    bool AppendObject(QObject *object)
    {
        if (object && !object->metaObject()->inherits(elementClass()))
            return false;
        m_items.append(object);
        return true;
    }
    // Empties the list; an owning list frees the elements.
    void Clear()
    {
        QList<QObject *> items;
        items.swap(m_items);
        if (ownsElements())
            qDeleteAll(items);
    }

protected:
    TListBase() = default;
    QList<QObject *> m_items;
};

template<class T>
class TListOf : public TListBase {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T *;
        using difference_type = qsizetype;
        using pointer = T **;
        using reference = T *;
        explicit const_iterator(QList<QObject *>::const_iterator it) : m_it(it) {}
        T *operator*() const { return static_cast<T *>(*m_it); }
        const_iterator &operator++() { ++m_it; return *this; }
        const_iterator operator++(int) { auto c = *this; ++m_it; return c; }
        bool operator==(const const_iterator &o) const { return m_it == o.m_it; }
        bool operator!=(const const_iterator &o) const { return m_it != o.m_it; }
    private:
        QList<QObject *>::const_iterator m_it;
    };

    const QMetaObject *elementClass() const override { return &T::staticMetaObject; }

    T *Items(qsizetype index) const { return static_cast<T *>(m_items.at(index)); }
    T *operator[](qsizetype index) const { return Items(index); }
    T *First() const { return static_cast<T *>(m_items.first()); }
    T *Last() const { return static_cast<T *>(m_items.last()); }
    qsizetype Add(T *item) { m_items.append(item); return m_items.size() - 1; }
    void Insert(qsizetype index, T *item) { m_items.insert(index, item); }
    qsizetype IndexOf(const T *item) const { return m_items.indexOf(const_cast<T *>(item)); }
    bool Contains(const T *item) const { return IndexOf(item) >= 0; }
    // Takes the element out without freeing it, also from an owning list.
    T *Extract(const T *item)
    {
        const qsizetype i = IndexOf(item);
        if (i < 0)
            return nullptr;
        return static_cast<T *>(m_items.takeAt(i));
    }
    // Removes the element (an owning list frees it); answers its former index or -1.
    qsizetype Remove(const T *item)
    {
        const qsizetype i = IndexOf(item);
        if (i >= 0)
            Delete(i);
        return i;
    }
    void Delete(qsizetype index)
    {
        QObject *item = m_items.takeAt(index);
        if (ownsElements())
            delete item;
    }

    const_iterator begin() const { return const_iterator(m_items.cbegin()); }
    const_iterator end() const { return const_iterator(m_items.cend()); }

protected:
    // T may still be incomplete where a list member is declared; it is complete here.
    TListOf() { static_assert(std::is_base_of_v<QObject, T>, "list elements are QObject classes"); }
};

template<class T>
class TList final : public TListOf<T> {
public:
    TList() { registerOnce(); }
    bool ownsElements() const override { return false; }

private:
    static void registerOnce()
    {
        static const bool done = [] {
            tarsel::entity::registerListType(QMetaType::fromType<TList<T> *>(),
                                             [](void *p) -> TListBase * { return static_cast<TList<T> *>(p); });
            return true;
        }();
        (void)done;
    }
};

template<class T>
class TObjectList final : public TListOf<T> {
public:
    TObjectList() { registerOnce(); }
    ~TObjectList() override { this->Clear(); }
    bool ownsElements() const override { return true; }

private:
    static void registerOnce()
    {
        static const bool done = [] {
            tarsel::entity::registerListType(QMetaType::fromType<TObjectList<T> *>(),
                                             [](void *p) -> TListBase * { return static_cast<TObjectList<T> *>(p); });
            return true;
        }();
        (void)done;
    }
};
