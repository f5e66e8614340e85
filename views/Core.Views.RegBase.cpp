/*
 * Base registration window on TFrmWebClientBase, with nine actions, flat buttons mirroring eight
 * of them, and a status bar holding a message panel and a key-hint panel. The window's own Tag
 * holds its state, 0 to 5. Every transition calls SetTag and then ApplyState, which enables child
 * controls by their own Tags, shows the actions that fit the state, places the visible buttons on
 * one row, writes the key hints and moves focus. ExecutarObjeto runs the window modally on an
 * object handed in by another window and returns its transition object.
 */
#include "Core.Views.RegBase.h"

#include "Core.Common.Components.h"
#include "Core.Views.Api.h"
#include "Core.Views.Gravacao.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Teclado.h"
#include "Core.Views.Wiring.h"
#include "Exception.h"
#include "Theme.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// This is the designed window size; the status bar is 19 pixels high and keeps a 1-pixel inset
// from the window's edges.
constexpr int kWidth = 642;
constexpr int kHeight = 392;
constexpr int kStatusHeight = 19;
constexpr int kStatusHintMargin = 6;

// The program's buttons (the theme's colours).
QString ButtonStyle()
{
    // Buttons use the face colour normally, and the hot colour when hovered, pressed or disabled;
    // disabled text takes its own colour.
    return QStringLiteral("QPushButton { background-color: %1; color: white; border: none; }"
                          "QPushButton:hover, QPushButton:pressed { background-color: %2; }"
                          "QPushButton:disabled { background-color: %2; color: %3; }")
        .arg(tarsel::theme::ButtonFace().name(), tarsel::theme::ButtonHot().name(),
             tarsel::theme::ButtonDisabledText().name());
}

bool InState(int AState, std::initializer_list<int> AStates)
{
    for (int s : AStates)
        if (s == AState)
            return true;
    return false;
}

// The states in which an edit-family control of that Tag is enabled; false: unchanged.
bool EditEnabledByTag(int ATag, int AState, bool *AEnabled)
{
    // The Tag picks the states in which the control is enabled: Tag 0 only in states 2 and 3, Tag
    // 4 in 0, 1 and 5. Any Tag outside 0 to 9 returns false, and the control keeps its current
    // enabled state.
    switch (ATag) {
    case 0: *AEnabled = InState(AState, {2, 3}); return true;
    case 1: *AEnabled = AState == 2; return true;
    case 2: *AEnabled = AState == 3; return true;
    case 3: *AEnabled = AState == 1; return true;
    case 4: *AEnabled = InState(AState, {0, 1, 5}); return true;
    case 5: *AEnabled = InState(AState, {1, 2, 3}); return true;
    case 6: *AEnabled = InState(AState, {0, 1, 2, 5}); return true;
    case 7: *AEnabled = InState(AState, {0, 2, 3, 5}); return true;
    case 8: *AEnabled = InState(AState, {1, 2}); return true;
    case 9: *AEnabled = InState(AState, {1, 3}); return true;
    default: return false;
    }
}

bool ButtonEnabledByTag(int ATag, int AState, bool *AEnabled)
{
    // Unlike edits, a button with Tag 0, or with any Tag outside 1 to 5, is left as it is; Tag 4
    // enables it in states 1, 2 and 3.
    switch (ATag) {
    case 1: *AEnabled = AState == 1; return true;
    case 2: *AEnabled = InState(AState, {2, 3}); return true;
    case 3: *AEnabled = InState(AState, {1, 3}); return true;
    case 4: *AEnabled = InState(AState, {1, 2, 3}); return true;
    case 5: *AEnabled = InState(AState, {1, 2}); return true;
    default: return false;
    }
}

// Inside another input control (the line edit of a combo or a spin box).
bool IsInnerControl(const QWidget *AWidget)
{
    // Walks every ancestor up to the top, so a control nested at any depth inside a combo, spin
    // box or LineEdit counts as inner.
    for (const QWidget *p = AWidget->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const tarsel::widgets::LineEdit *>(p))
            return true;
    return false;
}

