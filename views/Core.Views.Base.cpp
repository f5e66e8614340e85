#include "Core.Views.Base.h"

#include "Core.Views.Wiring.h"
#include "Container.h"
#include "Core.Common.Components.h"
#include "Core.Views.FrameBase.h"
#include "LineEdit.h"
#include "Theme.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QValidator>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const char *const kTagProperty = "Tag";
const char *const kFocusColorProperty = "tarselFocusColor";
const char *const kPaletteBeforeFocus = "tarselPaletteBeforeFocus";
const char *const kOwnCaseProperty = "tarselOwnCharCase";

constexpr int kTitleHeight = 34;
constexpr int kTitleButtonSide = 22;
constexpr int kTitleButtonTop = 6;

// A key sent again to a grid by its own window's filter passes that filter untouched.
bool g_gridKeyAgain = false;

bool selectable(const QAbstractItemView *AGrid, const QModelIndex &AIndex)
{
    return AIndex.isValid() && (AIndex.flags() & Qt::ItemIsSelectable) && AGrid->selectionMode() != QAbstractItemView::NoSelection;
}

// The arrows of every grid start from the row the agent sees selected and pass the rows
// nobody can select (the caption rows inside a tree). Qt moves from its current index,
// which may be unset or on another row than the selection, and stops on every enabled
// row: the first arrow then seemed to do nothing.
bool moveGridCursor(QAbstractItemView *AGrid, QKeyEvent *AEvent)
{
    const int key = AEvent->key();
    if (AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return false;
    const bool vertical = key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp;
    if (!vertical && key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    QItemSelectionModel *selection = AGrid->selectionModel();
    if (!selection || !AGrid->model())
        return false;
    const QModelIndex current = AGrid->currentIndex();
    const QModelIndexList rows = selection->selectedIndexes();
    if (!rows.isEmpty() && (!current.isValid() || !selection->isSelected(current))) {
        const QModelIndex seen = rows.first();
        const int column = current.isValid() ? current.column() : seen.column();
        selection->setCurrentIndex(seen.siblingAtColumn(column), QItemSelectionModel::NoUpdate);
    }
    if (!vertical)
        return false;
    const QModelIndex start = AGrid->currentIndex();
    g_gridKeyAgain = true;
    struct TAgain {
        ~TAgain() { g_gridKeyAgain = false; }
    } again;
    QModelIndex before;
    do {
        before = AGrid->currentIndex();
        QKeyEvent copy(AEvent->type(), key, AEvent->modifiers(), AEvent->text(), AEvent->isAutoRepeat(),
                       ushort(AEvent->count()));
        QCoreApplication::sendEvent(AGrid, &copy);
    } while (AGrid->currentIndex() != before && AGrid->currentIndex().isValid()
             && !selectable(AGrid, AGrid->currentIndex()));
    // Nothing to select that way (a caption row last): the cursor stays where it was.
    if (start.isValid() && !selectable(AGrid, AGrid->currentIndex()) && selectable(AGrid, start))
        AGrid->setCurrentIndex(start);
    AEvent->accept();
    return true;
}

bool isPackWidget(const QWidget *w)
{
    return w && QByteArray(w->metaObject()->className()).startsWith("tarsel::widgets::");
}

bool isInputControl(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w);
}

// Whether the widget is a part of another input control (the edit of a spin box or of
// a combo, or a piece of a composite edit of the widget pack).
bool insideInputControl(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (isInputControl(p) || isPackWidget(p))
            return true;
        if (qobject_cast<const TFrameBase *>(p))
            return false;
    }
    return false;
}

// Upper-case letters one for one, so cursor positions keep their meaning.
QString upperChars(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = c.toUpper();
    return out;
}

// A password keeps the case it is typed in: forcing it would change the password.
bool keepsTypedCase(const QLineEdit *edit)
{
    return edit->echoMode() != QLineEdit::Normal;
}

// Upper case typed and pasted text before the edit takes it; whatever validator the
// edit had still decides on the result.
class TUpperCaseValidator : public QValidator {
public:
    TUpperCaseValidator(QLineEdit *edit, const QValidator *inner) : QValidator(edit), m_edit(edit), m_inner(inner) {}
    State validate(QString &input, int &pos) const override
    {
        if (!keepsTypedCase(m_edit))
            input = upperChars(input);
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }
    void fixup(QString &input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
        if (!keepsTypedCase(m_edit))
            input = upperChars(input);
    }
    const QValidator *inner() const { return m_inner.data(); }

private:
    const QLineEdit *m_edit;
    QPointer<const QValidator> m_inner;
};

