/*
 * Carries out one kind of volume movement (embark, unload, embark reversal or delivery) in a
 * full-screen window. A static entry point creates the form with its operation. FormShow asks for
 * a freight, or for a receiver when delivering, and the single-shot timer then loads the matching
 * parcels and volumes. MtbItens keeps one row per volume, and ExibirEncomendas rebuilds the tree
 * from it after each change. In reader mode each locator entered moves one volume at once;
 * otherwise BtnFinalizarClick moves the marked ones. FMovimentou and FIncerto decide the code the
 * window closes with.
 */
#include "Modules.Kova.MovItens.h"

#include "Core.Views.Api.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "Domain.Common.Pesquisa.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Frete.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Rota.h"
#include "Exception.h"
#include "Framework.Common.Utils.DataSets.h"
#include "LineEdit.h"
#include "MemTableModel.h"
#include "Modules.Kova.SelecionarCliente.h"
#include "Modules.Kova.TermosEncomenda.h"
#include "Rest.Encomenda.h"
#include "Theme.h"
#include "ToggleSwitch.h"

#include <QApplication>
#include <QBoxLayout>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

using tarsel::widgets::FieldType;
using tarsel::widgets::LineEdit;
using tarsel::widgets::MemTableModel;
using tarsel::widgets::ToggleSwitch;

namespace {

// Kept in RoleTipoLinha of column 0, so handlers can tell a parcel row from its bold caption row
// and its volume rows.
enum TTipoLinha { tlEncomenda = 0, tlCabecalho = 1, tlVolume = 2 };

// Thirteen parcel columns. The widths set in the constructor and the texts built in
// ExibirEncomendas follow this order.
const QStringList kColunasEncomenda = {
    QStringLiteral("Despacho"),    QStringLiteral("Cód."),        QStringLiteral("Remetente"),
    QStringLiteral("Cód."),        QStringLiteral("Destinatário"), QStringLiteral("Origem"),
    QStringLiteral("UF"),          QStringLiteral("Destino"),     QStringLiteral("UF"),
    QStringLiteral("Valor Total"), QStringLiteral("Valor Pago"),  QStringLiteral("Situação Financeira"),
    QStringLiteral("Dt. Cadastro")};
// The volume level shares the parcel level's columns: each of its fields sits under a
// parcel column wide enough for it; the mark box goes beside the locator.
enum TColunaVolume { cvLocalizador = 0, cvDescricao = 2, cvNumNota = 4, cvValor = 5, cvSituacao = 7, cvObs = 11 };
// Titles written into each parcel's caption row at the column indexes of TColunaVolume, so the
// volume rows below read as a sub-table.
const QList<QPair<int, QString>> kColunasVolume = {
    {cvLocalizador, QStringLiteral("Localizador")}, {cvDescricao, QStringLiteral("Descrição")},
    {cvNumNota, QStringLiteral("N.º Nota Fiscal")}, {cvValor, QStringLiteral("Valor")},
    {cvSituacao, QStringLiteral("Situação")},       {cvObs, QStringLiteral("Observações")}};

// Each of these helpers gives an empty string when the client, its person, the city or its state
// is null, so a partial parcel still fills its row.
QString CodigoPessoa(const TCliente *ACliente)
{
    return ACliente && ACliente->Pessoa() ? QString::number(ACliente->Pessoa()->Codigo()) : QString();
}

QString NomePessoa(const TCliente *ACliente)
{
    return ACliente && ACliente->Pessoa() ? ACliente->Pessoa()->Nome() : QString();
}

QString NomeCidade(const TCidade *ACidade)
{
    return ACidade ? ACidade->Nome() : QString();
}

QString UfCidade(const TCidade *ACidade)
{
    return ACidade && ACidade->Estado() ? ACidade->Estado()->Uf() : QString();
}

} // namespace

