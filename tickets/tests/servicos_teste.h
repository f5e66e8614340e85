#pragma once
// For the ticket tests: the agent's login at a unit, a service as the map's search
// answers it, and a new ticket on it as the map makes one before opening the form.

#include "Core.Common.Factory.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Servico.h"
#include "Rest.Linha.h"
#include "Rest.Servico.h"
#include "StandinSession.h"

#include <QDate>

#include <gtest/gtest.h>

namespace servicos_teste {

// Unit 00004, which sells on paper stock.
inline constexpr const char *kCuritiba = testing_support::demo::kUnidadeCuritiba;

// Logs the agent in at that unit, and puts the unit on the session as the login's.
inline void Entrar(testing_support::StandinSession &AStandin, const QString &ALogin, const QString &ASenha,
                   const QString &AUnidade)
{
    AStandin.login(ALogin, ASenha, AUnidade);
    TObjectFactory origem;
    auto *unidade = new TUnidadeEmpresa;
    unidade->SetId(QUuid::fromString(AUnidade));
    origem.AddObject(unidade);
    Sessao()->SetUnidadeSelecionada(unidade, origem);
}

inline void EntrarBetoCuritiba(testing_support::StandinSession &AStandin)
{
    Entrar(AStandin, QStringLiteral("BETO"), QStringLiteral("beto123"), QString::fromLatin1(kCuritiba));
}

// The service of that code on the stretch between two cities named as the server
// names them, today; what the answers hold goes into ABin.
inline TServicoTrajeto *Servico(tarsel::xdata::XDataClient &AClient, TObjectFactory &ABin, const QString &AOrigem,
                                const QString &ADestino, int ACodigo)
{
    ICidadeLinhaRest cidades(&AClient);
    const QList<TCidade *> todas = ABin.Adopt(cidades.BuscarTodasCidades());
    auto cidade = [&](const QString &ANome) {
        for (const TCidade *c : todas)
            if (c->Nome() == ANome)
                return c->Id();
        ADD_FAILURE() << "no city " << ANome.toStdString();
        return QUuid();
    };
    IServicoRest servicos(&AClient);
    const QList<TServicoTrajeto *> lista =
        ABin.Adopt(servicos.BuscarServicoTrajeto(cidade(AOrigem), cidade(ADestino), QDate::currentDate()));
    for (TServicoTrajeto *s : lista)
        if (s->Servico()->Codigo() == ACodigo)
            return s;
    ADD_FAILURE() << "no service " << ACodigo;
    return nullptr;
}

// A new ticket for the seat, owned by ABin.
inline TPassagem *Nova(TObjectFactory &ABin, TServicoTrajeto *AServico, int AAssento,
                       TTipoPassagem ATipo = TTipoPassagem::tpNormal)
{
    auto *p = new TPassagem;
    ABin.AddObject(p);
    p->SetServico(AServico->Servico());
    p->SetTrajeto(AServico->Trajeto()->TrajetoLinha());
    p->SetNumAssento(quint8(AAssento));
    p->SetDtEmbarque(AServico->DtSaida());
    p->SetValor(AServico->Valor());
    p->SetTipo(ATipo);
    return p;
}

} // namespace servicos_teste