// Program-set text (setText) skips validators: bring it to upper case afterwards.
void enforceUpper(QLineEdit *edit)
{
    if (keepsTypedCase(edit))
        return;
    const QString text = edit->text();
    const QString upper = upperChars(text);
    if (upper == text)
        return;
    const int pos = edit->cursorPosition();
    const bool modified = edit->isModified();
    edit->setText(upper);
    edit->setCursorPosition(pos);
    edit->setModified(modified);
}

TUpperCaseValidator *upperValidatorOf(const QLineEdit *edit)
{
    return edit->findChild<TUpperCaseValidator *>(QString(), Qt::FindDirectChildrenOnly);
}

// One watcher for the program: the focused colour follows the focus.
class TFocusColorWatcher : public QObject {
public:
    static void ensure()
    {
        static QPointer<TFocusColorWatcher> instance;
        if (!instance && qApp)
            instance = new TFocusColorWatcher(qApp);
    }

    // A control styled while it already has the focus shows the colour at once.
    static void styledNow(QWidget *w)
    {
        if (w->hasFocus())
            apply(w);
    }

private:
    explicit TFocusColorWatcher(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, &TFocusColorWatcher::focusChanged);
    }

    static QWidget *markedOf(QWidget *w)
    {
        for (; w; w = w->parentWidget()) {
            if (w->property(kFocusColorProperty).toBool())
                return w;
            if (w->isWindow())
                break;
        }
        return nullptr;
    }

    void focusChanged(QWidget *old, QWidget *now)
    {
        QWidget *was = markedOf(old);
        QWidget *is = markedOf(now);
        if (was && was != is)
            restore(was);
        if (is && is != was)
            apply(is);
        // The edits select their whole text when the focus comes by key or by program
        // (Qt itself does it only for Tab), so a wrong value is retyped, not appended
        // to; a click places the caret where it lands.
        // Keys typed before the selection is made (a reader, a fast agent) are kept: once
        // the text changed there is nothing to select.
        auto *edit = qobject_cast<QLineEdit *>(now);
        if (is && edit && QGuiApplication::mouseButtons() == Qt::NoButton) {
            QPointer<QLineEdit> alvo = edit;
            QTimer::singleShot(0, edit, [alvo, antes = edit->text()] {
                if (alvo && alvo->hasFocus() && alvo->text() == antes)
                    alvo->selectAll();
            });
        }
    }

    static void apply(QWidget *w)
    {
        if (w->property(kPaletteBeforeFocus).isValid())
            return;
        QPalette p = w->palette();
        w->setProperty(kPaletteBeforeFocus, QVariant::fromValue(p));
        const QColor focused = tarsel::theme::FocusedEdit();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Base, focused);
            if (qobject_cast<QComboBox *>(w))
                p.setColor(g, QPalette::Button, focused);
        }
        w->setPalette(p);
    }

    static void restore(QWidget *w)
    {
        const QVariant before = w->property(kPaletteBeforeFocus);
        if (!before.isValid())
            return;
        w->setProperty(kPaletteBeforeFocus, QVariant());
        w->setPalette(before.value<QPalette>());
    }
};

void styleTextTypeEdit(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, tarsel::theme::DisabledEditText());
    p.setColor(QPalette::Disabled, QPalette::ButtonText, tarsel::theme::DisabledEditText());
    w->setPalette(p);
    w->setProperty(kFocusColorProperty, true);
    TFocusColorWatcher::ensure();
    TFocusColorWatcher::styledNow(w);
}

void styleChildren(QWidget *parent, tarsel::views::TStylingKind kind)
{
    using tarsel::views::TStylingKind;
    const QObjectList children = parent->children();
    for (QObject *o : children) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow())
            continue;
        if (auto *frame = qobject_cast<TFrameBase *>(w)) {
            frame->EnsureStyled();
            continue;
        }
        const bool keep = ControlTag(w) == TagKeepAsDesigned;
        if (tarsel::views::IsTextTypeEdit(w)) {
            if (kind == TStylingKind::Frame && keep)
                continue;
            styleTextTypeEdit(w);
            if (kind == TStylingKind::Form && !keep && tarsel::views::IsPlainTextEdit(w))
                tarsel::views::SetUpperCase(static_cast<QLineEdit *>(w), true);
            continue;
        }
        if (isInputControl(w))
            continue; // memos: nothing, and never their insides
        if (tarsel::views::IsEditFamilyLabel(w)) {
            if (!keep)
                w->setAutoFillBackground(false);
            continue;
        }
        styleChildren(w, kind);
    }
}

TFrmBase::TRectProvider &mainClientAreaProvider()
{
    static TFrmBase::TRectProvider provider;
    return provider;
}

