/*
 * Declares the cancellations report form: a TFrmRelBase that requires dates. It fills FRep in
 * Buscar through an operations REST client it owns and gives FRep's report to the base through
 * Relatorio.
 */
#pragma once
// Routine 003: the ticket cancellations of the session unit for a period and an issuer.

#include "Kova.Reports.Relatorios.h"
#include "Modules.Kova.RelBase.h"

class IOperacaoPassagemRest;

class TFrmRelCancelamentosPassagens : public TFrmRelBase {
    Q_OBJECT
public:
    explicit TFrmRelCancelamentosPassagens(QWidget *AOwner = nullptr);
    ~TFrmRelCancelamentosPassagens() override;

    TRepRelCancelamentosPassagens &RepRelCancelamentosPassagens() { return FRep; }

protected:
    void FormCreate() override;
    bool ExigeDatas() const override { return true; }
    int Buscar() override;
    tarsel::report::Report &Relatorio() override { return FRep.Report(); }

private:
    std::unique_ptr<IOperacaoPassagemRest> FWebServiceOperacaoPassagem;
    TRepRelCancelamentosPassagens FRep;
};
