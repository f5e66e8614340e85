#pragma once
// Routine 004: the ticket payments of the session unit for a period, an issuer and a
// service, grouped by ticket and operation as the server lists them.

#include "Kova.Reports.Relatorios.h"
#include "Modules.Kova.RelBase.h"

class IPagtoPassagemRest;

class TFrmRelPagamentosPassagens : public TFrmRelBase {
    Q_OBJECT
public:
    explicit TFrmRelPagamentosPassagens(QWidget *AOwner = nullptr);
    ~TFrmRelPagamentosPassagens() override;

    TRepRelPagamentosPassagens &RepRelPagamentosPassagens() { return FRep; }

protected:
    void FormCreate() override;
    int Buscar() override;
    tarsel::report::Report &Relatorio() override { return FRep.Report(); }

private:
    std::unique_ptr<IPagtoPassagemRest> FWebServicePagtoPassagem;
    TRepRelPagamentosPassagens FRep;
};
