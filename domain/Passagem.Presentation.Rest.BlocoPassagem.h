#pragma once
// IBilheteBlocoRest and IBlocoPassagemRest (model Tarsel): the paper ticket stock of
// the user's unit (the unit comes from the token) and its blocks.

#include "Dto.FiltroBlocoPassagem.h"
#include "Passagem.Application.Dto.BlocoPassagem.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"
#include "XDataService.h"

#include <QString>
#include <QUuid>

class IBilheteBlocoRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IBilheteBlocoRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // The next available paper ticket of a block of that kind linked to the line, or none.
    tarsel::xdata::EntityResult<TBilheteBloco> BuscarProximo(const QUuid &IdLinha, TTipoBlocoPassagem TipoBloco);
    void IniciarUtilizacao(const QUuid &Id);
    void EstornarUtilizacao(const QUuid &Id);
    void Inutilizar(const QUuid &Id, const QString &Motivo);
};

class IBlocoPassagemRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IBlocoPassagemRest(tarsel::xdata::XDataClient *AClient = nullptr);

    QUuid Incluir(const TBlocoPassagem *Bloco, const QUuid &IdUnidade);
    tarsel::xdata::EntityResult<TBlocoPassagem> BuscarPorId(const QUuid &Id);
    tarsel::xdata::EntityListResult<TBlocoPassagem> Buscar(const TFiltroBlocoPassagem *Filtro);
    tarsel::xdata::EntityListResult<TVinculoLinhaBlocoDto> BuscarLinhasVinculadas(const QUuid &IdBloco);
    void Excluir(const QUuid &Id);
    void VincularLinha(const QUuid &IdLinha, const QUuid &IdBloco);
    void DesvincularLinha(const QUuid &IdLinha, const QUuid &IdBloco);
};
