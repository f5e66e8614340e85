// A panel with every widget, filled as the windows fill them, painted offscreen and
// written as docs/screenshots/widgets.png for review. The test also checks that no
// widget is cut off by the layout.

#include "ButtonEdit.h"
#include "DateEdit.h"
#include "DecimalEdit.h"
#include "FixedListCombo.h"
#include "LookupCombo.h"
#include "MaskedEdit.h"
#include "MemTableModel.h"
#include "TokenEdit.h"
#include "ToggleSwitch.h"
#include "WidgetTesting.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QUuid>

#include "TestMain.h"

#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::widgets;

namespace {

// The folder comes from TestScreenshotFolder; the test creates it with mkpath before saving.
QString screenshotFolder()
{
    return TestScreenshotFolder();
}

// The widget panel painted by the test. `widgets` collects every field passed to add, and the test
// checks each one's geometry.
struct Panel {
    QWidget root;
    MemTableModel cities;
    MemTableModel volumes;
    QList<QWidget *> widgets;

    Panel()
    {
        // A fixed font at 12 px, on a white filled background, so the size hints and the image
        // come from these settings rather than the default font and palette.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        root.setFont(font);
        root.setAutoFillBackground(true);
        QPalette palette = root.palette();
        palette.setColor(QPalette::Window, Qt::white);
        root.setPalette(palette);

        // Two form columns with equal stretch. Labels are right-aligned, and fields grow to the
        // column width.
        auto *columns = new QHBoxLayout(&root);
        columns->setContentsMargins(12, 12, 12, 12);
        columns->setSpacing(16);
        auto *left = new QFormLayout;
        auto *right = new QFormLayout;
        for (QFormLayout *form : {left, right}) {
            form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
            form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            form->setVerticalSpacing(8);
        }
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);

        auto *cep = new MaskedEdit;
        cep->setEditMask(QStringLiteral("99999-999"));
        // The CEP and CNPJ values are given as bare digits and placed into their masks by the
        // edits.
        cep->setText(QStringLiteral("01310100"));
        add(left, "CEP", cep);

        auto *cnpj = new MaskedEdit;
        cnpj->setEditMask(QStringLiteral("99.999.999/9999-99"));
        cnpj->setText(QStringLiteral("11222333000181"));
        add(left, "CPF/CNPJ", cnpj);

        auto *phone = new MaskedEdit;
        // The same phone mask as in the masked edit tests. Its text already carries the literals.
        phone->setRegExpMask(QStringLiteral("\\([1-9]{2}\\)' '([2-8]|9[1-9])[0-9]{3}\\-[0-9]{4}"));
        phone->setText(QStringLiteral("(11) 91234-5678"));
        add(left, "Telefone", phone);

        auto *name = new LineEdit;
        name->setCharCase(CharCase::Upper);
        name->setText(QStringLiteral("joão da silva"));
        add(left, "*Nome do Passageiro", name);

        auto *money = new MoneyEdit;
        money->setValue(Money::fromCents(123456));
        add(left, "Valor Unitário", money);

        auto *percent = new NumericEdit;
        percent->setDisplaySuffix(QStringLiteral(" %"));
        percent->setValue(5);
        add(left, "% Desconto", percent);

        auto *code = new ButtonEdit;
        code->addButton(Glyph::Add, QStringLiteral("Cadastrar"));
        code->setText(QStringLiteral("1024"));
        add(left, "CPF/CNPJ/Código", code);

        auto *start = new DateEdit;
        start->setDate(QDate(2024, 3, 1));
        add(left, "Data Inicial", start);

        auto *end = new DateEdit;
        end->addButton(Glyph::DropDown, QStringLiteral("Períodos"));
        add(left, "Data Final", end);

        auto *direction = new FixedListCombo;
        // The third entry's text is a single space.
        direction->setItems({{QStringLiteral("→ IDA"), 0}, {QStringLiteral("← VOLTA"), 1}, {QStringLiteral(" "), 2}});
        direction->setCode(0);
        add(right, "*Sentido da Linha", direction);

