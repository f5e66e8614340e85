#include "TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

// A caption's '&' marks its key and is not drawn; "&&" draws one.
QString semMnemonico(const QString &AText)
{
    QString out;
    out.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText.at(i) == QLatin1Char('&') && i + 1 < AText.size()) {
            ++i;
        }
        out.append(AText.at(i));
    }
    return out;
}

bool formatoFixo(const QString &AText)
{
    for (QChar c : AText)
        if (!(c.isDigit() || c.isSpace() || QStringLiteral("/:.,-+%$R").contains(c)))
            return false;
    return true;
}

int larguraLinhas(const QFontMetrics &AFm, const QString &AText)
{
    int w = 0;
    for (const QString &line : AText.split(QLatin1Char('\n')))
        w = qMax(w, AFm.horizontalAdvance(line));
    return w;
}

QString nome(const QWidget *AWidget)
{
    const QString n = AWidget->objectName();
    return n.isEmpty() ? QString::fromLatin1(AWidget->metaObject()->className()) : n;
}

QString corte(const QWidget *AWindow, const QWidget *AControl, const QString &AText, int ANeeds, int AHas)
{
    return QStringLiteral("%1 %2: \"%3\" needs %4 px, has %5")
        .arg(nome(AWindow), nome(AControl), AText)
        .arg(ANeeds)
        .arg(AHas);
}

void checarRotulo(const QWidget *AWindow, const QLabel *ALabel, QStringList &AOut)
{
    if (ALabel->text().isEmpty())
        return;
    if (ALabel->wordWrap()) {
        // A wrapping label is cut when its lines need more height than it has.
        const int needs = ALabel->heightForWidth(ALabel->width());
        if (needs - 2 > ALabel->height())
            AOut << corte(AWindow, ALabel, ALabel->text() + QStringLiteral(" (height)"), needs, ALabel->height());
        return;
    }
    if (Qt::mightBeRichText(ALabel->text()))
        return;
    const QString text = ALabel->buddy() ? semMnemonico(ALabel->text()) : ALabel->text();
    const QFontMetrics fm(ALabel->font());
    const QRect area = ALabel->contentsRect().adjusted(ALabel->margin(), ALabel->margin(), -ALabel->margin(),
                                                       -ALabel->margin());
    const int indent = ALabel->indent() > 0 ? ALabel->indent() : 0;
    const int needs = larguraLinhas(fm, text) + indent;
    if (needs > area.width())
        AOut << corte(AWindow, ALabel, text, needs, area.width());
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    const int height = lines == 1 ? fm.height() : (lines - 1) * fm.lineSpacing() + fm.height();
    // A pixel or two of the descent may go under the edge unseen; more cuts the letters.
    if (height - 2 > area.height())
        AOut << corte(AWindow, ALabel, text + QStringLiteral(" (height)"), height, area.height());
}

void checarBotao(const QWidget *AWindow, const QAbstractButton *AButton, QStringList &AOut)
{
    if (AButton->text().isEmpty())
        return;
    const QString text = semMnemonico(AButton->text());
    const QFontMetrics fm(AButton->font());
    int needs = larguraLinhas(fm, text);
    if (!AButton->icon().isNull())
        needs += AButton->iconSize().width() + 4;
    const QStyle *style = AButton->style();
    if (qobject_cast<const QCheckBox *>(AButton))
        needs += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, AButton) +
                 style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, AButton);
    else if (qobject_cast<const QRadioButton *>(AButton))
        needs += style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, AButton) +
                 style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, AButton);
    else if (const auto *tool = qobject_cast<const QToolButton *>(AButton);
             tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    else
        needs += 4; // the face's edges
    if (needs > AButton->width())
        AOut << corte(AWindow, AButton, text, needs, AButton->width());
}

void checarEdicao(const QWidget *AWindow, const QLineEdit *AEdit, QStringList &AOut)
{
    if (AEdit->echoMode() != QLineEdit::Normal)
        return;
    const QFontMetrics fm(AEdit->font());
    QStyleOptionFrame opt;
    opt.initFrom(AEdit);
    opt.lineWidth = AEdit->hasFrame() ? AEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, AEdit) : 0;
    const QRect r = AEdit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, AEdit);
    const QMargins m = AEdit->textMargins();
    // The buttons of its actions take their room from the text: those at the right end
    // from the leftmost one's place to the edge, those at the left from the edge to the
    // rightmost one's end (each with its margin).
    int leading = 0;
    int trailing = 0;
    for (const QToolButton *b : AEdit->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
        if (!b->isVisibleTo(AEdit))
            continue;
        if (b->geometry().center().x() > AEdit->width() / 2)
            trailing = qMax(trailing, AEdit->width() - b->x());
        else
            leading = qMax(leading, b->geometry().right() + 1);
    }
    // the text's own margin of 2 each side
    const int has = r.width() - m.left() - m.right() - leading - trailing - 4;
    // What it shows now, and a whole mask's worth of digits.
    // A free text scrolls in its edit; a fixed format (a document, a date, an amount) and
    // a mask must show whole.
    QStringList texts;
    if (formatoFixo(AEdit->displayText()))
        texts << AEdit->displayText();
    if (!AEdit->inputMask().isEmpty()) {
        QString full = AEdit->displayText();
        for (QChar &c : full)
            if (c == QLatin1Char(' ') || c == QLatin1Char('_'))
                c = QLatin1Char('0');
        texts.prepend(full);
    }
    for (const QString &t : texts) {
        const int needs = fm.horizontalAdvance(t);
        if (!t.isEmpty() && needs > has) {
            AOut << corte(AWindow, AEdit, t, needs, has);
            break;
        }
    }
}

