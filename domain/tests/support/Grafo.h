#pragma once
// A hand-built graph of entities for the domain's rule tests. It owns its objects
// (associations do not own what they point at).

#include "Domain.Model.Endereco.h"
#include "Domain.Model.Linha.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class Grafo {
public:
    template<class T>
    T *Novo()
    {
        auto *o = new T();
        m_objetos.emplace_back(o);
        return o;
    }

    // A section of a line in a city of the state `uf`, with its travel times.
    TCidadeLinha *Secao(const char *uf, int tempoIda = 0, int tempoVolta = 0)
    {
        auto *estado = Novo<TEstado>();
        estado->SetUf(QString::fromLatin1(uf));
        auto *cidade = Novo<TCidade>();
        cidade->SetEstado(estado);
        auto *secao = Novo<TCidadeLinha>();
        secao->SetCidade(cidade);
        secao->SetTempoIda(tempoIda);
        secao->SetTempoVolta(tempoVolta);
        return secao;
    }

private:
    std::vector<std::unique_ptr<QObject>> m_objetos;
};
