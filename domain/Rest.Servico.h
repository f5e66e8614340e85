/*
 * Declares the service, trip and admin service proxies; each takes an XDataClient that defaults to
 * null and holds no fields of its own.
 */
#pragma once
// IServicoRest and IViagemRest (model Tarsel): services, their stretches and free
// seats, and trips; IServicoAdmRest (model TarselAdmin), served under "tarseladmin".

#include "Domain.Model.Servico.h"
#include "XDataService.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>
#include <QUuid>

// Look-ups come in single-entity and list forms; Salvar answers only a QUuid, while the three
// state changes answer nothing.
class IServicoRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IServicoRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityResult<TServico> BuscarPorId(const QUuid &IdServico);
    tarsel::xdata::EntityResult<TServico> BuscarPorCodigo(int Codigo);
    tarsel::xdata::EntityListResult<TServicoTrajeto> BuscarServicoTrajeto(const QUuid &IdCidadeA, const QUuid &IdCidadeB,
                                                                          QDate Data);
    tarsel::xdata::EntityResult<TServicoTrajeto> BuscarServicoTrajetoPorServico(const QUuid &IdServico,
                                                                                const QUuid &IdCidadeA,
                                                                                const QUuid &IdCidadeB);
    tarsel::xdata::EntityListResult<TAssentoLivre> BuscarAssentosLivres(const QUuid &IdServico);
    tarsel::xdata::EntityListResult<TServico> BuscarPorPeriodo(const QDateTime &DtInicial, const QDateTime &DtFinal);
    tarsel::xdata::EntityListResult<TServico> BuscarSemViagem(QDate Data, const QUuid &IdCidadeOrigem);
    QUuid Salvar(const TServico *Servico);
    void Cancelar(const QUuid &IdServico);
    void Bloquear(const QUuid &IdServico);
    void Desbloquear(const QUuid &IdServico);
};

// Every call but two takes a trip id: IncluirViagem builds one from service ids and an origin
// city, and BuscarIniciadas takes no arguments.
class IViagemRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IViagemRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityListResult<TViagem> BuscarIniciadas();
    tarsel::xdata::EntityResult<TViagem> IncluirViagem(const QList<QUuid> &IdsServicos, const QUuid &IdCidadeOrigem);
    void IniciarEmbarque(const QUuid &IdViagem, const QUuid &IdCidadeEmbarque);
    void FinalizarEmbarque(const QUuid &IdViagem);
    void FinalizarViagem(const QUuid &IdViagem);
};

// Repeats the two look-ups of IServicoRest with the same signatures and adds only AlterarHorario,
// which takes a QTime.
class IServicoAdmRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IServicoAdmRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityResult<TServico> BuscarPorId(const QUuid &IdServico);
    tarsel::xdata::EntityResult<TServico> BuscarPorCodigo(int Codigo);
    void AlterarHorario(const QUuid &Id, QTime NovoHorario);
};
