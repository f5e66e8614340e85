#pragma once
// IBloqueioGerencialRest (model Tarsel): management blocks of the units, and the
// units blocked on a line.

#include "XDataService.h"

#include "Configuracao.Application.Dto.BloqueioGerencial.h"
#include "Configuracao.Domain.Model.BloqueioGerencial.h"

#include <QUuid>

class IBloqueioGerencialRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IBloqueioGerencialRest(tarsel::xdata::XDataClient *AClient = nullptr);

    QUuid Incluir(const TBloqueioGerencial *Bloqueio);
    // The block of that kind for the caller's unit, or none.
    tarsel::xdata::EntityResult<TBloqueioGerencial> Buscar(TTipoBloqueioGerencial Tipo);
    tarsel::xdata::EntityListResult<TBloqueioGerencial> BuscarPorTipo(TTipoBloqueioGerencial Tipo);
    tarsel::xdata::EntityListResult<TBloqueioGerencialLinhaDto> BuscarBloqueioLinha(const QUuid &IdLinha);
    void Excluir(const QUuid &Id);
    void ExcluirBloqueioLinha(const QUuid &IdLinha, const QUuid &IdUnidade);
    void IncluirBloqueioLinha(const QUuid &IdLinha, const QUuid &IdUnidade);
};
