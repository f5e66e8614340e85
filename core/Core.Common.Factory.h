#pragma once
// The owning bin of a window: the objects a window creates or receives are registered
// here and freed together, in registration order, when the bin is emptied or dies.
//
// What the server sends arrives as a decoded graph (tarsel::entity::EntityGraph) that
// owns every object the document created; AddGraph moves them all into the bin, so the
// window's bin owns the whole graph and lists own nothing. Objects a lazy association
// loads later belong to that association's holder and live as long as its entity.
//
// An object the session must keep beyond the window is either taken out with its graph
// (TakeGraph into the session's own bin) or copied (TUtils::Clone).

#include "EntityGraph.h"
#include "EntityList.h"
#include "XDataService.h"
#include "Framework.Common.Utils.h"

#include <QHash>
#include <QVariantList>

#include <memory>
#include <vector>

class TObjectFactory {
public:
    TObjectFactory() = default;
    ~TObjectFactory();
    TObjectFactory(const TObjectFactory &) = delete;
    TObjectFactory &operator=(const TObjectFactory &) = delete;

    // Registers the object for freeing; nothing happens when it is already registered.
    template<class T>
    void AddObject(T *AObj)
    {
        if (AObj && !IsAdded(AObj))
            Append(tarsel::OwnedObject::of(AObj));
    }
    bool IsAdded(const void *AObj) const;
    // Takes the object out without freeing it; nothing happens when it is not registered.
    void RemoveObject(const void *AObj);
    // Frees every registered object, in registration order, and leaves the bin empty.
    void DestroyObjects();

    // A new T made by TUtils::InvokeMethod<T>("Create", AArgs), owned by the bin. Nothing
    // is registered when no constructor fits or the constructor raises.
    template<class T>
    T *CreateObject(const QVariantList &AArgs = {})
    {
        T *obj = qvariant_cast<T *>(TUtils::InvokeMethod<T>(QStringLiteral("Create"), AArgs));
        Append(tarsel::OwnedObject::of(obj));
        return obj;
    }

    // Registers every element of the list, in index order, then the list itself (a
    // TList<T>, or any list of pointers such as QList<T *>).
    template<class L>
    void AddList(L *AList)
    {
        if (!AList)
            return;
        for (auto *item : *AList)
            AddObject(item);
        AddObject(AList);
    }

    // Moves every object of a decoded graph into the bin, in creation order.
    void AddGraph(tarsel::entity::EntityGraph &&AGraph);
    template<class T>
    T *AddGraphRoot(tarsel::entity::EntityGraph &&AGraph)
    {
        T *root = AGraph.rootAs<T>();
        AddGraph(std::move(AGraph));
        return root;
    }

    // Takes the decoded graph of a call's answer into the bin and hands back what the
    // answer holds: the objects of a list answer in the server's order, the root of an
    // object answer (null when there was none).
    //   FCidades = Factory()->Adopt(FWebServiceCidadeLinha->BuscarTodasCidades());
    template<class T>
    QList<T *> Adopt(tarsel::xdata::EntityListResult<T> &&AResult)
    {
        QList<T *> items = AResult.items();
        AddGraph(AResult.takeGraph());
        return items;
    }
    template<class T>
    QList<T *> Adopt(tarsel::xdata::EntityListResult<T> &AResult)
    {
        return Adopt(std::move(AResult));
    }
    template<class T>
    T *Adopt(tarsel::xdata::EntityResult<T> &&AResult)
    {
        T *root = AResult.get();
        AddGraph(AResult.takeGraph());
        return root;
    }
    template<class T>
    T *Adopt(tarsel::xdata::EntityResult<T> &AResult)
    {
        return Adopt(std::move(AResult));
    }

    // Moves the object and every object reachable from it (through its associations and
    // lists, loading nothing) that this bin holds into another bin.
    void TakeGraph(QObject *ARoot, TObjectFactory &ATarget);

    qsizetype Count() const { return FIndex.size(); }

private:
    void Append(tarsel::OwnedObject AObj);
    void Compact();

    // Created by the first registration.
    std::unique_ptr<std::vector<tarsel::OwnedObject>> FListObjects;
    QHash<const void *, qsizetype> FIndex;  // position of each registered object
    qsizetype FHoles = 0;                    // removed entries not compacted yet
};