TFrmBase::TActivationObserver &activationObserver()
{
    static TFrmBase::TActivationObserver observer;
    return observer;
}

// Whoever records the active window (the view service) learns of each change; nothing
// to record before it exists or after it was released at shut-down.
void recordActiveForm(TFrmBase *AForm)
{
    if (const auto &observer = activationObserver())
        observer(AForm);
}

} // namespace

int ControlTag(const QObject *AControl)
{
    return AControl ? AControl->property(kTagProperty).toInt() : 0;
}

void SetControlTag(QObject *AControl, int ATag)
{
    if (AControl)
        AControl->setProperty(kTagProperty, ATag);
}

TTitlePanel::TTitlePanel(QWidget *AParent) : QFrame(AParent)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, tarsel::theme::TitleStrip());
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    setFont(tarsel::theme::UiFont(15));
}

void TTitlePanel::SetCaption(const QString &AValue)
{
    if (FCaption == AValue)
        return;
    FCaption = AValue;
    update();
}

void TTitlePanel::paintEvent(QPaintEvent *AEvent)
{
    QFrame::paintEvent(AEvent);
    QPainter p(this);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FCaption);
}

namespace tarsel::views {

bool IsTextTypeEdit(const QWidget *AControl)
{
    if (!AControl)
        return false;
    if (qobject_cast<const QAbstractSpinBox *>(AControl) || qobject_cast<const QComboBox *>(AControl))
        return true;
    if (!qobject_cast<const QLineEdit *>(AControl))
        return false;
    // The edit of a spin box or a combo belongs to it; a composite edit of the widget
    // pack is styled through its pieces.
    for (const QWidget *p = AControl->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p))
            return false;
        if (qobject_cast<const TFrameBase *>(p))
            break;
    }
    return true;
}

bool IsPlainTextEdit(const QWidget *AControl)
{
    const auto *edit = qobject_cast<const QLineEdit *>(AControl);
    if (!edit)
        return false;
    const QMetaObject *mo = edit->metaObject();
    if (mo != &QLineEdit::staticMetaObject && mo != &tarsel::widgets::LineEdit::staticMetaObject)
        return false;
    return edit->inputMask().isEmpty() && !insideInputControl(edit);
}

bool IsEditFamilyLabel(const QWidget *AControl)
{
    return qobject_cast<const QLabel *>(AControl) != nullptr;
}

void SetUpperCase(QLineEdit *AEdit, bool AUpper)
{
    if (!AEdit)
        return;
    if (auto *packEdit = qobject_cast<tarsel::widgets::LineEdit *>(AEdit)) {
        const QVariant own = packEdit->property(kOwnCaseProperty);
        if (AUpper) {
            if (!own.isValid())
                packEdit->setProperty(kOwnCaseProperty, int(packEdit->charCase()));
            packEdit->setCharCase(tarsel::widgets::CharCase::Upper);
        } else if (own.isValid()) {
            packEdit->setCharCase(tarsel::widgets::CharCase(own.toInt()));
            packEdit->setProperty(kOwnCaseProperty, QVariant());
        }
        return;
    }
    TUpperCaseValidator *current = upperValidatorOf(AEdit);
    if (AUpper) {
        if (current)
            return;
        auto *validator = new TUpperCaseValidator(AEdit, AEdit->validator());
        AEdit->setValidator(validator);
        QObject::connect(AEdit, &QLineEdit::textChanged, validator, [AEdit] { enforceUpper(AEdit); });
        enforceUpper(AEdit);
    } else if (current) {
        if (AEdit->validator() == current)
            AEdit->setValidator(current->inner());
        delete current;
    }
}

bool IsUpperCase(const QLineEdit *AEdit)
{
    if (!AEdit)
        return false;
    if (const auto *packEdit = qobject_cast<const tarsel::widgets::LineEdit *>(AEdit))
        return packEdit->charCase() == tarsel::widgets::CharCase::Upper;
    return upperValidatorOf(AEdit) != nullptr;
}

void StyleInputControls(QWidget *ARoot, TStylingKind AKind)
{
    if (ARoot)
        styleChildren(ARoot, AKind);
}

} // namespace tarsel::views