// The room a combo box gives its chosen text (its arrow and frame taken off).
int espacoDoCombo(const QComboBox *ACombo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(ACombo);
    opt.editable = ACombo->isEditable();
    opt.frame = ACombo->hasFrame();
    opt.currentText = ACombo->currentText();
    const QRect r = ACombo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, ACombo);
    return r.width() - 2; // the label's own margin of 1 each side
}

// A combo box's chosen text is one of its list's (a situation, a city, a kind): whole or
// wrong. An editable one shows it in its edit, checked as an edit.
void checarCombo(const QWidget *AWindow, const QComboBox *ACombo, QStringList &AOut)
{
    if (ACombo->isEditable() || ACombo->currentText().isEmpty())
        return;
    const QString text = ACombo->currentText();
    const int needs = QFontMetrics(ACombo->font()).horizontalAdvance(text);
    const int has = espacoDoCombo(ACombo);
    if (needs > has)
        AOut << corte(AWindow, ACombo, text, needs, has);
}

const QHeaderView *cabecalho(const QAbstractItemView *AView)
{
    const QHeaderView *header = nullptr;
    for (QHeaderView *h : AView->findChildren<QHeaderView *>())
        if (h->orientation() == Qt::Horizontal && h->parentWidget() == AView)
            header = h;
    return header;
}

// What a cell's text needs and the room its column gives it; needs 0 for a cell with no
// text to judge (empty, a picture, a mark, a control in it).
struct Medida {
    int Needs = 0;
    int Has = 0;
};

Medida medirCelula(const QAbstractItemView *AView, const QHeaderView *AHeader, const QModelIndex &AIndex)
{
    Medida m;
    const int c = AIndex.column();
    const auto *tree = qobject_cast<const QTreeView *>(AView);
    m.Has = AHeader->sectionSize(c);
    if (tree && tree->isFirstColumnSpanned(AIndex.row(), AIndex.parent()))
        m.Has = c == 0 ? AHeader->length() : 0;
    // A tree's first column gives each level its indentation (and the root's branch
    // marks theirs).
    if (tree && AHeader->logicalIndex(0) == c) {
        int depth = 0;
        for (QModelIndex p = AIndex.parent(); p.isValid() && p != AView->rootIndex(); p = p.parent())
            ++depth;
        m.Has -= tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
    }
    if (AView->indexWidget(AIndex) || AIndex.data(Qt::DecorationRole).isValid() ||
        AIndex.data(Qt::CheckStateRole).isValid())
        return m;
    const QString text = AIndex.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return m;
    QFont font = AView->font();
    const QVariant f = AIndex.data(Qt::FontRole);
    if (f.canConvert<QFont>())
        font = f.value<QFont>();
    const int margin = 2 * (AView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, AView) + 1);
    m.Needs = larguraLinhas(QFontMetrics(font), text) + margin;
    return m;
}

// The cells of one level of a grid and, in a tree, of the rows open under it; one cut
// per column is enough to find it.
void checarCelulas(const QWidget *AWindow, const QAbstractItemView *AView, const QHeaderView *AHeader,
                   const QModelIndex &AParent, QSet<int> &AReported, QStringList &AOut)
{
    const QAbstractItemModel *model = AView->model();
    const auto *tree = qobject_cast<const QTreeView *>(AView);
    const int rows = qMin(model->rowCount(AParent), 200);
    const int columns = model->columnCount(AParent);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (AReported.contains(c) || AHeader->isSectionHidden(c))
                continue;
            const QModelIndex i = model->index(r, c, AParent);
            const Medida m = medirCelula(AView, AHeader, i);
            if (m.Has <= 0 || m.Needs <= m.Has)
                continue;
            // Long data (a name, a description) may run past a column that was drawn for
            // it, elided, when the cell's tip gives it whole; a fixed format (a date, an
            // amount, a number) and a text of the system (a situation) are whole or wrong.
            const QString text = i.data(Qt::DisplayRole).toString();
            if (!formatoFixo(text) && i.data(Qt::ToolTipRole).toString() == text)
                continue;
            AOut << corte(AWindow, AView, text, m.Needs, m.Has);
            AReported.insert(c);
        }
        const QModelIndex first = model->index(r, 0, AParent);
        if (tree && tree->isExpanded(first))
            checarCelulas(AWindow, AView, AHeader, first, AReported, AOut);
    }
}

