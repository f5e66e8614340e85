/*
 * Declares the fixed searches the windows use to pick a record, and runs them. Each Declarar
 * method creates a fresh TSearch on the stored XData client, adds filter fields, grid columns with
 * widths, sort keys, optional fixed filter expressions and a title, then hands ownership to the
 * caller. The matching Pesquisar method passes that declaration to Executar, which runs it and
 * answers a shared pointer of the requested record type. Two local helpers share steps: one adds
 * the Situacao filter for the active-only variants, and the other declares the fields common to
 * both parameter searches. The unit-bound user search runs over user–unit links and unwraps the
 * user.
 */
#include "Domain.Common.Pesquisa.h"

#include "Domain.Model.Cliente.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Frete.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Parametro.h"
#include "Domain.Model.Rota.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.TabelaPreco.h"
#include "Domain.Model.Usuario.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"

namespace Domain::Common::Pesquisa {

using namespace tarsel::search;

namespace {

// "A" is the code of an active register entity.
void SomenteAtivos(TSearch &ASearch, bool AAtivos)
{
    // Only the true case adds anything; with AAtivos false the search stays open to every Situacao
    // value. The expression is joined to neighbouring fixed expressions with loAnd.
    if (AAtivos)
        ASearch.AddFilterExpression(QStringLiteral("Situacao"), roEqual, QStringLiteral("A"), loAnd);
}

// Declares the fields common to the company and unit parameter searches. Every path starts with
// Parametro, so the searched record reaches its number, code and title through that member. Titulo
// is the only filter field passed true. This also sets the title, and callers add any restriction
// after calling it.
void DeclararParametro(TSearch &ASearch)
{
    ASearch.AddFilterField(QStringLiteral("Parametro.Numero"), QStringLiteral("Número"));
    ASearch.AddFilterField(QStringLiteral("Parametro.Codigo"), QStringLiteral("Código"));
    ASearch.AddFilterField(QStringLiteral("Parametro.Titulo"), QStringLiteral("Título"), true);
    ASearch.AddGridField(QStringLiteral("Parametro.Numero"), QStringLiteral("Número"), 60);
    ASearch.AddGridField(QStringLiteral("Parametro.Codigo"), QStringLiteral("Código"), 100);
    ASearch.AddGridField(QStringLiteral("Parametro.Titulo"), QStringLiteral("Título"), 250);
    ASearch.SetTitle(QStringLiteral("Pesquisa de Parâmetros de Empresa"));
}

// Takes ownership of the declaration, which is destroyed as this returns. The caller keeps only
// the shared pointer that Execute<T> answers, where T is the record type the caller expects back.
template<class T>
std::shared_ptr<T> Executar(std::unique_ptr<TSearch> ASearch)
{
    return ASearch->Execute<T>();
}

} // namespace

// Stores the pointer only. Every Declarar method passes this same pointer to the TSearch it
// builds, so declarations handed to callers depend on it too.
TPesquisa::TPesquisa(tarsel::xdata::XDataClient *AXDataClient) : FXDataClient(AXDataClient)
{
}

std::unique_ptr<TSearch> TPesquisa::DeclararBlocoPassagem() const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    // Numero is the filter field passed true. Both filter fields are also grid columns, shown next
    // to the range and type columns, which are display only.
    s->AddFilterField(QStringLiteral("Numero"), QStringLiteral("Número"), true);
    s->AddFilterField(QStringLiteral("DtCadastro"), QStringLiteral("Dt. Cadastro"));
    s->AddGridField(QStringLiteral("Numero"), QStringLiteral("Número"), 60);
    s->AddGridField(QStringLiteral("DtCadastro"), QStringLiteral("Dt. Cadastro"), 110);
    s->AddGridField(QStringLiteral("NumInicial"), QStringLiteral("N.º Inicial"), 70);
    s->AddGridField(QStringLiteral("NumFinal"), QStringLiteral("N.º Final"), 70);
    s->AddGridField(QStringLiteral("DescricaoTipo"), QStringLiteral("Tipo"), 100);
    s->AddGridField(QStringLiteral("UnidadeStr"), QStringLiteral("Unidade"), 200);
    // Newest registration first.
    s->AddOrderByField(QStringLiteral("DtCadastro"), ooDesc);
    s->SetTitle(QStringLiteral("Pesquisa de Blocos de Passagem"));
    // This and the city declaration are the only ones here that call SetPreloadData(false); the
    // others keep the TSearch default.
    s->SetPreloadData(false);
    return s;
}