TFrmBase::TFrmBase(QWidget *AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::FramelessWindowHint), FFactory(std::make_unique<TObjectFactory>())
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFont(tarsel::theme::UiFont(11));

    BvlContorno = new QFrame(this);
    BvlContorno->setObjectName(QStringLiteral("BvlContorno"));
    BvlContorno->setFrameShape(QFrame::Box);
    BvlContorno->setFrameShadow(QFrame::Plain);
    QPalette outline = BvlContorno->palette();
    outline.setColor(QPalette::WindowText, tarsel::theme::Outline());
    BvlContorno->setPalette(outline);
    BvlContorno->setAttribute(Qt::WA_TransparentForMouseEvents);

    PnlTitle = new TTitlePanel(this);
    PnlTitle->setObjectName(QStringLiteral("PnlTitle"));
    PnlTitle->setFixedHeight(kTitleHeight);

    const QString flat = QStringLiteral("QToolButton { background-color: %1; border: none; }")
                             .arg(tarsel::theme::TitleStrip().name());
    for (QToolButton **button : {&BtnMaximize, &BtnClose}) {
        *button = new QToolButton(PnlTitle);
        (*button)->setFixedSize(kTitleButtonSide, kTitleButtonSide);
        (*button)->setFocusPolicy(Qt::NoFocus);
        (*button)->setAutoRaise(true);
        (*button)->setIconSize(QSize(16, 16));
        (*button)->setStyleSheet(flat);
    }
    BtnMaximize->setObjectName(QStringLiteral("BtnMaximize"));
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    tarsel::views::Connect(BtnMaximize, &QToolButton::clicked, this, [this] { BtnMaximizeClick(); });
    tarsel::views::Connect(BtnClose, &QToolButton::clicked, this, [this] { BtnCloseClick(); });

    FClientArea = new QWidget(this);
    FClientArea->setObjectName(QStringLiteral("ClientArea"));
    FClientArea->setContentsMargins(1, 0, 1, 1); // inside the outline

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PnlTitle);
    layout->addWidget(FClientArea, 1);

    ActLstBase = new QActionGroup(this);
    ActLstBase->setObjectName(QStringLiteral("ActLstBase"));
    ActLstBase->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);

    // Key preview (this window sees the keys of its controls before they do) and the
    // title strip's mouse: one filter on the application sees both, once per event.
    qApp->installEventFilter(this);

    // The focus never rests on a control scrolled out of sight.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ANow) { BringIntoView(ANow); });
}

TFrmBase::~TFrmBase()
{
    if (qApp) {
        qApp->removeEventFilter(this);
        disconnect(qApp, nullptr, this, nullptr);
    }
    // Hidden here, while this class still answers hideEvent, so the record of the
    // active window never points at a window that is gone.
    if (isVisible())
        hide();
    FormDestroy();
}

void TFrmBase::EnsureCreated()
{
    if (FCreated)
        return;
    FCreated = true;
    FormCreate();
}

void TFrmBase::FormCreate()
{
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
    SetTitle(windowTitle());
    FState = Qt::WindowNoState;
    FMaximizationType = mtMainForm;
    LayoutChrome();
    if (CommonComponents) {
        BtnClose->setIcon(CommonComponents->ImgLstMenuBar.Icon(0));
        BtnMaximize->setIcon(CommonComponents->ImgLstMenuBar.Icon(1));
        FMaximizePicture = 1;
    }
    if (!FFactory)
        FFactory = std::make_unique<TObjectFactory>();
    tarsel::views::StyleInputControls(this, tarsel::views::TStylingKind::Form);
    TurnOffAutoDefault();
}

QString TFrmBase::Title() const
{
    return PnlTitle->Caption();
}

void TFrmBase::SetTitle(const QString &AValue)
{
    PnlTitle->SetCaption(QStringLiteral("   ") + AValue);
    setWindowTitle(AValue);
}

void TFrmBase::DestroyObjects()
{
    if (FFactory)
        FFactory->DestroyObjects();
}

void TFrmBase::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    DestroyObjects();
    FFactory.reset();
}

tarsel::TContainer &TFrmBase::GetServiceLocator()
{
    return tarsel::GlobalContainer();
}

void TFrmBase::SetMainClientAreaProvider(TRectProvider AProvider)
{
    mainClientAreaProvider() = std::move(AProvider);
}

void TFrmBase::SetActivationObserver(TActivationObserver AObserver)
{
    activationObserver() = std::move(AObserver);
}

QRect TFrmBase::MainClientArea() const
{
    if (const TRectProvider &provider = mainClientAreaProvider())
        return provider();
    // The main window is a strip across the top of the screen: its client area is what
    // the screen has available below it.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        auto *main = qobject_cast<QMainWindow *>(w);
        if (!main || !main->isVisible() || main->isMinimized())
            continue;
        const QScreen *tela = main->screen() ? main->screen() : screen();
        const QRect disponivel = tela ? tela->availableGeometry() : QRect();
        const int topo = qMax(disponivel.top(), main->frameGeometry().bottom() + 1);
        if (topo > disponivel.bottom())
            break; // nothing below it: the whole available area
        return QRect(disponivel.left(), topo, disponivel.width(), disponivel.bottom() - topo + 1);
    }
    return screen() ? screen()->availableGeometry() : QRect();
}