bool IsEditFamily(const QWidget *AWidget)
{
    return qobject_cast<const QLineEdit *>(AWidget) || qobject_cast<const QComboBox *>(AWidget) ||
           qobject_cast<const QAbstractSpinBox *>(AWidget) || qobject_cast<const QPlainTextEdit *>(AWidget) ||
           qobject_cast<const QTextEdit *>(AWidget) || tarsel::views::IsEditFamilyLabel(AWidget);
}

} // namespace

TFrmRegBase::TFrmRegBase(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    BuildControls();
}

TFrmRegBase::TFrmRegBase(tarsel::xdata::XDataClient *AXDataClient) : TFrmWebClientBase(AXDataClient)
{
    BuildControls();
}

TFrmRegBase::~TFrmRegBase() = default;

int TFrmRegBase::Tag() const
{
    return ControlTag(this);
}

void TFrmRegBase::SetTag(int AState)
{
    SetControlTag(this, AState);
}

QPushButton *TFrmRegBase::NewActionButton(const QString &AName, QAction *AAction, int ATag)
{
    // The button never takes focus and is not auto-default, so typing and Enter stay with the
    // fields.
    auto *button = new QPushButton(AAction->text(), this);
    button->setObjectName(AName);
    button->resize(ButtonWidth, ButtonHeight);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setStyleSheet(ButtonStyle());
    button->setIcon(AAction->icon());
    SetControlTag(button, ATag);
    // The button copies the action's text, enabled state and visibility now and after each change
    // of the action, and a click triggers the action. Hiding or disabling the action is therefore
    // all it takes to control the button.
    auto follow = [button, AAction] {
        button->setText(AAction->text());
        button->setEnabled(AAction->isEnabled());
        button->setVisible(AAction->isVisible());
    };
    follow();
    tarsel::views::Connect(AAction, &QAction::changed, button, follow);
    tarsel::views::Connect(button, &QPushButton::clicked, AAction, [AAction] { AAction->trigger(); });
    return button;
}

