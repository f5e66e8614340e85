/*
 * Cash-flow report screen. Below the base filters it adds a token field whose tokens stand for one
 * or more entry category codes, and it warns when typed text matches no token. Buscar builds a
 * financial filter from the dates, the unit, the optional user and the codes parsed from the
 * chosen tokens. It then fetches the entries through the REST client that FormCreate creates and
 * hands them to FRep inside a replace step of the form's factory.
 */
#include "Modules.Kova.RelFluxoCaixa.h"

#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"
#include "Domain.Model.LanctoFinanceiro.h"
#include "Domain.Model.Usuario.h"
#include "Dto.FiltroFinanceiro.h"
#include "Rest.LanctoFinanceiro.h"
#include "TokenEdit.h"

#include <QLabel>

TFrmRelFluxoCaixa::TFrmRelFluxoCaixa(QWidget *AOwner) : TFrmRelBase(doAccumulatedMonth, false)
{
    Q_UNUSED(AOwner);
    setObjectName(QStringLiteral("FrmRelFluxoCaixa"));
    setWindowTitle(QStringLiteral("010 - Rel. Fluxo de Caixa"));
    const int topo = FiltrosTopo();
    // The field sits 18 below the filters' top, under its label, and its bottom edge is at topo +
    // 46.
    EdtCategorias = Layout().Add<tarsel::widgets::TokenEdit>("EdtCategorias", {16, topo + 18, 466, 28});
    Layout().Label(QStringLiteral("Categorias"), {16, topo, 200, 16}, EdtCategorias);
    // Each value is a ';'-joined list of category codes, so a "Todas" token stands for several
    // codes at once; Buscar reads them back by splitting value() on ';'.
    EdtCategorias->setItems({
        {QStringLiteral("Passagens - Todas"), QStringLiteral("0;1;2;3;4")},
        {QStringLiteral("Venda de Passagens"), QStringLiteral("0")},
        {QStringLiteral("Cancelamento de Passagens"), QStringLiteral("1")},
        {QStringLiteral("Devolução de Passagens"), QStringLiteral("2")},
        {QStringLiteral("Remarcação de Passagens"), QStringLiteral("3")},
        {QStringLiteral("Cob. Excesso de Bagagem"), QStringLiteral("4")},
        {QStringLiteral("Encomendas - Todas"), QStringLiteral("5;6")},
        {QStringLiteral("Postagem de Encomendas"), QStringLiteral("5")},
        {QStringLiteral("Cancelamento de Encomendas"), QStringLiteral("6")},
    });
    // Only tokens of the list are added.
    tarsel::views::Connect(EdtCategorias, &tarsel::widgets::TokenEdit::unknownToken, this, [this] {
        // The warning is anchored at the field's input part, where the unknown text was typed.
        ViewApi()->ShowMessage(EdtCategorias->inputEdit(), QStringLiteral("Selecione uma opção da lista"), QStringLiteral("Aviso"),
                               TMessageType::mstWarning, true);
    });
    // This is 16 below the token field's bottom edge (topo + 46).
    FinalizarTela(topo + 62);
    FRep.SetValueHandler([this](const QString &AName) { return GetValue(AName); });
}

TFrmRelFluxoCaixa::~TFrmRelFluxoCaixa() = default;

void TFrmRelFluxoCaixa::FormCreate()
{
    TFrmRelBase::FormCreate();
    FWebServiceLanctoFinanceiro = std::make_unique<ILanctoFinanceiroRest>(GetXDataClient());
}

int TFrmRelFluxoCaixa::Buscar()
{
    TFiltroFinanceiro filtro;
    filtro.SetDtInicial(Data(EdtDtInicial));
    filtro.SetDtFinal(Data(EdtDtFinal));
    filtro.SetIdUnidade(IdUnidade());
    if (Usuario())
        filtro.SetIdUsuario(Usuario()->Id());
    // Every category named by the chosen tokens, once each; no token: the empty set.
    tarsel::EnumSet<TCategoriaLancto> categorias;
    // Example: a value of "0;1;2;3;4;;0;x" gives {0,1,2,3,4}. The empty piece is skipped, "x"
    // fails toInt and the second 0 is already in the set.
    for (const QString &codigo : EdtCategorias->value().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int c = codigo.toInt(&ok);
        // Codes below 0 or above clCancelEncomenda's value are dropped instead of being cast into
        // the enum.
        if (ok && c >= 0 && c <= int(TCategoriaLancto::clCancelEncomenda))
            categorias.insert(TCategoriaLancto(c));
    }
    filtro.SetCategorias(categorias);
    // Each run replaces the previous one's rows once the report holds the new ones.
    auto troca = Factory()->Replace(QStringLiteral("relatorio"));
    const QList<TLanctoFinanceiro *> lancamentos = troca.Adopt(FWebServiceLanctoFinanceiro->Buscar(&filtro));
    FRep.SetLancamentos(lancamentos);
    troca.Commit();
    // The count of entries fetched is what Buscar reports back to the base.
    return int(lancamentos.size());
}