TFrmMovItens::TFrmMovItens(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    setObjectName(QStringLiteral("FrmMovItens"));
    resize(1000, 600);
    // Enter and Esc keep their meaning in the reader edit and the grid.
    SetKeyPreview(false);

    auto *raiz = new QVBoxLayout(ClientArea());
    raiz->setContentsMargins(8, 8, 8, 8);
    auto *topo = new QHBoxLayout;
    TgsUsarLeitor = new ToggleSwitch(QStringLiteral("Utilizar leitor óptico"), ClientArea());
    TgsUsarLeitor->setObjectName(QStringLiteral("TgsUsarLeitor"));
    TgsUsarLeitor->setCheckable(true);
    TgsUsarLeitor->setStateTexts(QStringLiteral("Não"), QStringLiteral("Sim"));
    auto *lblLocalizador = new QLabel(QStringLiteral("Localizador"), ClientArea());
    EdtLocalizador = new LineEdit(ClientArea());
    EdtLocalizador->setObjectName(QStringLiteral("EdtLocalizador"));
    EdtLocalizador->setCharCase(tarsel::widgets::CharCase::Upper);
    EdtLocalizador->setMaxLength(15);
    EdtLocalizador->setPlaceholderText(QStringLiteral("INFORME O LOCALIZADOR"));
    EdtLocalizador->setToolTip(QStringLiteral("INFORME O LOCALIZADOR"));
    // Digits pass through and any other character becomes a null QChar, so only a numeric locator
    // is meant to be typed here.
    EdtLocalizador->setKeyFilter([](QChar c) { return c.isDigit() ? c : QChar(0); });
    EdtLocalizador->setFixedWidth(220);
    // Disabled until the reader switch is turned on. TgsUsarLeitorPropertiesEditValueChanged
    // enables it.
    EdtLocalizador->setEnabled(false);
    lblLocalizador->setBuddy(EdtLocalizador);
    topo->addWidget(TgsUsarLeitor);
    topo->addSpacing(24);
    topo->addWidget(lblLocalizador);
    topo->addWidget(EdtLocalizador);
    topo->addStretch(1);
    raiz->addLayout(topo);

    GrdEncomendas = new QTreeWidget(ClientArea());
    GrdEncomendas->setObjectName(QStringLiteral("GrdEncomendas"));
    GrdEncomendas->setColumnCount(kColunasEncomenda.size());
    GrdEncomendas->setHeaderLabels(kColunasEncomenda);
    GrdEncomendas->setRootIsDecorated(true);
    GrdEncomendas->setUniformRowHeights(true);
    GrdEncomendas->setAlternatingRowColors(false);
    GrdEncomendas->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdEncomendas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdEncomendas->header()->setStretchLastSection(true);
    // One width per entry of kColunasEncomenda, in the same order.
    const QList<int> larguras = {190, 50, 170, 50, 170, 130, 35, 130, 35, 90, 90, 130, 90};
    for (int i = 0; i < larguras.size(); ++i)
        GrdEncomendas->setColumnWidth(i, larguras.at(i));
    raiz->addWidget(GrdEncomendas, 1);

    auto *base = new QHBoxLayout;
    base->addStretch(1);
    BtnFinalizar = new QPushButton(QStringLiteral("&Finalizar"), ClientArea());
    BtnFinalizar->setObjectName(QStringLiteral("BtnFinalizar"));
    BtnFinalizar->setMinimumSize(120, 32);
    base->addWidget(BtnFinalizar);
    raiz->addLayout(base);

    setTabOrder(TgsUsarLeitor, EdtLocalizador);
    setTabOrder(EdtLocalizador, GrdEncomendas);
    setTabOrder(GrdEncomendas, BtnFinalizar);

    // One row per loaded volume. Chk is its mark, and Indice is its position in FListaItens. That
    // list never shrinks while the window is open, so Indice stays valid after other rows are
    // removed.
    MtbItens = new MemTableModel(this);
    MtbItens->setObjectName(QStringLiteral("MtbItens"));
    MtbItens->addColumn(QStringLiteral("Id"), FieldType::Guid);
    MtbItens->addColumn(QStringLiteral("IdEncomenda"), FieldType::Guid);
    MtbItens->addColumn(QStringLiteral("Chk"), FieldType::Boolean);
    MtbItens->addColumn(QStringLiteral("Localizador"), FieldType::Integer);
    MtbItens->addColumn(QStringLiteral("Indice"), FieldType::Integer);

    TmrCarregarEncomendas = new QTimer(this);
    TmrCarregarEncomendas->setSingleShot(true);
    // Started from FormShow, the load runs from the event loop after FormShow has returned, with
    // the loading overlay over a window already shown.
    TmrCarregarEncomendas->setInterval(1);

    using tarsel::views::Connect;
    Connect(TmrCarregarEncomendas, &QTimer::timeout, this, [this] { TmrCarregarEncomendasTimer(); });
    Connect(TgsUsarLeitor, &QAbstractButton::toggled, this, [this] { TgsUsarLeitorPropertiesEditValueChanged(); });
    Connect(EdtLocalizador, &QLineEdit::returnPressed, this, [this] { EdtLocalizadorKeyDown(); });
    Connect(BtnFinalizar, &QPushButton::clicked, this, [this] { BtnFinalizarClick(); });
    // Copies a volume's check box into its MtbItens row; see GrdEncomendasItemChanged.
    Connect(GrdEncomendas, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *AItem, int AColumn) { GrdEncomendasItemChanged(AItem, AColumn); });
}

