#pragma once
// Who is working at this counter: the logged-in user, the unit chosen at login and the
// services the company has contracted.
//
// The session keeps what it refers to alive: the setters move the object's graph out of
// the window's bin that holds it into a bin of the session's own (or keep a copy when
// that bin does not hold it), so nothing dangles when the login windows close. Limpar,
// called at the start of every login, frees all of it.

#include "Core.Common.Factory.h"
#include "Core.Common.Singleton.h"
#include "Core.Startup.h"
#include "EntityList.h"

class TServicoEmpresa;
class TUnidadeEmpresa;
class TUsuario;

class TSessao : public TSingleton<TSessao> {
    friend class TSingleton<TSessao>;

public:
    // Codes of the system services (TServicoSistema.Codigo).
    static constexpr int CodigoServicoFrota = 2;
    static constexpr int CodigoServicoPassagem = 3;
    static constexpr int CodigoServicoEncomenda = 4;

    TUsuario *UsuarioLogado() const { return FUsuarioLogado; }
    // AOrigem is the bin that holds the user (the login window's).
    void SetUsuarioLogado(TUsuario *AValue, TObjectFactory &AOrigem);

    TUnidadeEmpresa *UnidadeSelecionada() const { return FUnidadeSelecionada; }
    void SetUnidadeSelecionada(TUnidadeEmpresa *AValue, TObjectFactory &AOrigem);

    // nullptr until the session load sets it.
    TList<TServicoEmpresa> *ServicosEmpresa() const { return FServicosEmpresa.get(); }
    // Keeps the entries in the given order; AOrigem is the bin that holds them.
    void SetServicosEmpresa(const QList<TServicoEmpresa *> &AValue, TObjectFactory &AOrigem);

    bool UsaFrota() const;
    bool UsaPassagem() const;
    bool UsaEncomenda() const;
    // Takes the parcel service out of the company's services (the entries are kept
    // alive until the session is cleared).
    void RemoverAcessoEncomenda();

    // Forgets and frees the user, the unit and the services.
    void Limpar();

private:
    TSessao();
    ~TSessao();
    TSessao(const TSessao &) = delete;
    TSessao &operator=(const TSessao &) = delete;

    template<class T>
    T *Guardar(T *AValue, TObjectFactory &AOrigem);
    bool PossuiServico(int ACodigo) const;
    void RemoverServico(int ACodigo);

    TUsuario *FUsuarioLogado = nullptr;
    TUnidadeEmpresa *FUnidadeSelecionada = nullptr;
    std::unique_ptr<TList<TServicoEmpresa>> FServicosEmpresa;
    // Declared last: freed first, before the pointers above are forgotten.
    TObjectFactory FObjetos;
};

// The process-wide session (created on first use).
inline TSessao *Sessao() { return TSessao::GetInstance(); }

// The session's place in the start-up (Startup::TLayerUnits::Sessao): Initialize makes
// the domain's entity classes known and creates the session; Finalize frees it and what
// it keeps.
Startup::TUnit SessaoUnit();
