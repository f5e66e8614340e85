/*
 * Opens the view service's busy overlay of the chosen kind on construction, then stops that same
 * kind once, on Close or on destruction, and skips the stop when no view service instance remains.
 */
#include "Core.Views.Loading.h"

#include "Core.Views.Api.h"

TLoadingScope::TLoadingScope(const QString &AMessageText, TKind AKind) : FKind(AKind)
{
    if (FKind == TKind::Form)
        ViewApi()->StartFormLoading(AMessageText);
    else
        ViewApi()->StartLoading(AMessageText);
}

TLoadingScope::~TLoadingScope()
{
    Close();
}

void TLoadingScope::Close()
{
    if (!FOpen)
        return;
    FOpen = false;
    if (!TViewApi::HasInstance())
        return;
    if (FKind == TKind::Form)
        ViewApi()->StopFormLoading();
    else
        ViewApi()->StopLoading();
}
