/*
 * Fills a table with one checkable row per volume, holding the label fields of the volume and its
 * parcel, and sends the ticked rows to the label report. SetItens builds the rows in a scratch
 * table from KovaReports::DadosEtiquetas and copies them into FMtbItens. The grid shows five of
 * that table's columns; the other columns are there for the report. The select-all box writes
 * every row's Chk. Both buttons go through ClickBotoes, which filters FMtbItens to the ticked rows
 * for the length of the call and hands it to the report as its data source, the button's tag
 * choosing print or preview.
 */
#include "Modules.Kova.EtiquetaEncomenda.h"

#include "Core.Common.Types.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Encomenda.h"
#include "Framework.Common.Utils.DataSets.h"
#include "Kova.Reports.Encomendas.h"
#include "MemTableModel.h"
#include "Shared.Classes.ConfigLocal.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using tarsel::widgets::FieldType;
using tarsel::widgets::MemTableModel;

namespace {

// The label table's columns, in order: name, type, declared size.
struct TColuna {
    const char *Nome;
    FieldType Tipo;
    int Tamanho;
};

// Both FMtbItens and the scratch table in SetItens are built from this array in this order, so
// SetItens can copy values column by column. Every name must match a key in the maps from
// KovaReports::DadosEtiquetas for its value to land.
const TColuna Colunas[] = {
    {"Chk", FieldType::Boolean, 0},
    {"Localizador", FieldType::Text, 20},
    {"Descricao", FieldType::Text, 80},
    {"Valor", FieldType::Money, 0},
    {"Obs", FieldType::Text, 255},
    {"DescricaoSituacao", FieldType::Text, 40},
    {"Encomenda.Origem.Nome", FieldType::Text, 60},
    {"Encomenda.Origem.Estado.Uf", FieldType::Text, 2},
    {"Encomenda.Destino.Nome", FieldType::Text, 60},
    {"Encomenda.Destino.Estado.Uf", FieldType::Text, 2},
    {"Encomenda.Empresa.NomeFantasia", FieldType::Text, 60},
    {"Encomenda.Remetente.Pessoa.Nome", FieldType::Text, 60},
    {"Encomenda.Destinatario.Pessoa.Nome", FieldType::Text, 60},
    {"Encomenda.Destinatario.Pessoa.Codigo", FieldType::Integer, 0},
    {"Encomenda.Despacho", FieldType::Integer, 0},
    {"LetrasDestinatario", FieldType::Text, 5},
    {"ContatoEmpresa", FieldType::Text, 255},
};

// Columns the grid shows, with their captions and widths.
struct TColunaGrade {
    const char *Nome;
    const char *Titulo;
    int Largura;
};

// Each name must also appear in Colunas; columnIndex looks it up when the grid is set up.
const TColunaGrade ColunasGrade[] = {
    {"Chk", " ", 28},
    {"Localizador", "Localizador", 165},
    {"Descricao", "Descrição", 215},
    {"Valor", "Valor", 90},
    {"Obs", "Obs", 140},
};

} // namespace

TFrmEtiquetaEncomenda::TFrmEtiquetaEncomenda(QWidget *AOwner)
    : TFrmBase(AOwner), FMtbItens(std::make_unique<MemTableModel>())
{
    setObjectName(QStringLiteral("FrmEtiquetaEncomenda"));
    SetTitle(QStringLiteral("Impressão de Etiquetas"));
    BtnMaximize->hide();
    resize(680, 400);

    // Of all the columns, only Chk is made editable.
    for (const TColuna &c : Colunas)
        FMtbItens->addColumn(QLatin1String(c.Nome), c.Tipo, QString(), c.Tamanho);
    FMtbItens->setColumnEditable(FMtbItens->columnIndex(u"Chk"), true);

    tarsel::views::TFormLayout layout(ClientArea());
    ChkSelecionarTodos = layout.Add<QCheckBox>("ChkSelecionarTodos", {14, 8, 20, 20});
    GrdItens = layout.Add<QTableView>("GrdItens", {8, 32, 664, 282});
    // Alt+V and Alt+I from anywhere in the dialog; Tab leaves the grid for them.
    BtnVisualizar = layout.Button("BtnVisualizar", QStringLiteral("&Visualizar"), {470, 324, 98, 30});
    BtnImprimir = layout.Button("BtnImprimir", QStringLiteral("&Imprimir"), {574, 324, 98, 30});
    // ClickBotoes reads these tags: 1 prints, and any other value previews.
    SetControlTag(BtnVisualizar, 0);
    SetControlTag(BtnImprimir, 1);
    layout.FinishTabOrder();

    GrdItens->setModel(FMtbItens.get());
    GrdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdItens->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdItens->setTabKeyNavigation(false);
    GrdItens->verticalHeader()->hide();
    GrdItens->horizontalHeader()->setStretchLastSection(true);
    // Every column is hidden first, and only those listed in ColunasGrade are shown again with
    // their caption and width. The label fields such as origin, destination and recipient stay in
    // the model for the report without appearing in the grid.
    for (int c = 0; c < FMtbItens->columnCount(); ++c)
        GrdItens->setColumnHidden(c, true);
    for (const TColunaGrade &c : ColunasGrade) {
        const int coluna = FMtbItens->columnIndex(QString::fromLatin1(c.Nome));
        FMtbItens->setColumnCaption(coluna, QString::fromUtf8(c.Titulo));
        GrdItens->setColumnHidden(coluna, false);
        GrdItens->setColumnWidth(coluna, c.Largura);
    }
    // The grid's own column order is the table's; the shown ones come first already.

    using tarsel::views::Connect;
    Connect(ChkSelecionarTodos, &QCheckBox::clicked, this, [this] { ChkSelecionarTodosClick(); });
    Connect(BtnVisualizar, &QPushButton::clicked, this, [this] { ClickBotoes(BtnVisualizar); });
    Connect(BtnImprimir, &QPushButton::clicked, this, [this] { ClickBotoes(BtnImprimir); });
}

