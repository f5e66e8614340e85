/*
 * Lists parcels from the server, either by situation and origin or destination city or by one
 * search field, shows them in a TGradeEncomendas tree, and runs the form's actions on the current
 * parcel. Each server answer is adopted into a named Factory replacement ("encomendas",
 * "detalhes", "filtro", "documento"), and the grid is switched to the new objects before Commit,
 * the same order the destructor keeps. FormCreate builds the REST services and starts a one-shot
 * timer that loads the cities, sets the city filter and enables the actions. Action windows return
 * a kova::TRetornoJanela, which AposJanela turns into a full reload, an optional reload or
 * nothing.
 */
#include "Modules.Kova.GerenciadorEncomendas.h"

#include "ComboKeyStep.h"
#include "Container.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "Domain.Common.Pesquisa.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Encomenda.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Frete.h"
#include "Dto.FiltroEncomenda.h"
#include "EntityListModel.h"
#include "FixedListCombo.h"
#include "Framework.Common.Utils.h"
#include "Kova.Reports.Romaneio.h"
#include "LineEdit.h"
#include "LookupCombo.h"
#include "MemTableModel.h"
#include "Modules.Kova.Encomenda.h"
#include "Modules.Kova.EtiquetaEncomenda.h"
#include "Modules.Kova.GerenciadorEncomendas.Grade.h"
#include "Modules.Kova.MovItens.h"
#include "Modules.Kova.TermosEncomenda.h"
#include "Passagem.Domain.Repository.Carro.h"
#include "Rest.Encomenda.h"
#include "Rest.Rota.h"
#include "SyncHttp.h"
#include "ToggleSwitch.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

using tarsel::widgets::FieldType;
using tarsel::widgets::FixedListCombo;
using tarsel::widgets::LineEdit;
using tarsel::widgets::LookupCombo;
using tarsel::widgets::MemTableModel;
using tarsel::widgets::ToggleSwitch;

namespace {

// Fixed size in pixels of every action button made by CriarAcao.
constexpr int kLarguraBotao = 170;
constexpr int kAlturaBotao = 30;

// MtbSituacao's rows: the index is the situation sent.
const QList<QPair<int, QString>> kSituacoes = {{0, QStringLiteral("POSTADO")},
                                               {1, QStringLiteral("EM TRÂNSITO")},
                                               {2, QStringLiteral("AGUARDANDO ENTREGA")}};

} // namespace

