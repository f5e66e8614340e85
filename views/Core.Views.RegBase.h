#pragma once
// The frame of a record-editing window ("Cadastro"): one record at a time is searched,
// shown, included, altered, saved and deleted (or cancelled) through a fixed set of
// actions with function keys. A small state machine, kept in the window's Tag, decides
// which actions show, which controls are enabled, where the action buttons sit and
// what the key hints say. A descendant supplies the record through the virtual
// operations FormToObject, ObjectToForm, ClearForm, SaveObject, DeleteObject and
// LoadTransitionObject.
//
// States: 0 empty, 1 showing a saved record, 2 including, 3 altering, 4 read-only
// (Back and Close only), 5 confirming a record for a calling window.
//
// The window frees itself once closed. Executar hands an object over and back with
// shared ownership, so what it answers stays valid after the window is gone.

#include "Core.Views.WebClientBase.h"
#include "LineEdit.h"

#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QStatusBar;

class TFrmRegBase : public TFrmWebClientBase {
    Q_OBJECT
public:
    static constexpr int ButtonWidth = 80;
    static constexpr int ButtonHeight = 30;
    static constexpr int ButtonStep = 84;
    static constexpr int HintPanelWidth = 420;

    // The window owns its client (made on first use), or borrows the caller's.
    explicit TFrmRegBase(QWidget *AOwner = nullptr);
    explicit TFrmRegBase(tarsel::xdata::XDataClient *AXDataClient);
    ~TFrmRegBase() override;

    // The state, as a plain integer (the window's Tag).
    int Tag() const;
    void SetTag(int AState);

    // Shows the window modally in the state the code selects (0 and 5 showing, 1
    // read-only, 2 including with the handed object's data, 3 altering, 4 confirming,
    // others as ObjectToForm leaves it) and answers the transition object once it has
    // closed: the saved object after Save, null after Back, the handed one otherwise.
    template<class T>
    std::shared_ptr<T> Executar(std::shared_ptr<T> AObject, int AOperacao)
    {
        return std::static_pointer_cast<T>(ExecutarObjeto(std::move(AObject), AOperacao));
    }
    std::shared_ptr<QObject> ExecutarObjeto(std::shared_ptr<QObject> AObject, int AOperacao);
    // The state an operation code of Executar shows.
    static int StateOfOperation(int AOperacao);

    void SetStatusMessage(const QString &AText);
    void ClearStatusMessage();
    QString StatusMessage() const;
    QString KeyHints() const;

    // Action handlers.
    void ActIncludeExecute();
    void ActSaveExecute();
    void ActAlterExecute();
    void ActExcludeExecute();
    void ActBackExecute();
    virtual void ActSearchExecute() {}
    virtual void ActPrintExecute() {}
    void ActCloseExecute();
    void ActConfirmExecute();

    // An action a descendant disallows stays hidden in every state (Qt disables every
    // hidden action, so the state rules keep their own flag).
    static void AllowAction(QAction *AAction, bool AAllowed);
    static bool IsActionAllowed(const QAction *AAction);

    bool DeleteConfirm() const { return FDeleteConfirm; }
    void SetDeleteConfirm(bool AValue) { FDeleteConfirm = AValue; }
    bool AllowDelete() const { return FAllowDelete; }
    void SetAllowDelete(bool AValue) { FAllowDelete = AValue; }
    bool InitByOtherReg() const { return FInitByOtherReg; }
    std::shared_ptr<QObject> TransitionObj() const { return FTransitionObj; }

    QAction *ActInclude = nullptr;
    QAction *ActSave = nullptr;
    QAction *ActAlter = nullptr;
    QAction *ActExclude = nullptr;
    QAction *ActBack = nullptr;
    QAction *ActSearch = nullptr;
    QAction *ActPrint = nullptr;
    QAction *ActClose = nullptr;
    QAction *ActConfirm = nullptr;

    QPushButton *BtnInclude = nullptr;
    QPushButton *BtnAlter = nullptr;
    QPushButton *BtnExclude = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnBack = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnConfirm = nullptr;
    QPushButton *BtnSearch = nullptr;
    QStatusBar *StsDefault = nullptr;

protected:
    // Applies the state to controls, actions, buttons and hints.
    virtual void ApplyState();
    // Back while the window stands alone.
    virtual void GoBack();
    // Copies the controls into the edited object (may abandon with a warning).
    virtual void FormToObject() = 0;
    // Shows the object: state 1 unless it is 5, then ApplyState. Descendants call it
    // first, then fill their controls.
    virtual void ObjectToForm();
    virtual void ClearForm() = 0;
    // Sends the object to the server and keeps what it answers (SetTransitionObj). Once it
    // returns the record is written: what follows runs in the written state.
    virtual void SaveObject() = 0;
    virtual void DeleteObject() = 0;
    // After a save or a delete went through and what followed it failed: shows the record
    // as the server holds it. The default has none to show: the window closes as saved.
    virtual void RecarregarGravado();
    // Takes the transition object as the edited object.
    virtual void LoadTransitionObject() = 0;

    void SetTransitionObj(std::shared_ptr<QObject> AObject) { FTransitionObj = std::move(AObject); }
    void SetInativeControlFocus(QWidget *AControl) { FInativeControlFocus = AControl; }
    void SetActiveControlFocus(QWidget *AControl) { FActiveControlFocus = AControl; }
    tarsel::widgets::CharCase CharCase() const { return FCharCase; }

    void FormCreate() override;
    void FormShow() override;
    void FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift) override;
    void FormKeyPress(QChar &AKey) override;
    void FormCloseQuery(bool &ACanClose) override;
    void FormResize() override;

private:
    void BuildControls();
    QPushButton *NewActionButton(const QString &AName, QAction *AAction, int ATag);
    void ApplyControls(int AState);
    void ApplyActions(int AState);
    void LayoutButtons(int AState);
    void FocusNextAfter(QWidget *AControl);
    bool IsActionButton(const QObject *AObject) const;
    static bool Runs(QAction *AAction);

    tarsel::widgets::CharCase FCharCase = tarsel::widgets::CharCase::Upper;
    QPointer<QWidget> FInativeControlFocus;
    QPointer<QWidget> FActiveControlFocus;
    std::shared_ptr<QObject> FTransitionObj;
    bool FDeleteConfirm = true;
    bool FAllowDelete = false;
    bool FInitByOtherReg = false;
    QLabel *FStatusText = nullptr;
    QLabel *FStatusHints = nullptr;
};
