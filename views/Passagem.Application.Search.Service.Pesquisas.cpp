/*
 * Declares the coach search over a search repository and runs it. DeclararCarro builds the
 * declaration: four filter fields, four grid columns, ascending order by code, an optional fixed
 * filter and a title. PesquisarCarro executes that declaration and returns its typed result.
 */
#include "Passagem.Application.Search.Service.Pesquisas.h"

#include "Framework.View.Search.h"
#include "Passagem.Application.Search.Model.Carro.h"

namespace Passagem::Application::Search::Service::Pesquisas {

using namespace Framework::View::Search;

// FKeep stays empty: the caller keeps the repository alive.
TPesquisa::TPesquisa(TSearchRepository *SearchRepository) : FRepository(SearchRepository)
{
}

// FKeep is declared before FRepository, so it is already filled when FRepository takes its raw
// pointer.
TPesquisa::TPesquisa(std::shared_ptr<TSearchRepository> SearchRepository)
    : FKeep(std::move(SearchRepository)), FRepository(FKeep.get())
{
}

std::shared_ptr<TCarroSearch> TPesquisa::PesquisarCarro(bool ASomenteAtivos)
{
    return DeclararCarro(ASomenteAtivos)->Execute<TCarroSearch>();
}

std::unique_ptr<TSearch> TPesquisa::DeclararCarro(bool ASomenteAtivos) const
{
    std::unique_ptr<TSearch> search = TSearch::Initialize(FRepository);
    search->WithFilterField(QStringLiteral("veiculo.codigo"), QStringLiteral("Código"))
        .WithFilterField(QStringLiteral("veiculo.marca"), QStringLiteral("Marca"))
        .WithFilterField(QStringLiteral("veiculo.modelo"), QStringLiteral("Modelo"))
        .WithFilterField(QStringLiteral("veiculo.placa"), QStringLiteral("Placa"), true, QStringLiteral("LLL-9999"))
        .WithGridField(QStringLiteral("veiculo.codigo"), QStringLiteral("Código"), 50)
        .WithGridField(QStringLiteral("veiculo.marca"), QStringLiteral("Marca"), 150)
        .WithGridField(QStringLiteral("veiculo.modelo"), QStringLiteral("Modelo"), 150)
        .WithGridField(QStringLiteral("veiculo.placa"), QStringLiteral("Placa"), 90, QStringLiteral("LLL-9999"))
        .OrderedBy(QStringLiteral("veiculo.codigo"), ooAsc);
    // Only then is the search limited to rows whose veiculo.situacao equals "A", joined with AND.
    if (ASomenteAtivos)
        search->WithFixedFilter(QStringLiteral("veiculo.situacao"), roEqual, QStringLiteral("A"), loAnd);
    search->WithTitle(QStringLiteral("Pesquisa de Carros")).PreloadingData();
    return search;
}

} // namespace Passagem::Application::Search::Service::Pesquisas