// Builds a vertical splitter on the left, with the hidden search panel above the filters and grid,
// and the action buttons in a column on the right. Every action starts disabled in CriarAcao, and
// only two are switched on here.
TFrmGerenciadorEncomendas::TFrmGerenciadorEncomendas(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    setObjectName(QStringLiteral("FrmGerenciadorEncomendas"));
    SetTitle(QStringLiteral("403 - Gerenciador de Encomendas"));
    resize(1280, 720);
    // Enter and Esc belong to the grid and the search edit; F2, F5 and F12 are shortcuts.
    SetKeyPreview(false);

    // The splitter takes stretch 1, so extra width goes to the grid and the action column keeps
    // its buttons' width.
    auto *raiz = new QHBoxLayout(ClientArea());
    raiz->setContentsMargins(8, 8, 8, 8);
    raiz->setSpacing(8);

    // Not collapsible, so dragging the handle cannot hide either pane completely.
    SptFiltros = new QSplitter(Qt::Vertical, ClientArea());
    SptFiltros->setObjectName(QStringLiteral("SptFiltros"));
    SptFiltros->setChildrenCollapsible(false);
    raiz->addWidget(SptFiltros, 1);

    PnlFiltros = new QFrame(SptFiltros);
    PnlFiltros->setObjectName(QStringLiteral("PnlFiltros"));
    PnlFiltros->setFrameShape(QFrame::StyledPanel);
    CriarPesquisa(PnlFiltros);
    SptFiltros->addWidget(PnlFiltros);

    auto *principal = new QWidget(SptFiltros);
    auto *colunaPrincipal = new QVBoxLayout(principal);
    colunaPrincipal->setContentsMargins(0, 0, 0, 0);
    colunaPrincipal->setSpacing(6);
    auto *filtros = new QWidget(principal);
    // Matches the rectangles in CriarFiltros: labels at y 4 with height 16, combos at y 22 with
    // height 26, so the lowest edge is at 48.
    filtros->setFixedHeight(52);
    CriarFiltros(filtros);
    colunaPrincipal->addWidget(filtros);

    // Parented to the form rather than the view, so the model lives as long as the form.
    Grade = new TGradeEncomendas(this);
    GrdEncomendas = new QTreeView(principal);
    GrdEncomendas->setObjectName(QStringLiteral("GrdEncomendas"));
    GrdEncomendas->setModel(Grade);
    // Every row has the same height at every level, which lets the view skip measuring each row.
    GrdEncomendas->setUniformRowHeights(true);
    GrdEncomendas->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdEncomendas->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdEncomendas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click does not open a row; the connection at the end of the constructor details a
    // parcel row instead.
    GrdEncomendas->setExpandsOnDoubleClick(false);
    GrdEncomendas->setAllColumnsShowFocus(true);
    GrdEncomendas->header()->setStretchLastSection(true);
    GrdEncomendas->header()->setSectionResizeMode(QHeaderView::Interactive);
    GrdEncomendas->header()->setSectionsMovable(false);
    // Only the parcel columns listed in Larguras get a width; the last section stretches to fill
    // the rest.
    for (int i = 0; i < TGradeEncomendas::Larguras().size(); ++i)
        GrdEncomendas->setColumnWidth(i, TGradeEncomendas::Larguras().at(i));
    colunaPrincipal->addWidget(GrdEncomendas, 1);
    SptFiltros->addWidget(principal);
    // Index 1 is the filters and grid widget, so extra height goes to it and not to the search
    // panel.
    SptFiltros->setStretchFactor(1, 1);
    // Closed until a search is asked for.
    PnlFiltros->hide();

    // The actions, each with its button in the column on the right.
    auto *painelAcoes = new QWidget(ClientArea());
    painelAcoes->setObjectName(QStringLiteral("PnlAcoes"));
    auto *colunaAcoes = new QVBoxLayout(painelAcoes);
    colunaAcoes->setContentsMargins(0, 0, 0, 0);
    colunaAcoes->setSpacing(4);
    raiz->addWidget(painelAcoes);
    using T = TFrmGerenciadorEncomendas;
    // The order of these calls fixes the order of the buttons and of their tab chain, since both
    // follow FAcoes.
    ActLocalizarEncomendas = CriarAcao("ActLocalizarEncomendas", QStringLiteral("F2 - Localizar Encomenda"), QString(),
                                       QKeySequence(Qt::Key_F2), &T::ActLocalizarEncomendasExecute);
    ActRecarregarEncomendas = CriarAcao("ActRecarregarEncomendas", QStringLiteral("F5 - Recarregar Encomendas"), QString(),
                                        QKeySequence(Qt::Key_F5), &T::ActRecarregarEncomendasExecute);
    ActDetalharEncomenda = CriarAcao("ActDetalharEncomenda", QStringLiteral("F12 - Detalhar Encomenda"), QString(),
                                     QKeySequence(Qt::Key_F12), &T::ActDetalharEncomendaExecute);
    ActPostarEncomenda = CriarAcao("ActPostarEncomenda", QStringLiteral("Postar Encomenda"), QString(), {},
                                   &T::ActPostarEncomendaExecute);
    ActAlterarEncomenda = CriarAcao("ActAlterarEncomenda", QStringLiteral("Alterar Encomenda"), QString(), {},
                                    &T::ActAlterarEncomendaExecute);
    ActImprimirEtiqueta = CriarAcao("ActImprimirEtiqueta", QStringLiteral("Imprimir Etiqueta"), QString(), {},
                                    &T::ActImprimirEtiquetaExecute);
    ActEmbarcarVolumes = CriarAcao("ActEmbarcarVolumes", QStringLiteral("Embarcar Volumes"), QString(), {},
                                   &T::ActEmbarcarVolumesExecute);
    // The button shows the shorter text; CriarAcao puts the full text in its tooltip.
    ActDesembarcarVolumes = CriarAcao("ActDesembarcarVolumes", QStringLiteral("Desembarcar Volumes"),
                                      QStringLiteral("Desembarc. Volumes"), {}, &T::ActDesembarcarVolumesExecute);
    ActEntregarVolumes = CriarAcao("ActEntregarVolumes", QStringLiteral("Entregar Volumes"), QString(), {},
                                   &T::ActEntregarVolumesExecute);
    ActRomaneioEntrega = CriarAcao("ActRomaneioEntrega", QStringLiteral("Romaneio de Entrega"), QString(), {},
                                   &T::ActRomaneioEntregaExecute);
    ActCancelarEncomenda = CriarAcao("ActCancelarEncomenda", QStringLiteral("Cancelar Encomenda"), QString(), {},
                                     &T::ActCancelarEncomendaExecute);
    ActTermoEntrega = CriarAcao("ActTermoEntrega", QStringLiteral("Termo de Entrega"), QString(), {},
                                &T::ActTermoEntregaExecute);
    ActTermoRecebimento = CriarAcao("ActTermoRecebimento", QStringLiteral("Termo de Recebimento"),
                                    QStringLiteral("Termo de Receb."), {}, &T::ActTermoRecebimentoExecute);
    ActEstornarEmbarque = CriarAcao("ActEstornarEmbarque", QStringLiteral("Estornar Embarque"), QString(), {},
                                    &T::ActEstornarEmbarqueExecute);
    // CriarAcao parents each button to the form, so each one is moved into the action column here.
    for (QAction *acao : std::as_const(FAcoes)) {
        QPushButton *botao = FBotoes.value(acao);
        botao->setParent(painelAcoes);
        colunaAcoes->addWidget(botao);
        // A gap after the three tools.
        if (acao == ActDetalharEncomenda)
            colunaAcoes->addSpacing(12);
    }
    colunaAcoes->addStretch(1);
    // Only the two tools work before the first load.
    ActLocalizarEncomendas->setEnabled(true);
    ActRecarregarEncomendas->setEnabled(true);

    // The tab order: the search, the filters, the grid, then the actions.
    setTabOrder(CmbCampo, EdtValor);
    setTabOrder(EdtValor, BtnLocalizar);
    setTabOrder(BtnLocalizar, CmbSituacao);
    setTabOrder(CmbSituacao, CmbCidadeOrigem);
    setTabOrder(CmbCidadeOrigem, CmbCidadeDestino);
    setTabOrder(CmbCidadeDestino, TgsRecarregarEncomendas);
    setTabOrder(TgsRecarregarEncomendas, GrdEncomendas);
    // Chains the buttons after the grid in FAcoes order, so Tab goes from the grid down the action
    // column.
    QWidget *anterior = GrdEncomendas;
    for (QAction *acao : std::as_const(FAcoes)) {
        setTabOrder(anterior, FBotoes.value(acao));
        anterior = FBotoes.value(acao);
    }

    // Started by FormCreate, so the city load runs from the event loop after creation has
    // finished.
    TmrCarregarDadosIniciais = new QTimer(this);
    TmrCarregarDadosIniciais->setObjectName(QStringLiteral("TmrCarregarDadosIniciais"));
    TmrCarregarDadosIniciais->setSingleShot(true);
    TmrCarregarDadosIniciais->setInterval(1);

    using tarsel::views::Connect;
    Connect(TmrCarregarDadosIniciais, &QTimer::timeout, this, [this] { TmrCarregarDadosIniciaisTimer(); });
    Connect(GrdEncomendas, &QTreeView::expanded, this, [this](const QModelIndex &AIndice) { GrdEncomendasExpanded(AIndice); });
    // Only parcel rows react; caption, volume and movement rows ignore a double-click. The detail
    // runs through the action, the same path as F12.
    Connect(GrdEncomendas, &QTreeView::doubleClicked, this, [this](const QModelIndex &AIndice) {
        if (AIndice.data(TGradeEncomendas::RoleTipoLinha).toInt() == TGradeEncomendas::tlEncomenda)
            ActDetalharEncomenda->trigger();
    });
}