void TFrmRegBase::BuildControls()
{
    setObjectName(QStringLiteral("FrmRegBase"));
    SetTitle(QStringLiteral("Cadastro"));
    resize(kWidth, kHeight);

    auto action = [this](const QString &AName, const QString &ACaption, const char *AIcon) {
        auto *a = new QAction(ACaption, this);
        a->setObjectName(AName);
        if (CommonComponents)
            a->setIcon(CommonComponents->ImgLstActions.Icon(QString::fromLatin1(AIcon)));
        return a;
    };
    ActInclude = action(QStringLiteral("ActInclude"), QStringLiteral("Incluir"), "incluir");
    ActSave = action(QStringLiteral("ActSave"), QStringLiteral("Salvar"), "salvar");
    ActAlter = action(QStringLiteral("ActAlter"), QStringLiteral("Alterar"), "alterar");
    ActExclude = action(QStringLiteral("ActExclude"), QStringLiteral("Excluir"), "excluir");
    ActBack = action(QStringLiteral("ActBack"), QStringLiteral("Voltar"), "voltar");
    ActSearch = action(QStringLiteral("ActSearch"), QStringLiteral("Pesquisar"), "pesquisar");
    ActPrint = action(QStringLiteral("ActPrint"), QStringLiteral("Imprimir"), "imprimir");
    ActClose = action(QStringLiteral("ActClose"), QStringLiteral("Fechar"), "fechar");
    ActConfirm = action(QStringLiteral("ActConfirm"), QStringLiteral("Confirmar"), "salvar");
    // ApplyActions only drives actions with Tag 0, so Print, with Tag 1, keeps the hidden and
    // disallowed state set here across state changes.
    SetControlTag(ActPrint, 1);
    AllowAction(ActPrint, false);
    ActPrint->setVisible(false);
    ActConfirm->setVisible(false);

    const auto bind = [this](QAction *AAction, auto AHandler) {
        tarsel::views::Connect(AAction, &QAction::triggered, this, [this, AHandler] { (this->*AHandler)(); });
    };
    bind(ActInclude, &TFrmRegBase::ActIncludeExecute);
    bind(ActSave, &TFrmRegBase::ActSaveExecute);
    bind(ActAlter, &TFrmRegBase::ActAlterExecute);
    bind(ActExclude, &TFrmRegBase::ActExcludeExecute);
    bind(ActBack, &TFrmRegBase::ActBackExecute);
    bind(ActSearch, &TFrmRegBase::ActSearchExecute);
    bind(ActPrint, &TFrmRegBase::ActPrintExecute);
    bind(ActClose, &TFrmRegBase::ActCloseExecute);
    bind(ActConfirm, &TFrmRegBase::ActConfirmExecute);

    BtnInclude = NewActionButton(QStringLiteral("BtnInclude"), ActInclude, 0);
    BtnAlter = NewActionButton(QStringLiteral("BtnAlter"), ActAlter, 0);
    BtnExclude = NewActionButton(QStringLiteral("BtnExclude"), ActExclude, 0);
    BtnSave = NewActionButton(QStringLiteral("BtnSave"), ActSave, 0);
    BtnBack = NewActionButton(QStringLiteral("BtnBack"), ActBack, 0);
    BtnPrint = NewActionButton(QStringLiteral("BtnPrint"), ActPrint, 10);
    BtnConfirm = NewActionButton(QStringLiteral("BtnConfirm"), ActConfirm, 10);
    BtnSearch = NewActionButton(QStringLiteral("BtnSearch"), ActSearch, 0);

    StsDefault = new QStatusBar(this);
    StsDefault->setObjectName(QStringLiteral("StsDefault"));
    StsDefault->setSizeGripEnabled(false);
    FStatusText = new QLabel(StsDefault);
    FStatusText->setObjectName(QStringLiteral("StsDefaultPanel0"));
    FStatusText->setTextFormat(Qt::PlainText);
    FStatusHints = new QLabel(StsDefault);
    FStatusHints->setObjectName(QStringLiteral("StsDefaultPanel1"));
    FStatusHints->setTextFormat(Qt::PlainText);
    FStatusHints->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The status bar draws no grip: the hints keep their own margin from the window's edge.
    FStatusHints->setContentsMargins(0, 0, kStatusHintMargin, 0);
    // At least its designed width; wider when the hints need it.
    FStatusHints->setMinimumWidth(HintPanelWidth);
    StsDefault->setFont(tarsel::theme::UiFont(11));
    StsDefault->addWidget(FStatusText, 1);
    StsDefault->addPermanentWidget(FStatusHints);
    // Places the bar along the bottom of the window, inset 1 pixel: at 642x392 it spans x 1 to
    // 641, with its top at 392 - 19 - 1 = 372.
    StsDefault->setGeometry(1, kHeight - kStatusHeight - 1, kWidth - 2, kStatusHeight);
}

void TFrmRegBase::FormCreate()
{
    TFrmWebClientBase::FormCreate();
    FCharCase = tarsel::widgets::CharCase::Upper;
    SetTag(0);
    FInitByOtherReg = false;
    FAllowDelete = false;
    FDeleteConfirm = true;
    // Freed once closed.
    setAttribute(Qt::WA_DeleteOnClose, true);
}

void TFrmRegBase::FormShow()
{
    TFrmWebClientBase::FormShow();
    ApplyState();
    // When deletion is not allowed, the Exclude action reads Cancelar, and so does its button
    // through the changed signal; the confirmation question then uses the same verb.
    if (!FAllowDelete)
        ActExclude->setText(QStringLiteral("Cancelar"));
}

void TFrmRegBase::FormResize()
{
    TFrmWebClientBase::FormResize();
    if (StsDefault)
        StsDefault->setGeometry(1, height() - kStatusHeight - 1, width() - 2, kStatusHeight);
    if (IsCreated())
        LayoutButtons(Tag());
}

void TFrmRegBase::SetStatusMessage(const QString &AText)
{
    FStatusText->setText(AText);
}

void TFrmRegBase::ClearStatusMessage()
{
    FStatusText->clear();
}

QString TFrmRegBase::StatusMessage() const
{
    return FStatusText->text();
}

QString TFrmRegBase::KeyHints() const
{
    return FStatusHints->text();
}

// Maps an operation code to the state the window opens in. An unknown code gives -1, which leaves
// the state ObjectToForm set, 1 or 5. For example, operation 1 opens in state 4, where only Back
// and Close show.
int TFrmRegBase::StateOfOperation(int AOperacao)
{
    switch (AOperacao) {
    case 0: return 1;
    case 1: return 4;
    case 2: return 2;
    case 3: return 3;
    case 4: return 5;
    case 5: return 1;
    default: return -1;
    }
}

