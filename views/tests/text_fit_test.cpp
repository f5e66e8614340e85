/*
 * Checks TextosCortados and VigiaTextos, which report text that does not fit. Each kind of control
 * is sized from the measured width of its text, once 3 px short and once 2 px spare, and inside a
 * named window. Only the short size should give a report, and that report should start with the
 * window and control names. A masked edit is judged by its whole mask. A tool-tip window placed
 * partly above the screen is reported once while the watcher lives, and not reported after it is
 * moved back inside.
 */
#include "TextFit.h"
#include "Theme.h"
#include "TestToolkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Measures with the same font that every test window sets, so largura(text) + spare leaves exactly
// spare pixels against what the control draws.
int largura(const QString &AText) { return QFontMetrics(tarsel::theme::UiFont(11)).horizontalAdvance(AText); }

} // namespace

// Each kind of fixed text, once a little too narrow and once with room: only the narrow one
// is reported, and by its control's name.
TEST(TextFit, ATextWiderThanItsControlIsReported)
{
    const QString caption = QStringLiteral("N.º da Passagem");
    const QString date = QStringLiteral("05/01/2026 14:30");
    const struct {
        const char *name;
        // A reference is enough because caption and date outlive the cases array.
        const QString &text;
        std::function<QWidget *(QWidget *, const QString &, int)> make; // the control at that width
    } cases[] = {
        {"label",
         caption,
         [](QWidget *p, const QString &text, int w) {
             auto *l = new QLabel(text, p);
             l->setFixedSize(w, 16);
             return l;
         }},
        {"button",
         caption,
         [](QWidget *p, const QString &text, int w) {
             // The ampersand only marks a mnemonic and is not drawn; the report at the end is
             // expected to quote the text without it.
             auto *b = new QPushButton(QStringLiteral("&") + text, p);
             b->setFixedSize(w + 4, 24);
             return b;
         }},
        {"check box",
         caption,
         [](QWidget *p, const QString &text, int w) {
             auto *b = new QCheckBox(text, p);
             // The indicator and its spacing are added, so the room left for the label is exactly
             // w.
             b->setFixedSize(w + b->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                                 b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
                             20);
             return b;
         }},
        {"edit",
         date,
         [](QWidget *p, const QString &text, int w) {
             auto *e = new QLineEdit(text, p);
             const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
             // The frame is counted on both sides, plus 4 px of inner margin.
             e->setFixedSize(w + 2 * frame + 4, 22);
             return e;
         }},
        {"caption",
         caption,
         [](QWidget *p, const QString &text, int w) {
             auto *v = new QTableView(p);
             auto *m = new QStandardItemModel(0, 2, v);
             m->setHorizontalHeaderLabels({text, QStringLiteral("x")});
             v->setModel(m);
             // The header margin is counted on both sides of the caption.
             v->setColumnWidth(0, w + 2 * v->style()->pixelMetric(QStyle::PM_HeaderMargin));
             v->setFixedSize(400, 100);
             return v;
         }},
        {"edit with buttons",
         date,
         [](QWidget *p, const QString &text, int w) {
             // Two buttons at its right end take their room from the text.
             auto *e = new QLineEdit(text, p);
             // The actions have empty icons, but they still take their place at the trailing end.
             e->addAction(QIcon(), QLineEdit::TrailingPosition);
             e->addAction(QIcon(), QLineEdit::TrailingPosition);
             // Qt gives each a small icon's 16 px and 6 more, with a margin of 4.
             const int buttons = 2 * (16 + 6 + 4);
             e->setFixedSize(w + 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4 + buttons, 22);
             return e;
         }},
        {"free text in a cell, without a tip",
         caption,
         [](QWidget *p, const QString &text, int w) {
             auto *v = new QTableView(p);
             auto *m = new QStandardItemModel(1, 1, v);
             m->setItem(0, 0, new QStandardItem(text));
             v->setModel(m);
             v->horizontalHeader()->hide();
             // Each side of the cell loses the focus-frame margin plus 1.
             v->setColumnWidth(0, w + 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1));
             v->setFixedSize(400, 100);
             return v;
         }},
        {"inner level of a tree",
         date,
         [](QWidget *p, const QString &text, int w) {
             // Two levels down, its first column gives the text two indentations less
             // (and one more for the root's branch marks).
             auto *v = new QTreeView(p);
             auto *m = new QStandardItemModel(v);
             auto *top = new QStandardItem(QStringLiteral("1"));
             auto *middle = new QStandardItem(QStringLiteral("2"));
             middle->appendRow(new QStandardItem(text));
             top->appendRow(middle);
             m->appendRow(top);
             v->setModel(m);
             v->header()->hide();
             v->header()->setStretchLastSection(false);
             v->expandAll();
             // Three indentations are added, so with an indentation of 20 the column is w + 60
             // plus the cell margins.
             v->setColumnWidth(0, w + 3 * v->indentation() +
                                      2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1));
             v->setFixedSize(400, 100);
             return v;
         }},
        {"combo box",
         caption,
         [](QWidget *p, const QString &text, int w) {
             // Its arrow and frame take their room from the chosen text.
             auto *c = new QComboBox(p);
             c->addItem(text);
             c->setFont(tarsel::theme::UiFont(11));
             c->resize(200, 24);
             QStyleOptionComboBox opt;
             opt.initFrom(c);
             opt.frame = true;
             const int field =
                 c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
             // 200 - field is what the arrow and frame take at width 200. If the field is 170, the
             // box becomes w + 32, with 2 px more for the field's own margin.
             c->setFixedSize(w + 200 - field + 2, 24);
             return c;
         }},
        {"wrapping label",
         caption,
         [](QWidget *p, const QString &text, int w) {
             // Two lines of the text's width: too narrow, it wraps to a third line.
             auto *l = new QLabel(text + QLatin1Char(' ') + text, p);
             l->setWordWrap(true);
             // The height allows exactly two lines, so a third line is cut off.
             l->setFixedSize(w, 2 * l->fontMetrics().lineSpacing());
             return l;
         }},
        {"cell",
         date,
         [](QWidget *p, const QString &text, int w) {
             auto *v = new QTableView(p);
             auto *m = new QStandardItemModel(1, 2, v);
             m->setItem(0, 0, new QStandardItem(text));
             // Long data elided in its column, whole in its tip.
             auto *elided = new QStandardItem(QStringLiteral("a free text elided in its column"));
             // This column is elided but has a tip, and it must not be reported: with spare 2 no
             // cut at all is expected.
             elided->setToolTip(elided->text());
             m->setItem(0, 1, elided);
             v->setModel(m);
             v->horizontalHeader()->hide();
             v->setColumnWidth(0, w + 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1));
             v->setFixedSize(400, 100);
             return v;
         }},
    };
    for (const auto &c : cases) {
        // For a text 100 px wide, each control is built at 97 and at 102.
        for (const int spare : {-3, 2}) {
            QWidget window;
            // These names make each report start with "FrmTeste Ctl: \"", which the check below
            // relies on.
            window.setObjectName(QStringLiteral("FrmTeste"));
            window.setFont(tarsel::theme::UiFont(11));
            window.resize(500, 200);
            QWidget *control = c.make(&window, c.text, largura(c.text) + spare);
            control->setObjectName(QStringLiteral("Ctl"));
            window.show();
            // Waiting until the window is exposed means sizes, layouts and header sections are
            // settled before they are measured.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            const QStringList cuts = TextosCortados(&window);
            if (spare < 0) {
                // Exactly one report is expected, so the parent window and the other controls must
                // fit.
                ASSERT_EQ(cuts.size(), 1) << c.name << ": " << cuts.join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(cuts.first().startsWith(QStringLiteral("FrmTeste Ctl: \"") + c.text)) << cuts.first().toStdString();
            } else {
                EXPECT_TRUE(cuts.isEmpty()) << c.name << ": " << cuts.join(QLatin1Char('\n')).toStdString();
            }
        }
    }
}