std::unique_ptr<TSearch> TPesquisa::DeclararCidade() const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    s->AddFilterField(QStringLiteral("Codigo"), QStringLiteral("Código"));
    s->AddFilterField(QStringLiteral("Nome"), QStringLiteral("Nome"), true);
    s->AddGridField(QStringLiteral("Codigo"), QStringLiteral("Código"), 50);
    s->AddGridField(QStringLiteral("Nome"), QStringLiteral("Nome"), 230);
    s->AddGridField(QStringLiteral("Estado.Uf"), QStringLiteral("UF"), 65);
    // Two keys: Nome first, then Estado.Uf, so cities sharing a name are listed in the order of
    // their state's UF.
    s->AddOrderByField(QStringLiteral("Nome"), ooAsc);
    s->AddOrderByField(QStringLiteral("Estado.Uf"), ooAsc);
    s->SetTitle(QStringLiteral("Pesquisa de Cidades"));
    s->SetPreloadData(false);
    return s;
}

// Personal data is read through the client's Pessoa member. The active-only filter tests Situacao
// on the client itself, the same record that DescricaoSituacao is shown from. Rows are sorted by
// the person's code, highest first.
std::unique_ptr<TSearch> TPesquisa::DeclararCliente(bool ASomenteAtivos) const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    s->AddFilterField(QStringLiteral("Pessoa.Codigo"), QStringLiteral("Código"));
    s->AddFilterField(QStringLiteral("Pessoa.Nome"), QStringLiteral("Nome"), true);
    s->AddFilterField(QStringLiteral("Pessoa.CpfCnpj"), QStringLiteral("CPF/CNPJ"));
    s->AddFilterField(QStringLiteral("Pessoa.RgIe"), QStringLiteral("RG/IE"));
    s->AddGridField(QStringLiteral("Pessoa.Codigo"), QStringLiteral("Código"), 50);
    s->AddGridField(QStringLiteral("Pessoa.Nome"), QStringLiteral("Nome"), 180);
    s->AddGridField(QStringLiteral("Pessoa.DescricaoTipo"), QStringLiteral("Tipo"), 120);
    s->AddGridField(QStringLiteral("Pessoa.CpfCnpj"), QStringLiteral("CPF/CNPJ"), 120);
    s->AddGridField(QStringLiteral("Pessoa.RgIe"), QStringLiteral("RG/IE"), 120);
    s->AddGridField(QStringLiteral("DescricaoSituacao"), QStringLiteral("Situação"), 120);
    s->AddOrderByField(QStringLiteral("Pessoa.Codigo"), ooDesc);
    SomenteAtivos(*s, ASomenteAtivos);
    s->SetTitle(QStringLiteral("Pesquisa de Clientes"));
    return s;
}

std::unique_ptr<TSearch> TPesquisa::DeclararEmpresa() const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    s->AddFilterField(QStringLiteral("Codigo"), QStringLiteral("Código"));
    s->AddFilterField(QStringLiteral("NomeFantasia"), QStringLiteral("Nome Fantasia"), true);
    s->AddFilterField(QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"));
    // Cnpj is the only filter field here given an input mask. The explicit false is needed only to
    // reach the mask argument by position.
    s->AddFilterField(QStringLiteral("Cnpj"), QStringLiteral("CNPJ"), false, QStringLiteral("99.999.999/9999-99"));
    s->AddGridField(QStringLiteral("Codigo"), QStringLiteral("Código"), 50);
    s->AddGridField(QStringLiteral("NomeFantasia"), QStringLiteral("Nome Fantasia"), 180);
    s->AddGridField(QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 230);
    s->AddGridField(QStringLiteral("Cnpj"), QStringLiteral("CNPJ"), 120);
    s->AddOrderByField(QStringLiteral("Codigo"), ooDesc);
    s->SetTitle(QStringLiteral("Pesquisa de Empresas"));
    return s;
}