TFrmMovItens::~TFrmMovItens()
{
    FPesquisa.reset();
}

void TFrmMovItens::FormCreate()
{
    TFrmWebClientBase::FormCreate();
    // The window opens maximized to full screen; FormShow calls ToggleMaximize when the state is
    // not yet maximized.
    SetMaximizedType(mtFullScreen);
    FWebServiceEncomenda = std::make_unique<IEncomendaRest>(GetXDataClient());
    FWebServiceItemEncomenda = std::make_unique<IItemEncomendaRest>(GetXDataClient());
    FPesquisa = std::make_unique<Domain::Common::Pesquisa::TPesquisa>(GetXDataClient());
}

// The exec result goes back as it is: Accepted, Rejected or kova::kGravacaoIncerta, which reject()
// picks. An empty ATitulo leaves the form's own title in place.
kova::TRetornoJanela TFrmMovItens::Executar(TTipoOperacaoItemEncomenda AOperacao, const QUuid &AIdCidadeUnidade, const QString &ATitulo)
{
    std::unique_ptr<TFrmMovItens> form(TFrmBase::CreateForm<TFrmMovItens>());
    form->SetOperacao(AOperacao);
    form->SetIdCidadeUnidade(AIdCidadeUnidade);
    if (!ATitulo.isEmpty())
        form->SetTitle(ATitulo);
    return kova::TRetornoJanela(form->exec());
}

kova::TRetornoJanela TFrmMovItens::EmbarcarVolumes(const QUuid &AIdCidadeUnidade)
{
    return Executar(TTipoOperacaoItemEncomenda::oieEmbarque, AIdCidadeUnidade, QStringLiteral("Embarque de Volumes"));
}

kova::TRetornoJanela TFrmMovItens::DesembarcarVolumes(const QUuid &AIdCidadeUnidade)
{
    return Executar(TTipoOperacaoItemEncomenda::oieDesembarque, AIdCidadeUnidade, QStringLiteral("Desembarque de Volumes"));
}

kova::TRetornoJanela TFrmMovItens::EstornarEmbarque(const QUuid &AIdCidadeUnidade)
{
    return Executar(TTipoOperacaoItemEncomenda::oieEstornoEmbarque, AIdCidadeUnidade, QString());
}

// No server search is made for a delivery. The parcel and volumes come from the caller, and only
// non-null volumes awaiting delivery are kept. Example: of three volumes, one already delivered,
// two are listed.
kova::TRetornoJanela TFrmMovItens::EntregarVolumes(TEncomenda *AEncomenda, const QList<TItemEncomenda *> &AItens)
{
    std::unique_ptr<TFrmMovItens> form(TFrmBase::CreateForm<TFrmMovItens>());
    form->SetOperacao(TTipoOperacaoItemEncomenda::oieEntrega);
    form->SetTitle(QStringLiteral("Entrega de Volumes"));
    if (AEncomenda)
        form->FListaEncomendas = {AEncomenda};
    for (TItemEncomenda *item : AItens)
        if (item && item->Situacao() == TSituacaoItemEncomenda::sieAguardandoEntrega)
            form->FListaItens.append(item);
    return kova::TRetornoJanela(form->exec());
}

// Accepted becomes a rejection when an outcome is uncertain. reject() then turns that into
// kGravacaoIncerta, or into Accepted when volumes did move.
void TFrmMovItens::Fechar(QDialog::DialogCode ACode)
{
    // Queued: the choice is made while the window is being shown.
    QMetaObject::invokeMethod(
        this, [this, ACode] { ACode == QDialog::Accepted && !FIncerto ? accept() : reject(); }, Qt::QueuedConnection);
}

// Esc and the window's close also come here, so any way of leaving reports moves already made.
void TFrmMovItens::reject()
{
    // Volumes already moved are reported, so that the caller reloads.
    if (FIncerto)
        done(kova::kGravacaoIncerta);
    else if (FMovimentou)
        accept();
    else
        QDialog::reject();
}