TFrmGerenciadorEncomendas::~TFrmGerenciadorEncomendas()
{
    // The grid reads the bin's objects: it lets them go first.
    Grade->SetEncomendas({});
}

// Creates an action with its push button. The action starts disabled and the button follows it
// through enabledChanged, and a click on the button triggers the action. The pair is recorded in
// FAcoes, which keeps the creation order, and in FBotoes.
QAction *TFrmGerenciadorEncomendas::CriarAcao(const char *ANome, const QString &ATexto, const QString &ABotao,
                                              const QKeySequence &ATecla, void (TFrmGerenciadorEncomendas::*AExecutar)())
{
    auto *acao = new QAction(ATexto, this);
    acao->setObjectName(QString::fromLatin1(ANome));
    if (!ATecla.isEmpty()) {
        acao->setShortcut(ATecla);
        // The shortcut works while any widget of this window has focus, not only the grid.
        acao->setShortcutContext(Qt::WindowShortcut);
    }
    acao->setEnabled(false);
    addAction(acao);
    tarsel::views::Connect(acao, &QAction::triggered, this, [this, AExecutar] { (this->*AExecutar)(); });
    auto *botao = new QPushButton(ABotao.isEmpty() ? ATexto : ABotao, this);
    // The button's name drops the first three characters: "ActPostarEncomenda" becomes
    // "BtnPostarEncomenda".
    botao->setObjectName(QStringLiteral("Btn") + acao->objectName().mid(3));
    botao->setFixedSize(kLarguraBotao, kAlturaBotao);
    botao->setAutoDefault(false);
    botao->setEnabled(false);
    // "Desembarcar Volumes" shows "Desembarc. Volumes" with the full text as its tooltip, and F2
    // gets a tooltip for its key. "Postar Encomenda" has neither, so it gets no tooltip.
    if (ABotao.size() || !ATecla.isEmpty())
        botao->setToolTip(ATexto);
    connect(acao, &QAction::enabledChanged, botao, &QPushButton::setEnabled);
    connect(botao, &QPushButton::clicked, acao, &QAction::trigger);
    FAcoes.append(acao);
    FBotoes.insert(acao, botao);
    return acao;
}

// Builds the search row: a field combo, the value edit and the Localizar button. Return in the
// edit and a click on the button both run BtnLocalizarClick.
void TFrmGerenciadorEncomendas::CriarPesquisa(QWidget *AParent)
{
    auto *linha = new QHBoxLayout(AParent);
    linha->setContentsMargins(8, 6, 8, 6);
    auto *lblCampo = new QLabel(QStringLiteral("Pesquisar por"), AParent);
    CmbCampo = new FixedListCombo(AParent);
    CmbCampo->setObjectName(QStringLiteral("CmbCampo"));
    // The cp* constants are compared with itemIndex() by the key filter and by the switch in
    // BtnLocalizarClick.
    CmbCampo->setItems({{QStringLiteral("NOME"), cpNome},
                        {QStringLiteral("DOCUMENTO"), cpDocumento},
                        {QStringLiteral("N.º DESPACHO"), cpDespacho},
                        {QStringLiteral("LOCALIZADOR"), cpLocalizador},
                        {QStringLiteral("N.º NOTA FISCAL"), cpNumNota}});
    CmbCampo->setItemIndex(cpNome);
    // Registered so that CmbCampoPropertiesChange can ask ComboKeyStep::stepping whether a change
    // came from key steps.
    tarsel::widgets::ComboKeyStep::watch(CmbCampo);
    CmbCampo->setFixedWidth(170);
    lblCampo->setBuddy(CmbCampo);
    EdtValor = new LineEdit(AParent);
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    EdtValor->setCharCase(tarsel::widgets::CharCase::Upper);
    EdtValor->setMaxLength(60);
    EdtValor->setMinimumWidth(360);
    // Digits only, except for a name.
    EdtValor->setKeyFilter([this](QChar c) { return CmbCampo->itemIndex() == cpNome || c.isDigit() ? c : QChar(0); });
    BtnLocalizar = new QPushButton(QStringLiteral("Localizar"), AParent);
    BtnLocalizar->setObjectName(QStringLiteral("BtnLocalizar"));
    BtnLocalizar->setAutoDefault(false);
    BtnLocalizar->setFixedSize(110, 28);
    linha->addWidget(lblCampo);
    linha->addWidget(CmbCampo);
    linha->addWidget(EdtValor, 1);
    linha->addWidget(BtnLocalizar);

    using tarsel::views::Connect;
    Connect(CmbCampo, &QComboBox::currentIndexChanged, this, [this] { CmbCampoPropertiesChange(); });
    Connect(EdtValor, &QLineEdit::returnPressed, this, [this] { BtnLocalizarClick(); });
    Connect(BtnLocalizar, &QPushButton::clicked, this, [this] { BtnLocalizarClick(); });
}

