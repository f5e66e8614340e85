/*
 * Ticket sales report screen that adds a line-direction combo and a cancelled-tickets switch below
 * the base filters. Buscar lets the base fill the filter, adds both choices, fetches the sales
 * operations and hands them to FRep. GetValue answers the report's SENTIDO variable from the
 * combo. The handler set in the constructor reaches that override because it calls the virtual
 * GetValue.
 */
#include "Modules.Kova.RelVendasPassagens.h"

#include "Core.Views.Layout.h"
#include "Dto.FiltroPassagem.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.Usuario.h"
#include "FixedListCombo.h"
#include "Rest.Passagem.h"
#include "ToggleSwitch.h"

#include <QLabel>

TFrmRelVendasPassagens::TFrmRelVendasPassagens(QWidget *AOwner) : TFrmRelBase(doAccumulatedMonth, true)
{
    Q_UNUSED(AOwner);
    setObjectName(QStringLiteral("FrmRelVendasPassagens"));
    setWindowTitle(QStringLiteral("002 - Rel. Vendas de Passagens"));
    const int topo = FiltrosTopo();
    CmbSentidoLinha = Layout().Add<tarsel::widgets::FixedListCombo>("CmbSentidoLinha", {130, topo + 18, 120, 24});
    Layout().Label(QStringLiteral("*Sentido da Linha"), {130, topo, 120, 16}, CmbSentidoLinha);
    // Buscar sends the item's index, so this order fixes the codes: 0 IDA, 1 VOLTA, 2 both.
    CmbSentidoLinha->setItems({{QStringLiteral("→ IDA"), 0}, {QStringLiteral("← VOLTA"), 1}, {QStringLiteral(" "), 2}});
    // The combo starts at the blank item, which means both directions.
    CmbSentidoLinha->setItemIndex(2);
    TgsCanceladas = Layout().Add<tarsel::widgets::ToggleSwitch>("TgsCanceladas", {264, topo + 18, 230, 24},
                                                               QStringLiteral("Mostrar passagens canceladas"));
    TgsCanceladas->setStateTexts(QStringLiteral("Não"), QStringLiteral("Sim"));
    TgsCanceladas->setChecked(false);
    FinalizarTela(topo + 58);
    FRep.SetValueHandler([this](const QString &AName) { return GetValue(AName); });
}

TFrmRelVendasPassagens::~TFrmRelVendasPassagens() = default;

void TFrmRelVendasPassagens::FormCreate()
{
    TFrmRelBase::FormCreate();
    FWebServiceOperacaoPassagem = std::make_unique<IOperacaoPassagemRest>(GetXDataClient());
}

int TFrmRelVendasPassagens::Buscar()
{
    TFiltroPassagem filtro;
    PreencherFiltro(filtro);
    filtro.SetMostrarCanceladas(TgsCanceladas->isChecked());
    // No selection (index -1) is sent as 2, like the blank item; picking VOLTA sends 1.
    filtro.SetSentidoLinha(quint8(CmbSentidoLinha->itemIndex() < 0 ? 2 : CmbSentidoLinha->itemIndex()));
    // Each run replaces the previous one's rows once the report holds the new ones.
    auto troca = Factory()->Replace(QStringLiteral("relatorio"));
    const QList<TOperacaoPassagem *> operacoes = troca.Adopt(FWebServiceOperacaoPassagem->BuscarVendas(&filtro));
    FRep.SetOperacoes(operacoes);
    troca.Commit();
    return int(operacoes.size());
}

QVariant TFrmRelVendasPassagens::GetValue(const QString &VarName) const
{
    // This is read from the combo when the report asks. Index 0 gives IDA, 1 gives VOLTA and
    // anything else, -1 included, gives AMBOS; other names go to the base.
    if (VarName == QLatin1String("SENTIDO")) {
        switch (CmbSentidoLinha->itemIndex()) {
        case 0:
            return QStringLiteral("IDA");
        case 1:
            return QStringLiteral("VOLTA");
        default:
            return QStringLiteral("AMBOS");
        }
    }
    return TFrmRelBase::GetValue(VarName);
}
