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
//
// An answer that a reload replaces (a list the window shows again on F5, a search, a
// report run) is adopted through Replace: the previous answer of that slot is freed once
// the window shows the new one, so a window open all day does not keep every list.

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
    template<class R>
    auto Adopt(R &&AResult)
    {
        return AdoptUnder(AResult, 0);
    }

    // Moves the object and every object reachable from it (through its associations and
    // lists, loading nothing) that this bin holds into another bin.
    void TakeGraph(QObject *ARoot, TObjectFactory &ATarget);

    qsizetype Count() const { return FIndex.size(); }

    // One reload of a slot. Its answers are registered under the slot; Commit, called once
    // the window no longer shows or holds the previous answer, frees the objects the slot
    // held before. Without Commit (the call failed, or showing the new answer raised) the
    // previous objects stay in the bin and what was adopted stays too, until the bin empties.
    //   auto troca = Factory()->Replace(QStringLiteral("encomendas"));
    //   FLista = troca.Adopt(FWebService->Buscar());
    //   Exibir();
    //   troca.Commit();
    class TReplacement {
    public:
        TReplacement(TReplacement &&AOther) noexcept;
        TReplacement(const TReplacement &) = delete;
        TReplacement &operator=(const TReplacement &) = delete;
        TReplacement &operator=(TReplacement &&) = delete;
        ~TReplacement() = default;

        template<class R>
        auto Adopt(R &&AResult)
        {
            return FBin->AdoptUnder(AResult, FNova);
        }
        // Registers an object the window made for this answer (a filter, a list).
        template<class T>
        void AddObject(T *AObj)
        {
            FBin->AppendUnder(tarsel::OwnedObject::of(AObj), FNova);
        }
        void Commit();

    private:
        friend class TObjectFactory;
        TReplacement(TObjectFactory *ABin, QString ASlot, quint32 ANova, int AKept);
        TObjectFactory *FBin;
        QString FSlot;
        quint32 FNova;
        int FKept;
        bool FCommitted = false;
    };
    // AKept: how many previous answers stay alive besides the new one, for a window whose
    // pointers into the last answer are put right only by the next step.
    TReplacement Replace(const QString &ASlot, int AKept = 0);
    // Keeps the object and what is reachable from it (loading nothing) until the bin
    // empties, whatever slot it came in: for what a window holds across reloads.
    void Keep(QObject *ARoot);

private:
    struct TEntry {
        tarsel::OwnedObject Obj;
        quint32 Slot = 0;  // 0: kept until the bin empties
    };
    void Append(tarsel::OwnedObject AObj);
    void AppendUnder(tarsel::OwnedObject AObj, quint32 ASlot);
    void AddGraphUnder(tarsel::entity::EntityGraph &&AGraph, quint32 ASlot);
    // What an answer holds (a list's objects in the server's order, an object answer's
    // root), its graph moved into the bin under the slot.
    template<class T>
    QList<T *> AdoptUnder(tarsel::xdata::EntityListResult<T> &AResult, quint32 ASlot)
    {
        QList<T *> items = AResult.items();
        AddGraphUnder(AResult.takeGraph(), ASlot);
        return items;
    }
    template<class T>
    T *AdoptUnder(tarsel::xdata::EntityResult<T> &AResult, quint32 ASlot)
    {
        T *root = AResult.get();
        AddGraphUnder(AResult.takeGraph(), ASlot);
        return root;
    }
    void FreeSlot(quint32 ASlot);
    void Compact();

    // Created by the first registration.
    std::unique_ptr<std::vector<TEntry>> FListObjects;
    QHash<QString, QList<quint32>> FSlots;  // the generations each slot holds, oldest first
    quint32 FLastSlot = 0;
    QHash<const void *, qsizetype> FIndex;  // position of each registered object
    qsizetype FHoles = 0;                    // removed entries not compacted yet
};
