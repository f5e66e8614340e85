/*
 * Search dialog for tickets by passenger name, locator or passenger document. The combo chooses
 * the field and shapes the value edit. A search asks the ticket REST service, adopts the answer
 * into a replaceable Factory bin, touches each row's city data and fills a styled EntityListModel
 * shown in the grid. Enter and Down in the edit, and Enter or double-click in the grid, drive
 * searching and choosing through the event filter and the connections. Executar runs the dialog
 * and returns the current row's ticket, and the window is kept until the application quits because
 * that ticket lives in its bin.
 */
#include "Modules.Kova.LocalizarPassagem.h"

#include "Core.Common.Components.h"
#include "ComboKeyStep.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Passagem.h"
#include "EntityListModel.h"
#include "FixedListCombo.h"
#include "Framework.Common.Utils.h"
#include "LineEdit.h"
#include "Rest.Passagem.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <optional>

using tarsel::widgets::CharCase;
using tarsel::widgets::EntityListModel;

namespace {

// The field is chosen by its display text. These same strings fill the combo and are compared in
// CmbCampoPropertiesChange and BtnLocalizarPassagemClick.
const QString kNome = QStringLiteral("NOME");
const QString kLocalizador = QStringLiteral("LOCALIZADOR");
const QString kDocumento = QStringLiteral("DOCUMENTO");

// Copies a theme grid style into the model's row style, field by field.
tarsel::widgets::RowStyle ComoLinha(const TGridStyle &AStyle)
{
    return {AStyle.Background, AStyle.TextColor, AStyle.FontFamily, AStyle.FontPixelSize};
}

// Picks a row colour from the ticket's state. A sold ticket is grey when boarded and light green
// otherwise, both reserved states are orange, and a cancelled ticket is light red. Non-ticket
// objects, a null CommonComponents or any other state get no style.
std::optional<tarsel::widgets::RowStyle> EstiloPassagem(const QObject *AObjeto)
{
    const auto *passagem = qobject_cast<const TPassagem *>(AObjeto);
    if (!passagem || !CommonComponents)
        return std::nullopt;
    switch (passagem->Situacao()) {
    case TSituacaoPassagem::spVendida:
        return ComoLinha(passagem->Embarcada() ? CommonComponents->StyleFonteBrancaFundoCinza()
                                               : CommonComponents->StyleFontePretaFundoVerdeClaro());
    case TSituacaoPassagem::spReservada:
    case TSituacaoPassagem::spReservadaIntegracao:
        return ComoLinha(CommonComponents->StyleFontePretaFundoLaranja());
    case TSituacaoPassagem::spCancelada:
        return ComoLinha(CommonComponents->StyleFontePretaFundoVermelhoClaro());
    }
    return std::nullopt;
}

// Column formatter for Origem and Destino: the property holds a route-city object, shown as its
// city's full name, or empty when either object is null.
QString NomeCidade(const QVariant &AValor)
{
    const auto *cidadeLinha = qobject_cast<const TCidadeLinha *>(AValor.value<QObject *>());
    return cidadeLinha && cidadeLinha->Cidade() ? cidadeLinha->Cidade()->NomeCompleto() : QString();
}

// The windows of every search stay until the program quits: the tickets they returned
// live in their bins.
void ManterAteSair(TFrmLocalizarPassagem *AForm)
{
    // Using the form as the context object means the connection is dropped if the form is deleted
    // before the application quits.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, AForm, [AForm] { delete AForm; });
}

} // namespace