std::unique_ptr<TSearch> TPesquisa::DeclararFrete(bool ASomenteAtivos) const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    s->AddFilterField(QStringLiteral("Codigo"), QStringLiteral("Código"));
    s->AddFilterField(QStringLiteral("Data"), QStringLiteral("Data"), true);
    s->AddGridField(QStringLiteral("Codigo"), QStringLiteral("Código"), 65);
    s->AddGridField(QStringLiteral("Data"), QStringLiteral("Data"), 70);
    s->AddGridField(QStringLiteral("Hora"), QStringLiteral("Hora"), 50);
    s->AddGridField(QStringLiteral("Origem.Cidade.Nome"), QStringLiteral("Origem"), 100);
    // The UF columns get a one-space caption and width 30, so each reads as an unnamed tail of the
    // city column before it. Origin and destination are reached through Cidade and then Estado.
    s->AddGridField(QStringLiteral("Origem.Cidade.Estado.Uf"), QStringLiteral(" "), 30);
    s->AddGridField(QStringLiteral("Destino.Cidade.Nome"), QStringLiteral("Destino"), 100);
    s->AddGridField(QStringLiteral("Destino.Cidade.Estado.Uf"), QStringLiteral(" "), 30);
    // Latest Data first; Hora is shown but is not a sort key.
    s->AddOrderByField(QStringLiteral("Data"), ooDesc);
    SomenteAtivos(*s, ASomenteAtivos);
    s->SetTitle(QStringLiteral("Pesquisa de Fretes"));
    return s;
}

std::unique_ptr<TSearch> TPesquisa::DeclararLinha(bool ASomenteAtivas) const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    s->AddFilterField(QStringLiteral("Prefixo"), QStringLiteral("Prefixo"));
    s->AddFilterField(QStringLiteral("Nome"), QStringLiteral("Nome"), true);
    s->AddGridField(QStringLiteral("Prefixo"), QStringLiteral("Prefixo"), 70);
    s->AddGridField(QStringLiteral("Nome"), QStringLiteral("Nome"), 280);
    // In this declaration, TipoServicoStr and CategoriaStr are grid columns only, not filter
    // fields.
    s->AddGridField(QStringLiteral("TipoServicoStr"), QStringLiteral("Tipo de Serviço"), 160);
    s->AddGridField(QStringLiteral("CategoriaStr"), QStringLiteral("Categoria"), 140);
    // Ascending by Prefixo. The active-only flag goes through the same Situacao helper as for
    // clients.
    s->AddOrderByField(QStringLiteral("Prefixo"), ooAsc);
    SomenteAtivos(*s, ASomenteAtivas);
    s->SetTitle(QStringLiteral("Pesquisa de Linhas"));
    return s;
}

std::unique_ptr<TSearch> TPesquisa::DeclararParametroEmpresa() const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    // Same fields as the unit variant, with no restriction on which unit the parameters belong to.
    DeclararParametro(*s);
    return s;
}

std::unique_ptr<TSearch> TPesquisa::DeclararParametroUnidade(const QString &ACodUnidade) const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    DeclararParametro(*s);
    // Keeps only rows whose Unidade.Codigo equals ACodUnidade as given. That path sits outside the
    // Parametro member, so it reads the searched record's own Unidade.
    s->AddFilterExpression(QStringLiteral("Unidade.Codigo"), roEqual, ACodUnidade, loAnd);
    return s;
}

std::unique_ptr<TSearch> TPesquisa::DeclararRota(bool ASomenteAtivas) const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    s->AddFilterField(QStringLiteral("Codigo"), QStringLiteral("Código"));
    s->AddFilterField(QStringLiteral("Nome"), QStringLiteral("Nome"), true);
    s->AddGridField(QStringLiteral("Codigo"), QStringLiteral("Código"), 70);
    s->AddGridField(QStringLiteral("Nome"), QStringLiteral("Nome"), 280);
    // Ascending by code, with just code and name columns.
    s->AddOrderByField(QStringLiteral("Codigo"), ooAsc);
    SomenteAtivos(*s, ASomenteAtivas);
    s->SetTitle(QStringLiteral("Pesquisa de Rotas"));
    return s;
}

