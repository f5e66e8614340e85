/*
 * A modal search window over one entity class. The agent picks a field, an operator and a value on
 * the criteria line, may collect several criteria as rows, and runs a query whose answer fills a
 * sortable result grid; Ok, Enter on the grid or a double-click hands back the current row.
 * Prepare reads the TSearchDefinition in a fixed order and then either restores the criteria
 * stored for the class or loads everything. Execute runs the modal loop, writes the criteria back
 * into the definition and returns the chosen object. FRows, FCurrentField and whichever value
 * editor is visible are the shared state from which the filter text (TSearchQuery, in Dialect()'s
 * words), the stored criteria and the criteria grid are all built.
 */
#include "Framework.View.Search.Dialog.h"

#include "ComboKeyStep.h"
#include "Core.Common.Components.h"
#include "DateEdit.h"
#include "EntityListModel.h"
#include "EntityReflection.h"
#include "Glyphs.h"
#include "Exception.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "Framework.Common.Utils.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>

#include <cmath>
#include <optional>

namespace tarsel::search {

namespace {

// The window's designed size; LayoutCriteria widens the criteria grid by however much the window
// has grown beyond this width.
constexpr int kDesignWidth = 668;
constexpr int kDesignHeight = 466;
// Top and height of the criteria line (add button, combos, editors, search and clear buttons)
// before any criteria rows push it down.
constexpr int kEditorTop = 56;
constexpr int kEditorHeight = 21;

// Values typed or stored as text are read with the Brazilian Portuguese locale, so "1,5" is one
// and a half and "." groups thousands.
QLocale Regional()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

const QString kLoading = QStringLiteral("Carregando dados. Aguarde...");

// The program's buttons (the theme's colours).
QString ButtonStyle()
{
    // %1 is the normal face; hover, press, focus and disabled all use the hot colour, and a
    // disabled button only changes its text colour.
    return QStringLiteral("QPushButton { background-color: %1; color: white; border: none; }"
                          "QPushButton:hover, QPushButton:pressed, QPushButton:focus { background-color: %2; }"
                          "QPushButton:disabled { background-color: %2; color: %3; }")
        .arg(tarsel::theme::ButtonFace().name(), tarsel::theme::ButtonHot().name(),
             tarsel::theme::ButtonDisabledText().name());
}

// The small picture buttons of the criteria line: white pictures on the dark face.
QPushButton *NewImageButton(QWidget *AParent, const QString &AName, const QRect &AGeometry, widgets::Glyph AGlyph)
{
    auto *button = new QPushButton(AParent);
    button->setObjectName(AName);
    button->setGeometry(AGeometry);
    button->setStyleSheet(ButtonStyle());
    // Not auto-default, so Enter in an editor does not press one of these buttons; Enter is
    // handled in KeyDown instead.
    button->setAutoDefault(false);
    button->setIcon(widgets::glyphIcon(AGlyph, Qt::white));
    return button;
}

QPushButton *NewButton(QWidget *AParent, const QString &AName, const QString &ACaption, const QRect &AGeometry,
                       const QString &AIcon)
{
    auto *button = new QPushButton(ACaption, AParent);
    button->setObjectName(AName);
    button->setGeometry(AGeometry);
    button->setStyleSheet(ButtonStyle());
    button->setAutoDefault(false);
    // A button gets its icon only when the shared component set exists and a name is given;
    // otherwise it shows only its caption.
    if (CommonComponents && !AIcon.isEmpty())
        button->setIcon(CommonComponents->ImgList16x16.Icon(AIcon));
    return button;
}

QFrame *NewBevel(QWidget *AParent, const QString &AName, const QRect &AGeometry)
{
    auto *bevel = new QFrame(AParent);
    bevel->setObjectName(AName);
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(AGeometry);
    // Lowered so the bevel stays behind the controls created later in the same area.
    bevel->lower();
    return bevel;
}

// Numeric variants are taken as they are; anything else is read as trimmed text under the regional
// locale, e.g. " 1.234,5 " gives 1234.5 and "abc" gives no value.
std::optional<double> ParseNumber(const QVariant &AValue)
{
    if (AValue.typeId() == QMetaType::Double || AValue.typeId() == QMetaType::Int ||
        AValue.typeId() == QMetaType::LongLong || AValue.typeId() == QMetaType::Float)
        return AValue.toDouble();
    bool ok = false;
    const double d = Regional().toDouble(AValue.toString().trimmed(), &ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Text formats are tried from the longest to the shortest, so "15/03/2024 10:30" fails the first
// format and matches the second; no match gives an invalid QDateTime, which callers treat as "no
// date".
QDateTime ParseDateTime(const QVariant &AValue)
{
    if (AValue.typeId() == QMetaType::QDateTime)
        return AValue.toDateTime();
    if (AValue.typeId() == QMetaType::QDate)
        return AValue.toDate().startOfDay();
    const QString text = AValue.toString().trimmed();
    for (const char *format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

// Maps a value property's kind to the column kind of the result set. AHasField is set false only
// for kinds outside this list, and such properties get no column at all. Booleans and enums are
// shown as strings.
TDatasetField::TKind KindOfValue(entity::ValueKind AKind, bool *AHasField)
{
    *AHasField = true;
    switch (AKind) {
    case entity::ValueKind::Int8:
    case entity::ValueKind::UInt8:
    case entity::ValueKind::Int16:
    case entity::ValueKind::UInt16:
    case entity::ValueKind::Int32:
    case entity::ValueKind::UInt32:
        return TDatasetField::Integer;
    case entity::ValueKind::Int64:
    case entity::ValueKind::UInt64:
        return TDatasetField::LargeInt;
    case entity::ValueKind::Bool:
    case entity::ValueKind::String:
    case entity::ValueKind::Enum:
        return TDatasetField::String;
    case entity::ValueKind::Date:
        return TDatasetField::Date;
    case entity::ValueKind::DateTime:
        return TDatasetField::DateTime;
    case entity::ValueKind::Time:
        return TDatasetField::Time;
    case entity::ValueKind::Double:
    case entity::ValueKind::Float:
    case entity::ValueKind::Money:
        return TDatasetField::Float;
    case entity::ValueKind::Variant:
        return TDatasetField::Variant;
    case entity::ValueKind::Guid:
        return TDatasetField::Guid;
    default:
        *AHasField = false;
        return TDatasetField::Variant;
    }
}

// Depth-first walk of the reflected properties, naming nested ones with dotted paths such as
// "Customer.Name". APath holds the classes on the current chain only, so a class may appear again
// in another branch but never inside itself. ANames holds lower-cased names so the first
// occurrence wins and a later one that differs only in case is dropped.
void WalkClass(const QMetaObject &AClass, const QString &APrefix, QList<const QMetaObject *> &APath,
               QList<TDatasetField> &AFields, QSet<QString> &ANames)
{
    APath.append(&AClass);
    const entity::ClassDescriptor &descriptor = entity::describe(&AClass);
    for (const entity::PropertyInfo &p : descriptor.properties) {
        const QString name = APrefix + QString::fromLatin1(p.name);
        const QString key = name.toLower();
        auto add = [&](TDatasetField::TKind AKind) {
            if (ANames.contains(key))
                return;
            ANames.insert(key);
            // Strings get a nominal size of 255; every other kind gets 0. BuildGridColumns derives
            // automatic column widths from this size.
            AFields.append({name, AKind, AKind == TDatasetField::String ? 255 : 0});
        };
        switch (p.kind) {
        case entity::PropertyKind::Value:
        case entity::PropertyKind::Nullable: {
            bool hasField = false;
            const TDatasetField::TKind kind = KindOfValue(p.value, &hasField);
            if (hasField)
                add(kind);
            break;
        }
        // Blobs and lists get one column for the property itself; their contents are not walked.
        case entity::PropertyKind::Blob:
            add(TDatasetField::Guid);
            break;
        case entity::PropertyKind::List:
            add(TDatasetField::Variant);
            break;
        case entity::PropertyKind::Holder:
        case entity::PropertyKind::Object:
            add(TDatasetField::Variant);
            // A list gives no fields of its items; a class already on the path would
            // never end.
            if (p.target && !(p.kind == entity::PropertyKind::Holder && p.holderIsList) && !APath.contains(p.target))
                WalkClass(*p.target, name + QLatin1Char('.'), APath, AFields, ANames);
            break;
        }
    }
    // Popping the class lets sibling properties walk the same class again on their own branch.
    APath.removeLast();
}

// The results keep the widths their search declares; a name longer than its column is
// elided there and read whole in the cell's tip.
class TResultModel : public widgets::EntityListModel {
public:
    using EntityListModel::EntityListModel;
    // Every cell's tip repeats its displayed text, so a value elided by a narrow column can still
    // be read; an empty cell returns an invalid value and so shows no tip.
    QVariant data(const QModelIndex &AIndex, int ARole) const override
    {
        if (ARole != Qt::ToolTipRole)
            return EntityListModel::data(AIndex, ARole);
        const QString text = EntityListModel::data(AIndex, Qt::DisplayRole).toString();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
};

} // namespace

// "Self" always comes first and its lower-cased name is reserved, so a property called Self (in
// any case) gets no second column.
QList<TDatasetField> BuildDatasetFields(const QMetaObject &AClass)
{
    QList<TDatasetField> fields;
    QSet<QString> names;
    fields.append({QStringLiteral("Self"), TDatasetField::Variant, 0});
    names.insert(QStringLiteral("self"));
    QList<const QMetaObject *> path;
    WalkClass(AClass, QString(), path, fields, names);
    return fields;
}

// --- Window ---------------------------------------------------------------------------

// Holds one replaced answer until the watched grid has painted, then frees it at the
// next turn of the event loop. A newer answer held frees the older one at once.
class TAnswerRetirement : public QObject {
public:
    // Parented to the watched widget, so it is destroyed with it; it sees every event of that
    // widget through the filter.
    explicit TAnswerRetirement(QWidget *AWatched) : QObject(AWatched) { AWatched->installEventFilter(this); }

    // Assigning releases this object's hold on the previous answer at once; Hold(nullptr) just
    // drops the current one.
    void Hold(std::shared_ptr<void> AAnswer) { FHeld = std::move(AAnswer); }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // Only the first paint with something held schedules a release; FQueued stops further
        // paints from queueing more calls before the queued one runs.
        if (AEvent->type() == QEvent::Paint && FHeld && !FQueued) {
            FQueued = true;
            // Queued, so the answer is freed after the paint in progress has finished using it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    FQueued = false;
                    FHeld.reset();
                },
                Qt::QueuedConnection);
        }
        // The paint itself is never swallowed; the filter only watches.
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    std::shared_ptr<void> FHeld;
    bool FQueued = false;
};

TFrmSearchDialog::TFrmSearchDialog(tarsel::xdata::XDataClient *AXDataClient) : TFrmWebClientBase(AXDataClient)
{
    BuildControls();
}

TFrmSearchDialog::~TFrmSearchDialog() = default;

void TFrmSearchDialog::BuildControls()
{
    resize(kDesignWidth, kDesignHeight);
    setAutoFillBackground(true);
    QPalette face = palette();
    // The dialog's background takes the application's button colour instead of the window colour.
    face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    setPalette(face);

    BvlFields = NewBevel(this, QStringLiteral("BvlFields"), QRect(8, 42, 652, 48));
    BvlGrid = NewBevel(this, QStringLiteral("BvlGrid"), QRect(8, 96, 652, 305));
    BvlButtons = NewBevel(this, QStringLiteral("BvlButtons"), QRect(8, 408, 652, 45));

    BtnAddFilter = NewImageButton(this, QStringLiteral("BtnAddFilter"), QRect(19, kEditorTop, 24, kEditorHeight),
                                  widgets::Glyph::Add);
    CmbFields = new QComboBox(this);
    CmbFields->setObjectName(QStringLiteral("CmbFields"));
    CmbFields->setGeometry(44, kEditorTop, 150, kEditorHeight);
    CmbRelationalOperators = new QComboBox(this);
    CmbRelationalOperators->setObjectName(QStringLiteral("CmbRelationalOperators"));
    CmbRelationalOperators->setGeometry(198, kEditorTop, 121, kEditorHeight);

    // The four value editors share the position at x 323; PrepareCriterionEditor shows only the
    // one(s) that fit the current field's type, with the time editor beside the date editor for
    // date-time fields.
    EdtValue = new widgets::MaskedEdit(this);
    EdtValue->setObjectName(QStringLiteral("EdtValue"));
    EdtValue->setGeometry(323, kEditorTop, 271, kEditorHeight);
    EdtValue->setCharCase(widgets::CharCase::Upper);
    EdtDate = new widgets::DateEdit(this);
    EdtDate->setObjectName(QStringLiteral("EdtDate"));
    EdtDate->setGeometry(323, kEditorTop, 166, kEditorHeight);
    EdtTime = new QTimeEdit(this);
    EdtTime->setObjectName(QStringLiteral("EdtTime"));
    EdtTime->setDisplayFormat(QStringLiteral("HH:mm"));
    EdtTime->setGeometry(493, kEditorTop, 60, kEditorHeight);
    EdtCurrency = new widgets::LineEdit(this);
    EdtCurrency->setObjectName(QStringLiteral("EdtCurrency"));
    EdtCurrency->setGeometry(323, kEditorTop, 121, kEditorHeight);
    EdtCurrency->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    BtnSearch = NewImageButton(this, QStringLiteral("BtnSearch"), QRect(599, kEditorTop, 24, kEditorHeight),
                               widgets::Glyph::Search);
    BtnClearFilters = NewImageButton(this, QStringLiteral("BtnClearFilters"), QRect(627, kEditorTop, 24, kEditorHeight),
                                     widgets::Glyph::Close);

    // All controls of the criteria line carry the same tag, set before anything is laid out.
    for (QWidget *w : {static_cast<QWidget *>(CmbFields), static_cast<QWidget *>(CmbRelationalOperators),
                       static_cast<QWidget *>(EdtValue), static_cast<QWidget *>(EdtDate),
                       static_cast<QWidget *>(EdtTime), static_cast<QWidget *>(EdtCurrency)})
        SetControlTag(w, TagKeepAsDesigned);

    // The criteria grid's five columns: remove button, field caption, operator caption, value text
    // and the "E"/"OU" combo that joins a row to the next. It stays hidden until LayoutCriteria
    // first runs.
    GrdFilters = new QTableWidget(0, 5, this);
    GrdFilters->setObjectName(QStringLiteral("GrdFilters"));
    GrdFilters->setGeometry(16, 83, 635, 21);
    GrdFilters->horizontalHeader()->hide();
    GrdFilters->verticalHeader()->hide();
    GrdFilters->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GrdFilters->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GrdFilters->setSelectionMode(QAbstractItemView::NoSelection);
    GrdFilters->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdFilters->setFocusPolicy(Qt::NoFocus);
    GrdFilters->verticalHeader()->setMinimumSectionSize(1);
    GrdFilters->verticalHeader()->setDefaultSectionSize(kEditorHeight);
    GrdFilters->setColumnWidth(0, 29);
    GrdFilters->setColumnWidth(1, 154);
    GrdFilters->setColumnWidth(3, 270);
    GrdFilters->setColumnWidth(4, 56);
    // Column 2 takes what is left of the 635-pixel width: 635 - 29 - 154 - 270 - 56 - 2 = 124.
    GrdFilters->setColumnWidth(2, 635 - 29 - 154 - 270 - 56 - 2);
    GrdFilters->hide();

    GrdSearch = new QTableView(this);
    GrdSearch->setObjectName(QStringLiteral("GrdSearch"));
    GrdSearch->setGeometry(16, 104, 635, 288);
    GrdSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdSearch->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdSearch->verticalHeader()->hide();
    GrdSearch->verticalHeader()->setDefaultSectionSize(20);
    GrdSearch->horizontalHeader()->setSectionsClickable(true);
    GrdSearch->horizontalHeader()->setSortIndicatorShown(false);
    GrdSearch->horizontalHeader()->setHighlightSections(false);
    // A placeholder model; BuildGridColumns replaces it with one whose columns come from the
    // search definition.
    FResultModel = new TResultModel(GrdSearch);
    GrdSearch->setModel(FResultModel);
    // Watches the viewport, the widget that actually paints the result rows, so a replaced answer
    // lives until the new rows have been drawn.
    FRetirement = new TAnswerRetirement(GrdSearch->viewport());

    BtnAll = NewButton(this, QStringLiteral("BtnAll"), QStringLiteral("&Buscar Todos"), QRect(16, 415, 136, 30),
                       QStringLiteral("atualizar"));
    BtnOk = NewButton(this, QStringLiteral("BtnOk"), QStringLiteral("&Ok"), QRect(457, 415, 95, 30), QStringLiteral("ok"));
    BtnCancel = NewButton(this, QStringLiteral("BtnCancel"), QStringLiteral("&Cancelar"), QRect(556, 415, 95, 30),
                          QStringLiteral("cancelar"));

    // Lets CmbCamposPropertiesChange and CmbRelationalOperatorsPropertiesChange tell arrow-key
    // stepping apart from a real choice.
    widgets::ComboKeyStep::watch(CmbFields);
    widgets::ComboKeyStep::watch(CmbRelationalOperators);
    setTabOrder(CmbFields, CmbRelationalOperators);
    setTabOrder(CmbRelationalOperators, EdtValue);
    setTabOrder(EdtValue, EdtDate);
    setTabOrder(EdtDate, EdtTime);
    setTabOrder(EdtTime, EdtCurrency);
    setTabOrder(EdtCurrency, BtnSearch);
    setTabOrder(BtnSearch, GrdSearch);
    setTabOrder(GrdSearch, BtnAll);
    setTabOrder(BtnAll, BtnOk);
    setTabOrder(BtnOk, BtnCancel);
    setTabOrder(BtnCancel, BtnAddFilter);
    setTabOrder(BtnAddFilter, BtnClearFilters);

    tarsel::views::Connect(BtnAddFilter, &QPushButton::clicked, this, [this] { BtnAddFilterClick(); });
    tarsel::views::Connect(BtnSearch, &QPushButton::clicked, this, [this] { BtnSearchClick(); });
    tarsel::views::Connect(BtnClearFilters, &QPushButton::clicked, this, [this] { BtnClearFiltersClick(); });
    tarsel::views::Connect(BtnAll, &QPushButton::clicked, this, [this] { BtnAllClick(); });
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    tarsel::views::Connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    tarsel::views::Connect(CmbFields, &QComboBox::currentIndexChanged, this, [this] { CmbCamposPropertiesChange(); });
    tarsel::views::Connect(CmbRelationalOperators, &QComboBox::currentIndexChanged, this,
                           [this] { CmbRelationalOperatorsPropertiesChange(); });
    tarsel::views::Connect(GrdSearch, &QTableView::doubleClicked, this, [this] { GrdSearchDBTableView1CellDblClick(); });
    tarsel::views::Connect(GrdSearch->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int ASection) {
                QHeaderView *header = GrdSearch->horizontalHeader();
                // Clicking the column already sorted ascending sorts it descending; any other
                // click, including the first one on a new column, sorts ascending. The indicator
                // is shown only from the first click on.
                const Qt::SortOrder order =
                    FResultModel->sortColumn() == ASection && FResultModel->sortOrder() == Qt::AscendingOrder
                        ? Qt::DescendingOrder
                        : Qt::AscendingOrder;
                header->setSortIndicatorShown(true);
                header->setSortIndicator(ASection, order);
                FResultModel->sort(ASection, order);
            });
    // Typed characters of the numeric editor pass the filter of the field's type.
    EdtCurrency->setKeyFilter([this](QChar AChar) -> QChar {
        // Before any field is chosen, every character passes through unchanged.
        if (!FCurrentField)
            return AChar;
        if (FCurrentField->FieldType == TFieldType::ftInteger)
            return TUtils::CharControl(AChar, TCharMode::cmNumbersOnly);
        if (FCurrentField->FieldType == TFieldType::ftFloat)
            return TUtils::CharControl(AChar, TCharMode::cmRealNumbersOnly);
        return AChar;
    });
}

void TFrmSearchDialog::FormCreate()
{
    TFrmWebClientBase::FormCreate();
    SetMaximizedType(mtFullScreen);
}

void TFrmSearchDialog::FormActivate()
{
    // This window does not become the view service's active window.
    FocusCriterionEditor();
}

// The criteria grid's pixel height for a number of rows: 23 per row less a shrink factor per row,
// where the factor stops growing after five rows. One row: 23 - 0.8 = 22.2, giving 22; four rows:
// 92 - 5.2 = 86.8, giving 87; five rows: 115 - 7.5 = 107.5, which rounds half to even to 108.
int TFrmSearchDialog::CriteriaGridHeight(int ARows)
{
    static const double factors[] = {0, 0.8, 1, 1.2, 1.3, 1.5};
    if (ARows <= 0)
        return 0;
    const double f = factors[std::min(ARows, 5)];
    // Halves to even.
    return int(std::nearbyint(23.0 * ARows - ARows * f));
}

// The order matters: dataset fields must exist before the grid columns are matched against them,
// and both combos must be filled before stored criteria are placed in them. With no stored
// criteria the window starts with the fixed criteria alone (LoadAll).
void TFrmSearchDialog::Prepare(TSearchDefinition &ASearch)
{
    FSearchObj = &ASearch;
    FOrderBy = TSearchQuery::BuildOrderBy(Dialect(), ASearch);
    // Only the XData dialect expands associations; the paths are found once here and reused by
    // every later query.
    FExpand = Dialect() == TSearchDialect::XData ? TSearchQuery::ExpandPaths(ASearch) : QStringList();
    SetTitle(ASearch.Title());
    BuildDatasetFields();
    BuildGridColumns();
    FillFieldCombo();
    if (!RestoreStoredCriteria())
        LoadAll();
    BtnAll->setVisible(ASearch.PreloadData());
}

// Criteria are stored whether the window was accepted or cancelled. The result is taken from the
// model before CloseResults empties it. Nothing is returned on cancel or when no row is current.
std::shared_ptr<QObject> TFrmSearchDialog::Execute(TSearchDefinition &ASearch)
{
    Prepare(ASearch);
    const int code = exec();
    StoreCriteria();
    std::shared_ptr<QObject> result;
    if (code == QDialog::Accepted) {
        const QModelIndex current = GrdSearch->currentIndex();
        result = TakeResult(current.isValid() ? FResultModel->objectAt(current.row()) : nullptr);
    }
    CloseResults();
    return result;
}

void TFrmSearchDialog::BuildDatasetFields()
{
    FDatasetFields = tarsel::search::BuildDatasetFields(*FSearchObj->Entity());
}

// Every grid field must name a dataset column, compared without regard to case, or the window
// raises before it is shown. A negative width is chosen automatically: numbers and dates get 90,
// or 105 when the caption has more than 13 characters, and other columns get 4 pixels per unit of
// size, e.g. 4 × 255 = 1020 for a string.
void TFrmSearchDialog::BuildGridColumns()
{
    FResultModel->clear();
    auto *model = new TResultModel(GrdSearch);
    for (const auto &field : FSearchObj->GridFields()) {
        const TDatasetField *dataset = nullptr;
        for (const TDatasetField &d : FDatasetFields)
            if (d.Name.compare(field->Name, Qt::CaseInsensitive) == 0) {
                dataset = &d;
                break;
            }
        if (!dataset)
            throw tarsel::Exception(QStringLiteral("Field '%1' not found").arg(field->Name));
        const QString caption = field->Caption.isEmpty() ? field->Name : field->Caption;
        int width = field->ColumnWidth;
        if (width < 0)
            width = dataset->IsNumericOrDate() ? (caption.size() > 13 ? 105 : 90) : 4 * dataset->Size;
        widgets::EntityListModel::Column column;
        column.path = dataset->Name;
        column.caption = caption;
        column.width = width;
        if (ColumnMasks() && !field->Mask.isEmpty()) {
            const QString mask = field->Mask;
            // Stored values are stripped of any mask characters and the field's mask is applied
            // again; empty values stay empty.
            column.formatter = [mask](const QVariant &AValue) {
                const QString text = AValue.toString();
                return text.isEmpty() ? text : TUtils::SetMask(TUtils::ClearMask(text, true), mask, false, QLatin1Char(' '));
            };
        }
        model->addColumn(column);
    }
    // The view is given the new model before the old one is deleted, so it never points at a freed
    // model. Widths are set only afterwards, since they apply to the model in place.
    GrdSearch->setModel(model);
    delete FResultModel;
    FResultModel = model;
    for (int i = 0; i < FResultModel->columnCount(); ++i)
        GrdSearch->setColumnWidth(i, FResultModel->column(i).width);
}

void TFrmSearchDialog::FillFieldCombo()
{
    {
        // Signals are blocked so that filling the list and moving its index do not run
        // PrepareCriterionEditor for every step; it runs once below.
        const QSignalBlocker block(CmbFields);
        CmbFields->clear();
        for (const auto &field : FSearchObj->FilterFields())
            CmbFields->addItem(field->Caption.isEmpty() ? field->Name : field->Caption);
        CmbFields->setCurrentIndex(-1);
        // The default field is found by its caption as shown. If none is found the index stays -1
        // and PrepareCriterionEditor raises, so a usable default field is needed.
        if (TFilterField *def = FSearchObj->DefaultFilterField()) {
            const int i = CmbFields->findText(def->Caption, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (i >= 0)
                CmbFields->setCurrentIndex(i);
        }
    }
    PrepareCriterionEditor();
}

void TFrmSearchDialog::PrepareCriterionEditor()
{
    const int index = CmbFields->currentIndex();
    const auto &fields = FSearchObj->FilterFields();
    if (index < 0 || index >= int(fields.size()))
        throw tarsel::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    FCurrentField = fields[size_t(index)].get();

    // Blocked so that refilling the operators does not move the focus through
    // CmbRelationalOperatorsPropertiesChange.
    const QSignalBlocker block(CmbRelationalOperators);
    CmbRelationalOperators->clear();
    EdtValue->clearMask();
    ClearEditors();

    const TFieldType type = FCurrentField->FieldType;
    EdtValue->setVisible(type == TFieldType::ftString);
    EdtDate->setVisible(type == TFieldType::ftDate || type == TFieldType::ftDateTime);
    EdtTime->setVisible(type == TFieldType::ftDateTime);
    EdtCurrency->setVisible(type == TFieldType::ftInteger || type == TFieldType::ftFloat);

    QList<TRelationalOperator> operators;
    int first = 0;
    switch (type) {
    case TFieldType::ftString:
        // A masked text field offers only "equal"; an unmasked one offers the five text operators
        // and starts on the one FirstTextOperator gives. Numbers and dates get the six comparisons
        // and start on the first. Other types get no operators and no visible editor.
        if (!FCurrentField->Mask.isEmpty()) {
            EdtValue->setEditMask(FCurrentField->Mask);
            // Typing starts at the mask's first position.
            EdtValue->setCursorPosition(0);
            operators = {roEqual};
        } else {
            operators = {roStartWith, roContain, roEqual, roDifferent, roEndWith};
            first = FirstTextOperator();
        }
        break;
    case TFieldType::ftInteger:
    case TFieldType::ftFloat:
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
        operators = {roEqual, roDifferent, roGreaterThan, roLessThan, roGreaterEqualTo, roLessEqualTo};
        break;
    default:
        break;
    }
    for (TRelationalOperator op : operators)
        CmbRelationalOperators->addItem(GetRelationalOperatorCaption(op));
    CmbRelationalOperators->setCurrentIndex(operators.isEmpty() ? -1 : first);
}

void TFrmSearchDialog::CmbCamposPropertiesChange()
{
    // A choice sends the keyboard on to the editor; stepping through the list from the
    // keys leaves it there.
    const bool passo = widgets::ComboKeyStep::stepping(CmbFields);
    PrepareCriterionEditor();
    if (!passo)
        FocusCriterionEditor();
}

void TFrmSearchDialog::CmbRelationalOperatorsPropertiesChange()
{
    if (!widgets::ComboKeyStep::stepping(CmbRelationalOperators))
        FocusCriterionEditor();
}

void TFrmSearchDialog::FocusCriterionEditor()
{
    // Before the window is shown (while Prepare runs) focus is not moved at all.
    if (!isVisible())
        return;
    // The time editor is not in the list: for a date-time field the focus goes to the date editor.
    for (QWidget *w : {static_cast<QWidget *>(EdtValue), static_cast<QWidget *>(EdtDate),
                       static_cast<QWidget *>(EdtCurrency)})
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            // As the windows' edits do: what is there is selected, typing replaces it.
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->selectAll();
            return;
        }
}

// Returns the first of the value, date and numeric editors that would be visible, judged against
// this window so it works before the window is shown. For a date-time field this is the date
// editor, and the time is read alongside it.
QWidget *TFrmSearchDialog::VisibleEditor() const
{
    // isVisibleTo: the window itself may not be shown yet (restored criteria).
    for (QWidget *w : {static_cast<QWidget *>(EdtValue), static_cast<QWidget *>(EdtDate),
                       static_cast<QWidget *>(EdtCurrency)})
        if (w->isVisibleTo(const_cast<TFrmSearchDialog *>(this)))
            return w;
    return nullptr;
}

QString TFrmSearchDialog::VisibleEditorText() const
{
    QWidget *editor = VisibleEditor();
    if (editor == EdtValue)
        return EdtValue->text();
    if (editor == EdtDate) {
        if (EdtDate->isEmpty())
            return QString();
        // The row text as the agent saw it, e.g. "15/03/2024 10:30" for a date-time field.
        QString text = EdtDate->date().toString(QStringLiteral("dd/MM/yyyy"));
        if (EdtTime->isVisibleTo(const_cast<TFrmSearchDialog *>(this)))
            text += QLatin1Char(' ') + EdtTime->time().toString(QStringLiteral("HH:mm"));
        return text;
    }
    if (editor == EdtCurrency)
        return EdtCurrency->text();
    return QString();
}

QVariant TFrmSearchDialog::VisibleEditorValue() const
{
    QWidget *editor = VisibleEditor();
    // A masked text counts as empty when nothing is left after its mask is removed; otherwise the
    // full text, mask characters included, is the value.
    if (editor == EdtValue)
        return TUtils::ClearMask(EdtValue->text(), true).isEmpty() ? QVariant() : QVariant(EdtValue->text());
    if (editor == EdtDate) {
        if (EdtDate->isEmpty())
            return QVariant();
        if (EdtTime->isVisibleTo(const_cast<TFrmSearchDialog *>(this)))
            return QDateTime(EdtDate->date(), EdtTime->time());
        return EdtDate->date();
    }
    if (editor == EdtCurrency) {
        const QString text = EdtCurrency->text().trimmed();
        if (text.isEmpty())
            return QVariant();
        // Text that does not read as a number is passed on as text. A whole number on an integer
        // field becomes qint64 ("12" gives 12); "1,5" on the same field stays the double 1.5.
        const std::optional<double> number = ParseNumber(text);
        if (!number)
            return text;
        if (FCurrentField && FCurrentField->FieldType == TFieldType::ftInteger && std::trunc(*number) == *number)
            return qint64(*number);
        return *number;
    }
    return QVariant();
}

TEditorCriterion TFrmSearchDialog::EditorCriterion() const
{
    TEditorCriterion criterion;
    criterion.Field = FCurrentField;
    // An empty operator list gives an empty caption, which falls back to roEqual.
    criterion.Operator = GetRelationalOperatorTypeByCaption(CmbRelationalOperators->currentText());
    criterion.Value = VisibleEditorValue();
    return criterion;
}

void TFrmSearchDialog::ClearEditors()
{
    EdtValue->clear();
    EdtDate->clearDate();
    EdtTime->setTime(QTime(0, 0));
    EdtCurrency->clear();
}

// Puts a stored value into whichever editor the current field shows. An unreadable date clears the
// date and sets the time to 00:00; an unreadable number clears the numeric editor. An integer
// field rounds, so 2.5 becomes 3.
void TFrmSearchDialog::SetEditorValue(const QVariant &AValue)
{
    QWidget *editor = VisibleEditor();
    if (editor == EdtValue) {
        EdtValue->setText(AValue.toString());
    } else if (editor == EdtDate) {
        const QDateTime dt = ParseDateTime(AValue);
        EdtDate->setDate(dt.isValid() ? dt.date() : QDate());
        EdtTime->setTime(dt.isValid() ? dt.time() : QTime(0, 0));
    } else if (editor == EdtCurrency) {
        const std::optional<double> number = ParseNumber(AValue);
        if (!number)
            EdtCurrency->clear();
        else if (FCurrentField && FCurrentField->FieldType == TFieldType::ftInteger)
            EdtCurrency->setText(QString::number(qint64(std::llround(*number))));
        else {
            // "0.##": at most two decimals, no thousands separator.
            QString text = Regional().toString(*number, 'f', 2);
            text.remove(Regional().groupSeparator());
            while (text.endsWith(QLatin1Char('0')) && text.contains(Regional().decimalPoint()))
                text.chop(1);
            if (text.endsWith(Regional().decimalPoint()))
                text.chop(1);
            EdtCurrency->setText(text);
        }
    }
}

// Returns false only when the row limit is reached. The row keeps the editor's text as shown,
// captured before the editor is cleared. Only the visible editor is cleared, so a date-time field
// keeps its time. New rows join the next one with "E".
bool TFrmSearchDialog::AddCriteriaRow()
{
    if (FRows.size() >= MaxCriteriaRows) {
        ViewApi()->ShowMessage(QStringLiteral("Quantidade máxima de critérios adicionados"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, TMessageButton::mbDefault, false);
        return false;
    }
    QWidget *editor = VisibleEditor();
    // Without a visible editor (a field type with no operators) the action is abandoned with
    // EAbort.
    if (!editor)
        throw tarsel::EAbort();
    const QString text = VisibleEditorText();
    // The masked text editor is judged after its mask is removed; the date and numeric texts are
    // judged after trimming.
    const bool empty = editor == EdtValue ? TUtils::ClearMask(text, true).isEmpty() : text.trimmed().isEmpty();
    if (empty)
        ViewApi()->ShowMessage(editor, QStringLiteral("O campo %1 não foi informado").arg(QStringLiteral("pesquisa")),
                               QStringLiteral("Aviso"), TMessageType::mstWarning, true);
    TCriteriaRow row;
    row.SearchValue = text;
    if (editor == EdtDate)
        EdtDate->clearDate();
    else if (editor == EdtValue)
        EdtValue->clear();
    else
        EdtCurrency->clear();
    row.DisplayName = CmbFields->currentText();
    row.Name = FCurrentField->Name;
    row.RelationalOperator = CmbRelationalOperators->currentText();
    row.Logical = QStringLiteral("E");
    row.Type = FieldTypeName(FCurrentField->FieldType);
    FRows.append(row);
    RefreshCriteriaGrid();
    LayoutCriteria();
    return true;
}

void TFrmSearchDialog::BtnAddFilterClick()
{
    AddCriteriaRow();
}

void TFrmSearchDialog::GrdCriteriaDBTableView1CkPropertiesButtonClick(int ARow)
{
    DeleteCriteriaRow(ARow);
}

// An index outside the rows is ignored. The grid is rebuilt, so the remaining rows' buttons and
// combos are recreated with their new indices.
void TFrmSearchDialog::DeleteCriteriaRow(int ARow)
{
    if (ARow < 0 || ARow >= FRows.size())
        return;
    FRows.removeAt(ARow);
    RefreshCriteriaGrid();
    LayoutCriteria();
}

bool TFrmSearchDialog::IsLogicalCell(const QObject *AWidget) const
{
    for (int r = 0; r < GrdFilters->rowCount(); ++r)
        if (GrdFilters->cellWidget(r, 4) == AWidget)
            return true;
    return false;
}

void TFrmSearchDialog::RefreshCriteriaGrid()
{
    // Setting the count to zero first deletes every old item and cell widget, since the table owns
    // them; each button and combo below captures the row index it is created for.
    GrdFilters->setRowCount(0);
    GrdFilters->setRowCount(int(FRows.size()));
    for (int r = 0; r < FRows.size(); ++r) {
        const TCriteriaRow &row = FRows.at(r);
        auto *remove = new QPushButton(QStringLiteral("-"));
        remove->setObjectName(QStringLiteral("BtnRemoveCriterion%1").arg(r));
        remove->setFocusPolicy(Qt::NoFocus);
        remove->setAutoDefault(false);
        tarsel::views::Connect(remove, &QPushButton::clicked, this,
                               [this, r] { GrdCriteriaDBTableView1CkPropertiesButtonClick(r); });
        GrdFilters->setCellWidget(r, 0, remove);
        // The value is shown in upper case, while the row keeps the text as it was typed.
        const QStringList texts = {row.DisplayName, row.RelationalOperator, row.SearchValue.toUpper()};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts.at(c));
            item->setFlags(Qt::ItemIsEnabled);
            GrdFilters->setItem(r, c + 1, item);
        }
        auto *logical = new QComboBox();
        logical->setObjectName(QStringLiteral("CmbLogical%1").arg(r));
        logical->addItems({QStringLiteral("E"), QStringLiteral("OU")});
        logical->setCurrentIndex(row.Logical.toUpper() == QLatin1String("OU") ? 1 : 0);
        // The combo writes its choice back into FRows, which is what filters and stored criteria
        // read; the size check ignores a combo outlived by its row.
        tarsel::views::Connect(logical, &QComboBox::currentTextChanged, this, [this, r](const QString &AText) {
            if (r < FRows.size())
                FRows[r].Logical = AText;
        });
        GrdFilters->setCellWidget(r, 4, logical);
    }
}

// Puts the criteria line below the rows and shrinks the result area from the top, keeping its
// bottom edge. With two rows: height 44, the line moves to 56 + 44 + 6 = 106, the field bevel
// becomes 93 high, and the result bevel starts at 42 + 93 + 6 = 141 and keeps its original bottom
// at 400, giving a height of 260.
void TFrmSearchDialog::LayoutCriteria()
{
    const int rows = int(FRows.size());
    const int height = CriteriaGridHeight(rows);
    const int extra = width() - kDesignWidth;
    GrdFilters->setGeometry(16, kEditorTop, 635 + extra, height);
    const int lineTop = kEditorTop + height + (height > 0 ? 6 : 0);
    for (QWidget *w : {static_cast<QWidget *>(BtnAddFilter), static_cast<QWidget *>(CmbFields),
                       static_cast<QWidget *>(CmbRelationalOperators), static_cast<QWidget *>(EdtValue),
                       static_cast<QWidget *>(EdtDate), static_cast<QWidget *>(EdtTime),
                       static_cast<QWidget *>(EdtCurrency), static_cast<QWidget *>(BtnSearch),
                       static_cast<QWidget *>(BtnClearFilters)})
        w->move(w->x(), lineTop);
    BvlFields->resize(BvlFields->width(), height + 49);
    const int gridBottom = BvlGrid->geometry().bottom();
    const int gridTop = BvlFields->y() + BvlFields->height() + 6;
    BvlGrid->setGeometry(BvlGrid->x(), gridTop, BvlGrid->width(), gridBottom - gridTop + 1);
    GrdSearch->setGeometry(GrdSearch->x(), BvlGrid->y() + 8, GrdSearch->width(), BvlGrid->height() - 16);
    GrdFilters->show();
    // Recorded so that ClearCriteria knows rows may exist.
    FFiltersShown = true;
    FocusCriterionEditor();
}

void TFrmSearchDialog::ClearCriteria()
{
    ClearEditors();
    // Before any layout there are no rows to delete; only the editors are cleared.
    if (!FFiltersShown)
        return;
    // Deletes from the last row, so each index stays valid while the rows shrink.
    while (!FRows.isEmpty())
        DeleteCriteriaRow(int(FRows.size()) - 1);
}

void TFrmSearchDialog::CloseResults()
{
    FResultModel->clear();
    // Drops the held previous answer at once rather than waiting for a paint.
    FRetirement->Hold(nullptr);
    FreeResultList();
}

void TFrmSearchDialog::RetireAnswer(std::shared_ptr<void> AAnswer)
{
    FRetirement->Hold(std::move(AAnswer));
}

// After replacing the rows, the first row is made current and selected and scrolled into view,
// even if it was already current while the grid was scrolled.
void TFrmSearchDialog::ShowResults(const QList<QObject *> &AObjects)
{
    // The new rows take the place of the old ones: a grid whose count of rows stays
    // keeps its layout instead of being reset and laid out again.
    FResultModel->replaceObjects(AObjects);
    if (FResultModel->rowCount() > 0) {
        GrdSearch->setCurrentIndex(FResultModel->index(0, 0));
        GrdSearch->selectRow(0);
        // The first row was current already when the grid had been scrolled by hand.
        GrdSearch->scrollTo(FResultModel->index(0, 0));
    }
}

void TFrmSearchDialog::Run(const QString &AQuery)
{
    // The grid's rows are painted once, with the answer: not emptied on screen first, nor
    // again under the busy overlay while the call runs. Only the rows' area holds its
    // paints; the headers and bars have nothing new to show until the answer is in.
    GrdSearch->viewport()->setUpdatesEnabled(false);
    // Restores painting on every way out, exceptions included. Declared before the loading scope,
    // it is destroyed after it, so the rows repaint once the loading scope has ended.
    struct TRepaint {
        QWidget *Rows;
        ~TRepaint() { Rows->setUpdatesEnabled(true); }
    } repaint{GrdSearch->viewport()};
    // The previous answer stays on the grid while the call runs: emptying the grid first
    // would lay it out and paint it twice. A failed call leaves it empty.
    TLoadingScope carregando(kLoading);
    // On failure the results are emptied and the error goes on to the caller.
    try {
        RunQuery(AQuery);
    } catch (...) {
        CloseResults();
        throw;
    }
}

QString TFrmSearchDialog::BuildFilter(bool AFixedOnly) const
{
    return TSearchQuery::BuildFilter(Dialect(), *FSearchObj, AFixedOnly, FRows, EditorCriterion());
}

QString TFrmSearchDialog::BuildQueryText(bool AFixedOnly) const
{
    return TSearchQuery::BuildQuery(Dialect(), *FSearchObj, BuildFilter(AFixedOnly), FOrderBy, ResultLimit, FExpand);
}

// Without preloading, the fixed criteria are never run on their own: the results are emptied
// instead.
void TFrmSearchDialog::LoadAll()
{
    if (!FSearchObj->PreloadData()) {
        CloseResults();
        return;
    }
    FQueryString = BuildQueryText(true);
    Run(FQueryString);
}

void TFrmSearchDialog::Search()
{
    // Each filter is built once: the editor's criterion is read from its controls.
    const QString filter = BuildFilter(false);
    // Stored before running so the last query text is kept; LoadAll replaces it with its own.
    FQueryString = TSearchQuery::BuildQuery(Dialect(), *FSearchObj, filter, FOrderBy, ResultLimit, FExpand);
    // When the agent has added nothing, the filter equals the fixed-only one, and the search falls
    // back to LoadAll and its preload rule.
    if (filter != BuildFilter(true))
        Run(FQueryString);
    else
        LoadAll();
}

void TFrmSearchDialog::BtnSearchClick()
{
    Search();
}

// Clearing goes back to the fixed criteria, which LoadAll runs only when the search preloads.
void TFrmSearchDialog::BtnClearFiltersClick()
{
    ClearCriteria();
    LoadAll();
}

void TFrmSearchDialog::BtnAllClick()
{
    LoadAll();
}

void TFrmSearchDialog::BtnOkClick()
{
    accept();
}

void TFrmSearchDialog::BtnCancelClick()
{
    reject();
}

void TFrmSearchDialog::GrdSearchDBTableView1CellDblClick()
{
    BtnOkClick();
}

// Replaces the definition's stored criteria with the rows, in order, followed by the editor's
// criterion when it holds a value. Rows are stored with their text as shown; the editor's
// criterion is stored with its typed value and joined with "E".
void TFrmSearchDialog::StoreCriteria()
{
    FSearchObj->ClearStoredFilters();
    for (const TCriteriaRow &row : std::as_const(FRows))
        FSearchObj->AddStoredFilter(row.Name, GetRelationalOperatorTypeByCaption(row.RelationalOperator),
                                    row.SearchValue, row.Logical.toUpper() == QLatin1String("OU") ? loOr : loAnd);
    const QVariant value = VisibleEditorValue();
    if (FCurrentField && value.isValid())
        FSearchObj->AddStoredFilter(FCurrentField->Name,
                                    GetRelationalOperatorTypeByCaption(CmbRelationalOperators->currentText()), value,
                                    loAnd);
}

// Returns false when the class has nothing stored, so Prepare loads everything instead. Every
// criterion but the last becomes a row; the last is left in the editor, matching how StoreCriteria
// writes the editor's criterion last. Restoring ends by running the search.
bool TFrmSearchDialog::RestoreStoredCriteria()
{
    const TSearchDefinition *stored = StoredSearch(QString::fromLatin1(FSearchObj->Entity()->className()));
    if (!stored || stored->StoredFilters().empty())
        return false;

    // A copy: the stored entry may be the search being shown.
    std::vector<TFilterExpression> criteria;
    for (const auto &c : stored->StoredFilters())
        criteria.push_back(*c);
    for (size_t i = 0; i < criteria.size(); ++i) {
        const TFilterExpression &criterion = criteria[i];
        // Another declaration over the same class may lack the field: that criterion is left out.
        TFilterField *field = FSearchObj->FilterFieldByName(criterion.Name);
        if (!field)
            continue;
        const int fieldIndex = CmbFields->findText(field->Caption.isEmpty() ? field->Name : field->Caption,
                                                   Qt::MatchExactly | Qt::MatchCaseSensitive);
        // Not blocked, so changing the field rebuilds the operators and editors for that field
        // before the operator and value are placed.
        if (fieldIndex >= 0 && fieldIndex != CmbFields->currentIndex())
            CmbFields->setCurrentIndex(fieldIndex);
        const int opIndex = CmbRelationalOperators->findText(GetRelationalOperatorCaption(criterion.RelationalOperator),
                                                             Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (opIndex >= 0)
            CmbRelationalOperators->setCurrentIndex(opIndex);
        SetEditorValue(criterion.Value);
        if (i + 1 < criteria.size()) {
            // A value the editor cannot take is left out rather than stopping the window.
            if (!VisibleEditorValue().isValid())
                continue;
            // Sets the row's joining word only when the row was added; at the row limit nothing is
            // added.
            if (AddCriteriaRow())
                FRows.last().Logical = criterion.LogicalOperator == loOr ? QStringLiteral("OU") : QStringLiteral("E");
            // Rebuilt again so the row's combo shows the restored "E" or "OU".
            RefreshCriteriaGrid();
        }
    }
    Search();
    return true;
}

bool TFrmSearchDialog::IsValueEditor(const QWidget *AWidget) const
{
    // The time editor's inner widgets count too, since one of them is what actually holds the
    // focus while typing a time.
    return AWidget && (AWidget == EdtValue || AWidget == EdtDate || AWidget == EdtTime || AWidget == EdtCurrency ||
                       EdtTime->isAncestorOf(AWidget));
}

void TFrmSearchDialog::FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
    // Errors end here, at the handler, not in Qt's event dispatch.
    tarsel::views::Guard([&] { KeyDown(AKey, AShift); });
}

// Setting AKey to 0 consumes the key; Enter in a value editor is left unconsumed so the base form
// still moves the focus.
void TFrmSearchDialog::KeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
    QWidget *focused = focusWidget();
    const bool enter = AKey == Qt::Key_Return || AKey == Qt::Key_Enter;
    if (IsValueEditor(focused)) {
        if (enter) {
            // The date typed but not yet committed is taken in before the filter reads the editor.
            if (focused == EdtDate)
                EdtDate->commitText();
            Search();
            // The form base's Enter rule then moves the focus on.
        } else if (AKey == Qt::Key_Down && !(AShift & Qt::AltModifier)) {
            FocusGridFromEdit(GrdSearch);
            AKey = 0;
        }
    } else if (focused == GrdSearch) {
        if (enter) {
            AKey = 0;
            BtnOkClick();
        } else if (AKey == Qt::Key_Left) {
            AKey = 0;
            // Back to the value editor, in this window that has the keyboard.
            FocusCriterionEditor();
        }
    } else if (enter && IsLogicalCell(focused)) {
        AKey = 0;
        BtnSearchClick();
    }
}

void TFrmSearchDialog::ReleaseResults()
{
    CloseResults();
}

} // namespace tarsel::search
