#pragma once
// Routine 002: the ticket sales of the session unit for a period, an issuer, a service,
// a line direction and, on request, the cancelled tickets too.

#include "Kova.Reports.Relatorios.h"
#include "Modules.Kova.RelBase.h"

class IOperacaoPassagemRest;

namespace tarsel::widgets {
class FixedListCombo;
class ToggleSwitch;
}

class TFrmRelVendasPassagens : public TFrmRelBase {
    Q_OBJECT
public:
    explicit TFrmRelVendasPassagens(QWidget *AOwner = nullptr);
    ~TFrmRelVendasPassagens() override;

    QVariant GetValue(const QString &VarName) const override;
    TRepRelVendasPassagens &RepRelVendasPassagens() { return FRep; }

    // "→ IDA", "← VOLTA" and " " (both).
    tarsel::widgets::FixedListCombo *CmbSentidoLinha = nullptr;
    tarsel::widgets::ToggleSwitch *TgsCanceladas = nullptr;

protected:
    void FormCreate() override;
    int Buscar() override;
    tarsel::report::Report &Relatorio() override { return FRep.Report(); }

private:
    std::unique_ptr<IOperacaoPassagemRest> FWebServiceOperacaoPassagem;
    TRepRelVendasPassagens FRep;
};