// Places the filter widgets at fixed rectangles (left, top, width, height). The situation lookup
// reads MtbSituacao, and both city combos share FCidadesModel, so one load of the cities fills
// both.
void TFrmGerenciadorEncomendas::CriarFiltros(QWidget *AParent)
{
    tarsel::views::TFormLayout layout(AParent);
    MtbSituacao = new MemTableModel(this);
    MtbSituacao->setObjectName(QStringLiteral("MtbSituacao"));
    MtbSituacao->addColumn(QStringLiteral("INDEX"), FieldType::Integer);
    MtbSituacao->addColumn(QStringLiteral("DESCRICAO"), FieldType::Text);

    CmbSituacao = layout.Add<LookupCombo>("CmbSituacao", {0, 22, 200, 26});
    layout.Label(QStringLiteral("Situação"), {0, 4, 200, 16}, CmbSituacao);
    // Keyed on column 0 (INDEX), so keyValue() is the situation number that BuscarEncomendas sends
    // and AjustarCidadesPorSituacao tests.
    CmbSituacao->setLookup(MtbSituacao, 0, {{1, QString(), 0}});
    CmbSituacao->setDisplayColumn(1);
    CmbSituacao->setHeaderVisible(false);

    FCidadesModel = new tarsel::widgets::EntityListModel(this);
    FCidadesModel->addColumn(QStringLiteral("Id"));
    FCidadesModel->addColumn(QStringLiteral("Nome"), QStringLiteral("Nome"));
    // The UF column reads the path Estado.Uf of each city and is 25 wide.
    FCidadesModel->addColumn(QStringLiteral("Estado.Uf"), QStringLiteral("UF"), 25);
    auto cidade = [&](const char *ANome, const QString &ARotulo, int AEsquerda) {
        auto *combo = layout.Add<LookupCombo>(ANome, {AEsquerda, 22, 260, 26});
        layout.Label(ARotulo, {AEsquerda, 4, 260, 16}, combo);
        combo->setLookup(FCidadesModel, 0, {{1, QString(), 0}, {2, QStringLiteral("UF"), 25}});
        combo->setDisplayColumn(1);
        combo->setHeaderVisible(false);
        return combo;
    };
    // The situation combo spans 0 to 200, the origin 212 to 472 and the destination 484 to 744;
    // the toggle starts at 760.
    CmbCidadeOrigem = cidade("CmbCidadeOrigem", QStringLiteral("Origem"), 212);
    CmbCidadeDestino = cidade("CmbCidadeDestino", QStringLiteral("Destino"), 484);

    TgsRecarregarEncomendas = layout.Add<ToggleSwitch>("TgsRecarregarEncomendas", {760, 22, 330, 26},
                                                       QStringLiteral("Recarregar Encomendas Automaticamente"));
    TgsRecarregarEncomendas->setCheckable(true);
    TgsRecarregarEncomendas->setStateTexts(QStringLiteral("Não"), QStringLiteral("Sim"));
    TgsRecarregarEncomendas->setFocusPolicy(Qt::StrongFocus);

    using tarsel::views::Connect;
    // Both handlers can end in a reload; see RecarregarSeDesejado.
    Connect(CmbSituacao, &LookupCombo::keyValueChanged, this, [this] { CmbSituacaoPropertiesEditValueChanged(); });
    Connect(TgsRecarregarEncomendas, &QAbstractButton::toggled, this, [this] { TgsRecarregarEncomendasPropertiesChange(); });
}

// The services share the base form's XData client. CarregarSituacoes sets situation 0 while the
// window is still hidden, so the change handler ignores it, and the timer then loads the cities.
void TFrmGerenciadorEncomendas::FormCreate()
{
    TFrmWebClientBase::FormCreate();
    SetMaximizedType(mtFullScreen);
    tarsel::xdata::XDataClient *client = GetXDataClient();
    FWebServiceEncomenda = std::make_unique<IEncomendaRest>(client);
    FWebServiceItemEncomenda = std::make_unique<IItemEncomendaRest>(client);
    FWebServiceOperacaoItemEncomenda = std::make_unique<IOperacaoItemEncomendaRest>(client);
    FWebServiceCidadeRota = std::make_unique<ICidadeRotaRest>(client);
    // Resolved from the service locator; only the delivery manifest uses it.
    FCarroRepository = GetServiceLocator().Resolve<ICarroRepository>();
    FPesquisa = std::make_unique<Domain::Common::Pesquisa::TPesquisa>(client);
    PnlFiltros->hide();
    CarregarSituacoes();
    TmrCarregarDadosIniciais->start();
}

void TFrmGerenciadorEncomendas::FormShow()
{
    TFrmWebClientBase::FormShow();
    // Full screen from the start; the maximize button restores the designed size.
    if (State() != Qt::WindowMaximized)
        ToggleMaximize();
    // The grid gets focus on showing, so the arrow keys and Enter act on the rows at once.
    ViewApi()->SetFocus(GrdEncomendas);
}

// Rebuilds the situation rows from kSituacoes between beginUpdate and endUpdate.
void TFrmGerenciadorEncomendas::CarregarSituacoes()
{
    MtbSituacao->beginUpdate();
    MtbSituacao->clearRows();
    for (const auto &[indice, descricao] : kSituacoes)
        MtbSituacao->appendRecord({{QStringLiteral("INDEX"), indice}, {QStringLiteral("DESCRICAO"), descricao}});
    MtbSituacao->endUpdate();
    // Not blocked: the combo keeps its key through its own signal; the change handler
    // does nothing while the window is not showing.
    CmbSituacao->setKeyValue(0);
}

