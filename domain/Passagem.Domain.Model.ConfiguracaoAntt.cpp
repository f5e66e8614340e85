/*
 * Defines the ANTT settings and their change document, the constructor that fills a change from
 * current settings, and one-time registration of both classes.
 */
#include "Passagem.Domain.Model.ConfiguracaoAntt.h"

#include "EntityRegistry.h"

TConfiguracaoAntt::TConfiguracaoAntt() = default;
TConfiguracaoAntt::~TConfiguracaoAntt() = default;

TAlteracaoConfiguracaoAntt::TAlteracaoConfiguracaoAntt() = default;

// Copies Id, Tar and the flag by value, so later edits to either object leave the other unchanged.
TAlteracaoConfiguracaoAntt::TAlteracaoConfiguracaoAntt(const TConfiguracaoAntt &Configuracao)
    : FId(Configuracao.Id()), FTar(Configuracao.Tar()), FEnviaPassagensMonitriip(Configuracao.EnviaPassagensMonitriip())
{
}

TAlteracaoConfiguracaoAntt::~TAlteracaoConfiguracaoAntt() = default;

void RegisterConfiguracaoAnttModel()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TConfiguracaoAntt>();
        tarsel::entity::registerClass<TAlteracaoConfiguracaoAntt>();
        return true;
    }();
    (void)done;
}