void TFrmMovItens::FormShow()
{
    TFrmWebClientBase::FormShow();
    // Full screen from the start; the maximize button restores the designed size.
    if (State() != Qt::WindowMaximized)
        ToggleMaximize();
    // Stays false when the picker returns null or its call does not complete inside Guard, and the
    // window then closes at once.
    bool escolheu = false;
    tarsel::views::Guard([&] {
        if (FOperacao == TTipoOperacaoItemEncomenda::oieEntrega) {
            FRecebedor = TFrmSelecionarCliente::Selecionar(TTipoCliente::tcRecebedor);
            escolheu = FRecebedor != nullptr;
        } else {
            // Embark, unload and reversal all need a freight; FFrete is what the later server
            // calls read its id, route and direction from.
            FFrete = FPesquisa->PesquisarFrete(true);
            escolheu = FFrete != nullptr;
        }
    });
    if (escolheu)
        TmrCarregarEncomendas->start();
    else
        Fechar(QDialog::Rejected);
}

void TFrmMovItens::TmrCarregarEncomendasTimer()
{
    TmrCarregarEncomendas->stop();
    TLoadingScope carregando(QStringLiteral("Carregando encomendas..."));
    // A null id given as the city not tied to the unit.
    const QUuid vazio;
    switch (FOperacao) {
    case TTipoOperacaoItemEncomenda::oieEmbarque: {
        // A freight with no route sends a null route id.
        const QUuid rota = FFrete->Rota() ? FFrete->Rota()->Id() : QUuid();
        FListaEncomendas = Factory()->Adopt(FWebServiceEncomenda->BuscarPorSituacaoItemERotaECidades(
            rota, FFrete->SentidoRota(), FIdCidadeUnidade, vazio, TSituacaoItemEncomenda::siePostado));
        // Volumes are fetched only when some parcel was found, so an empty result skips the second
        // request.
        if (!FListaEncomendas.isEmpty()) {
            ViewApi()->StartLoading(QStringLiteral("Carregando volumes das encomendas..."));
            FListaItens = Factory()->Adopt(FWebServiceItemEncomenda->BuscarPorSituacaoERotaECidades(
                rota, FFrete->SentidoRota(), FIdCidadeUnidade, vazio, TSituacaoItemEncomenda::siePostado));
        }
        break;
    }
    case TTipoOperacaoItemEncomenda::oieDesembarque:
    case TTipoOperacaoItemEncomenda::oieEstornoEmbarque: {
        // The unit's city is the destination when unloading and the origin when reversing an
        // embark; both look for volumes in transit on the chosen freight.
        const bool desembarque = FOperacao == TTipoOperacaoItemEncomenda::oieDesembarque;
        const QUuid origem = desembarque ? vazio : FIdCidadeUnidade;
        const QUuid destino = desembarque ? FIdCidadeUnidade : vazio;
        FListaEncomendas = Factory()->Adopt(FWebServiceEncomenda->BuscarPorSituacaoItemEFreteECidades(
            FFrete->Id(), origem, destino, TSituacaoItemEncomenda::sieEmTransito));
        if (!FListaEncomendas.isEmpty()) {
            ViewApi()->StartLoading(QStringLiteral("Carregando volumes das encomendas..."));
            FListaItens = Factory()->Adopt(FWebServiceItemEncomenda->BuscarPorSituacaoEFreteECidades(
                FFrete->Id(), origem, destino, TSituacaoItemEncomenda::sieEmTransito));
        }
        break;
    }
    // A delivery already holds the parcel and volumes from EntregarVolumes, so only the table and
    // the tree are built.
    case TTipoOperacaoItemEncomenda::oieEntrega:
        break;
    default:
        // The overlay is closed before the warning, and nothing is built for an unknown operation.
        carregando.Close();
        ViewApi()->ShowMessage(QStringLiteral("Operação inválida"), QStringLiteral("Aviso"), TMessageType::mstWarning,
                               TMessageButton::mbOk, true);
        return;
    }
    CarregarItens();
    ExibirEncomendas();
    // The first parcel becomes current, so arrows and Space work at once in mark mode.
    if (GrdEncomendas->topLevelItemCount() > 0)
        GrdEncomendas->setCurrentItem(GrdEncomendas->topLevelItem(0));
    // The agent marks with the arrows and Space: the keys go to the grid.
    if (!TgsUsarLeitor->isChecked())
        ViewApi()->SetFocus(GrdEncomendas);
}