std::shared_ptr<QObject> TFrmRegBase::ExecutarObjeto(std::shared_ptr<QObject> AObject, int AOperacao)
{
    // The creation step must run first: it resets FInitByOtherReg and the Tag, which are both set
    // here afterwards.
    EnsureCreated();
    FInitByOtherReg = true;
    FTransitionObj = std::move(AObject);
    LoadTransitionObject();
    ObjectToForm();
    // Applied after ObjectToForm, because ObjectToForm forces state 1 unless the state is 5.
    const int state = StateOfOperation(AOperacao);
    if (state >= 0)
        SetTag(state);
    // exec() would free the window before its answer is read: it goes afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    exec();
    // Read after exec(): if the user went Back, the pointer has been reset by then, so the caller
    // gets an empty pointer.
    std::shared_ptr<QObject> result = FTransitionObj;
    // deleteLater frees the window once control returns to the event loop, taking the place of the
    // delete-on-close switched off above.
    deleteLater();
    return result;
}

void TFrmRegBase::AllowAction(QAction *AAction, bool AAllowed)
{
    // The Allowed property is kept apart from the enabled state; ApplyActions reads it, so a
    // disallowed action stays hidden in every state.
    AAction->setProperty("Allowed", AAllowed);
    AAction->setEnabled(AAllowed);
}

bool TFrmRegBase::IsActionAllowed(const QAction *AAction)
{
    const QVariant allowed = AAction->property("Allowed");
    return !allowed.isValid() || allowed.toBool();
}

bool TFrmRegBase::Runs(QAction *AAction)
{
    // Include, Alter, Back and Confirm run only when their action is both visible and enabled;
    // Save, Exclude and Close do not check this.
    return AAction->isVisible() && AAction->isEnabled();
}

void TFrmRegBase::ActIncludeExecute()
{
    if (!Runs(ActInclude))
        return;
    SetTag(2);
    ClearForm();
    ApplyState();
    DestroyObjects();
}

void TFrmRegBase::ActAlterExecute()
{
    if (!Runs(ActAlter))
        return;
    SetTag(3);
    ApplyState();
}

void TFrmRegBase::ActSaveExecute()
{
    // With Save disabled, neither F8 nor the button can trigger it again until this save ends,
    // since a disabled action does not run.
    ActSave->setEnabled(false);
    // Save comes back enabled however the save ends (the overlay closes first).
    struct TReenable {
        QAction *Action;
        ~TReenable() { Action->setEnabled(true); }
    } reenable{ActSave};
    TLoadingScope salvando(QStringLiteral("Salvando dados no servidor. Aguarde..."));
    // If FormToObject or SaveObject throws, the function leaves before Seguir with the state
    // unchanged, and the error passes on.
    FormToObject();
    SaveObject();
    // Saved: whatever fails from here, the record is not sent again from the state it was
    // typed in.
    kova::Seguir(
        this,
        [this] {
            raise();
            tarsel::views::ReturnKeyboard(this);
            ObjectToForm();
            // ObjectToForm keeps state 5 when it was set; this line forces state 1 in every case
            // before the controls are applied again.
            SetTag(1);
            ApplyState();
        },
        [this] { RecarregarGravado(); });
}

void TFrmRegBase::RecarregarGravado()
{
    throw tarsel::EAbort();
}

void TFrmRegBase::ActExcludeExecute()
{
    if (FDeleteConfirm) {
        const QString verb = FAllowDelete ? QStringLiteral("excluir") : QStringLiteral("cancelar");
        // Only Yes deletes: mbDefault on a confirmation shows Yes and No with focus on No, so
        // pressing Enter alone answers No.
        if (ViewApi()->ShowMessage(QStringLiteral("Tem certeza que deseja ") + verb + QLatin1Char('?'),
                                   QStringLiteral("Confirmação"), TMessageType::mstConfirmation,
                                   TMessageButton::mbDefault, false) != TMessageReturn::msrYes)
            return;
    }
    DeleteObject();
    kova::Seguir(
        this,
        [this] {
            ClearForm();
            SetTag(0);
            ApplyState();
            // A window opened through ExecutarObjeto closes after a delete and keeps
            // FTransitionObj, so its caller gets the object back.
            if (FInitByOtherReg)
                close();
        },
        [this] { RecarregarGravado(); });
}