// A masked edit must hold its whole mask's digits, even while it is empty.
TEST(TextFit, AMaskedEditMustHoldTheWholeMask)
{
    QWidget window;
    window.setFont(tarsel::theme::UiFont(11));
    auto *e = new QLineEdit(&window);
    e->setObjectName(QStringLiteral("EdtCpf"));
    e->setInputMask(QStringLiteral("000.000.000-00;_"));
    // Ten characters of room for a fourteen-character mask, even though the edit holds no digits
    // yet.
    e->setFixedSize(largura(QStringLiteral("000.000.00")), 22);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList cuts = TextosCortados(&window);
    ASSERT_EQ(cuts.size(), 1);
    // The report quotes the mask with digits in every place and no blank characters.
    EXPECT_TRUE(cuts.first().contains(QStringLiteral("EdtCpf: \"000.000.000-00\""))) << cuts.first().toStdString();
}

// A window that would fit on the screen but is placed across its edge is reported; the
// watcher reports each cut once, for the windows shown while it lived.
TEST(TextFit, AWindowAcrossTheScreensEdgeIsReportedOnce)
{
    // The watcher is made first so that it sees the balloon shown below.
    VigiaTextos vigia;
    QWidget balloon(nullptr, Qt::ToolTip);
    balloon.setObjectName(QStringLiteral("Balao"));
    balloon.resize(200, 60);
    const QRect screen = balloon.screen()->geometry();
    // Thirty of the balloon's sixty pixels lie above the screen's top edge.
    balloon.move(screen.left() + 10, screen.top() - 30);
    balloon.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&balloon));
    // Hiding and showing the balloon again gives the watcher a second showing, which must not be
    // reported twice.
    balloon.hide();
    balloon.show();
    const QStringList cuts = vigia.Cortes();
    ASSERT_EQ(cuts.size(), 1) << cuts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(cuts.first().startsWith(QStringLiteral("Balao: at"))) << cuts.first().toStdString();

    // Once it is fully inside the screen, the direct check must come back empty.
    balloon.move(screen.left() + 10, screen.top() + 10);
    EsperarAte([&] { return TextosCortados(&balloon).isEmpty(); });
    EXPECT_EQ(TextosCortados(&balloon), QStringList());
}