TFrmLocalizarPassagem::TFrmLocalizarPassagem(tarsel::xdata::XDataClient *AXDataClient)
    : TFrmWebClientBase(AXDataClient)
{
    setObjectName(QStringLiteral("FrmLocalizarPassagem"));
    SetTitle(QStringLiteral("Localizar Passagem"));
    resize(790, 470);

    tarsel::views::TFormLayout layout(this);
    CmbCampo = layout.Add<tarsel::widgets::FixedListCombo>("CmbCampo", {16, 62, 140, 24});
    layout.Label(QStringLiteral("Campo"), {16, 44, 140, 16}, CmbCampo);
    // The items map their texts to 0, 1 and 2, and index 0 makes name the starting field.
    CmbCampo->setItems({{kNome, 0}, {kLocalizador, 1}, {kDocumento, 2}});
    CmbCampo->setItemIndex(0);
    // ComboKeyStep watches the combo so that CmbCampoPropertiesChange can tell key stepping apart
    // from other changes.
    tarsel::widgets::ComboKeyStep::watch(CmbCampo);
    EdtValor = layout.Add<tarsel::widgets::LineEdit>("EdtValor", {162, 62, 420, 24});
    layout.Label(QStringLiteral("Valor"), {162, 44, 420, 16}, EdtValor);
    // Input is forced to upper case. Because the combo is connected only after setItemIndex(0),
    // name starts with this limit of 60; choosing NOME again later sets 32767.
    EdtValor->setCharCase(CharCase::Upper);
    EdtValor->setMaxLength(60);
    BtnLocalizarPassagem = layout.Button("BtnLocalizarPassagem", QStringLiteral("Localizar"), {588, 60, 110, 28});
    if (CommonComponents)
        BtnLocalizarPassagem->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("pesquisar")));

    using TColuna = EntityListModel::Column;
    using TFormato = EntityListModel::Format;
    // Each column names a property path with its header, width and format. For example,
    // Passageiro.Pessoa.Nome reaches through the passenger and the person.
    FModel = new EntityListModel(this);
    FModel->addColumn(TColuna{QStringLiteral("Numero"), QStringLiteral("Número"), 70, TFormato::Auto, {}, false});
    FModel->addColumn(TColuna{QStringLiteral("Passageiro.Pessoa.Nome"), QStringLiteral("Passageiro"), 170, TFormato::Text, {}, false});
    FModel->addColumn(TColuna{QStringLiteral("Passageiro.Pessoa.RgIe"), QStringLiteral("Documento"), 90, TFormato::Text, {}, false});
    // The seat number is rendered as a plain integer.
    FModel->addColumn(TColuna{QStringLiteral("NumAssento"), QStringLiteral("Assento"), 55, TFormato::Auto,
                              [](const QVariant &v) { return QString::number(v.toInt()); }, false});
    FModel->addColumn(TColuna{QStringLiteral("DtEmbarque"), QStringLiteral("Data Embarque"), 110, TFormato::DateTime, {}, false});
    // Origem and Destino hold objects, so NomeCidade turns them into text.
    FModel->addColumn(TColuna{QStringLiteral("Origem"), QStringLiteral("Origem"), 130, TFormato::Auto, NomeCidade, false});
    FModel->addColumn(TColuna{QStringLiteral("Destino"), QStringLiteral("Destino"), 130, TFormato::Auto, NomeCidade, false});
    FModel->addColumn(TColuna{QStringLiteral("DescricaoSituacao"), QStringLiteral("Situação"), 80, TFormato::Text, {}, false});
    FModel->addColumn(TColuna{QStringLiteral("Servico.Codigo"), QStringLiteral("Serviço"), 60, TFormato::Text, {}, false});
    FModel->addColumn(TColuna{QStringLiteral("Localizador"), QStringLiteral("Localizador"), 80, TFormato::Text, {}, false});
    FModel->addColumn(TColuna{QStringLiteral("Embarcada"), QStringLiteral("Embarcada"), 70, TFormato::Auto, {}, false});
    FModel->addColumn(TColuna{QStringLiteral("EmbarqueFinalizado"), QStringLiteral("Embarque Finalizado"), 115, TFormato::Auto, {}, false});
    // Every row is coloured by EstiloPassagem.
    FModel->setRowStyleProvider(EstiloPassagem);

    GrdPassagens = layout.Add<QTableView>("GrdPassagens", {16, 96, 758, 290});
    GrdPassagens->setModel(FModel);
    GrdPassagens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdPassagens->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdPassagens->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of moving between cells.
    GrdPassagens->setTabKeyNavigation(false);
    GrdPassagens->verticalHeader()->hide();
    GrdPassagens->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GrdPassagens->horizontalHeader()->setStretchLastSection(true);
    // Only positive widths are applied, and the last column stretches.
    for (int c = 0; c < FModel->columnCount(); ++c)
        if (FModel->column(c).width > 0)
            GrdPassagens->setColumnWidth(c, FModel->column(c).width);
    // Both filters feed eventFilter, which handles Enter in the edit and the grid, and Down in the
    // edit.
    GrdPassagens->installEventFilter(this);
    EdtValor->installEventFilter(this);

    // Builds the legend tiles for the row colours: 100 px wide and 106 px apart, with their
    // colours applied in FormShow.
    auto legenda = [&](const char *ANome, const QString &ATexto, int AX) {
        auto *painel = layout.Add<QFrame>(ANome, {AX, 396, 100, 24});
        painel->setAutoFillBackground(true);
        auto *rotulo = new QLabel(ATexto, painel);
        rotulo->setAlignment(Qt::AlignCenter);
        rotulo->setGeometry(0, 0, 100, 24);
        return painel;
    };
    PnlVendida = legenda("PnlVendida", QStringLiteral("Vendida"), 16);
    PnlReservada = legenda("PnlReservada", QStringLiteral("Reservada"), 122);
    PnlCancelada = legenda("PnlCancelada", QStringLiteral("Cancelada"), 228);
    PnlEmbarcada = legenda("PnlEmbarcada", QStringLiteral("Embarcada"), 334);

    BtnOk = layout.Button("BtnOk", QStringLiteral("&Ok"), {580, 426, 95, 30});
    BtnCancel = layout.Button("BtnCancel", QStringLiteral("&Cancelar"), {679, 426, 95, 30});
    tarsel::views::SetOkCancelIcons(BtnOk, BtnCancel);
    layout.FinishTabOrder();

    // Connected after setItemIndex(0), so the initial selection does not run
    // CmbCampoPropertiesChange.
    tarsel::views::Connect(CmbCampo, &tarsel::widgets::FixedListCombo::changed, this, [this] { CmbCampoPropertiesChange(); });
    tarsel::views::Connect(BtnLocalizarPassagem, &QPushButton::clicked, this, [this] { BtnLocalizarPassagemClick(); });
    // A double-click accepts the dialog, and Executar then reads the current row.
    tarsel::views::Connect(GrdPassagens, &QTableView::doubleClicked, this, [this] { accept(); });
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { accept(); });
    tarsel::views::Connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

