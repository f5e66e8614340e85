/*
 * Runs every module's register function in one fixed sequence, so the entity layer knows the
 * domain classes, enumerations, DTO filters and the newer API's documents. Classes that others
 * reference through Lazy properties are registered ahead of them: TEmpresa comes before TRota and
 * TPessoa, and TPessoa comes before the client and passenger roles. Whether a second call is
 * harmless depends on each function's own guard, like the static flag in RegisterPessoa and
 * RegisterRota.
 */
#include "Domain.Model.Registry.h"

#include "Domain.Common.Tipos.h"
#include "Domain.Model.Contato.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Frete.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Rota.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.TabelaPreco.h"
#include "Domain.Model.ServicoSistema.h"
#include "Domain.Model.Sistema.h"
#include "Domain.Model.Usuario.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Encomenda.h"
#include "Domain.Model.LanctoFinanceiro.h"
#include "Dto.FiltroPassagem.h"
#include "Dto.FiltroFinanceiro.h"
#include "Dto.FiltroEncomenda.h"
#include "Dto.FiltroSituacaoPadrao.h"
#include "Dto.FiltroUsuario.h"
#include "Dto.FiltroBlocoPassagem.h"
#include "Domain.Model.TipoPassagem.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Imposto.h"
#include "Domain.Model.FormaPagto.h"
#include "Domain.Model.Parametro.h"
#include "Domain.Model.Autorizacao.h"
#include "Passagem.Domain.Model.BlocoPassagem.h"
#include "Passagem.Domain.Model.Emitente.h"
#include "Passagem.Application.Dto.BlocoPassagem.h"
#include "Configuracao.Domain.Model.BloqueioGerencial.h"
#include "Configuracao.Application.Dto.BloqueioGerencial.h"
#include "Passagem.Application.Search.Model.Carro.h"
#include "Passagem.Domain.Model.Bpe.h"
#include "Passagem.Domain.Model.Carro.h"
#include "Passagem.Domain.Model.ConfiguracaoAntt.h"
#include "Passagem.Domain.Model.ConfiguracaoBpe.h"

void RegisterDomainModel()
{
    // Shared types are registered before any model module.
    RegisterTipos();
    RegisterContato();
    RegisterEndereco();
    RegisterServicoSistema();
    // Empresa comes ahead of Usuario, Rota and Pessoa, which follow it.
    RegisterEmpresa();
    RegisterUsuario();
    RegisterSistema();
    RegisterLinha();
    RegisterRota();
    RegisterTabelaPreco();
    RegisterFrete();
    RegisterServico();
    // Pessoa comes right before Cliente and Passageiro, the roles that wrap it.
    RegisterPessoa();
    RegisterCliente();
    RegisterPassageiro();
    RegisterLanctoFinanceiro();
    RegisterEncomenda();
    // The filter DTOs come after all the models.
    RegisterFiltroPassagem();
    RegisterFiltroFinanceiro();
    RegisterFiltroEncomenda();
    RegisterFiltroSituacaoPadrao();
    RegisterFiltroUsuario();
    RegisterFiltroBlocoPassagem();
    RegisterTipoPassagem();
    RegisterPassagem();
    RegisterImposto();
    RegisterFormaPagto();
    RegisterParametro();
    RegisterAutorizacao();
    // The BlocoPassagem model is registered before its DTO, just as BloqueioGerencial's model
    // precedes its DTO below.
    RegisterBlocoPassagem();
    RegisterEmitente();
    RegisterBlocoPassagemDto();
    RegisterBloqueioGerencial();
    RegisterBloqueioGerencialDto();
    // The newer API's documents.
    RegisterCarroModel();
    // The Carro search model follows the Carro model it belongs with.
    RegisterCarroSearch();
    RegisterBpeModel();
    RegisterConfiguracaoAnttModel();
    // Last of the list, so new modules are appended after it.
    RegisterConfiguracaoBpeModel();
}
