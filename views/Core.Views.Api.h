#pragma once
// The one user-interface service of both programs: message dialogs, validation
// balloons, the busy overlay, report output, a safe focus call, the last search of
// each entity class and the record of the active window.

#include "Core.Common.Singleton.h"
#include "Core.Common.Types.h"
#include "Core.Views.Message.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>


namespace tarsel::report {
class Report;
}


// One message as the service was asked to show it.
struct TMessageRequest {
    QString Message;
    QString Title;
    TMessageType Type = TMessageType::mstInformation;
    TMessageButton Buttons = TMessageButton::mbDefault;
    bool Abort = false;
    // The control of a validation balloon; null for a dialog.
    QPointer<QWidget> Control;
};

// Answers in place of the user (tests); balloons are reported too, their answer ignored.
using TDialogResponder = std::function<TMessageReturn(const TMessageRequest &ARequest)>;

// Owning list of search definitions, at most one per entity class: storing the search
// of a class frees the entry it replaces. Entries live until the list is cleared or freed.
class TStoredSearchList {
public:
    TStoredSearchList() = default;
    TStoredSearchList(const TStoredSearchList &) = delete;
    TStoredSearchList &operator=(const TStoredSearchList &) = delete;

    // The stored search of that entity class, or null (also when it is of another type).
    template <class TSearchT>
    TSearchT *Find(const QString &AEntityClass) const
    {
        for (const TEntry &entry : FItems) {
            if (entry.EntityClass == AEntityClass)
                return entry.Type == std::type_index(typeid(TSearchT)) ? static_cast<TSearchT *>(entry.Search.get())
                                                                        : nullptr;
        }
        return nullptr;
    }

    // Frees the entry of that entity class, if any, then appends this one.
    template <class TSearchT>
    TSearchT *Store(const QString &AEntityClass, std::unique_ptr<TSearchT> ASearch)
    {
        Remove(AEntityClass);
        if (!ASearch)
            return nullptr;
        TSearchT *search = ASearch.get();
        FItems.push_back({AEntityClass, std::shared_ptr<void>(std::move(ASearch)), std::type_index(typeid(TSearchT))});
        return search;
    }

    void Remove(const QString &AEntityClass);
    void Clear() { FItems.clear(); }
    qsizetype Count() const { return qsizetype(FItems.size()); }
    // Entity classes in storing order.
    QStringList EntityClasses() const;

private:
    struct TEntry {
        QString EntityClass;
        std::shared_ptr<void> Search;
        std::type_index Type;
    };
    std::vector<TEntry> FItems;
};

class TViewApi : public TSingleton<TViewApi> {
public:
    static constexpr int LoadingWidth = 300;
    static constexpr int LoadingHeight = 75;
    // A load shows its panel once it has lasted this long, from the timer the wait for
    // the server's answer runs: a fast call never paints it.
    static constexpr int LoadingDelayMs = 150;

    // Modal message. With AAbort the answer is dropped and the current action ends
    // with the silent abort (tarsel::EAbort).
    TMessageReturn ShowMessage(const QString &AMessage, const QString &ATitle, TMessageType AType,
                               TMessageButton AButtons, bool AAbort);
    // Validation balloon at a control: brings its tab page to the front and focuses it.
    void ShowMessage(QWidget *AControl, const QString &AMessage, const QString &ATitle, TMessageType AType,
                     bool AAbort);
    // Information with an Ok button and no title.
    void ShowMessage(const QString &AMessage);

    // Busy overlay on the active window (no nesting: one StopLoading removes it). The
    // hourglass comes at once, the panel after LoadingDelayMs.
    void StartLoading(const QString &AMessageText);
    void StopLoading();
    // Busy overlay in a window of its own, for moments without a suitable window.
    void StartFormLoading(const QString &AMessageText);
    void StopFormLoading();
    // Both overlays closed: every message shows with no overlay over or under it.
    void CloseBusyOverlay();

    // Prepares the report and opens the preview (roView) or prints it (roPrint).
    // Errors of the report layer reach the caller.
    void PrintReport(tarsel::report::Report &AReport, const QString &AFileName, TReportOperation AOperation);

    // Focuses the control only when it is showing and can take the focus.
    void SetFocus(QWidget *AControl);

    TStoredSearchList &StoredSearchsOld() { return FStoredSearchsOld; }
    TStoredSearchList &StoredSearchs() { return FStoredSearchs; }

    // The window last activated; each form base keeps it (null after any window hides).
    QWidget *ActiveForm() const { return FActiveForm; }
    void SetActiveForm(QWidget *AForm) { FActiveForm = AForm; }

    // The busy panel while a load runs (hidden until the load has lasted); null between loads.
    QLabel *LoadingPanel() const { return FLoadingUp ? FLoadingPanel.data() : nullptr; }
    // The busy window once a form-level load has shown it.
    QWidget *LoadingForm() const { return FLoadingForm; }

    // Replaces the responder that answers messages instead of a dialog (empty: show
    // dialogs); returns the previous one.
    TDialogResponder SetDialogResponder(TDialogResponder AResponder);

private:
    friend class TSingleton<TViewApi>;
    TViewApi();
    ~TViewApi();

    void SetBusyCursor();
    // Puts the panel of the load under way on its window and paints it.
    void ShowLoadingPanel();

    TStoredSearchList FStoredSearchsOld;
    TStoredSearchList FStoredSearchs;
    QPointer<QLabel> FLoadingPanel;
    bool FLoadingUp = false;
    bool FLoadingShown = false;
    // The window active when the load started; the panel goes there when it shows.
    QPointer<QWidget> FLoadingWindow;
    // StartFormLoading asked for the busy window, until StopFormLoading.
    bool FFormLoading = false;
    std::unique_ptr<QTimer> FLoadingDelay;
    QPointer<QWidget> FLoadingForm;
    QPointer<QWidget> FActiveForm;
    bool FBusyCursor = false;
    TDialogResponder FResponder;
};

// The program's view service.
inline TViewApi *ViewApi()
{
    return TViewApi::GetInstance();
}
