/*
 * Builds the routine 105 settings window: one tab holding a two-button radio group whose button
 * ids (0 laser, 1 thermal) are the values stored in TConfigLocal::ImpressoraEtqEncomenda, plus a
 * "Salvar" action bound to F8 and to a button. FormShow copies the stored value into the group
 * through SetItemIndexImpressora. ActSalvarExecute reads the checked id back with
 * ItemIndexImpressora, saves the local settings and confirms with a message. The checked id is the
 * only state passed between the widgets and the settings.
 */
#include "Modules.Kova.Configuracao.h"

#include "Core.Views.Wiring.h"
#include "Core.Common.Components.h"
#include "Core.Views.Api.h"
#include "Shared.Classes.ConfigLocal.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFrmConfiguracao::TFrmConfiguracao(QWidget *AOwner) : TFrmBase(AOwner)
{
    setObjectName(QStringLiteral("FrmConfiguracao"));
    setWindowTitle(QStringLiteral("105 - Configurações"));
    resize(540, 281);

    PagConfiguracoes = new QTabWidget(ClientArea());
    PagConfiguracoes->setObjectName(QStringLiteral("PagConfiguracoes"));
    TabImpressao = new QWidget;
    TabImpressao->setObjectName(QStringLiteral("TabImpressao"));
    PagConfiguracoes->addTab(TabImpressao, QStringLiteral("Impressão"));

    GrpEtiquetaEncomenda = new QGroupBox(QStringLiteral("Etiqueta de Encomenda"), TabImpressao);
    GrpEtiquetaEncomenda->setObjectName(QStringLiteral("GrpEtiquetaEncomenda"));
    RdgImpressoraEtiquetaEncomenda = new QGroupBox(QStringLiteral("Impressora"), GrpEtiquetaEncomenda);
    RdgImpressoraEtiquetaEncomenda->setObjectName(QStringLiteral("RdgImpressoraEtiquetaEncomenda"));
    RdbLaser = new QRadioButton(QStringLiteral("Impressora Laser"), RdgImpressoraEtiquetaEncomenda);
    RdbLaser->setObjectName(QStringLiteral("RdbLaser"));
    RdbTermica = new QRadioButton(QStringLiteral("Impressora Térmica (10cm X 6cm)"), RdgImpressoraEtiquetaEncomenda);
    RdbTermica->setObjectName(QStringLiteral("RdbTermica"));
    // The group's ids are the stored values. checkedId() answers -1 when no button is checked, and
    // the group is exclusive by default, so at most one id is checked.
    FItens = new QButtonGroup(this);
    FItens->addButton(RdbLaser, 0);
    FItens->addButton(RdbTermica, 1);

    // Two columns, as the radio group was designed.
    auto *columns = new QGridLayout(RdgImpressoraEtiquetaEncomenda);
    columns->addWidget(RdbLaser, 0, 0);
    columns->addWidget(RdbTermica, 0, 1);
    auto *group = new QVBoxLayout(GrpEtiquetaEncomenda);
    group->addWidget(RdgImpressoraEtiquetaEncomenda);
    auto *tab = new QVBoxLayout(TabImpressao);
    tab->addWidget(GrpEtiquetaEncomenda);
    tab->addStretch(1);

    ActSalvar = new QAction(QStringLiteral("Salvar"), this);
    ActSalvar->setObjectName(QStringLiteral("ActSalvar"));
    ActSalvar->setShortcut(QKeySequence(Qt::Key_F8));
    ActSalvar->setShortcutContext(Qt::WindowShortcut);
    addAction(ActSalvar);
    // Listed in the base form's ActLstBase besides this window's own actions, so F8 works within
    // the window.
    ActLstBase->addAction(ActSalvar);
    tarsel::views::Connect(ActSalvar, &QAction::triggered, this, [this] { ActSalvarExecute(); });

    BtnSalvar = new QPushButton(ActSalvar->text(), ClientArea());
    BtnSalvar->setObjectName(QStringLiteral("BtnSalvar"));
    BtnSalvar->setFixedSize(95, 30);
    if (CommonComponents)
        BtnSalvar->setIcon(CommonComponents->ImgLstActions.Icon(QStringLiteral("salvar")));
    // The button only triggers the action, so a click and F8 run the same handler. The
    // connection's context is the action, so it ends with the action.
    tarsel::views::Connect(BtnSalvar, &QPushButton::clicked, ActSalvar, [a = ActSalvar] { a->trigger(); });

    auto *client = new QVBoxLayout(ClientArea());
    client->setContentsMargins(8, 8, 8, 8);
    client->addWidget(PagConfiguracoes, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnSalvar);
    client->addLayout(buttons);
}

TFrmConfiguracao::~TFrmConfiguracao() = default;

int TFrmConfiguracao::ItemIndexImpressora() const
{
    return FItens->checkedId();
}

void TFrmConfiguracao::SetItemIndexImpressora(int AIndex)
{
    // An index with no button, such as -1 or an out-of-range stored value, falls through and
    // clears the selection instead.
    if (QAbstractButton *button = FItens->button(AIndex)) {
        button->setChecked(true);
        return;
    }
    // No item: an exclusive group cannot uncheck its button directly.
    FItens->setExclusive(false);
    if (QAbstractButton *checked = FItens->checkedButton())
        checked->setChecked(false);
    // Exclusivity is restored so later clicks again allow only one choice.
    FItens->setExclusive(true);
}

void TFrmConfiguracao::FormShow()
{
    // Reloads the stored value each time FormShow runs, discarding any choice that was not saved.
    SetItemIndexImpressora(TConfigLocal::ImpressoraEtqEncomenda);
}

void TFrmConfiguracao::ActSalvarExecute()
{
    // Stores -1 when no button is checked.
    TConfigLocal::ImpressoraEtqEncomenda = ItemIndexImpressora();
    TConfigLocal::Salvar();
    ViewApi()->ShowMessage(QStringLiteral("Configurações salvas com sucesso!"));
}
