/*
 * Holds the program-wide table of routines and menus. Register and RegisterMenu replace an entry
 * with the same code or category in its place, keeping its first position; otherwise they append.
 * Find walks the list in order.
 */
#include "Core.Views.Routines.h"

namespace tarsel::views {

TRoutineRegistry &TRoutineRegistry::Instance()
{
    static TRoutineRegistry registry;
    return registry;
}

void TRoutineRegistry::Register(TRoutine ARoutine)
{
    // A linear scan per call keeps codes unique: registering "303" twice leaves one entry, the
    // later one.
    for (TRoutine &existing : FRoutines) {
        if (existing.Code == ARoutine.Code) {
            existing = std::move(ARoutine);
            return;
        }
    }
    FRoutines.append(std::move(ARoutine));
}

void TRoutineRegistry::RegisterMenu(TRoutineMenu AMenu)
{
    for (TRoutineMenu &existing : FMenus) {
        if (existing.Category == AMenu.Category) {
            existing = std::move(AMenu);
            return;
        }
    }
    FMenus.append(std::move(AMenu));
}

void TRoutineRegistry::Clear()
{
    FRoutines.clear();
    FMenus.clear();
}

const TRoutine *TRoutineRegistry::Find(const QString &ACode) const
{
    for (const TRoutine &routine : FRoutines) {
        if (routine.Code == ACode)
            return &routine;
    }
    return nullptr;
}

} // namespace tarsel::views
