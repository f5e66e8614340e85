#pragma once
// Routine 010: the cash flow of the session unit for a period, an issuer and the chosen
// categories of financial entries.

#include "Kova.Reports.Relatorios.h"
#include "Modules.Kova.RelBase.h"

class ILanctoFinanceiroRest;

namespace tarsel::widgets {
class TokenEdit;
}

class TFrmRelFluxoCaixa : public TFrmRelBase {
    Q_OBJECT
public:
    explicit TFrmRelFluxoCaixa(QWidget *AOwner = nullptr);
    ~TFrmRelFluxoCaixa() override;

    TRepRelFluxoCaixa &RepRelFluxoCaixa() { return FRep; }

    // The tokens that may be chosen, each with the category codes it stands for.
    tarsel::widgets::TokenEdit *EdtCategorias = nullptr;

protected:
    void FormCreate() override;
    bool ExigeDatas() const override { return true; }
    int Buscar() override;
    tarsel::report::Report &Relatorio() override { return FRep.Report(); }

private:
    std::unique_ptr<ILanctoFinanceiroRest> FWebServiceLanctoFinanceiro;
    TRepRelFluxoCaixa FRep;
};