void TFrmGerenciadorEncomendas::TmrCarregarDadosIniciaisTimer()
{
    // Not inside another window's server call: again after it.
    if (tarsel::net::SyncHttp::busy()) {
        TmrCarregarDadosIniciais->start();
        return;
    }
    TmrCarregarDadosIniciais->stop();
    // The loading message covers both the city load and the filter adjustment.
    TLoadingScope carregando(QStringLiteral("Carregando cidades..."));
    CarregarCidades();
    // Here the situation is still 0 from CarregarSituacoes, so the origin becomes the unit's city
    // and the destination is cleared.
    AjustarCidadesPorSituacao();
    HabilitarAcoes();
}

// Accents are removed from the city names before the model gets them, so the combos show the plain
// names. The unit's city is kept in FIdCidadeUnidade.
void TFrmGerenciadorEncomendas::CarregarCidades()
{
    FCidades = Factory()->Adopt(FWebServiceCidadeRota->BuscarTodasCidades());
    for (TCidade *c : std::as_const(FCidades))
        c->SetNome(TUtils::RemoveAccent(c->Nome()));
    FCidadesModel->setObjects(FCidades);
    const TUnidadeEmpresa *unidade = Sessao()->UnidadeSelecionada();
    const TEndereco *endereco = unidade ? unidade->Endereco() : nullptr;
    const TCidade *cidade = endereco ? endereco->Cidade() : nullptr;
    // A missing unit, address or city leaves a null id at any step of the chain; the movement
    // windows then receive a null QUuid.
    FIdCidadeUnidade = cidade ? cidade->Id() : QUuid();
}

// Situation 0 (POSTADO) filters by origin; the other two filter by destination, each set to the
// unit's city. For example, situation 2 clears the origin and puts the unit's city in the
// destination. An invalid key, as left by DesabilitarFiltros, changes nothing.
void TFrmGerenciadorEncomendas::AjustarCidadesPorSituacao()
{
    const QVariant situacao = CmbSituacao->keyValue();
    if (!situacao.isValid())
        return;
    // A null unit city is passed as an invalid QVariant rather than as a null QUuid.
    const QVariant cidade = FIdCidadeUnidade.isNull() ? QVariant() : QVariant::fromValue(FIdCidadeUnidade);
    if (situacao.toInt() == 0) {
        CmbCidadeDestino->clearValue();
        CmbCidadeOrigem->setKeyValue(cidade);
    } else {
        CmbCidadeOrigem->clearValue();
        CmbCidadeDestino->setKeyValue(cidade);
    }
}

// Ignores changes while disabled or hidden, such as the setKeyValue(0) before the form shows and
// the clears in DesabilitarFiltros.
void TFrmGerenciadorEncomendas::CmbSituacaoPropertiesEditValueChanged()
{
    if (!CmbSituacao->isEnabled() || !isVisible())
        return;
    AjustarCidadesPorSituacao();
    RecarregarSeDesejado();
}

void TFrmGerenciadorEncomendas::TgsRecarregarEncomendasPropertiesChange()
{
    RecarregarSeDesejado();
}

// Goes through the action, so an automatic reload takes the same path as F5.
void TFrmGerenciadorEncomendas::RecarregarSeDesejado()
{
    if (TgsRecarregarEncomendas->isChecked())
        ActRecarregarEncomendas->trigger();
}

// Tools that need no current parcel are always enabled. Those acting on a parcel need at least one
// row, and each of them still checks EncomendaAtual for null.
void TFrmGerenciadorEncomendas::HabilitarAcoes()
{
    const bool linhas = Grade->QuantidadeEncomendas() > 0;
    for (QAction *acao : {ActLocalizarEncomendas, ActRecarregarEncomendas, ActPostarEncomenda, ActEmbarcarVolumes,
                          ActDesembarcarVolumes, ActRomaneioEntrega, ActEstornarEmbarque})
        acao->setEnabled(true);
    for (QAction *acao : {ActDetalharEncomenda, ActAlterarEncomenda, ActImprimirEtiqueta, ActEntregarVolumes,
                          ActCancelarEncomenda, ActTermoEntrega, ActTermoRecebimento})
        acao->setEnabled(linhas);
}

// Enables the combos before setting the key, so the change handler passes its isEnabled check.
// After DesabilitarFiltros the key is invalid, so setting 0 is a real change.
void TFrmGerenciadorEncomendas::HabilitarFiltros()
{
    for (QWidget *w : {static_cast<QWidget *>(CmbSituacao), static_cast<QWidget *>(CmbCidadeOrigem),
                       static_cast<QWidget *>(CmbCidadeDestino)})
        w->setEnabled(true);
    // Its change adjusts the cities and reloads when wanted.
    CmbSituacao->setKeyValue(0);
}

// Disabling comes before clearing, so the change handler returns early on each clear.
void TFrmGerenciadorEncomendas::DesabilitarFiltros()
{
    for (LookupCombo *combo : {CmbSituacao, CmbCidadeOrigem, CmbCidadeDestino}) {
        combo->setEnabled(false);
        combo->clearValue();
    }
}

// After a search the filters are disabled and empty. The first F5 only restores them and reloads
// just when the toggle is on, and a later F5 reloads with them.
void TFrmGerenciadorEncomendas::ActRecarregarEncomendasExecute()
{
    if (!CmbSituacao->isEnabled() && !CmbSituacao->keyValue().isValid()) {
        HabilitarFiltros();
        return;
    }
    TLoadingScope carregando(QStringLiteral("Recarregando encomendas..."));
    ActRecarregarEncomendas->setEnabled(false);
    // The action stays disabled while the list loads and is enabled again by this guard's
    // destructor on any way out, an exception included.
    struct TReabilitar {
        QAction *Acao;
        ~TReabilitar() { Acao->setEnabled(true); }
    } reabilitar{ActRecarregarEncomendas};
    // Leaves search mode: a null FFiltro makes RecarregarLista search by the filters again.
    PnlFiltros->hide();
    EdtValor->clear();
    FFiltro = nullptr;
    BuscarEncomendas();
}