QRect TFrmBase::ScreenRect() const
{
    return screen() ? screen()->geometry() : QRect();
}

void TFrmBase::ToggleMaximize()
{
    if (FState == Qt::WindowMaximized) {
        FState = Qt::WindowNoState;
        OwnGeometry(QRect(FLeft, FTop, FWidth, FHeight));
    } else {
        FState = Qt::WindowMaximized;
        const QRect now = geometry();
        FTop = now.top();
        FLeft = now.left();
        FWidth = now.width();
        FHeight = now.height();
        // A modal form may use the whole screen, so it maximizes over all of it.
        if (FMaximizationType == mtMainForm && !isModal()) {
            // The area it opened in: below the strip, or over it for a tall window.
            OwnGeometry(PlacementArea());
        } else {
            const QRect whole = ScreenRect();
            // Without a task bar the available area is the whole screen.
            const int taskBar = screen() ? whole.height() - screen()->availableGeometry().height() : 0;
            OwnGeometry(QRect(whole.left(), whole.top(), whole.width(), whole.height() - taskBar));
        }
    }
    UpdateMaximizePicture();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmBase::FocusNextControl()
{
    QWidget::focusNextPrevChild(true);
}

void TFrmBase::BtnMaximizeClick()
{
    ToggleMaximize();
}

void TFrmBase::BtnCloseClick()
{
    close();
}

void TFrmBase::PnlTitleMouseMove(Qt::MouseButtons AShift, int X, int Y)
{
    if (!(AShift & Qt::LeftButton))
        return;
    const QPoint mouse = geometry().topLeft() + QPoint(X, Y); // the strip lies at the window's origin
    if (!FManualDrag && !FPressed)
        FDragOffset = QPoint(X, Y); // no press seen: the drag holds the window here
    if (FState == Qt::WindowMaximized) {
        FTop = geometry().top();
        FLeft = mouse.x() - FWidth / 2;
        const QRect whole = ScreenRect();
        if (FLeft < whole.left())
            FLeft = whole.left();
        if (FLeft + FWidth > whole.left() + whole.width())
            FLeft = whole.left() + whole.width() - FWidth;
        ToggleMaximize();
        FDragOffset = mouse - QPoint(FLeft, FTop);
    }
    if (!FManualDrag) {
        if (QWindow *handle = windowHandle(); handle && handle->startSystemMove()) {
            FPressed = false; // the window manager has the mouse until the release
            return;
        }
        FManualDrag = true; // the platform cannot move it: follow the mouse ourselves
    }
    move(mouse - FDragOffset);
}

int TFrmBase::MaximizePicture() const
{
    return FMaximizePicture;
}

void TFrmBase::UpdateMaximizePicture()
{
    const int wanted = FState == Qt::WindowMaximized ? 2 : 1;
    if (wanted == FMaximizePicture || !CommonComponents)
        return;
    BtnMaximize->setIcon(CommonComponents->ImgLstMenuBar.Icon(wanted));
    FMaximizePicture = wanted;
}

void TFrmBase::LayoutChrome()
{
    BvlContorno->setGeometry(0, 0, width(), height());
    // Over the scrolling area the outline is drawn on top (it takes no mouse).
    if (FScroll)
        BvlContorno->raise();
    else
        BvlContorno->lower();
    BtnClose->move(PnlTitle->width() - BtnClose->width() - 4, kTitleButtonTop);
    BtnMaximize->move(BtnClose->x() - BtnClose->width(), kTitleButtonTop);
}

void TFrmBase::TurnOffAutoDefault()
{
    const QList<QPushButton *> buttons = findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->window() != this)
            continue;
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

QSize TFrmBase::DesignedSize() const
{
    return FScroll ? FDesigned : size();
}

QRect TFrmBase::PlacementArea() const
{
    const QRect available = screen() ? screen()->availableGeometry() : QRect();
    if (FMaximizationType != mtMainForm || isModal())
        return available;
    const QRect client = MainClientArea();
    // A routine window drawn taller than the area below the main strip would scroll
    // there, its lower controls out of view: it takes the whole available area, over
    // the strip, when that holds it whole. One whose layout fits the shorter area stays
    // below the strip.
    const QSize designed = DesignedSize();
    const bool shrinks = !FScroll && FClientArea && FClientArea->layout() && layout()
                         && client.size().expandedTo(layout()->minimumSize()) == client.size();
    if (!shrinks && client.isValid() && available.isValid() && designed.height() > client.height()
        && designed.height() <= available.height() && designed.width() <= available.width())
        return available;
    return client;
}

void TFrmBase::OwnResize(const QSize &ASize)
{
    OwnGeometry(QRect(pos(), ASize));
}

void TFrmBase::OwnGeometry(const QRect &AGeometry)
{
    const bool before = FOwnResize;
    FOwnResize = true;
    FOwnSize = AGeometry.size();
    if (AGeometry.size() == size())
        move(AGeometry.topLeft());
    else
        setGeometry(AGeometry);
    FOwnResize = before;
    LayoutStage();
}

void TFrmBase::CentreOnScreen()
{
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    FitToArea(true);
}

void TFrmBase::FitToArea(bool ACentre)
{
    // Its layouts' minimum sizes first, so the size it is placed with is the one it shows.
    ensurePolished();
    if (layout() && !FScroll)
        layout()->activate();
    const QRect area = PlacementArea();
    if (!area.isValid())
        return;
    if (FState == Qt::WindowMaximized) {
        LayoutStage();
        return;
    }
    const QSize designed = DesignedSize();
    const bool tooWide = designed.width() > area.width();
    const bool tooTall = designed.height() > area.height();
    // Controls arranged by a layout follow the window's size: it scrolls only when
    // even the layout's smallest size does not fit.
    const bool shrinks = !FScroll && FClientArea->layout() && layout()
                         && area.size().expandedTo(layout()->minimumSize()) == area.size();
    if ((tooWide || tooTall) && !shrinks)
        EnterScrollMode();
    QSize wanted = shrinks ? designed.boundedTo(area.size()) : designed;
    if (FScroll) {
        // Room for the scroll bar that one direction needs, when the other has it.
        const int bar = FScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScroll);
        if (tooTall && !tooWide)
            wanted.rwidth() += bar;
        if (tooWide && !tooTall)
            wanted.rheight() += bar;
        wanted = wanted.boundedTo(area.size());
    }
    QRect target(pos(), wanted);
    if (ACentre) {
        // A routine window over the main strip opens at the top of the screen.
        const bool overStrip = FMaximizationType == mtMainForm && !isModal() && area.top() < MainClientArea().top();
        target.moveTopLeft(QPoint(area.left() + (area.width() - wanted.width()) / 2,
                                  overStrip ? area.top() : area.top() + (area.height() - wanted.height()) / 2));
    } else {
        // Kept where it is, but wholly inside its area (or the screen, when its opener
        // placed it).
        const QRect bounds = FCentredByBase || !screen() ? area : screen()->availableGeometry();
        target.moveLeft(qBound(bounds.left(), target.left(), qMax(bounds.left(), bounds.right() - wanted.width() + 1)));
        target.moveTop(qBound(bounds.top(), target.top(), qMax(bounds.top(), bounds.bottom() - wanted.height() + 1)));
    }
    if (target != geometry())
        OwnGeometry(target);
}