void TFrmRegBase::ActBackExecute()
{
    if (!Runs(ActBack))
        return;
    if (FInitByOtherReg) {
        // Backing out of a window opened by another window discards the transition object, so
        // ExecutarObjeto returns an empty pointer.
        FTransitionObj.reset();
        close();
        return;
    }
    GoBack();
}

void TFrmRegBase::GoBack()
{
    // State 0 only clears the form, and states 1 and 2 drop the objects and return to state 0.
    // State 3 reloads the object into the form, discarding the edits, and returns to state 1.
    // Other states change nothing, and every state is reapplied afterwards.
    switch (Tag()) {
    case 0:
        ClearForm();
        break;
    case 1:
    case 2:
        DestroyObjects();
        ClearForm();
        SetTag(0);
        break;
    case 3:
        ObjectToForm();
        SetTag(1);
        break;
    default:
        break;
    }
    ApplyState();
}

void TFrmRegBase::ActCloseExecute()
{
    close();
}

void TFrmRegBase::ActConfirmExecute()
{
    if (!Runs(ActConfirm))
        return;
    close();
}

void TFrmRegBase::ObjectToForm()
{
    if (Tag() != 5)
        SetTag(1);
    ApplyState();
}

void TFrmRegBase::FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
    Q_UNUSED(AShift); // modifiers are not looked at
    QAction *action = nullptr;
    switch (AKey) {
    case Qt::Key_F2: action = ActSearch; break;
    case Qt::Key_F4: action = ActPrint; break;
    case Qt::Key_F7: action = ActInclude; break;
    case Qt::Key_F8: action = ActSave; break;
    case Qt::Key_F9: action = ActAlter; break;
    case Qt::Key_F10: action = ActBack; break;
    case Qt::Key_F11: action = ActExclude; break;
    default: return;
    }
    // A hidden action leaves the key alone; a visible one consumes the key even when disabled, and
    // in that case nothing runs.
    if (!action->isVisible())
        return;
    AKey = 0;
    action->trigger(); // a disabled action does not run
}

void TFrmRegBase::FormKeyPress(QChar &AKey)
{
    // The line feed is consumed whether or not Confirm is visible.
    if (AKey == QChar(10)) {
        // Ctrl+Enter: the Confirm action's shortcut.
        AKey = QChar();
        if (ActConfirm->isVisible())
            ActConfirm->trigger();
        return;
    }
    if (AKey == QChar(27)) {
        AKey = QChar();
        ActClose->trigger();
        return;
    }
    if (AKey == QChar(13)) {
        QWidget *focused = focusWidget();
        // Memos, rich edits and grids keep Enter for themselves.
        if (qobject_cast<QPlainTextEdit *>(focused) || qobject_cast<QTextEdit *>(focused) ||
            qobject_cast<QAbstractItemView *>(focused))
            return;
    }
    // Enter outside those widgets, and every other key, goes on to the base form.
    TFrmWebClientBase::FormKeyPress(AKey);
}

void TFrmRegBase::FormCloseQuery(bool &ACanClose)
{
    // Only states 2 and 3, an include or an alter in progress, ask the question; in any other
    // state ACanClose is left as it came.
    if (Tag() == 2 || Tag() == 3)
        ACanClose = ViewApi()->ShowMessage(
                        QStringLiteral("Os dados que não foram salvos serão perdidos. Deseja realmente fechar?"),
                        QStringLiteral("Confirmação"), TMessageType::mstConfirmation, TMessageButton::mbDefault,
                        false) == TMessageReturn::msrYes;
}

bool TFrmRegBase::IsActionButton(const QObject *AObject) const
{
    // These must be the same eight buttons that BuildControls creates; an action button missing
    // here would be handled by ApplyControls as an ordinary button.
    for (const QPushButton *b : {BtnInclude, BtnAlter, BtnExclude, BtnSave, BtnBack, BtnPrint, BtnConfirm, BtnSearch})
        if (b == AObject)
            return true;
    return false;
}