TFrmLocalizarPassagem::~TFrmLocalizarPassagem() = default;

void TFrmLocalizarPassagem::FormCreate()
{
    TFrmWebClientBase::FormCreate();
    FWebServicePassagem = std::make_unique<IPassagemRest>(GetXDataClient());
}

void TFrmLocalizarPassagem::FormShow()
{
    // Sets the background and text colour on the tile and on its label alike. An invalid text
    // colour leaves the text colour as it was.
    auto pintar = [](QFrame *APainel, const TGridStyle &AStyle) {
        QPalette paleta = APainel->palette();
        paleta.setColor(QPalette::Window, AStyle.Background);
        if (AStyle.TextColor.isValid())
            paleta.setColor(QPalette::WindowText, AStyle.TextColor);
        APainel->setPalette(paleta);
        for (QLabel *rotulo : APainel->findChildren<QLabel *>())
            rotulo->setPalette(paleta);
    };
    // These are the same four styles EstiloPassagem uses, so the legend matches the grid.
    if (CommonComponents) {
        pintar(PnlVendida, CommonComponents->StyleFontePretaFundoVerdeClaro());
        pintar(PnlReservada, CommonComponents->StyleFontePretaFundoLaranja());
        pintar(PnlCancelada, CommonComponents->StyleFontePretaFundoVermelhoClaro());
        pintar(PnlEmbarcada, CommonComponents->StyleFonteBrancaFundoCinza());
    }
    EdtValor->setFocus(Qt::OtherFocusReason);
}

void TFrmLocalizarPassagem::CmbCampoPropertiesChange()
{
    // Stepping through the fields from the keys leaves the keyboard in the list.
    const bool passo = tarsel::widgets::ComboKeyStep::stepping(CmbCampo);
    // Changing the field always clears the value.
    EdtValor->clear();
    const QString campo = CmbCampo->currentText();
    if (campo == kLocalizador) {
        // Locator allows 8 letters or digits, document allows 15 digits, and name has no filter
        // and 32767, QLineEdit's default maximum.
        EdtValor->setMaxLength(8);
        EdtValor->setKeyFilter([](QChar c) { return TUtils::CharControl(c, TCharMode::cmLettersAndNumbersOnly); });
    } else if (campo == kDocumento) {
        EdtValor->setMaxLength(15);
        EdtValor->setKeyFilter([](QChar c) { return TUtils::CharControl(c, TCharMode::cmNumbersOnly); });
    } else {
        EdtValor->setMaxLength(32767);
        EdtValor->setKeyFilter({});
    }
    if (!passo)
        ViewApi()->SetFocus(EdtValor);
}