        cities.addColumn(QStringLiteral("Id"), FieldType::Guid);
        cities.addColumn(QStringLiteral("Nome"), FieldType::Text);
        cities.addColumn(QStringLiteral("Uf"), FieldType::Text);
        // The key is random on each run. Only the visible text, not the key, reaches the image.
        const QUuid blumenau = QUuid::createUuid();
        cities.appendRow({blumenau, QStringLiteral("BLUMENAU"), QStringLiteral("SC")});
        cities.appendRow({QUuid::createUuid(), QStringLiteral("CURITIBA"), QStringLiteral("PR")});
        auto *origin = new LookupCombo;
        origin->setLookup(&cities, 0, {{1, {}, 0}, {2, QStringLiteral("UF"), 0}});
        origin->setKeyValue(blumenau);
        add(right, "Origem", origin);

        auto *categories = new TokenEdit;
        categories->setItems({{QStringLiteral("Venda de Passagens"), QStringLiteral("0")},
                              {QStringLiteral("Encomendas - Todas"), QStringLiteral("5;6")}});
        categories->addToken(QStringLiteral("Venda de Passagens"));
        categories->addToken(QStringLiteral("Encomendas - Todas"));
        add(right, "Categorias", categories);

        auto *on = new ToggleSwitch(QStringLiteral("Remetente é o Entregador"));
        on->setChecked(true);
        // An empty caption makes add() pass no label, so the switch sits alone on its row.
        add(right, "", on);
        auto *off = new ToggleSwitch(QStringLiteral("Mostrar passagens canceladas"));
        add(right, "", off);

        volumes.addColumn(QStringLiteral("Chk"), FieldType::Boolean);
        volumes.addColumn(QStringLiteral("Localizador"), FieldType::Integer);
        volumes.addColumn(QStringLiteral("Descricao"), FieldType::Text, QStringLiteral("Descrição"));
        volumes.addColumn(QStringLiteral("Valor"), FieldType::Money);
        // Column 0 (Chk) is made editable, so the grid draws its marks as check boxes.
        volumes.setColumnEditable(0, true);
        volumes.appendRow({true, 10000231, QStringLiteral("CAIXA"), QStringLiteral("35.00")});
        volumes.appendRow({false, 10000232, QStringLiteral("ENVELOPE"), QStringLiteral("12.5")});
        volumes.appendRow({false, 10000233, QStringLiteral("BAGAGEM"), QStringLiteral("1234.56")});
        // The marked first row gets a background colour, so a styled row appears in the image.
        volumes.setRowStyleProvider([](const MemTableModel::Record &r) -> std::optional<RowStyle> {
            if (r.value(u"Chk").toBool())
                return RowStyle{QColor(198, 239, 206), QColor(Qt::black), {}, 0};
            return std::nullopt;
        });
        auto *grid = new QTableView;
        grid->setModel(&volumes);
        grid->verticalHeader()->setVisible(false);
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->setColumnWidth(0, 32);
        grid->setColumnWidth(1, 90);
        grid->setColumnWidth(2, 100);
        grid->setMinimumHeight(110);
        add(right, "Volumes", grid);

        // The size comes from the layout's hint, but the panel is at least 860 wide; the height
        // stays as the hint gives it.
        root.resize(root.sizeHint().expandedTo(QSize(860, 0)));
    }

    void add(QFormLayout *form, const char *caption, QWidget *widget)
    {
        // An empty caption is detected by its first character being the terminator; that row then
        // gets a null label.
        form->addRow(caption[0] ? new QLabel(QString::fromUtf8(caption)) : nullptr, widget);
        widgets << widget;
    }
};

TEST(WidgetPanel, EveryWidgetFitsAndTheScreenshotIsWritten)
{
    Panel panel;
    panel.root.show();
    (void)QTest::qWaitForWindowExposed(&panel.root);
    QApplication::processEvents();
    // Any focused widget loses its focus, so no focus frame or caret is painted in the image.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();

    const QRect area = panel.root.rect();
    for (QWidget *w : std::as_const(panel.widgets)) {
        // Each widget's rectangle is mapped into root coordinates. It must lie inside the panel
        // and be at least its minimum size hint in both directions, otherwise the layout has cut
        // it off.
        const QRect g(w->mapTo(&panel.root, QPoint(0, 0)), w->size());
        EXPECT_TRUE(area.contains(g)) << w->metaObject()->className();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->metaObject()->className();
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->metaObject()->className();
    }

    // grab paints the panel into a pixmap, which is converted to an image and saved as widgets.png
    // in the folder.
    const QImage image = panel.root.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const QString folder = screenshotFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("widgets.png"));
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

} // namespace
