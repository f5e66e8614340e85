#pragma once
// The predefined searches with which the windows let the agent pick an entity of the
// main server. Each method declares one search, runs it in the search dialog and
// answers the chosen entity (shared with the answer it came in), or null when the
// dialog was cancelled. The Declarar... methods give the declaration alone.

#include "Core.Views.Search.h"

#include <QString>

#include <memory>

class TBlocoPassagem;
class TCidade;
class TCliente;
class TEmpresa;
class TFrete;
class TLinha;
class TParametroEmpresa;
class TParametroUnidade;
class TRota;
class TServico;
class TTabelaPreco;
class TUnidadeEmpresa;
class TUsuario;
class TUsuarioUnidade;

namespace tarsel::xdata {
class XDataClient;
}

namespace Domain::Common::Pesquisa {

using Core::Views::Search::TSearch;

class TPesquisa {
public:
    // The client is borrowed and must outlive the catalogue.
    explicit TPesquisa(tarsel::xdata::XDataClient *AXDataClient);

    std::shared_ptr<TBlocoPassagem> PesquisarBlocoPassagem();
    std::shared_ptr<TCidade> PesquisarCidade();
    std::shared_ptr<TCliente> PesquisarCliente(bool ASomenteAtivos);
    std::shared_ptr<TEmpresa> PesquisarEmpresa();
    std::shared_ptr<TFrete> PesquisarFrete(bool ASomenteAtivos);
    std::shared_ptr<TLinha> PesquisarLinha(bool ASomenteAtivas);
    std::shared_ptr<TParametroEmpresa> PesquisarParametroEmpresa();
    std::shared_ptr<TParametroUnidade> PesquisarParametroUnidade(const QString &ACodUnidade);
    std::shared_ptr<TRota> PesquisarRota(bool ASomenteAtivas);
    std::shared_ptr<TServico> PesquisarServico();
    std::shared_ptr<TTabelaPreco> PesquisarTabelaPreco();
    std::shared_ptr<TUnidadeEmpresa> PesquisarUnidade(bool ASomenteAtivas);
    // Searches the links of the unit's users and answers the chosen link's user.
    std::shared_ptr<TUsuario> PesquisarUsuario(const QString &ACodUnidade);
    std::shared_ptr<TUsuario> PesquisarUsuario();

    std::unique_ptr<TSearch> DeclararBlocoPassagem() const;
    std::unique_ptr<TSearch> DeclararCidade() const;
    std::unique_ptr<TSearch> DeclararCliente(bool ASomenteAtivos) const;
    std::unique_ptr<TSearch> DeclararEmpresa() const;
    std::unique_ptr<TSearch> DeclararFrete(bool ASomenteAtivos) const;
    std::unique_ptr<TSearch> DeclararLinha(bool ASomenteAtivas) const;
    std::unique_ptr<TSearch> DeclararParametroEmpresa() const;
    std::unique_ptr<TSearch> DeclararParametroUnidade(const QString &ACodUnidade) const;
    std::unique_ptr<TSearch> DeclararRota(bool ASomenteAtivas) const;
    std::unique_ptr<TSearch> DeclararServico() const;
    std::unique_ptr<TSearch> DeclararTabelaPreco() const;
    std::unique_ptr<TSearch> DeclararUnidade(bool ASomenteAtivas) const;
    std::unique_ptr<TSearch> DeclararUsuarioUnidade(const QString &ACodUnidade) const;
    std::unique_ptr<TSearch> DeclararUsuario() const;

private:
    tarsel::xdata::XDataClient *FXDataClient;
};

} // namespace Domain::Common::Pesquisa