void TFrmBase::EnterScrollMode()
{
    if (FScroll)
        return;
    FDesigned = size();
    auto *vbox = static_cast<QVBoxLayout *>(layout());

    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("ScrBase"));
    FScroll->setFrameShape(QFrame::NoFrame);
    FScroll->setWidgetResizable(false);
    FScroll->setFocusPolicy(Qt::NoFocus);
    FScroll->setBackgroundRole(QPalette::Window);
    FScroll->viewport()->setBackgroundRole(QPalette::Window);
    auto *canvas = new QWidget(FScroll->viewport());
    canvas->setObjectName(QStringLiteral("ScrBaseCanvas"));
    // The stage holds the controls at their designed places; the part of it behind the
    // title strip stays above the canvas, so every control keeps its coordinates.
    FStage = new QWidget(canvas);
    FStage->setObjectName(QStringLiteral("ScrBaseStage"));
    FStage->move(0, -kTitleHeight);

    // Moving a control to another parent may reorder the focus chain: keep it as built.
    // Only the Tab stops, outermost first: a container's reorder carries its children.
    QList<QWidget *> cadeia;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->isWindow())
            continue;
        bool dentro = false;
        for (QWidget *p = w->parentWidget(); p && p != this && !dentro; p = p->parentWidget())
            dentro = cadeia.contains(p);
        if (!dentro)
            cadeia << w;
    }
    const QRect clientGeometry = FClientArea->geometry();
    vbox->removeWidget(FClientArea);
    const QObjectList children = this->children();
    for (QObject *o : children) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || w == BvlContorno || w == PnlTitle || w == FScroll)
            continue;
        const QRect g = w == FClientArea ? clientGeometry : w->geometry();
        const bool shown = !w->isHidden();
        w->setParent(FStage);
        w->setGeometry(g);
        if (shown)
            w->show();
    }
    FScroll->setWidget(canvas);
    for (int i = 1; i < cadeia.size(); ++i) {
        if (cadeia[i - 1]->window() == this && cadeia[i]->window() == this)
            QWidget::setTabOrder(cadeia[i - 1], cadeia[i]);
    }
    vbox->addWidget(FScroll, 1);
    vbox->activate();
    LayoutStage();
    LayoutChrome();
}

