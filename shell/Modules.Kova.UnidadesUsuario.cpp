/*
 * Lets an agent pick which of their active company units the session works in. Selecionar asks the
 * server for the user's unit links and hands them to the caller's factory. It then either takes
 * the only link or opens this dialog over them. In the dialog, Ok, a double-click and Enter in the
 * grid all accept, Cancelar rejects, and UnidadeAtual reads the current row afterwards. Only after
 * a unit is chosen does the server bind it, and its answer becomes SessionToken.
 */
#include "Modules.Kova.UnidadesUsuario.h"
#include "Core.Views.Layout.h"

#include "Core.Views.Wiring.h"
#include "Core.Client.AppClient.h"
#include "Core.Common.Components.h"
#include "Core.Common.Factory.h"
#include "Core.Views.Api.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Usuario.h"
#include "EntityListModel.h"
#include "Framework.Common.AppContext.h"
#include "Rest.Usuario.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

using tarsel::widgets::EntityListModel;

TFrmUnidadesUsuario::TFrmUnidadesUsuario(QWidget *AOwner) : TFrmBase(AOwner)
{
    setObjectName(QStringLiteral("FrmUnidadesUsuario"));
    setWindowTitle(QStringLiteral("Selecionar Unidade"));
    resize(480, 320);

    AdsUnidades = new EntityListModel(this);
    AdsUnidades->setObjectName(QStringLiteral("AdsUnidades"));
    // Widths of 5 and 50 characters.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths go on the grid: a width in the model's size hint gives the header no height.
    AdsUnidades->addColumn(QStringLiteral("Unidade.Codigo"), QStringLiteral("Código"));
    AdsUnidades->addColumn(QStringLiteral("Unidade.Nome"), QStringLiteral("Nome"));

    GrdUnidades = new QTableView(ClientArea());
    GrdUnidades->setObjectName(QStringLiteral("GrdUnidades"));
    GrdUnidades->setModel(AdsUnidades);
    GrdUnidades->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdUnidades->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdUnidades->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdUnidades->verticalHeader()->hide();
    GrdUnidades->horizontalHeader()->setStretchLastSection(true);
    // Five character widths plus 16 pixels of margin for the code. With a zero 8 pixels wide that
    // is 56 pixels, and the name column gets 400. The stretch of the last section then widens the
    // name column to fill the grid.
    GrdUnidades->setColumnWidth(0, 5 * charWidth + 16);
    GrdUnidades->setColumnWidth(1, 50 * charWidth);
    // A double-click makes its row current before accepting, so UnidadeAtual reads that row.
    tarsel::views::Connect(GrdUnidades, &QTableView::doubleClicked, this, [this] { accept(); });

    BtnOk = new QPushButton(QStringLiteral("&Ok"), ClientArea());
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setFixedSize(95, 30);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), ClientArea());
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setFixedSize(95, 30);
    tarsel::views::SetOkCancelIcons(BtnOk, BtnCancelar);
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { accept(); });
    tarsel::views::Connect(BtnCancelar, &QPushButton::clicked, this, [this] { reject(); });

    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(GrdUnidades, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancelar);
    layout->addLayout(buttons);
}

TFrmUnidadesUsuario::~TFrmUnidadesUsuario() = default;

void TFrmUnidadesUsuario::AbrirUnidades(const QList<TUsuarioUnidade *> &AUnidades)
{
    // Setting the first row current means Ok or Enter, with no click at all, still picks a unit.
    AdsUnidades->setObjects(AUnidades);
    if (!AUnidades.isEmpty())
        GrdUnidades->setCurrentIndex(AdsUnidades->index(0, 0));
}

TUnidadeEmpresa *TFrmUnidadesUsuario::UnidadeAtual() const
{
    const QModelIndex current = GrdUnidades->currentIndex();
    // With no current row the first row is taken. A null link gives no unit.
    auto *link = AdsUnidades->objectAt<TUsuarioUnidade>(current.isValid() ? current.row() : 0);
    return link ? link->Unidade() : nullptr;
}

void TFrmUnidadesUsuario::FormKeyPress(QChar &AKey)
{
    // Enter in the grid chooses the row.
    if (AKey == QChar(13) && focusWidget() == GrdUnidades) {
        // AKey is passed by reference; clearing it leaves no key for whoever raised the event, and
        // the base class is skipped.
        AKey = QChar();
        accept();
        return;
    }
    TFrmBase::FormKeyPress(AKey);
}

TUnidadeEmpresa *TFrmUnidadesUsuario::Selecionar(const QUuid &IdUsuario, TObjectFactory &ADestino)
{
    IUsuarioUnidadeRest webService(TAppClient::GetInstance()->XDataClient());
    auto resposta = webService.BuscarPorUsuario(IdUsuario, true);
    // No list at all is not an empty one: nothing is said.
    if (resposta.isNull())
        return nullptr;
    // From here the links belong to ADestino. The dialog below is destroyed on every return, yet
    // the unit it hands back stays alive.
    const QList<TUsuarioUnidade *> unidades = ADestino.Adopt(resposta);

    if (unidades.isEmpty()) {
        ViewApi()->ShowMessage(QStringLiteral("O usuário não possui unidades ativas vinculadas"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, TMessageButton::mbOk, false);
        return nullptr;
    }

    TUnidadeEmpresa *unidade = nullptr;
    // With exactly one link no dialog is shown.
    if (unidades.size() == 1) {
        unidade = unidades.first()->Unidade();
    } else {
        std::unique_ptr<TFrmUnidadesUsuario> dialog(TFrmBase::CreateForm<TFrmUnidadesUsuario>());
        dialog->AbrirUnidades(unidades);
        // Cancelar or a closed dialog returns no unit and leaves SessionToken untouched.
        if (dialog->exec() != QDialog::Accepted)
            return nullptr;
        unidade = dialog->UnidadeAtual();
    }
    if (!unidade)
        return nullptr;
    // Only this line sets SessionToken, so every earlier return keeps the login's token.
    SessionToken = webService.SelecionarUnidade(unidade->Id());
    return unidade;
}
