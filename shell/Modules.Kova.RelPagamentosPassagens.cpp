/*
 * Ticket payments report screen with no filter widgets of its own. FormCreate creates the payments
 * REST client. Buscar lets the base fill the filter, fetches the payments, hands them to FRep
 * inside a replace step and returns their count.
 */
#include "Modules.Kova.RelPagamentosPassagens.h"

#include "Domain.Model.Passagem.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.Usuario.h"
#include "Dto.FiltroPassagem.h"
#include "Rest.Passagem.h"

TFrmRelPagamentosPassagens::TFrmRelPagamentosPassagens(QWidget *AOwner) : TFrmRelBase(doAccumulatedWeek, true)
{
    Q_UNUSED(AOwner);
    setObjectName(QStringLiteral("FrmRelPagamentosPassagens"));
    setWindowTitle(QStringLiteral("004 - Rel. Pagamentos de Passagens"));
    FinalizarTela(FiltrosTopo() + 58);
    FRep.SetValueHandler([this](const QString &AName) { return GetValue(AName); });
}

TFrmRelPagamentosPassagens::~TFrmRelPagamentosPassagens() = default;

void TFrmRelPagamentosPassagens::FormCreate()
{
    TFrmRelBase::FormCreate();
    FWebServicePagtoPassagem = std::make_unique<IPagtoPassagemRest>(GetXDataClient());
}

int TFrmRelPagamentosPassagens::Buscar()
{
    TFiltroPassagem filtro;
    // The base's PreencherFiltro is the only thing that fills this filter; nothing is added here.
    PreencherFiltro(filtro);
    // Each run replaces the previous one's rows once the report holds the new ones.
    auto troca = Factory()->Replace(QStringLiteral("relatorio"));
    const QList<TPagtoPassagem *> pagamentos = troca.Adopt(FWebServicePagtoPassagem->Buscar(&filtro));
    FRep.SetPagamentos(pagamentos);
    troca.Commit();
    return int(pagamentos.size());
}