std::unique_ptr<TSearch> TPesquisa::DeclararServico() const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    s->AddFilterField(QStringLiteral("Codigo"), QStringLiteral("Código"));
    s->AddFilterField(QStringLiteral("Data"), QStringLiteral("Data"), true);
    s->AddGridField(QStringLiteral("Codigo"), QStringLiteral("Código"), 65);
    s->AddGridField(QStringLiteral("Data"), QStringLiteral("Data"), 70);
    s->AddGridField(QStringLiteral("Hora"), QStringLiteral("Hora"), 50);
    s->AddGridField(QStringLiteral("Linha.Prefixo"), QStringLiteral("Linha"), 70);
    // Linha.Nome gets a one-space caption, so prefix and name read as a single Linha column.
    // Services have no active-only variant.
    s->AddGridField(QStringLiteral("Linha.Nome"), QStringLiteral(" "), 180);
    s->AddOrderByField(QStringLiteral("Data"), ooDesc);
    s->SetTitle(QStringLiteral("Pesquisa de Serviços"));
    return s;
}

std::unique_ptr<TSearch> TPesquisa::DeclararTabelaPreco() const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    s->AddFilterField(QStringLiteral("Codigo"), QStringLiteral("Código"));
    s->AddFilterField(QStringLiteral("Nome"), QStringLiteral("Nome"), true);
    s->AddGridField(QStringLiteral("Codigo"), QStringLiteral("Código"), 65);
    s->AddGridField(QStringLiteral("Nome"), QStringLiteral("Nome"), 150);
    s->AddGridField(QStringLiteral("Linha.Prefixo"), QStringLiteral("Linha"), 70);
    s->AddGridField(QStringLiteral("Linha.Nome"), QStringLiteral(" "), 180);
    // Highest code first, the opposite of routes and units.
    s->AddOrderByField(QStringLiteral("Codigo"), ooDesc);
    s->SetTitle(QStringLiteral("Pesquisa de Tabelas de Preços"));
    return s;
}

std::unique_ptr<TSearch> TPesquisa::DeclararUnidade(bool ASomenteAtivas) const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    s->AddFilterField(QStringLiteral("Codigo"), QStringLiteral("Código"));
    s->AddFilterField(QStringLiteral("Nome"), QStringLiteral("Nome"), true);
    s->AddGridField(QStringLiteral("Codigo"), QStringLiteral("Código"), 50);
    s->AddGridField(QStringLiteral("Nome"), QStringLiteral("Nome"), 250);
    s->AddOrderByField(QStringLiteral("Codigo"), ooAsc);
    SomenteAtivos(*s, ASomenteAtivas);
    s->SetTitle(QStringLiteral("Pesquisa de Unidades"));
    return s;
}

// Searches the user–unit links of one unit rather than the users themselves. Every visible path
// goes through the link's Usuario member, and the fixed Unidade.Codigo filter keeps only rows of
// ACodUnidade. PesquisarUsuario(ACodUnidade) turns the picked link into its user.
std::unique_ptr<TSearch> TPesquisa::DeclararUsuarioUnidade(const QString &ACodUnidade) const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    s->AddFilterField(QStringLiteral("Usuario.Codigo"), QStringLiteral("Código"));
    s->AddFilterField(QStringLiteral("Usuario.Login"), QStringLiteral("Login"));
    s->AddFilterField(QStringLiteral("Usuario.Nome"), QStringLiteral("Nome"), true);
    s->AddGridField(QStringLiteral("Usuario.Codigo"), QStringLiteral("Código"), 50);
    s->AddGridField(QStringLiteral("Usuario.Login"), QStringLiteral("Login"), 60);
    s->AddGridField(QStringLiteral("Usuario.Nome"), QStringLiteral("Nome"), 250);
    s->AddOrderByField(QStringLiteral("Usuario.Codigo"), ooAsc);
    s->AddFilterExpression(QStringLiteral("Unidade.Codigo"), roEqual, ACodUnidade, loAnd);
    s->SetTitle(QStringLiteral("Pesquisa de Usuários"));
    return s;
}