// Empty city combos give an invalid QVariant, whose toUuid() is a null QUuid. For example,
// situation 1 with destination X sends (null, X, 1). An invalid situation is sent as 0.
void TFrmGerenciadorEncomendas::BuscarEncomendas()
{
    const QUuid origem = CmbCidadeOrigem->keyValue().toUuid();
    const QUuid destino = CmbCidadeDestino->keyValue().toUuid();
    const int indice = CmbSituacao->keyValue().isValid() ? CmbSituacao->keyValue().toInt() : 0;
    auto troca = Factory()->Replace(QStringLiteral("encomendas"));
    FListaEncomendas = troca.Adopt(FWebServiceEncomenda->BuscarPorSituacaoItemECidades(
        origem, destino, static_cast<TSituacaoItemEncomenda>(indice)));
    ExibirEncomendas();
    troca.Commit();
    HabilitarAcoes();
}

// The detail lists are cleared because the reset shows parcels without volumes or movements. The
// first row becomes current so that EncomendaAtual has a parcel.
void TFrmGerenciadorEncomendas::ExibirEncomendas()
{
    FListaItens.clear();
    FListaOperacoes.clear();
    Grade->SetEncomendas(FListaEncomendas);
    if (Grade->QuantidadeEncomendas() > 0)
        GrdEncomendas->setCurrentIndex(Grade->index(0, 0));
}

// Search mode: the filters are disabled and cleared, and focus moves to the field combo.
void TFrmGerenciadorEncomendas::ActLocalizarEncomendasExecute()
{
    PnlFiltros->show();
    DesabilitarFiltros();
    ViewApi()->SetFocus(CmbCampo);
}

// The value is cleared because each field accepts different characters, as the key filter in
// CriarPesquisa shows.
void TFrmGerenciadorEncomendas::CmbCampoPropertiesChange()
{
    EdtValor->clear();
    // Stepping through the fields from the keys leaves the keyboard in the list.
    if (!tarsel::widgets::ComboKeyStep::stepping(CmbCampo))
        ViewApi()->SetFocus(EdtValor);
}

// Builds a new TFiltroEncomenda for the chosen field, sends it to Localizar and shows the answer.
// The filter and the list are replaced in separate bins, both committed after the grid has the new
// list.
void TFrmGerenciadorEncomendas::BtnLocalizarClick()
{
    const QString texto = EdtValor->text().trimmed();
    auto semValor = [this] {
        ViewApi()->ShowMessage(EdtValor, QStringLiteral("Informe um valor para a pesquisa"), QStringLiteral("Aviso"),
                               TMessageType::mstInformation, true);
    };
    if (texto.isEmpty())
        semValor();
    auto troca = Factory()->Replace(QStringLiteral("encomendas"));
    // The search's filter lives until the next search replaces it: a reload after an
    // unknown outcome searches with it again.
    auto trocaFiltro = Factory()->Replace(QStringLiteral("filtro"));
    auto *filtro = new TFiltroEncomenda;
    trocaFiltro.AddObject(filtro);
    const int campo = CmbCampo->itemIndex();
    bool converteu = true;
    qint64 numero = 0;
    switch (campo) {
    case cpNome: filtro->SetNome(texto); break;
    case cpDocumento: filtro->SetNumDocumento(texto); break;
    // Numbers that do not fit are never sent as another number.
    case cpDespacho: filtro->SetDespacho(numero = texto.toLongLong(&converteu)); break;
    case cpLocalizador: filtro->SetLocalizador(numero = texto.toLongLong(&converteu)); break;
    // The note number is read as an int, so a value beyond the int range fails conversion instead
    // of wrapping.
    case cpNumNota: filtro->SetNumNota(int(numero = texto.toInt(&converteu))); break;
    default: break;
    }
    // A zero travels as no criterion at all, which would list every parcel.
    const bool numerico = campo == cpDespacho || campo == cpLocalizador || campo == cpNumNota;
    // For example, "0" in DESPACHO converts with numero 0, and a number with more digits than
    // qint64 can hold leaves converteu false; both cases show the warning.
    if (!converteu || (numerico && numero == 0))
        semValor();

    TLoadingScope carregando(QStringLiteral("Localizando encomendas..."));
    FListaEncomendas = troca.Adopt(FWebServiceEncomenda->Localizar(filtro));
    // Kept for RecarregarLista, which repeats this search after an unknown outcome.
    FFiltro = filtro;
    ExibirEncomendas();
    troca.Commit();
    trocaFiltro.Commit();
    HabilitarAcoes();
    ViewApi()->SetFocus(GrdEncomendas);
    // A dispatch or locator number points at a single parcel, so the first row, made current by
    // ExibirEncomendas, is detailed at once. With a locator, the volume whose Localizador equals
    // the searched number becomes the current row.
    if (campo == cpDespacho || campo == cpLocalizador) {
        if (TEncomenda *encomenda = EncomendaAtual()) {
            Detalhar(encomenda);
            if (campo == cpLocalizador) {
                const qint64 localizador = filtro->Localizador();
                for (const TItemEncomenda *item : std::as_const(FListaItens))
                    if (item->Localizador() == localizador) {
                        GrdEncomendas->setCurrentIndex(Grade->IndiceItem(item->Id()));
                        break;
                    }
            }
        }
    }
}

// Gives the parcel of the current row at any level, so the actions work from a volume or movement
// row too. It is null when there is no current row.
TEncomenda *TFrmGerenciadorEncomendas::EncomendaAtual() const
{
    return Grade->Encomenda(GrdEncomendas->currentIndex());
}

void TFrmGerenciadorEncomendas::ActDetalharEncomendaExecute()
{
    if (TEncomenda *encomenda = EncomendaAtual())
        Detalhar(encomenda);
}