void TFrmBase::LayoutStage()
{
    if (!FScroll)
        return;
    const int bar = FScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScroll);
    const bool vertical = height() < FDesigned.height();
    const bool horizontal = width() < FDesigned.width();
    const QSize stage(qMax(FDesigned.width(), width() - (vertical ? bar : 0)),
                      qMax(FDesigned.height(), height() - (horizontal ? bar : 0)));
    FStage->resize(stage);
    FScroll->widget()->resize(stage.width(), stage.height() - kTitleHeight);
    FClientArea->setGeometry(0, kTitleHeight, stage.width(), stage.height() - kTitleHeight);
}

void TFrmBase::BringIntoView(QWidget *AControl)
{
    if (!FScroll || !AControl || !FStage->isAncestorOf(AControl))
        return;
    // The control's whole rectangle (the scrolling area's own call shows only the text
    // cursor of an edit); one larger than the view shows from its top left.
    constexpr int margem = 4;
    const QRect alvo(AControl->mapTo(FScroll->widget(), QPoint(0, 0)), AControl->size());
    const QSize vista = FScroll->viewport()->size();
    const auto mostrar = [](QScrollBar *ABarra, int AInicio, int AFim, int AVista) {
        int valor = ABarra->value();
        if (AFim - AInicio + 2 * margem > AVista || AInicio - margem < valor)
            valor = AInicio - margem;
        else if (AFim + margem > valor + AVista)
            valor = AFim + margem - AVista;
        ABarra->setValue(valor);
    };
    mostrar(FScroll->horizontalScrollBar(), alvo.left(), alvo.left() + alvo.width(), vista.width());
    mostrar(FScroll->verticalScrollBar(), alvo.top(), alvo.top() + alvo.height(), vista.height());
}

void TFrmBase::setVisible(bool AVisible)
{
    if (AVisible && !isVisible()) {
        EnsureCreated();
        TurnOffAutoDefault();
        if (!FPlaced) {
            if (!testAttribute(Qt::WA_Moved)) {
                FCentredByBase = true;
                CentreOnScreen();
            } else {
                FitToArea(false);
            }
        }
        FPlaced = true;
    }
    QDialog::setVisible(AVisible);
}

void TFrmBase::FormActivate()
{
    recordActiveForm(this);
}

void TFrmBase::FormHide()
{
    recordActiveForm(nullptr);
}

void TFrmBase::FormResize()
{
    UpdateMaximizePicture();
}

void TFrmBase::FormKeyPress(QChar &AKey)
{
    if (AKey == QChar(13)) {
        if (!isVisible())
            return;
        // Queued: the key goes on to the control first, so its own handler runs.
        QueueFocusNext();
        // Except to a multi-line box, which would take it as a line break as well as
        // moving on: the text sent would carry a stray break.
        QWidget *focused = focusWidget();
        if (qobject_cast<QPlainTextEdit *>(focused) || qobject_cast<QTextEdit *>(focused))
            AKey = QChar();
    } else if (AKey == QChar(27)) {
        AKey = QChar();
        close();
    }
}

namespace {
QWidget *currentFocus(const QWidget *window)
{
    QWidget *app = QApplication::focusWidget();
    return app ? app : window->focusWidget();
}
} // namespace

namespace {
quint64 g_focusChoices = 0;
}

void TFrmBase::NoteFocusChosen()
{
    ++g_focusChoices;
}

void TFrmBase::FocusGridFromEdit(QAbstractItemView *AGrid)
{
    if (!AGrid)
        return;
    AGrid->setFocus(Qt::OtherFocusReason);
    QAbstractItemModel *model = AGrid->model();
    if (!model)
        return;
    const QModelIndex current = AGrid->currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    auto *tree = qobject_cast<QTreeView *>(AGrid);
    QModelIndex first = model->index(0, column);
    while (first.isValid() && !selectable(AGrid, first))
        first = tree ? tree->indexBelow(first) : model->index(first.row() + 1, column);
    if (!first.isValid())
        return;
    AGrid->setCurrentIndex(first);
    AGrid->scrollTo(first);
}

