/*
 * Defines the lazy association accessors of TAutorizacao and the two constructors of
 * TChaveAutorizacao. It also holds the one-time registration of both classes and of the
 * TOperacaoAutorizacao names and database codes.
 */
#include "Domain.Model.Autorizacao.h"

#include "Domain.Common.Tipos.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Usuario.h"
#include "EntityEnums.h"
#include "EntityRegistry.h"

TAutorizacao::TAutorizacao() = default;
TAutorizacao::~TAutorizacao() = default;

TEmpresa *TAutorizacao::Empresa() const { return FEmpresa.Get(); }
void TAutorizacao::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TUsuario *TAutorizacao::Usuario() const { return FUsuario.Get(); }
void TAutorizacao::SetUsuario(TUsuario *AValue) { FUsuario.Set(AValue); }
TUsuario *TAutorizacao::UsuarioCadastro() const { return FUsuarioCadastro.Get(); }
void TAutorizacao::SetUsuarioCadastro(TUsuario *AValue) { FUsuarioCadastro.Set(AValue); }

TChaveAutorizacao::TChaveAutorizacao() = default;
// Builds a key directly from an operation and a code.
TChaveAutorizacao::TChaveAutorizacao(TOperacaoAutorizacao Operacao, const QString &Codigo)
    : FOperacao(Operacao), FCodigo(Codigo)
{
}
TChaveAutorizacao::~TChaveAutorizacao() = default;

void RegisterAutorizacao()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TAutorizacao>();
        tarsel::entity::registerClass<TChaveAutorizacao>();
        tarsel::registerEnumJsonNames<TOperacaoAutorizacao>(
            {QStringLiteral("oaDescVenda"), QStringLiteral("oaDescDevol"), QStringLiteral("oaDescRemarc"),
             QStringLiteral("oaCancelamento"), QStringLiteral("oaReservOutraUn"), QStringLiteral("oaDevolOutraUn"),
             QStringLiteral("oaDevolucao"), QStringLiteral("oaRemarcacao"), QStringLiteral("oaReserva")});
        // Nine codes go with nine JSON names. EnumDbCode picks one by ordinal, so ordinal 0 gets D
        // and ordinal 8 gets S, and the list must keep the enumeration's value order.
        RegisterEnumDbCodes<TOperacaoAutorizacao>(QStringLiteral("D,E,R,C,U,V,L,M,S"));
        return true;
    }();
    (void)done;
}
