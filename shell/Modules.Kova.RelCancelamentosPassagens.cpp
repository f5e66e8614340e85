/*
 * Ticket cancellations report screen. The constructor sets up the base report screen with no
 * filters of its own and sends the report's variable lookups to GetValue. FormCreate creates the
 * operations REST client, which Buscar needs, so FormCreate must run first. Buscar sends the
 * dates, the unit and, when there is one, the user to BuscarCancelamentos, then hands the rows to
 * FRep.
 */
#include "Modules.Kova.RelCancelamentosPassagens.h"

#include "Domain.Model.Passagem.h"
#include "Domain.Model.Usuario.h"
#include "Dto.FiltroPassagem.h"
#include "Rest.Passagem.h"

TFrmRelCancelamentosPassagens::TFrmRelCancelamentosPassagens(QWidget *AOwner) : TFrmRelBase(doAccumulatedWeek, false)
{
    Q_UNUSED(AOwner);
    setObjectName(QStringLiteral("FrmRelCancelamentosPassagens"));
    setWindowTitle(QStringLiteral("003 - Rel. Cancelamentos de Passagens"));
    // No filter row of its own, so only 8 is added to the filters' top.
    FinalizarTela(FiltrosTopo() + 8);
    FRep.SetValueHandler([this](const QString &AName) { return GetValue(AName); });
}

TFrmRelCancelamentosPassagens::~TFrmRelCancelamentosPassagens() = default;

void TFrmRelCancelamentosPassagens::FormCreate()
{
    TFrmRelBase::FormCreate();
    FWebServiceOperacaoPassagem = std::make_unique<IOperacaoPassagemRest>(GetXDataClient());
}

int TFrmRelCancelamentosPassagens::Buscar()
{
    TFiltroPassagem filtro;
    filtro.SetDtInicial(Data(EdtDtInicial));
    filtro.SetDtFinal(Data(EdtDtFinal));
    filtro.SetIdUnidade(IdUnidade());
    if (Usuario())
        filtro.SetIdUsuario(Usuario()->Id());
    // Each run replaces the previous one's rows once the report holds the new ones.
    auto troca = Factory()->Replace(QStringLiteral("relatorio"));
    const QList<TOperacaoPassagem *> operacoes = troca.Adopt(FWebServiceOperacaoPassagem->BuscarCancelamentos(&filtro));
    FRep.SetOperacoes(operacoes);
    troca.Commit();
    return int(operacoes.size());
}