// Loads the parcel's volumes and all its movements into the "detalhes" bin. The row is read again,
// the details are given to the grid, every other row is collapsed and only this parcel is opened
// and made current.
void TFrmGerenciadorEncomendas::Detalhar(TEncomenda *AEncomenda)
{
    TLoadingScope carregando(QStringLiteral("Carregando itens da encomenda..."));
    // One parcel is detailed at a time: the previous details go once these are shown.
    auto troca = Factory()->Replace(QStringLiteral("detalhes"));
    FListaItens = troca.Adopt(FWebServiceItemEncomenda->Buscar(AEncomenda->Id(), false, false));
    // Changes the message for the second server call.
    ViewApi()->StartLoading(QStringLiteral("Carregando operações..."));
    FListaOperacoes = troca.Adopt(FWebServiceOperacaoItemEncomenda->BuscarPorEncomenda(AEncomenda->Id()));
    // What the grid shows of the parcel's own associations that the server sends on
    // demand, loaded once here rather than while painting: the deliverer, and the
    // receiver of the volumes delivered (no other volume has one). The movements' unit
    // and user wait until their volume is opened.
    AEncomenda->Entregador();
    for (TItemEncomenda *item : std::as_const(FListaItens))
        if (item->Situacao() == TSituacaoItemEncomenda::sieEntregue)
            item->Recebedor();
    const QUuid id = AEncomenda->Id();
    // Comes before SetDetalhes so that the parcel row shows the deliverer loaded just above.
    Grade->AtualizarEncomenda(id);
    Grade->SetDetalhes(id, FListaItens, FListaOperacoes);
    GrdEncomendas->collapseAll();
    const QModelIndex linha = Grade->IndiceEncomenda(id);
    GrdEncomendas->expand(linha);
    GrdEncomendas->setCurrentIndex(linha);
    troca.Commit();
}

// Runs for every row that opens. An empty list from Operacoes ends here, as for a parcel row
// opened by Detalhar.
void TFrmGerenciadorEncomendas::GrdEncomendasExpanded(const QModelIndex &AIndice)
{
    const QList<TOperacaoItemEncomenda *> operacoes = Grade->Operacoes(AIndice);
    if (operacoes.isEmpty())
        return;
    // Loaded once: a second opening sends nothing.
    for (TOperacaoItemEncomenda *operacao : operacoes) {
        // Reading each association loads it, and AtualizarOperacoes then reads the movement rows
        // again with it.
        operacao->Unidade();
        operacao->Usuario();
    }
    Grade->AtualizarOperacoes(AIndice);
}

void TFrmGerenciadorEncomendas::AposJanela(const kova::TRetornoJanela &AFim)
{
    // A write whose outcome is unknown, or one whose window failed after it: the list the
    // server holds now, whatever the automatic reload says.
    if (AFim.Recarregar())
        RecarregarLista();
    else if (AFim)
        RecarregarSeDesejado();
}

// Repeats the last search when FFiltro is set, otherwise searches by the filters. Unlike
// ActRecarregarEncomendasExecute it leaves the search panel and text as they are.
void TFrmGerenciadorEncomendas::RecarregarLista()
{
    TLoadingScope carregando(QStringLiteral("Recarregando encomendas..."));
    if (FFiltro) {
        auto troca = Factory()->Replace(QStringLiteral("encomendas"));
        FListaEncomendas = troca.Adopt(FWebServiceEncomenda->Localizar(FFiltro));
        ExibirEncomendas();
        troca.Commit();
        HabilitarAcoes();
    } else {
        BuscarEncomendas();
    }
}

void TFrmGerenciadorEncomendas::ActPostarEncomendaExecute()
{
    // A null parcel with oePostagem opens the form for a new parcel.
    AposJanela(TFrmEncomenda::Postar(nullptr, TOperacaoEncomenda::oePostagem));
}

void TFrmGerenciadorEncomendas::ActAlterarEncomendaExecute()
{
    if (TEncomenda *encomenda = EncomendaAtual())
        AposJanela(TFrmEncomenda::Postar(encomenda, TOperacaoEncomenda::oeAlteracao));
}

// Fetches the volumes again into the "documento" bin, committed before printing; they stay there
// until the next document action replaces that bin.
void TFrmGerenciadorEncomendas::ActImprimirEtiquetaExecute()
{
    TEncomenda *encomenda = EncomendaAtual();
    if (!encomenda)
        return;
    QList<TItemEncomenda *> itens;
    auto troca = Factory()->Replace(QStringLiteral("documento"));
    {
        TLoadingScope carregando(QStringLiteral("Carregando volumes da encomenda..."));
        itens = troca.Adopt(FWebServiceItemEncomenda->Buscar(encomenda->Id(), true, true));
    }
    troca.Commit();
    TFrmEtiquetaEncomenda::Imprimir(itens);
}

void TFrmGerenciadorEncomendas::ActEmbarcarVolumesExecute()
{
    // The unit's city id is passed as is, and it can be null; the same holds for the next two
    // actions.
    AposJanela(TFrmMovItens::EmbarcarVolumes(FIdCidadeUnidade));
}

void TFrmGerenciadorEncomendas::ActDesembarcarVolumesExecute()
{
    AposJanela(TFrmMovItens::DesembarcarVolumes(FIdCidadeUnidade));
}

void TFrmGerenciadorEncomendas::ActEstornarEmbarqueExecute()
{
    AposJanela(TFrmMovItens::EstornarEmbarque(FIdCidadeUnidade));
}