TFrmEtiquetaEncomenda::~TFrmEtiquetaEncomenda()
{
    // The grid goes with the window's children; it must not outlive its model.
    GrdItens->setModel(nullptr);
}

void TFrmEtiquetaEncomenda::Imprimir(const QList<TItemEncomenda *> &AListaItens)
{
    // The unique_ptr deletes the dialog once the modal exec returns.
    std::unique_ptr<TFrmEtiquetaEncomenda> dialog(TFrmBase::CreateForm<TFrmEtiquetaEncomenda>());
    dialog->SetItens(AListaItens);
    dialog->exec();
}

void TFrmEtiquetaEncomenda::SetItens(const QList<TItemEncomenda *> &AListaItens)
{
    // AdsItens: the volumes with their parcel's fields, read once; MtbItens the copy the
    // grid edits.
    MemTableModel adsItens;
    for (const TColuna &c : Colunas)
        adsItens.addColumn(QLatin1String(c.Nome), c.Tipo, QString(), c.Tamanho);
    // With no session, a null unit is passed to ContatoEmpresa.
    const QString contato = KovaReports::ContatoEmpresa(Sessao() ? Sessao()->UnidadeSelecionada() : nullptr);
    for (const QVariantMap &linha : KovaReports::DadosEtiquetas(AListaItens, contato))
        adsItens.appendRecord(linha);
    FMtbItens->beginUpdate();
    FMtbItens->clearRows();
    // The copy goes by column index. It relies on adsItens and FMtbItens having been built from
    // the same Colunas array.
    for (int r = 0; r < adsItens.rowCount(); ++r) {
        QVariantList valores;
        for (int c = 0; c < adsItens.columnCount(); ++c)
            valores << adsItens.value(r, c);
        FMtbItens->appendRow(valores);
    }
    FMtbItens->endUpdate();
    // setChecked sends no clicked signal, so the handler is called by hand to tick every row.
    ChkSelecionarTodos->setChecked(true);
    ChkSelecionarTodosClick();
    // With rows present, the cursor starts on the first row's check column, where the agent
    // toggles marks.
    if (FMtbItens->rowCount() > 0)
        GrdItens->setCurrentIndex(FMtbItens->index(0, FMtbItens->columnIndex(u"Chk")));
    GrdItens->setFocus();
}

void TFrmEtiquetaEncomenda::ChkSelecionarTodosClick()
{
    // A table with no columns has no Chk to write, so nothing is done.
    if (FMtbItens->columnCount() == 0)
        return;
    const bool marcar = ChkSelecionarTodos->isChecked();
    const QModelIndex atual = GrdItens->currentIndex();
    int linha = atual.isValid() ? atual.row() : -1;
    // The lambda writes Chk on the row that AutoLoop's cursor linha holds. Afterwards the grid's
    // current index is put back, so the agent's place is kept.
    TUtilsDataSets::AutoLoop(*FMtbItens, linha, [&] { FMtbItens->setValue(linha, u"Chk", marcar); }, true, true);
    if (atual.isValid())
        GrdItens->setCurrentIndex(atual);
}

void TFrmEtiquetaEncomenda::ClickBotoes(QPushButton *ASender)
{
    const int chk = FMtbItens->columnIndex(u"Chk");
    FMtbItens->beginUpdate();
    // While the filter holds, rowCount, and so the report, sees only ticked rows. For example, if
    // three of five volumes are ticked, three labels go out.
    FMtbItens->setRowFilter([chk](const MemTableModel::Record &ARegistro) { return ARegistro.value(chk).toBool(); });
    // The filter goes whatever happens: a warning abandons with the silent abort.
    struct TSemFiltro {
        MemTableModel *Tabela;
        ~TSemFiltro()
        {
            Tabela->clearRowFilter();
            Tabela->endUpdate();
        }
    } semFiltro{FMtbItens.get()};

    if (FMtbItens->rowCount() == 0)
        ViewApi()->ShowMessage(GrdItens, QStringLiteral("Informe pelo menos algum item para impressão"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, true);
    TRepEtiquetaEncomenda::TTipo tipo;
    // The workstation setting chooses the template: 0 is laser and 1 is thermal. Any other value
    // warns and stops before a report is built.
    switch (TConfigLocal::ImpressoraEtqEncomenda) {
    case 0: tipo = TRepEtiquetaEncomenda::TTipo::Laser; break;
    case 1: tipo = TRepEtiquetaEncomenda::TTipo::Termica; break;
    default:
        ViewApi()->ShowMessage(QStringLiteral("Tipo de impressora não foi configurado"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, TMessageButton::mbOk, true);
        return;
    }
    // The data source wraps the table while it is still filtered, so it must be read before the
    // guard clears the filter at the end of the function.
    TMemTableDataSource etiquetas(FMtbItens.get());
    TRepEtiquetaEncomenda rep(tipo, &etiquetas);
    ViewApi()->PrintReport(rep.Report(), QString(),
                           ControlTag(ASender) == 1 ? TReportOperation::roPrint : TReportOperation::roView);
}