void TFrmBase::QueueFocusNext()
{
    const QPointer<QWidget> origin = currentFocus(this);
    const bool hadFocus = !origin.isNull();
    const quint64 choices = g_focusChoices;
    QTimer::singleShot(0, this, [this, origin, hadFocus, choices] {
        if (!isVisible())
            return;
        // The control's own handler moved the focus (or opened another window): leave it.
        if (hadFocus && (origin.isNull() || currentFocus(this) != origin.data()))
            return;
        // It chose where the focus goes, even back onto the same control (a validation
        // balloon at the field that failed): leave it there.
        if (choices != g_focusChoices)
            return;
        FocusNextControl();
    });
}

bool TFrmBase::PreviewKey(QKeyEvent *AEvent)
{
    const int key = AEvent->key();
    const Qt::KeyboardModifiers mods = AEvent->modifiers();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // A focused push button takes Enter as a click (no button is a dialog default).
    if (enter && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        auto *button = qobject_cast<QPushButton *>(focusWidget());
        if (button && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    if (!FKeyPreview)
        return false;
    int code = key;
    FormKeyDown(code, mods);
    if (code == 0)
        return true;
    QChar ch;
    if (enter) {
        if (!(mods & Qt::AltModifier))
            ch = (mods & Qt::ControlModifier) ? QChar(10) : QChar(13);
    } else if (key == Qt::Key_Escape) {
        ch = QChar(27);
    } else if (!AEvent->text().isEmpty()) {
        ch = AEvent->text().at(0);
    }
    if (ch.isNull())
        return false;
    FormKeyPress(ch);
    return ch.isNull();
}

bool TFrmBase::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == PnlTitle) {
        switch (AEvent->type()) {
        case QEvent::Resize:
            LayoutChrome();
            break;
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(AEvent);
            FManualDrag = false;
            FPressed = me->button() == Qt::LeftButton;
            if (FPressed)
                FDragOffset = me->position().toPoint();
            break;
        }
        case QEvent::MouseMove: {
            auto *me = static_cast<QMouseEvent *>(AEvent);
            const QPoint at = me->position().toPoint();
            PnlTitleMouseMove(me->buttons(), at.x(), at.y());
            break;
        }
        case QEvent::MouseButtonRelease:
            FManualDrag = false;
            FPressed = false;
            break;
        default:
            break;
        }
        return QDialog::eventFilter(AWatched, AEvent);
    }
    if (AEvent->type() == QEvent::KeyPress && !g_gridKeyAgain) {
        auto *w = qobject_cast<QWidget *>(AWatched);
        // Only at the first receiver of the key (it travels on to the parents when ignored).
        QWidget *first = focusWidget() ? focusWidget() : this;
        if (w && w == first && w->window() == this) {
            auto *key = static_cast<QKeyEvent *>(AEvent);
            if (PreviewKey(key))
                return true;
            if (auto *grid = qobject_cast<QAbstractItemView *>(w))
                return moveGridCursor(grid, key);
            return false;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TFrmBase::showEvent(QShowEvent *AEvent)
{
    // The agent works from the keys: the window shows which control has the focus (the
    // button that Enter presses) from the moment it opens, not only after the first Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    QDialog::showEvent(AEvent);
    const QSize before = DesignedSize();
    FormShow();
    // A window that sizes itself as it shows opens centred at its final size.
    if (FCentredByBase && !AEvent->spontaneous() && DesignedSize() != before)
        FitToArea(true);
}

void TFrmBase::hideEvent(QHideEvent *AEvent)
{
    QDialog::hideEvent(AEvent);
    FormHide();
}

void TFrmBase::resizeEvent(QResizeEvent *AEvent)
{
    QDialog::resizeEvent(AEvent);
    // A resize the base made itself (also when it reaches a hidden window only as it
    // shows) is no new design.
    if (!FOwnResize && FPlaced && AEvent->size() != FOwnSize) {
        // The window was sized again by its own code: that is its new design, fitted
        // to its area.
        if (FScroll)
            FDesigned = AEvent->size();
        FitToArea(false);
    }
    LayoutStage();
    LayoutChrome();
    FormResize();
}

void TFrmBase::changeEvent(QEvent *AEvent)
{
    QDialog::changeEvent(AEvent);
    if (AEvent->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrmBase::closeEvent(QCloseEvent *AEvent)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        AEvent->ignore();
        return;
    }
    QDialog::closeEvent(AEvent);
}

void TFrmBase::keyPressEvent(QKeyEvent *AEvent)
{
    switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Not the dialog's own meaning (default button, reject): the key preview
        // decides, and with it off these keys do nothing.
        AEvent->accept();
        return;
    default:
        QWidget::keyPressEvent(AEvent);
    }
}