void checarGrade(const QWidget *AWindow, const QAbstractItemView *AView, QStringList &AOut)
{
    const auto *model = AView->model();
    const QHeaderView *header = cabecalho(AView);
    if (!model || !header)
        return;
    const QStyle *style = header->style();
    const int headerMargin = style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QModelIndex root = AView->rootIndex();
    for (int c = 0; c < model->columnCount(root); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) <= 0 || !header->isVisible())
            continue;
        const int has = header->sectionSize(c);
        const QString caption = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QFont font = header->font();
        const QVariant f = model->headerData(c, Qt::Horizontal, Qt::FontRole);
        if (f.canConvert<QFont>())
            font = f.value<QFont>();
        const int needs = larguraLinhas(QFontMetrics(font), caption) + 2 * headerMargin;
        if (!caption.trimmed().isEmpty() && needs > has)
            AOut << corte(AWindow, AView, caption + QStringLiteral(" (caption)"), needs, has);
    }
    QSet<int> reported;
    checarCelulas(AWindow, AView, header, root, reported, AOut);
}

} // namespace

bool CelulaInteira(const QAbstractItemView *AView, const QModelIndex &AIndex)
{
    const QHeaderView *header = AView ? cabecalho(AView) : nullptr;
    if (!header || !AIndex.isValid())
        return false;
    const Medida m = medirCelula(AView, header, AIndex);
    return m.Needs <= m.Has;
}

QStringList TextosCortados(QWidget *AWindow, bool AHiding)
{
    QStringList out;
    if (!AWindow || (!AWindow->isVisible() && !AHiding))
        return out;
    // Pop-ups and balloons place themselves; forms are placed by the form base.
    const Qt::WindowType type = AWindow->windowType();
    QScreen *screen = type == Qt::ToolTip || type == Qt::Popup ? AWindow->screen() : nullptr;
    if (screen) {
        const QRect area = screen->geometry();
        const QRect frame = AWindow->frameGeometry();
        if (frame.width() <= area.width() && frame.height() <= area.height() && !area.contains(frame))
            out << QStringLiteral("%1: at (%2, %3) %4 x %5, off the screen")
                       .arg(nome(AWindow))
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height());
    }
    const QList<QWidget *> widgets = AWindow->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (w->window() != AWindow || !w->isVisibleTo(AWindow) || w->width() <= 0 || w->height() <= 0)
            continue;
        // Controls inside a grid's cells are checked with the grid.
        bool inView = false;
        for (QWidget *p = w->parentWidget(); p && p != AWindow; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView *>(p)) {
                inView = true;
                break;
            }
        if (inView)
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            checarRotulo(AWindow, label, out);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            checarBotao(AWindow, button, out);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            checarEdicao(AWindow, edit, out);
        else if (auto *view = qobject_cast<QAbstractItemView *>(w))
            checarGrade(AWindow, view, out);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            checarCombo(AWindow, combo, out);
    }
    return out;
}

// A window is judged as it leaves the screen (or at the end of the test), laid out and
// filled; what it showed when it first came up counts only for a window destroyed while
// still shown, whose hiding is not seen.
class VigiaTextos::Filtro : public QObject {
public:
    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        auto *w = qobject_cast<QWidget *>(AObject);
        if (!w || !w->isWindow())
            return false;
        if (AEvent->type() == QEvent::Show) {
            if (!ultimos.contains(w))
                connect(w, &QObject::destroyed, this, [this, w] { Guardar(ultimos.take(w)); });
            ultimos.insert(w, {});
            // After the window has laid itself out and filled its texts, which its own
            // show handler may leave to the next turn of the loop.
            QTimer::singleShot(0, this, [this, p = QPointer<QWidget>(w)] {
                QTimer::singleShot(0, this, [this, p] {
                    if (p && ultimos.contains(p.data()))
                        ultimos[p.data()] = TextosCortados(p);
                });
            });
        } else if (AEvent->type() == QEvent::Hide && ultimos.contains(w)) {
            ultimos.remove(w);
            Guardar(TextosCortados(w, true));
        }
        return false;
    }

    void Guardar(const QStringList &ACortes)
    {
        for (const QString &c : ACortes)
            if (!vistos.contains(c)) {
                vistos.insert(c);
                cortes << c;
            }
    }

    QHash<QWidget *, QStringList> ultimos;
    QSet<QString> vistos;
    QStringList cortes;
};

VigiaTextos::VigiaTextos() : FFiltro(new Filtro)
{
    qApp->installEventFilter(FFiltro);
}

VigiaTextos::~VigiaTextos()
{
    qApp->removeEventFilter(FFiltro);
    delete FFiltro;
}

QStringList VigiaTextos::Cortes()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) {
            FFiltro->ultimos.remove(w);
            FFiltro->Guardar(TextosCortados(w));
        }
    return FFiltro->cortes;
}
