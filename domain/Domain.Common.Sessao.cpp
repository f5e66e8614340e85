/*
 * Keeps the session's objects alive in its own bin FObjetos. Each setter passes objects through
 * Guardar and stores the pointer it returns, and the services list only points into that bin.
 * Limpar, also run by the destructor, forgets the pointers before freeing the bin.
 */
#include "Domain.Common.Sessao.h"

#include "Domain.Model.Empresa.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.ServicoSistema.h"
#include "Domain.Model.Usuario.h"
#include "Framework.Common.Utils.h"

TSessao::TSessao() = default;

TSessao::~TSessao()
{
    Limpar();
}

template<class T>
T *TSessao::Guardar(T *AValue, TObjectFactory &AOrigem)
{
    // Null and objects already in the bin come back unchanged, so setting the same user twice
    // takes nothing.
    if (!AValue || FObjetos.IsAdded(AValue))
        return AValue;
    // TakeGraph may move AValue into FObjetos; the second IsAdded check tells whether it did.
    AOrigem.TakeGraph(AValue, FObjetos);
    if (FObjetos.IsAdded(AValue))
        return AValue;
    // Not held by that bin (an object a lazy association brought, for example): the
    // session keeps a copy of its own instead of a pointer into someone else's graph.
    T *copia = TUtils::Clone(AValue);
    // From here the session owns the copy and AValue stays with AOrigem, so callers must keep the
    // returned pointer.
    FObjetos.AddObject(copia);
    return copia;
}

void TSessao::SetUsuarioLogado(TUsuario *AValue, TObjectFactory &AOrigem)
{
    FUsuarioLogado = Guardar(AValue, AOrigem);
}

void TSessao::SetUnidadeSelecionada(TUnidadeEmpresa *AValue, TObjectFactory &AOrigem)
{
    FUnidadeSelecionada = Guardar(AValue, AOrigem);
}

void TSessao::SetServicosEmpresa(const QList<TServicoEmpresa *> &AValue, TObjectFactory &AOrigem)
{
    auto lista = std::make_unique<TList<TServicoEmpresa>>();
    // Null entries are skipped, so the list can be shorter than AValue.
    for (TServicoEmpresa *servico : AValue) {
        if (servico)
            lista->Add(Guardar(servico, AOrigem));
    }
    FServicosEmpresa = std::move(lista);
}

bool TSessao::PossuiServico(int ACodigo) const
{
    if (!FServicosEmpresa || FServicosEmpresa->IsEmpty())
        return false;
    for (const TServicoEmpresa *item : *FServicosEmpresa) {
        const TServicoSistema *servico = item->Servico();
        if (servico && servico->Codigo() == ACodigo)
            return true;
    }
    return false;
}

void TSessao::RemoverServico(int ACodigo)
{
    if (!PossuiServico(ACodigo))
        return;
    // Walks backwards so Delete(i) never shifts an index still to be visited, and removes every
    // matching entry, duplicates included. The PossuiServico check above guarantees
    // FServicosEmpresa is non-null here.
    for (qsizetype i = FServicosEmpresa->Count() - 1; i >= 0; --i) {
        const TServicoSistema *servico = FServicosEmpresa->Items(i)->Servico();
        if (servico && servico->Codigo() == ACodigo)
            FServicosEmpresa->Delete(i);  // the list owns nothing: the entry stays in the bin
    }
}

bool TSessao::UsaFrota() const { return PossuiServico(CodigoServicoFrota); }
bool TSessao::UsaPassagem() const { return PossuiServico(CodigoServicoPassagem); }
bool TSessao::UsaEncomenda() const { return PossuiServico(CodigoServicoEncomenda); }

void TSessao::RemoverAcessoEncomenda() { RemoverServico(CodigoServicoEncomenda); }

void TSessao::Limpar()
{
    FUsuarioLogado = nullptr;
    FUnidadeSelecionada = nullptr;
    FServicosEmpresa.reset();
    FObjetos.DestroyObjects();
}

Startup::TUnit SessaoUnit()
{
    Startup::TUnit unit;
    unit.Initialize = [] {
        RegisterDomainModel();
        TSessao::GetInstance();
    };
    unit.Finalize = [] { TSessao::ReleaseInstance(); };
    return unit;
}