// Details the parcel first, so FListaItens holds its current volumes, then checks for a volume
// awaiting delivery. An unpaid parcel goes through the payment form before the delivery window.
void TFrmGerenciadorEncomendas::ActEntregarVolumesExecute()
{
    TEncomenda *encomenda = EncomendaAtual();
    if (!encomenda)
        return;
    Detalhar(encomenda);
    // True as soon as one volume is sieAguardandoEntrega.
    const bool aguardando = std::any_of(FListaItens.cbegin(), FListaItens.cend(), [](const TItemEncomenda *i) {
        return i->Situacao() == TSituacaoItemEncomenda::sieAguardandoEntrega;
    });
    if (!aguardando)
        ViewApi()->ShowMessage(QStringLiteral("Nenhum volume desta encomenda está aguardando entrega"),
                               QStringLiteral("Aviso"), TMessageType::mstWarning, TMessageButton::mbOk, true);
    if (encomenda->SituacaoFinanceira() != TSituacaoFinanceiraEncomenda::sfePaga) {
        const kova::TRetornoJanela pagamento = TFrmEncomenda::FinalizarPagto(encomenda, FListaItens);
        // Whether the payment was booked is not known, or the form failed after booking it:
        // nothing is delivered on what this list shows.
        if (pagamento.Recarregar())
            RecarregarLista();
        // Continues only when the payment form succeeded without asking for a reload.
        if (!pagamento || pagamento.Recarregar())
            return;
    }
    AposJanela(TFrmMovItens::EntregarVolumes(encomenda, FListaItens));
}

// Asks for confirmation with No as the default, then cancels through kova::Gravar. An uncertain
// outcome reloads the list through the callback, and only a confirmed write removes the row.
void TFrmGerenciadorEncomendas::ActCancelarEncomendaExecute()
{
    TEncomenda *encomenda = EncomendaAtual();
    if (!encomenda)
        return;
    if (ViewApi()->ShowMessage(QStringLiteral("Confirma cancelamento da encomenda e todos os volumes?"),
                               QStringLiteral("Confirmação"), TMessageType::mstConfirmation,
                               TMessageButton::mbYesNoFocusNo, false)
        != TMessageReturn::msrYes)
        return;
    const QUuid id = encomenda->Id();
    // Perhaps cancelled: the list shows what the server holds instead.
    kova::TAposIncerteza apos;
    apos.Recarregar = [this] { RecarregarLista(); };
    if (kova::Gravar(this, [&] { FWebServiceEncomenda->Cancelar(id); }, apos) != kova::TDesfechoGravacao::dgGravada)
        return;
    // The row goes; the list is not reloaded.
    Grade->RemoverEncomenda(id);
    // Removes only the pointer from the list; the object stays in its bin until the next list
    // replaces it.
    FListaEncomendas.removeOne(encomenda);
}

// Fetches the volumes into the "documento" bin and prints the delivery term for the parcel.
void TFrmGerenciadorEncomendas::ActTermoEntregaExecute()
{
    TEncomenda *encomenda = EncomendaAtual();
    if (!encomenda)
        return;
    QList<TItemEncomenda *> itens;
    auto troca = Factory()->Replace(QStringLiteral("documento"));
    {
        TLoadingScope carregando(QStringLiteral("Carregando volumes..."));
        itens = troca.Adopt(FWebServiceItemEncomenda->Buscar(encomenda->Id(), true, true));
    }
    troca.Commit();
    TDadosTermosEncomenda termos;
    termos.ImprimirTermoEntrega(encomenda, itens);
}

// Only volumes in sieEntregue are fetched, so the receipt term lists just the delivered volumes.
void TFrmGerenciadorEncomendas::ActTermoRecebimentoExecute()
{
    TEncomenda *encomenda = EncomendaAtual();
    if (!encomenda)
        return;
    QList<TItemEncomenda *> itens;
    auto troca = Factory()->Replace(QStringLiteral("documento"));
    {
        TLoadingScope carregando(QStringLiteral("Carregando volumes entregues..."));
        itens = troca.Adopt(
            FWebServiceItemEncomenda->BuscarPorSituacaoEEncomenda(encomenda->Id(), TSituacaoItemEncomenda::sieEntregue));
    }
    if (itens.isEmpty())
        ViewApi()->ShowMessage(QStringLiteral("Nenhum volume entregue nesta encomenda"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, TMessageButton::mbOk, true);
    troca.Commit();
    TDadosTermosEncomenda termos;
    termos.ImprimirTermoRecebimento(encomenda, itens);
}

// The user picks a freight, and a null answer means none was chosen. The freight's volumes in
// transit and its coach feed the manifest, which is shown for viewing.
void TFrmGerenciadorEncomendas::ActRomaneioEntregaExecute()
{
    const std::shared_ptr<TFrete> frete = FPesquisa->PesquisarFrete(true);
    if (!frete)
        return;
    TRepRomaneio romaneio;
    auto troca = Factory()->Replace(QStringLiteral("documento"));
    {
        TLoadingScope carregando(QStringLiteral("Carregando volumes..."));
        const QList<TItemEncomenda *> itens = troca.Adopt(
            FWebServiceItemEncomenda->BuscarPorSituacaoEFrete(frete->Id(), TSituacaoItemEncomenda::sieEmTransito));
        // A freight without a coach prints the manifest with the coach left blank.
        FCarroRomaneio.reset();
        // The freight's coach id is converted from a GUID to a QUuid before the repository lookup.
        if (!frete->IdCarro().isNull())
            FCarroRomaneio = FCarroRepository->BuscarPorId(TUtils::GetGuidToUuid(frete->IdCarro()));
        // The coach is held in a member rather than a local, so the raw pointer given to SetDados
        // stays valid after this block, while the report is shown.
        romaneio.SetDados(frete.get(), FCarroRomaneio.get(), itens);
    }
    troca.Commit();
    ViewApi()->PrintReport(romaneio.Report(), QString(), TReportOperation::roView);
}
