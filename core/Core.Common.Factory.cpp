/*
 * Implements the bin as a vector of entries in registration order plus a hash from each object to
 * its position. Removing an entry leaves a hole with a null pointer instead of shifting the
 * entries after it. Compact squeezes the holes out and rewrites the hash positions. Slots group
 * the generations of an answer: TReplacement::Commit adds a generation and frees the oldest ones
 * through FreeSlot. Slot 0 is never freed before the bin empties.
 */
#include "Core.Common.Factory.h"

#include "EntityReflection.h"

TObjectFactory::~TObjectFactory()
{
    DestroyObjects();
}

bool TObjectFactory::IsAdded(const void *AObj) const
{
    return AObj && FIndex.contains(AObj);
}

void TObjectFactory::Append(tarsel::OwnedObject AObj)
{
    AppendUnder(AObj, 0);
}

void TObjectFactory::AppendUnder(tarsel::OwnedObject AObj, quint32 ASlot)
{
    // Null and already registered pointers are ignored, so an object is never freed twice.
    if (!AObj.pointer || IsAdded(AObj.pointer))
        return;
    if (!FListObjects)
        FListObjects = std::make_unique<std::vector<TEntry>>();
    // The stored position is the index the entry gets from the push_back on the next line.
    FIndex.insert(AObj.pointer, qsizetype(FListObjects->size()));
    FListObjects->push_back(TEntry{AObj, ASlot});
}

void TObjectFactory::RemoveObject(const void *AObj)
{
    const auto it = FIndex.constFind(AObj);
    if (it == FIndex.constEnd())
        return;
    (*FListObjects)[size_t(*it)].Obj.pointer = nullptr;
    FIndex.erase(it);
    // Compacts only when there are more than 64 holes and they make up over half the vector. For
    // example, 101 holes in 200 entries triggers it, but 60 holes in 70 entries does not.
    if (++FHoles > 64 && FHoles * 2 > qsizetype(FListObjects->size()))
        Compact();
}

void TObjectFactory::Compact()
{
    std::vector<TEntry> kept;
    kept.reserve(FListObjects->size() - size_t(FHoles));
    for (const TEntry &e : *FListObjects) {
        if (e.Obj.pointer) {
            FIndex[e.Obj.pointer] = qsizetype(kept.size());
            kept.push_back(e);
        }
    }
    FListObjects->swap(kept);
    FHoles = 0;
}

void TObjectFactory::DestroyObjects()
{
    if (!FListObjects)
        return;
    // Taken out first: a destructor that registers something finds an empty, usable bin.
    std::vector<TEntry> objects;
    // Swapped out before freeing so objects are still destroyed in registration order.
    objects.swap(*FListObjects);
    FIndex.clear();
    FHoles = 0;
    for (TEntry &e : objects)
        e.Obj.free();
}

void TObjectFactory::AddGraph(tarsel::entity::EntityGraph &&AGraph)
{
    AddGraphUnder(std::move(AGraph), 0);
}

void TObjectFactory::AddGraphUnder(tarsel::entity::EntityGraph &&AGraph, quint32 ASlot)
{
    for (const tarsel::OwnedObject &o : AGraph.takeObjects())
        AppendUnder(o, ASlot);
}

void TObjectFactory::FreeSlot(quint32 ASlot)
{
    // Slot 0 means "keep until the bin empties", so it is never freed here.
    if (!FListObjects || ASlot == 0)
        return;
    // Taken out of the bin before any destructor runs, in registration order.
    std::vector<tarsel::OwnedObject> freed;
    for (TEntry &e : *FListObjects) {
        if (e.Slot == ASlot && e.Obj.pointer) {
            freed.push_back(e.Obj);
            FIndex.remove(e.Obj.pointer);
            e.Obj.pointer = nullptr;
            ++FHoles;
        }
    }
    if (FHoles > 64 && FHoles * 2 > qsizetype(FListObjects->size()))
        Compact();
    for (tarsel::OwnedObject &o : freed)
        o.free();
}

TObjectFactory::TReplacement TObjectFactory::Replace(const QString &ASlot, int AKept)
{
    // Each reload gets a new generation number. A negative AKept counts as 0.
    return TReplacement(this, ASlot, ++FLastSlot, qMax(0, AKept));
}

void TObjectFactory::Keep(QObject *ARoot)
{
    if (!ARoot || !FListObjects)
        return;
    for (QObject *o : tarsel::entity::reachableObjects(ARoot)) {
        const auto it = FIndex.constFind(o);
        if (it != FIndex.constEnd())
            (*FListObjects)[size_t(*it)].Slot = 0;
    }
}

TObjectFactory::TReplacement::TReplacement(TObjectFactory *ABin, QString ASlot, quint32 ANova, int AKept)
    : FBin(ABin), FSlot(std::move(ASlot)), FNova(ANova), FKept(AKept)
{
}

TObjectFactory::TReplacement::TReplacement(TReplacement &&AOther) noexcept
    : FBin(AOther.FBin), FSlot(std::move(AOther.FSlot)), FNova(AOther.FNova), FKept(AOther.FKept),
      FCommitted(AOther.FCommitted)
{
    // Marks the moved-from object as committed so only the new owner can commit.
    AOther.FCommitted = true;
}

void TObjectFactory::TReplacement::Commit()
{
    if (FCommitted)
        return;
    FCommitted = true;
    QList<quint32> &geracoes = FBin->FSlots[FSlot];
    geracoes.append(FNova);
    // With AKept 0, the generations [3] become [3, 5] and then [5]: generation 3 is freed. With
    // AKept 1, both are kept.
    while (geracoes.size() > 1 + FKept)
        FBin->FreeSlot(geracoes.takeFirst());
}

void TObjectFactory::TakeGraph(QObject *ARoot, TObjectFactory &ATarget)
{
    if (!ARoot || &ATarget == this)
        return;
    // Each object is looked up again because RemoveObject may compact the vector and move the
    // positions. The target registers the object under slot 0, so the target keeps it until it
    // empties.
    for (QObject *o : tarsel::entity::reachableObjects(ARoot)) {
        const auto it = FIndex.constFind(o);
        if (it == FIndex.constEnd())
            continue;
        const tarsel::OwnedObject entry = (*FListObjects)[size_t(*it)].Obj;
        RemoveObject(o);
        ATarget.Append(entry);
    }
}
