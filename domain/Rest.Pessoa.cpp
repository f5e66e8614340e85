/*
 * Implements both person look-ups as GET requests on PessoaRest, each sending its document as a
 * text query parameter and answering one entity.
 */
#include "Rest.Pessoa.h"

#include "Domain.Contracts.Client.h"

using namespace tarsel::xdata;

IPessoaRest::IPessoaRest(XDataClient *AClient) : ServiceProxy(ContractClient(AClient), QStringLiteral("PessoaRest")) {}

EntityResult<TPessoa> IPessoaRest::BuscarPorRgIe(const QString &RgIe)
{
    return callObject<TPessoa>(Get(QStringLiteral("rg")).query(QStringLiteral("RgIe"), UriLiteral::text(RgIe)));
}

EntityResult<TPessoa> IPessoaRest::BuscarPorCpfCnpj(const QString &CpfCnpj)
{
    return callObject<TPessoa>(Get(QStringLiteral("cpfcnpj")).query(QStringLiteral("CpfCnpj"), UriLiteral::text(CpfCnpj)));
}