// Rebuilds MtbItens from FListaItens with every mark empty. A null Chk reads as false, so nothing
// starts marked.
void TFrmMovItens::CarregarItens()
{
    MtbItens->beginUpdate();
    MtbItens->clearRows();
    for (int i = 0; i < FListaItens.size(); ++i) {
        const TItemEncomenda *item = FListaItens.at(i);
        MtbItens->appendRecord({{QStringLiteral("Id"), item->Id()},
                                {QStringLiteral("IdEncomenda"), item->Encomenda() ? item->Encomenda()->Id() : QUuid()},
                                {QStringLiteral("Chk"), QVariant()},
                                {QStringLiteral("Localizador"), QVariant::fromValue<qint64>(item->Localizador())},
                                {QStringLiteral("Indice"), i}});
    }
    MtbItens->endUpdate();
}

void TFrmMovItens::ExibirEncomendas()
{
    const bool marcas = !TgsUsarLeitor->isChecked();
    // Blocking signals and raising FExibindo keep the setCheckState calls below from being copied
    // back into MtbItens.
    const QSignalBlocker bloqueio(GrdEncomendas);
    FExibindo = true;
    // The current row is remembered by id, not by position, since the rebuild creates all items
    // anew. A parcel or a volume with that id becomes current again.
    const QUuid atual = GrdEncomendas->currentItem() ? GrdEncomendas->currentItem()->data(0, RoleId).toUuid() : QUuid();
    GrdEncomendas->clear();
    QTreeWidgetItem *focar = nullptr;
    for (const TEncomenda *e : std::as_const(FListaEncomendas)) {
        QList<int> linhas;
        for (int r = 0; r < MtbItens->rowCount(); ++r)
            if (MtbItens->value(r, u"IdEncomenda").toUuid() == e->Id())
                linhas.append(r);
        // A parcel whose last volume left the table is no longer drawn.
        if (FEncomendasRemovidas.contains(e->Id()))
            continue;
        auto *pai = new QTreeWidgetItem(GrdEncomendas);
        pai->setData(0, RoleTipoLinha, tlEncomenda);
        pai->setData(0, RoleId, e->Id());
        pai->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const QStringList textos = {QString::number(e->Despacho()),
                                    CodigoPessoa(e->Remetente()),
                                    NomePessoa(e->Remetente()),
                                    CodigoPessoa(e->Destinatario()),
                                    NomePessoa(e->Destinatario()),
                                    NomeCidade(e->Origem()),
                                    UfCidade(e->Origem()),
                                    NomeCidade(e->Destino()),
                                    UfCidade(e->Destino()),
                                    tarsel::formatMoney(e->ValorTotal()),
                                    tarsel::formatMoney(e->ValorPago()),
                                    e->DescricaoSituacaoFinanceira(),
                                    e->DtCadastro().toString(QStringLiteral("dd/MM/yyyy"))};
        for (int c = 0; c < textos.size(); ++c)
            pai->setText(c, textos.at(c));
        // Names run past their columns; the tip gives them whole.
        for (int c : {2, 4, 5, 7})
            pai->setToolTip(c, textos.at(c));
        for (int c : {9, 10})
            pai->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        if (e->Id() == atual)
            focar = pai;
        auto *cabecalho = new QTreeWidgetItem(pai);
        cabecalho->setData(0, RoleTipoLinha, tlCabecalho);
        cabecalho->setFlags(Qt::ItemIsEnabled);
        for (int c = 0; c < kColunasEncomenda.size(); ++c)
            cabecalho->setBackground(c, tarsel::theme::GridCaptionRow());
        for (const auto &[coluna, titulo] : kColunasVolume) {
            cabecalho->setText(coluna, titulo);
            QFont fonte = cabecalho->font(coluna);
            fonte.setBold(true);
            cabecalho->setFont(coluna, fonte);
        }
        for (int r : std::as_const(linhas)) {
            const TItemEncomenda *item = FListaItens.at(MtbItens->value(r, u"Indice").toInt());
            auto *filho = new QTreeWidgetItem(pai);
            filho->setData(0, RoleTipoLinha, tlVolume);
            filho->setData(0, RoleId, item->Id());
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Check boxes exist only in mark mode. Their state comes from Chk, so marks survive
            // each rebuild and each switch of mode.
            if (marcas) {
                flags |= Qt::ItemIsUserCheckable;
                filho->setCheckState(0, MtbItens->value(r, u"Chk").toBool() ? Qt::Checked : Qt::Unchecked);
            }
            filho->setFlags(flags);
            filho->setText(cvLocalizador, QString::number(MtbItens->value(r, u"Localizador").toLongLong()));
            filho->setText(cvDescricao, item->Descricao());
            // An invoice number of 0 is shown as a blank cell.
            filho->setText(cvNumNota, item->NumNota() ? QString::number(item->NumNota()) : QString());
            filho->setText(cvValor, tarsel::formatMoney(item->Valor()));
            filho->setTextAlignment(cvValor, Qt::AlignRight | Qt::AlignVCenter);
            filho->setText(cvSituacao, item->DescricaoSituacao());
            filho->setText(cvObs, item->Obs());
            filho->setToolTip(cvDescricao, item->Descricao());
            filho->setToolTip(cvObs, item->Obs());
            if (item->Id() == atual)
                focar = filho;
        }
        pai->setExpanded(true);
    }
    if (focar)
        GrdEncomendas->setCurrentItem(focar);
    FExibindo = false;
}

