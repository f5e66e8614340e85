/*
 * Proxies for parameters. Company and unit parameters are read either as whole entities by number
 * or as single typed values by code, and are written back whole through AlterarValor. The admin
 * proxy saves a TParametro and reads it by code, id or number. Typed reads go through callScalar
 * and a json conversion (toBoolean, toNumber, toText or toGuid). The monetary value is the
 * exception: it uses its own callMoney.
 */
#include "Rest.Parametro.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

// IParametroEmpresaRest

IParametroEmpresaRest::IParametroEmpresaRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("ParametroEmpresaRest"))
{
}

// Shares the "numero" segment name with the unit and admin proxies; only the service name and the
// query keys tell the three apart.
EntityResult<TParametroEmpresa> IParametroEmpresaRest::BuscarPorNumeroParametro(int NumeroParametro)
{
    return callObject<TParametroEmpresa>(
        Get(QStringLiteral("numero")).query(QStringLiteral("NumeroParametro"), UriLiteral::integer(NumeroParametro)));
}

// The scalar answer is converted to bool by json::toBoolean, so what an unknown code yields
// depends on that conversion.
bool IParametroEmpresaRest::BuscarValorLogico(const QString &CodigoParametro)
{
    return json::toBoolean(callScalar(
        Get(QStringLiteral("valorlogico")).query(QStringLiteral("CodigoParametro"), UriLiteral::text(CodigoParametro))));
}

double IParametroEmpresaRest::BuscarValorPercentual(const QString &CodigoParametro)
{
    // The server's segment is spelled this way.
    return json::toNumber(callScalar(Get(QStringLiteral("valorpercentural"))
                                         .query(QStringLiteral("CodigoParametro"), UriLiteral::text(CodigoParametro))));
}

// Sends the whole entity, so the new value must already be set on ParametroEmpresa before the
// call.
void IParametroEmpresaRest::AlterarValor(const TParametroEmpresa *ParametroEmpresa)
{
    callVoid(Post(QStringLiteral("AlterarValor"))
                 .bodyEntity(QStringLiteral("ParametroEmpresa"), ParametroEmpresa));
}

// IParametroUnidadeRest

IParametroUnidadeRest::IParametroUnidadeRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("ParametroUnidadeRest"))
{
}

// The number goes under "ANumeroParametro", with its A prefix, unlike the company proxy's
// "NumeroParametro". The unit id is sent explicitly here, while the code-based reads below send
// only the code.
EntityResult<TParametroUnidade> IParametroUnidadeRest::BuscarPorNumeroParametro(const QUuid &IdUnidade,
                                                                                int ANumeroParametro)
{
    return callObject<TParametroUnidade>(
        Get(QStringLiteral("numero"))
            .query(QStringLiteral("IdUnidade"), UriLiteral::guid(IdUnidade))
            .query(QStringLiteral("ANumeroParametro"), UriLiteral::integer(ANumeroParametro)));
}

// Uses callMoney so the answer comes back as tarsel::Money directly, rather than through
// callScalar and a json conversion.
tarsel::Money IParametroUnidadeRest::BuscarValorMonetario(const QString &CodigoParametro)
{
    return callMoney(Get(QStringLiteral("valormonetario"))
                         .query(QStringLiteral("CodigoParametro"), UriLiteral::text(CodigoParametro)));
}

QString IParametroUnidadeRest::BuscarValorTexto(const QString &CodigoParametro)
{
    return json::toText(callScalar(
        Get(QStringLiteral("valortexto")).query(QStringLiteral("CodigoParametro"), UriLiteral::text(CodigoParametro))));
}

void IParametroUnidadeRest::AlterarValor(const TParametroUnidade *ParametroUnidade)
{
    callVoid(Post(QStringLiteral("AlterarValor"))
                 .bodyEntity(QStringLiteral("ParametroUnidade"), ParametroUnidade));
}

// IParametroAdmRest (TarselAdmin)

IParametroAdmRest::IParametroAdmRest(XDataClient *AClient)
    : ServiceProxy(ContractClient(AClient), QStringLiteral("ParametroAdmRest"))
{
}

// Answers the saved parameter's id, converted from the scalar reply by json::toGuid.
QUuid IParametroAdmRest::Salvar(const TParametro *Parametro)
{
    return json::toGuid(
        callScalar(Post(QStringLiteral("Salvar")).bodyEntity(QStringLiteral("Parametro"), Parametro)));
}

EntityResult<TParametro> IParametroAdmRest::BuscarPorCodigo(const QString &Codigo)
{
    return callObject<TParametro>(Get(QStringLiteral("codigo")).query(QStringLiteral("Codigo"), UriLiteral::text(Codigo)));
}

EntityResult<TParametro> IParametroAdmRest::BuscarPorId(const QUuid &Id)
{
    return callObject<TParametro>(Get(QStringLiteral("id")).query(QStringLiteral("Id"), UriLiteral::guid(Id)));
}

// The number goes under "Numero", not under "NumeroParametro" as in the company proxy.
EntityResult<TParametro> IParametroAdmRest::BuscarPorNumero(int Numero)
{
    return callObject<TParametro>(Get(QStringLiteral("numero")).query(QStringLiteral("Numero"), UriLiteral::integer(Numero)));
}