void TFrmRegBase::ApplyControls(int AState)
{
    QFont tahoma(tarsel::theme::UiFamily());
    tahoma.setPointSize(9);
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Skipped: widgets of other windows, the action buttons, the title buttons, and the status
        // bar with its panels.
        if (w->window() != this || IsActionButton(w) || w == static_cast<QWidget *>(BtnMaximize) ||
            w == static_cast<QWidget *>(BtnClose) || w == StsDefault || StsDefault->isAncestorOf(w))
            continue;
        const int tag = ControlTag(w);
        // A picture has its own rule whatever its Tag; a label is otherwise of the edit family.
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->pixmap().isNull()) {
            label->setEnabled(InState(AState, {2, 3}));
            continue;
        }
        // Group boxes are left out, and so are controls inside a combo, spin box or LineEdit,
        // which are handled through their container.
        if (IsEditFamily(w) && !qobject_cast<QGroupBox *>(w) && !IsInnerControl(w)) {
            bool enabled = false;
            if (EditEnabledByTag(tag, AState, &enabled))
                w->setEnabled(enabled);
            // TagKeepAsDesigned keeps the designed font and case; the enabled rule of its Tag
            // still applies.
            if (tag != TagKeepAsDesigned) {
                w->setFont(tahoma);
                if (tarsel::views::IsTextTypeEdit(w)) {
                    // A LineEdit takes the char case itself; a plain line edit is only set to
                    // upper case or not.
                    if (auto *edit = qobject_cast<tarsel::widgets::LineEdit *>(w))
                        edit->setCharCase(FCharCase);
                    else if (auto *plain = qobject_cast<QLineEdit *>(w))
                        tarsel::views::SetUpperCase(plain, FCharCase == tarsel::widgets::CharCase::Upper);
                }
            }
            continue;
        }
        if (auto *grid = qobject_cast<QAbstractItemView *>(w)) {
            // Only grids with Tag 0 are driven: disabled in state 0, editable by double click or
            // key press in states 2 and 3, and read-only in the others.
            if (tag == 0 && !IsInnerControl(w)) {
                grid->setEnabled(AState != 0);
                grid->setEditTriggers(InState(AState, {2, 3}) ? QAbstractItemView::DoubleClicked |
                                                                    QAbstractItemView::EditKeyPressed |
                                                                    QAbstractItemView::AnyKeyPressed
                                                              : QAbstractItemView::NoEditTriggers);
            }
            continue;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            bool enabled = false;
            if (ButtonEnabledByTag(tag, AState, &enabled))
                button->setEnabled(enabled);
        }
    }
}

void TFrmRegBase::ApplyActions(int AState)
{
    const auto fits = [AState](QAction *AAction, std::initializer_list<int> AStates) {
        // Actions with a nonzero Tag, such as Print, keep the visibility they were given; Close is
        // shown in every state.
        if (ControlTag(AAction) == 0)
            AAction->setVisible(InState(AState, AStates) && IsActionAllowed(AAction));
    };
    fits(ActInclude, {0, 1});
    fits(ActSave, {2, 3});
    fits(ActAlter, {1});
    fits(ActExclude, {1});
    fits(ActBack, {1, 2, 3, 4});
    fits(ActSearch, {0, 1, 5});
    fits(ActPrint, {1});
    fits(ActConfirm, {5});
    ActClose->setVisible(true);
}