void TFrmMovItens::GrdEncomendasItemChanged(QTreeWidgetItem *AItem, int AColumn)
{
    // Only a volume's column-0 check box counts, and only outside a rebuild. The row is looked up
    // by id because removals shift row positions.
    if (FExibindo || AColumn != 0 || AItem->data(0, RoleTipoLinha).toInt() != tlVolume)
        return;
    const int linha = LinhaDoVolume(AItem->data(0, RoleId).toUuid());
    if (linha >= 0)
        MtbItens->setValue(linha, u"Chk", AItem->checkState(0) == Qt::Checked);
}

bool TFrmMovItens::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // In reader mode what is typed goes to the locator field wherever the focus was (the
    // grid would take it for a search and drop it): at its first receiver only.
    if (AEvent->type() == QEvent::KeyPress && TgsUsarLeitor->isChecked() && EdtLocalizador->isEnabled()
        && AWatched->isWidgetType() && AWatched == QApplication::focusWidget() && AWatched != EdtLocalizador
        && AWatched != TgsUsarLeitor && static_cast<QWidget *>(AWatched)->window() == this) {
        // Only printable, non-space text without Ctrl, Alt or Meta is redirected. A copy of the
        // key is sent to the field and the original is consumed, so each digit lands once,
        // appended at the end.
        auto *tecla = static_cast<QKeyEvent *>(AEvent);
        const QString texto = tecla->text();
        if (!texto.isEmpty() && texto.at(0).isPrint() && !texto.at(0).isSpace()
            && !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            EdtLocalizador->setFocus(Qt::OtherFocusReason);
            EdtLocalizador->end(false);
            QKeyEvent copia(QEvent::KeyPress, tecla->key(), tecla->modifiers(), texto, tecla->isAutoRepeat(),
                            ushort(tecla->count()));
            QCoreApplication::sendEvent(EdtLocalizador, &copia);
            return true;
        }
    }
    // Space marks the current volume whichever of its cells is current, not only the box.
    if (AWatched == GrdEncomendas && AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        QTreeWidgetItem *linha = GrdEncomendas->currentItem();
        if (key->key() == Qt::Key_Space && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && linha &&
            linha->data(0, RoleTipoLinha).toInt() == tlVolume && (linha->flags() & Qt::ItemIsUserCheckable)) {
            // Changing the check state emits itemChanged, so the mark also reaches MtbItens
            // through GrdEncomendasItemChanged.
            linha->setCheckState(0, linha->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
    }
    return TFrmWebClientBase::eventFilter(AWatched, AEvent);
}

// Linear search by volume id; -1 when the volume is no longer in the table.
int TFrmMovItens::LinhaDoVolume(const QUuid &AId) const
{
    for (int r = 0; r < MtbItens->rowCount(); ++r)
        if (MtbItens->value(r, u"Id").toUuid() == AId)
            return r;
    return -1;
}

void TFrmMovItens::TgsUsarLeitorPropertiesEditValueChanged()
{
    // Switching mode clears the locator and redraws the tree with or without check boxes. Marks
    // stay in MtbItens and reappear when mark mode returns.
    const bool leitor = TgsUsarLeitor->isChecked();
    EdtLocalizador->setEnabled(leitor);
    EdtLocalizador->clear();
    ExibirEncomendas();
    ViewApi()->SetFocus(leitor ? static_cast<QWidget *>(EdtLocalizador) : GrdEncomendas);
}

bool TFrmMovItens::Movimentar(qint64 ALocalizador, const std::function<void()> &AEsquecer)
{
    // FMovimentou is set only after the server call has returned; an unknown operation sends
    // nothing and sets nothing.
    const auto enviar = [&] {
        switch (FOperacao) {
        case TTipoOperacaoItemEncomenda::oieEmbarque: FWebServiceItemEncomenda->Embarcar(ALocalizador, FFrete->Id()); break;
        case TTipoOperacaoItemEncomenda::oieDesembarque: FWebServiceItemEncomenda->Desembarcar(ALocalizador, FFrete->Id()); break;
        case TTipoOperacaoItemEncomenda::oieEntrega: FWebServiceItemEncomenda->Entregar(ALocalizador, FRecebedor->Id()); break;
        case TTipoOperacaoItemEncomenda::oieEstornoEmbarque: FWebServiceItemEncomenda->EstornarEmbarque(ALocalizador); break;
        default: return;
        }
        FMovimentou = true;
    };
    // The volume may have moved: the window holds no reload of its own, so it closes as
    // uncertain and the caller reloads before anything is sent again.
    const auto esquecer = [this, &AEsquecer] {
        FIncerto = true;
        AEsquecer();
    };
    // True only for dgGravada. Every other outcome gives false; the uncertain one has already run
    // esquecer, which raises FIncerto and calls the caller's callback.
    return kova::GravarOuFechar(this, enviar, esquecer) == kova::TDesfechoGravacao::dgGravada;
}

void TFrmMovItens::EdtLocalizadorKeyDown()
{
    const QString texto = EdtLocalizador->text().trimmed();
    if (texto.isEmpty())
        return;
    bool numero = false;
    // Example: "000123" parses to 123 and matches the first row whose locator is 123. Text that is
    // not a number, or a locator not in the table, gets the warning.
    const qint64 localizador = texto.toLongLong(&numero);
    int linha = -1;
    if (numero)
        for (int r = 0; r < MtbItens->rowCount() && linha < 0; ++r)
            if (MtbItens->value(r, u"Localizador").toLongLong() == localizador)
                linha = r;
    if (linha < 0) {
        EdtLocalizador->clear();
        ViewApi()->ShowMessage(EdtLocalizador, QStringLiteral("Localizador não encontrado"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, false);
        ViewApi()->SetFocus(EdtLocalizador);
        return;
    }
    QString texto_overlay;
    switch (FOperacao) {
    case TTipoOperacaoItemEncomenda::oieEmbarque: texto_overlay = QStringLiteral("Embarcando volume..."); break;
    case TTipoOperacaoItemEncomenda::oieDesembarque: texto_overlay = QStringLiteral("Desembarcando volume..."); break;
    case TTipoOperacaoItemEncomenda::oieEntrega: texto_overlay = QStringLiteral("Entregando volume..."); break;
    default: texto_overlay = QStringLiteral("Estornando embarque do volume..."); break;
    }
    {
        TLoadingScope movendo(texto_overlay);
        // Moved or perhaps moved, the volume leaves the list either way.
        if (Movimentar(localizador, [this, linha] { RemoverVolume(linha); }))
            RemoverVolume(linha);
    }
    // Cleared and refocused, so the next locator goes straight into the field.
    EdtLocalizador->clear();
    ViewApi()->SetFocus(EdtLocalizador);
}

// ARow must be the row's current index, so callers remove right after finding it.
void TFrmMovItens::RemoverVolume(int ARow)
{
    const QUuid encomenda = MtbItens->value(ARow, u"IdEncomenda").toUuid();
    MtbItens->removeRows(ARow, 1);
    // The parcel leaves the grid with its last volume.
    bool resta = false;
    for (int r = 0; r < MtbItens->rowCount() && !resta; ++r)
        resta = MtbItens->value(r, u"IdEncomenda").toUuid() == encomenda;
    if (!resta)
        FEncomendasRemovidas.insert(encomenda);
    ExibirEncomendas();
}

void TFrmMovItens::BtnFinalizarClick()
{
    QDialog::DialogCode resultado = QDialog::Accepted;
    // In reader mode volumes were already sent one by one, so the button only closes the window.
    if (!TgsUsarLeitor->isChecked()) {
        const int chk = MtbItens->columnIndex(u"Chk");
        QList<QUuid> movidos;
        bool interrompido = false;
        MtbItens->beginUpdate();
        // While the filter is set, MtbItens shows only the marked rows, so the loop sees nothing
        // else; desfazerFiltro must run on every exit to restore it.
        MtbItens->setRowFilter([chk](const MemTableModel::Record &ARec) { return ARec.value(chk).toBool(); });
        auto desfazerFiltro = [&] {
            MtbItens->clearRowFilter();
            MtbItens->endUpdate();
            // What reached the server is unmarked, so a retry (after an error here or
            // in the receipt term) sends only the rest.
            for (const QUuid &id : std::as_const(movidos)) {
                const int linha = LinhaDoVolume(id);
                if (linha >= 0)
                    MtbItens->setValue(linha, u"Chk", false);
            }
            ExibirEncomendas();
        };
        try {
            // Nothing marked: the window closes as rejected, which reject() turns into Accepted if
            // an earlier attempt moved volumes.
            if (MtbItens->rowCount() == 0) {
                resultado = QDialog::Rejected;
            } else {
                QString texto;
                switch (FOperacao) {
                case TTipoOperacaoItemEncomenda::oieEmbarque: texto = QStringLiteral("Embarcando volumes..."); break;
                case TTipoOperacaoItemEncomenda::oieDesembarque: texto = QStringLiteral("Desembarcando volumes..."); break;
                case TTipoOperacaoItemEncomenda::oieEntrega: texto = QStringLiteral("Entregando volumes..."); break;
                default: texto = QStringLiteral("Estornando embarque de volumes..."); break;
                }
                TLoadingScope movendo(texto);
                int atual = -1;
                try {
                    TUtilsDataSets::AutoLoop(
                        *MtbItens, atual,
                        [&] {
                            const QUuid id = MtbItens->value(atual, u"Id").toUuid();
                            // A volume whose outcome is unknown stops the batch there.
                            if (!Movimentar(MtbItens->value(atual, u"Localizador").toLongLong(),
                                            [&] { movidos.append(id); })) {
                                interrompido = true;
                                throw tarsel::EAbort();
                            }
                            movidos.append(id);
                        },
                        false, false);
                } catch (const tarsel::EAbort &) {
                    // An EAbort not raised here is rethrown.
                    if (!interrompido)
                        throw;
                }
            }
        } catch (...) {
            // On any error the filter is removed and the volumes already sent are unmarked before
            // the exception goes on.
            desfazerFiltro();
            throw;
        }
        desfazerFiltro();
        // The window closed as uncertain: its caller reloads before anything else.
        if (interrompido)
            return;
    }
    const auto concluir = [this, resultado] {
        if (FOperacao == TTipoOperacaoItemEncomenda::oieEntrega)
            OferecerTermoRecebimento();
        Fechar(resultado);
    };
    // Volumes went: a failure of the receipt term closes the window as saved, nothing of
    // it is sent again and the caller reloads.
    if (FMovimentou)
        kova::Seguir(this, concluir);
    else
        concluir();
}

// Walks up from any row to its parcel row and finds that parcel by id in FListaEncomendas.
TEncomenda *TFrmMovItens::EncomendaAtual() const
{
    QTreeWidgetItem *linha = GrdEncomendas->currentItem();
    while (linha && linha->parent())
        linha = linha->parent();
    if (linha) {
        const QUuid id = linha->data(0, RoleId).toUuid();
        for (TEncomenda *e : FListaEncomendas)
            if (e->Id() == id)
                return e;
    }
    // A delivery lists exactly the parcel it was given.
    return FListaEncomendas.value(0);
}

void TFrmMovItens::OferecerTermoRecebimento()
{
    TEncomenda *atual = EncomendaAtual();
    if (!atual)
        return;
    // Anything but Yes leaves without printing.
    if (ViewApi()->ShowMessage(QStringLiteral("Deseja imprimir o Termo de Recebimento?"), QStringLiteral("Confirmação"),
                               TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusYes,
                               false) != TMessageReturn::msrYes)
        return;
    TDadosTermosEncomenda termos;
    QList<TItemEncomenda *> entregues;
    TEncomenda *encomenda = nullptr;
    {
        TLoadingScope carregando(QStringLiteral("Carregando volumes entregues..."));
        // Only volumes already delivered go into the term. The parcel is read again by id, and the
        // listed one is used when that read returns null.
        entregues = Factory()->Adopt(
            FWebServiceItemEncomenda->BuscarPorSituacaoEEncomenda(atual->Id(), TSituacaoItemEncomenda::sieEntregue));
        if (!entregues.isEmpty())
            encomenda = Factory()->Adopt(FWebServiceEncomenda->BuscarPorId(atual->Id()));
    }
    // A term without volumes would be an empty signature page.
    if (entregues.isEmpty()) {
        ViewApi()->ShowMessage(QStringLiteral("Nenhum volume entregue nesta encomenda"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, TMessageButton::mbOk, false);
        return;
    }
    termos.ImprimirTermoRecebimento(encomenda ? encomenda : atual, entregues);
}