void TFrmLocalizarPassagem::BtnLocalizarPassagemClick()
{
    // The agent types on, also after a failed search.
    struct TFocoNoValor {
        // The destructor refocuses the edit on every exit from the method, including when a
        // service call throws.
        TFrmLocalizarPassagem *Form;
        ~TFocoNoValor() { Form->EdtValor->setFocus(Qt::OtherFocusReason); }
    } foco{this};

    TLoadingScope carregando(QStringLiteral("Carregando passagens, aguarde..."));
    const QString campo = CmbCampo->currentText();
    const QString valor = EdtValor->text();
    QList<TPassagem *> passagens;
    // A new search drops the previous one's tickets once the grid shows the new ones.
    auto troca = Factory()->Replace(QStringLiteral("pesquisa"));
    if (campo == kNome) {
        passagens = troca.Adopt(FWebServicePassagem->BuscarPorNomePassageiro(valor));
    } else if (campo == kLocalizador) {
        // A locator search yields at most one ticket, and a null answer leaves the list empty.
        if (TPassagem *passagem = troca.Adopt(FWebServicePassagem->BuscarPorLocalizador(valor)))
            passagens << passagem;
    } else {
        // Any field text other than name or locator is searched as a document.
        passagens = troca.Adopt(FWebServicePassagem->BuscarPorDocumentoPassageiro(valor));
    }
    // The grid never loads while painting: the cities of each row are read here.
    for (TPassagem *passagem : passagens) {
        // Calling Estado() and discarding the result is the read. Null route cities and null
        // cities are skipped.
        for (const TCidadeLinha *cidadeLinha : {passagem->Origem(), passagem->Destino()}) {
            if (const TCidade *cidade = cidadeLinha ? cidadeLinha->Cidade() : nullptr)
                cidade->Estado();
        }
    }
    // The model is emptied before the list changes. FPesquisou records that a search ran, which
    // Executar requires before it returns a ticket.
    FModel->clear();
    FPassagens = passagens;
    FPesquisou = true;
    FModel->setObjects(FPassagens);
    troca.Commit();
    // The first row becomes current, so Enter or OK picks it without a click. An empty result
    // leaves no current row, and Executar then returns null.
    if (!FPassagens.isEmpty())
        GrdPassagens->setCurrentIndex(FModel->index(0, 0));
}

TPassagem *TFrmLocalizarPassagem::PassagemAtual() const
{
    const QModelIndex atual = GrdPassagens->currentIndex();
    // Returns the object at the current index's row, or null when no index is current; with single
    // row selection this is the highlighted ticket.
    return atual.isValid() ? FModel->objectAt<TPassagem>(atual.row()) : nullptr;
}

bool TFrmLocalizarPassagem::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (AWatched == EdtValor && enter) {
            // The search runs inside tarsel::views::Guard, after NoteFocusChosen, and the key is
            // consumed so the edit does not see it.
            TFrmBase::NoteFocusChosen();
            tarsel::views::Guard([this] { BtnLocalizarPassagemClick(); });
            return true;
        }
        if (AWatched == EdtValor && key->key() == Qt::Key_Down) {
            // Down moves from the edit into the grid.
            FocusGridFromEdit(GrdPassagens);
            return true;
        }
        // Enter in the grid accepts the dialog instead of moving to the next row.
        if (AWatched == GrdPassagens && enter) {
            TFrmBase::NoteFocusChosen();
            accept();
            return true;
        }
    }
    // All other events go to the base filter.
    return TFrmWebClientBase::eventFilter(AWatched, AEvent);
}

TPassagem *TFrmLocalizarPassagem::Executar(tarsel::xdata::XDataClient *AXDataClient)
{
    // Unlike the other dialogs here, no unique_ptr frees this form. It and every earlier search
    // form stay until quit.
    auto *form = TFrmBase::CreateForm<TFrmLocalizarPassagem>(AXDataClient);
    ManterAteSair(form);
    // Cancel, or OK before any search, returns null. After a search, OK returns the current row,
    // which is null when the result was empty.
    if (form->exec() != QDialog::Accepted || !form->FPesquisou)
        return nullptr;
    return form->PassagemAtual();
}
