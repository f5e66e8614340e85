#pragma once
// The search window both dialects show: a criterion editor (field, operator and a value
// editor that fits the field's type), up to five criteria rows above it joined by "E"
// or "OU", and a grid of at most 100 results. The dialects differ in the query text,
// in where it is sent and in who owns the answer (TFrmSearchOld, TFrmSearch).

#include "Core.Views.Api.h"
#include "Core.Views.WebClientBase.h"
#include "Framework.View.Search.Common.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class QComboBox;
class QFrame;
class QPushButton;
class QTableView;
class QTableWidget;
class QTimeEdit;

namespace tarsel::widgets {
class DateEdit;
class EntityListModel;
class LineEdit;
class MaskedEdit;
} // namespace tarsel::widgets

namespace tarsel::search {

class TAnswerRetirement;

// A field of the result dataset, made from the entity class's properties.
struct TDatasetField {
    enum TKind { Integer, LargeInt, String, DateTime, Date, Time, Float, Variant, Guid };
    QString Name;
    TKind Kind = String;
    int Size = 0; // 255 for strings
    bool IsNumericOrDate() const { return Kind != String && Kind != Variant && Kind != Guid; }
};

// The dataset fields of a class: "Self", then every property by its dotted path, depth
// first; associations are entered unless their class is already on the path.
QList<TDatasetField> BuildDatasetFields(const QMetaObject &AClass);

class TFrmSearchDialog : public TFrmWebClientBase {
    Q_OBJECT
public:
    static constexpr int MaxCriteriaRows = 5;
    static constexpr int ResultLimit = 100;

    explicit TFrmSearchDialog(tarsel::xdata::XDataClient *AXDataClient);
    ~TFrmSearchDialog() override;

    // Prepares the window for the search (fields, columns, restored or first results),
    // shows it modally, leaves the agent's criteria in the search and answers the
    // chosen object (null after Cancel or with no current row). An error of the first
    // load leaves before the window shows.
    std::shared_ptr<QObject> Execute(TSearchDefinition &ASearch);
    // The steps before the window shows: fields, columns, restored criteria or the
    // first results.
    void Prepare(TSearchDefinition &ASearch);

    // Criteria-row heights of the layout: 0, 22, 44, 65, 87, 108 for 0 to 5 rows.
    static int CriteriaGridHeight(int ARows);

    // Handlers.
    void BtnAddFilterClick();
    void BtnSearchClick();
    void BtnClearFiltersClick();
    void BtnAllClick();
    void BtnOkClick();
    void BtnCancelClick();
    void CmbCamposPropertiesChange();
    void CmbRelationalOperatorsPropertiesChange();
    void GrdCriteriaDBTableView1CkPropertiesButtonClick(int ARow);
    void GrdSearchDBTableView1CellDblClick();

    // What the window holds.
    const QList<TCriteriaRow> &CriteriaRows() const { return FRows; }
    QString QueryString() const { return FQueryString; }
    TFilterField *CurrentField() const { return FCurrentField; }
    virtual QList<QObject *> ResultObjects() const = 0;
    tarsel::widgets::EntityListModel *ResultModel() const { return FResultModel; }
    const QList<TDatasetField> &DatasetFields() const { return FDatasetFields; }
    // The editor's criterion as the query takes it (no value when empty).
    TEditorCriterion EditorCriterion() const;

    QPushButton *BtnAddFilter = nullptr;
    QComboBox *CmbFields = nullptr;
    QComboBox *CmbRelationalOperators = nullptr;
    tarsel::widgets::MaskedEdit *EdtValue = nullptr;
    tarsel::widgets::DateEdit *EdtDate = nullptr;
    QTimeEdit *EdtTime = nullptr; // the time of a date-time field, beside EdtDate
    tarsel::widgets::LineEdit *EdtCurrency = nullptr;
    QPushButton *BtnSearch = nullptr;
    QPushButton *BtnClearFilters = nullptr;
    QTableWidget *GrdFilters = nullptr;
    QTableView *GrdSearch = nullptr;
    QPushButton *BtnAll = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;
    QFrame *BvlFields = nullptr;
    QFrame *BvlGrid = nullptr;
    QFrame *BvlButtons = nullptr;

protected:
    virtual TSearchDialect Dialect() const = 0;
    // The dialect's stored search of that entity class (view service), or null.
    virtual const TSearchDefinition *StoredSearch(const QString &AEntityClass) const = 0;
    // Runs one query text and shows its answer; the answer it replaces goes to
    // RetireAnswer.
    virtual void RunQuery(const QString &AQuery) = 0;
    virtual void FreeResultList() = 0;
    // Hands the chosen object over with shared ownership.
    virtual std::shared_ptr<QObject> TakeResult(QObject *AChosen) = 0;
    // The position of the first operator selected for a text field without a mask.
    virtual int FirstTextOperator() const { return 0; }
    // Whether result columns show their grid field's mask.
    virtual bool ColumnMasks() const { return false; }

    // Shows the answer's objects in the grid, the first one current.
    void ShowResults(const QList<QObject *> &AObjects);
    // The answer the grid showed before: kept until the grid has painted the new one,
    // so that freeing it does not delay the results on screen.
    void RetireAnswer(std::shared_ptr<void> AAnswer);
    TSearchDefinition *SearchObj() const { return FSearchObj; }

    void FormCreate() override;
    void FormActivate() override;
    void FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift) override;
    // The grid lets go of the answer's objects, then the dialect frees them (destructors).
    void ReleaseResults();

private:
    void BuildControls();
    void KeyDown(int &AKey, Qt::KeyboardModifiers AShift);
    void BuildDatasetFields();
    void BuildGridColumns();
    void FillFieldCombo();
    void PrepareCriterionEditor();
    bool RestoreStoredCriteria();
    void LoadAll();
    void Search();
    void StoreCriteria();
    void ClearCriteria();
    void LayoutCriteria();
    void FocusCriterionEditor();
    void CloseResults();
    void Run(const QString &AQuery);
    // Adds the editor's criterion as a row; false when nothing was added.
    bool AddCriteriaRow();
    void DeleteCriteriaRow(int ARow);
    void RefreshCriteriaGrid();
    QWidget *VisibleEditor() const;
    QString VisibleEditorText() const;
    QVariant VisibleEditorValue() const;
    void ClearEditors();
    void SetEditorValue(const QVariant &AValue);
    QString BuildFilter(bool AFixedOnly) const;
    QString BuildQueryText(bool AFixedOnly) const;
    bool IsValueEditor(const QWidget *AWidget) const;
    bool IsLogicalCell(const QObject *AWidget) const;

    QString FQueryString;
    // What the query takes from the search's declaration alone, found once.
    QString FOrderBy;
    QStringList FExpand;
    TSearchDefinition *FSearchObj = nullptr;
    TFilterField *FCurrentField = nullptr;
    QList<TCriteriaRow> FRows;
    bool FFiltersShown = false;
    QList<TDatasetField> FDatasetFields;
    tarsel::widgets::EntityListModel *FResultModel = nullptr;
    TAnswerRetirement *FRetirement = nullptr;
};

} // namespace tarsel::search
