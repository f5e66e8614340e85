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
    if (!AObj.pointer)
        return;
    if (!FListObjects)
        FListObjects = std::make_unique<std::vector<tarsel::OwnedObject>>();
    FIndex.insert(AObj.pointer, qsizetype(FListObjects->size()));
    FListObjects->push_back(AObj);
}

void TObjectFactory::RemoveObject(const void *AObj)
{
    const auto it = FIndex.constFind(AObj);
    if (it == FIndex.constEnd())
        return;
    (*FListObjects)[size_t(*it)].pointer = nullptr;
    FIndex.erase(it);
    if (++FHoles > 64 && FHoles * 2 > qsizetype(FListObjects->size()))
        Compact();
}

void TObjectFactory::Compact()
{
    std::vector<tarsel::OwnedObject> kept;
    kept.reserve(FListObjects->size() - size_t(FHoles));
    for (const tarsel::OwnedObject &o : *FListObjects) {
        if (o.pointer) {
            FIndex[o.pointer] = qsizetype(kept.size());
            kept.push_back(o);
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
    std::vector<tarsel::OwnedObject> objects;
    objects.swap(*FListObjects);
    FIndex.clear();
    FHoles = 0;
    for (tarsel::OwnedObject &o : objects)
        o.free();
}

void TObjectFactory::AddGraph(tarsel::entity::EntityGraph &&AGraph)
{
    for (const tarsel::OwnedObject &o : AGraph.takeObjects()) {
        if (!IsAdded(o.pointer))
            Append(o);
    }
}

void TObjectFactory::TakeGraph(QObject *ARoot, TObjectFactory &ATarget)
{
    if (!ARoot || &ATarget == this)
        return;
    for (QObject *o : tarsel::entity::reachableObjects(ARoot)) {
        const auto it = FIndex.constFind(o);
        if (it == FIndex.constEnd())
            continue;
        const tarsel::OwnedObject entry = (*FListObjects)[size_t(*it)];
        RemoveObject(o);
        ATarget.Append(entry);
    }
}