void TFrmRegBase::LayoutButtons(int AState)
{
    // All buttons share one row, 34 pixels above the status bar, which is y 339 on the designed
    // 392-pixel height; each button keeps its x until it is placed below.
    const int top = height() - kStatusHeight - 34;
    for (QPushButton *b : {BtnInclude, BtnAlter, BtnExclude, BtnSave, BtnBack, BtnPrint, BtnConfirm, BtnSearch})
        b->move(b->x(), top);
    BtnSearch->move(width() - BtnSearch->width() - 16, top);

    // Visible buttons are placed from x 16. After Include or Save, the next button starts at 100
    // and each later one sits ButtonStep further. In state 1 without Include, Alter takes x 16.
    int next = 16;
    const auto place = [&next](QPushButton *AButton) {
        AButton->move(next, AButton->y());
        next += ButtonStep;
    };
    switch (AState) {
    case 0:
        if (ActInclude->isVisible())
            BtnInclude->move(16, BtnInclude->y());
        break;
    case 1:
        if (ActInclude->isVisible()) {
            BtnInclude->move(16, BtnInclude->y());
            next = 100;
        }
        if (ActAlter->isVisible())
            place(BtnAlter);
        if (ActExclude->isVisible())
            place(BtnExclude);
        if (ActBack->isVisible())
            place(BtnBack);
        break;
    case 2:
    case 3:
        if (ActSave->isVisible()) {
            BtnSave->move(16, BtnSave->y());
            next = 100;
        }
        if (ActBack->isVisible())
            place(BtnBack);
        break;
    case 4:
        if (ActBack->isVisible())
            BtnBack->move(16, BtnBack->y());
        break;
    case 5:
        if (ActConfirm->isVisible())
            BtnConfirm->move(16, BtnConfirm->y());
        break;
    default:
        break;
    }
}

void TFrmRegBase::FocusNextAfter(QWidget *AControl)
{
    // Goes round the focus chain once, stopping at AControl or at a null link. It focuses the
    // first visible, enabled widget of this window that takes Tab focus; when none qualifies,
    // focus stays where it was.
    for (QWidget *w = AControl->nextInFocusChain(); w && w != AControl; w = w->nextInFocusChain()) {
        if (w->window() == this && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TFrmRegBase::ApplyState()
{
    const int state = Tag();
    // The order matters: LayoutButtons and the hints read the visibility that ApplyActions has
    // just set.
    ApplyControls(state);
    ApplyActions(state);
    LayoutButtons(state);

    // Hints list each visible action's key and text, joined by " | ": in state 2, with both
    // actions allowed, they read F8 - Salvar | F10 - Voltar | Esc - Fechar.
    QStringList hints;
    const auto hint = [&hints](const char *AKey, QAction *AAction) {
        hints << QString::fromLatin1(AKey) + AAction->text();
    };
    const auto canFocus = [](QWidget *AControl) {
        return AControl && AControl->isVisible() && AControl->isEnabled() && AControl->focusPolicy() != Qt::NoFocus;
    };
    switch (state) {
    case 0:
        if (ActInclude->isVisible())
            hint("F7 - ", ActInclude);
        if (ActSearch->isVisible())
            hint("F2 - ", ActSearch);
        hint("Esc - ", ActClose);
        // Focus moves only while the window is shown; state 0 puts it on FInativeControlFocus when
        // that control can take it.
        if (isVisible() && canFocus(FInativeControlFocus))
            FInativeControlFocus->setFocus(Qt::OtherFocusReason);
        break;
    case 1:
        if (ActInclude->isVisible())
            hint("F7 - ", ActInclude);
        if (ActAlter->isVisible())
            hint("F9 - ", ActAlter);
        if (ActExclude->isVisible())
            hint("F11 - ", ActExclude);
        if (ActBack->isVisible())
            hint("F10 - ", ActBack);
        if (ActSearch->isVisible())
            hint("F2 - ", ActSearch);
        if (ActPrint->isVisible())
            hint("F4 - ", ActPrint);
        hint("Esc - ", ActClose);
        break;
    case 2:
    case 3:
        if (ActSave->isVisible())
            hint("F8 - ", ActSave);
        if (ActBack->isVisible())
            hint("F10 - ", ActBack);
        hint("Esc - ", ActClose);
        // In states 2 and 3, focus goes to FActiveControlFocus, or to the next control after it in
        // the focus chain when it cannot take focus.
        if (isVisible() && FActiveControlFocus) {
            if (canFocus(FActiveControlFocus))
                FActiveControlFocus->setFocus(Qt::OtherFocusReason);
            else
                FocusNextAfter(FActiveControlFocus);
        }
        break;
    case 4:
        hint("Esc - ", ActClose);
        break;
    case 5:
        hint("Ctrl + Enter - ", ActConfirm);
        break;
    default:
        break;
    }
    FStatusHints->setText(hints.join(QStringLiteral(" | ")));
    update();
}