std::unique_ptr<TSearch> TPesquisa::DeclararUsuario() const
{
    auto s = std::make_unique<TSearch>(FXDataClient);
    // Same columns and order as the unit-bound search, but read on the user directly and without
    // any unit filter.
    s->AddFilterField(QStringLiteral("Codigo"), QStringLiteral("Código"));
    s->AddFilterField(QStringLiteral("Login"), QStringLiteral("Login"));
    s->AddFilterField(QStringLiteral("Nome"), QStringLiteral("Nome"), true);
    s->AddGridField(QStringLiteral("Codigo"), QStringLiteral("Código"), 50);
    s->AddGridField(QStringLiteral("Login"), QStringLiteral("Login"), 60);
    s->AddGridField(QStringLiteral("Nome"), QStringLiteral("Nome"), 250);
    s->AddOrderByField(QStringLiteral("Codigo"), ooAsc);
    s->SetTitle(QStringLiteral("Pesquisa de Usuários"));
    return s;
}

std::shared_ptr<TBlocoPassagem> TPesquisa::PesquisarBlocoPassagem()
{
    // Each Pesquisar method builds its declaration anew on every call, so nothing carries over
    // from one search to the next.
    return Executar<TBlocoPassagem>(DeclararBlocoPassagem());
}

std::shared_ptr<TCidade> TPesquisa::PesquisarCidade()
{
    return Executar<TCidade>(DeclararCidade());
}

std::shared_ptr<TCliente> TPesquisa::PesquisarCliente(bool ASomenteAtivos)
{
    return Executar<TCliente>(DeclararCliente(ASomenteAtivos));
}

std::shared_ptr<TEmpresa> TPesquisa::PesquisarEmpresa()
{
    return Executar<TEmpresa>(DeclararEmpresa());
}

std::shared_ptr<TFrete> TPesquisa::PesquisarFrete(bool ASomenteAtivos)
{
    return Executar<TFrete>(DeclararFrete(ASomenteAtivos));
}

std::shared_ptr<TLinha> TPesquisa::PesquisarLinha(bool ASomenteAtivas)
{
    return Executar<TLinha>(DeclararLinha(ASomenteAtivas));
}

std::shared_ptr<TParametroEmpresa> TPesquisa::PesquisarParametroEmpresa()
{
    return Executar<TParametroEmpresa>(DeclararParametroEmpresa());
}

std::shared_ptr<TParametroUnidade> TPesquisa::PesquisarParametroUnidade(const QString &ACodUnidade)
{
    return Executar<TParametroUnidade>(DeclararParametroUnidade(ACodUnidade));
}

std::shared_ptr<TRota> TPesquisa::PesquisarRota(bool ASomenteAtivas)
{
    return Executar<TRota>(DeclararRota(ASomenteAtivas));
}

std::shared_ptr<TServico> TPesquisa::PesquisarServico()
{
    return Executar<TServico>(DeclararServico());
}

std::shared_ptr<TTabelaPreco> TPesquisa::PesquisarTabelaPreco()
{
    return Executar<TTabelaPreco>(DeclararTabelaPreco());
}

std::shared_ptr<TUnidadeEmpresa> TPesquisa::PesquisarUnidade(bool ASomenteAtivas)
{
    return Executar<TUnidadeEmpresa>(DeclararUnidade(ASomenteAtivas));
}

// Uses shared_ptr's aliasing constructor: the answer points at the user but shares ownership with
// the link, so the link stays alive as long as the caller keeps the answer.
std::shared_ptr<TUsuario> TPesquisa::PesquisarUsuario(const QString &ACodUnidade)
{
    const std::shared_ptr<TUsuarioUnidade> link = Executar<TUsuarioUnidade>(DeclararUsuarioUnidade(ACodUnidade));
    // A null link, from Execute answering nothing, and a link without a user both yield nullptr
    // rather than an aliasing pointer to nothing.
    if (!link || !link->Usuario())
        return nullptr;
    // The user lives in the link's answer.
    return std::shared_ptr<TUsuario>(link, link->Usuario());
}

std::shared_ptr<TUsuario> TPesquisa::PesquisarUsuario()
{
    // Unlike the unit overload, the picked record is the user itself, so no unwrapping is needed.
    return Executar<TUsuario>(DeclararUsuario());
}

} // namespace Domain::Common::Pesquisa
