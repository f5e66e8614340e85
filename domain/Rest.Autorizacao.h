#pragma once
// IAutorizacaoRest (model Tarsel): managers' authorization codes of the logged-in user.

#include "Domain.Model.Autorizacao.h"
#include "XDataService.h"

#include <QString>

class IAutorizacaoRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IAutorizacaoRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // A new code valid for that many minutes.
    QString Gerar(const TAutorizacao *Autorizacao, qint64 Minutos);
    // The user's codes for the operation not yet used nor expired.
    tarsel::xdata::EntityListResult<TAutorizacao> BuscarDisponiveisPorUsuario(TOperacaoAutorizacao Operacao);
};
