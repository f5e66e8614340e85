/*
 * Implements bus lines and their parts: text labels for the line category and service type, and
 * TLinha's active-state rule that guards route linking. It also converts TCidadeLinha's stored
 * minutes to and from "hh:mm" text, and computes TTrajetoLinha's fare from the line's price per
 * kilometre. A stretch reaches its line through CidadeA, so its fare depends on that section's
 * Linha being set. RegisterLinha registers the three classes and the JSON names and database codes
 * of both enumerations, once.
 */
#include "Domain.Model.Linha.h"

#include "Core.Common.Exceptions.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Rota.h"

#include "EntityEnums.h"
#include "EntityRegistry.h"
#include "Exception.h"
#include "Framework.Common.Utils.h"

#include <QStringList>

QString CategoriaLinhaToStr(TCategoriaLinha AValue)
{
    switch (AValue) {
    case TCategoriaLinha::clMunicipal: return QStringLiteral("MUNICIPAL");
    case TCategoriaLinha::clIntermunicipal: return QStringLiteral("INTERMUNICIPAL");
    case TCategoriaLinha::clInterestadual: return QStringLiteral("INTERESTADUAL");
    case TCategoriaLinha::clInternacional: return QStringLiteral("INTERNACIONAL");
    }
    // Unlike the financial-entry labels, an unknown value here gives a fixed label rather than
    // empty text.
    return QStringLiteral("NÃO IDENTIFICADO");
}

QString TipoServicoLinhaToStr(TTipoServicoLinha AValue)
{
    switch (AValue) {
    case TTipoServicoLinha::tslConvSemSanitario: return QStringLiteral("CONV. S/ SANITÁRIO");
    case TTipoServicoLinha::tslConvComSanitario: return QStringLiteral("CONV. C/ SANITÁRIO");
    case TTipoServicoLinha::tslExecutivo: return QStringLiteral("EXECUTIVO");
    case TTipoServicoLinha::tslSemileito: return QStringLiteral("SEMILEITO");
    case TTipoServicoLinha::tslLeitoSemAr: return QStringLiteral("LEITO S/ AR");
    case TTipoServicoLinha::tslLeitoComAr: return QStringLiteral("LEITO C/ AR");
    case TTipoServicoLinha::tslSemiUrbano: return QStringLiteral("SEMIURBANO");
    }
    return QStringLiteral("NÃO IDENTIFICADO");
}

// --- TLinha -------------------------------------------------------------------

TLinha::TLinha() = default;
TLinha::~TLinha() = default;

TEmpresa *TLinha::Empresa() const { return FEmpresa.Get(); }
void TLinha::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TList<TCidadeLinha> *TLinha::Cidades() const { return FCidades.Get(); }
TRota *TLinha::RotaVinculada() const { return FRotaVinculada.Get(); }

QString TLinha::TipoServicoStr() const { return TipoServicoLinhaToStr(FTipoServico); }
QString TLinha::CategoriaStr() const { return CategoriaLinhaToStr(FCategoria); }

// Shared guard of VincularRota and DesvincularRota: any situation other than spAtivo forbids
// changing the linked route.
void TLinha::ChecarAtiva() const
{
    if (FSituacao != TSituacaoPadrao::spAtivo)
        throw EOperationNotAllowed(QStringLiteral("Esta linha não está ativa e não pode ser alterada"));
}

void TLinha::VincularRota(TRota *ARota)
{
    // The line's own state is checked before the argument, so an inactive line reports
    // EOperationNotAllowed even when ARota is null.
    ChecarAtiva();
    if (!ARota)
        throw EMissingArgument(QStringLiteral("ARota"));
    if (ARota->Situacao() != TSituacaoPadrao::spAtivo)
        throw EOperationNotAllowed(QStringLiteral("Esta rota não está ativa e não pode ser vinculada a linha"));
    FRotaVinculada.Set(ARota);
}

void TLinha::DesvincularRota()
{
    ChecarAtiva();
    // Unlinking takes no route argument and succeeds on an active line that has no route linked.
    FRotaVinculada.Set(nullptr);
}

bool TLinha::TemRotaVinculada() const { return RotaVinculada() != nullptr; }

// --- TCidadeLinha ---------------------------------------------------------------

namespace {

QString MinutosParaTexto(int AMinutos)
{
    // Integer division and remainder split the minutes, so 125 gives hours 2 and minutes 5, shown
    // as "02:05" through ZeroFill.
    return TUtils::ZeroFill(AMinutos / 60, 2, true) + QLatin1Char(':') + TUtils::ZeroFill(AMinutos % 60, 2, true);
}

// "hh:mm" into minutes; any other text leaves AMinutos as it was.
void TextoParaMinutos(const QString &ATexto, int &AMinutos)
{
    // First of two checks: the text must be four characters long after ClearMask.
    if (TUtils::ClearMask(ATexto, true).size() != 4)
        return;
    const QStringList partes = ATexto.split(QLatin1Char(':'));
    // Second check: the text must split on ':' into exactly two parts, so a text with more than
    // one colon stops here.
    if (partes.size() != 2)
        return;
    // "01:45" gives horas 1 and minutos 45, so AMinutos becomes 105.
    const int horas = tarsel::strToInt(partes.at(0).trimmed());
    const int minutos = tarsel::strToInt(partes.at(1).trimmed());
    AMinutos = minutos + 60 * horas;
}

} // namespace

TCidadeLinha::TCidadeLinha() = default;
TCidadeLinha::~TCidadeLinha() = default;

TCidade *TCidadeLinha::Cidade() const { return FCidade.Get(); }
void TCidadeLinha::SetCidade(TCidade *AValue) { FCidade.Set(AValue); }
TLinha *TCidadeLinha::Linha() const { return FLinha.Get(); }
void TCidadeLinha::SetLinha(TLinha *AValue) { FLinha.Set(AValue); }

QString TCidadeLinha::TempoIdaStr() const { return MinutosParaTexto(FTempoIda); }
// The text setters write the same fields that TempoIda and TempoVolta read.
void TCidadeLinha::SetTempoIdaStr(const QString &AValue) { TextoParaMinutos(AValue, FTempoIda); }
QString TCidadeLinha::TempoVoltaStr() const { return MinutosParaTexto(FTempoVolta); }
void TCidadeLinha::SetTempoVoltaStr(const QString &AValue) { TextoParaMinutos(AValue, FTempoVolta); }

// --- TTrajetoLinha --------------------------------------------------------------

TTrajetoLinha::TTrajetoLinha() = default;
TTrajetoLinha::~TTrajetoLinha() = default;

TCidadeLinha *TTrajetoLinha::CidadeA() const { return FCidadeA.Get(); }
void TTrajetoLinha::SetCidadeA(TCidadeLinha *AValue) { FCidadeA.Set(AValue); }
TCidadeLinha *TTrajetoLinha::CidadeB() const { return FCidadeB.Get(); }
void TTrajetoLinha::SetCidadeB(TCidadeLinha *AValue) { FCidadeB.Set(AValue); }

tarsel::Money TTrajetoLinha::ValorTrajeto() const
{
    const TCidadeLinha *cidadeA = CidadeA();
    // Only CidadeA is used to reach the line; CidadeB is never consulted.
    const TLinha *linha = cidadeA ? cidadeA->Linha() : nullptr;
    if (!linha)
        return tarsel::Money();
    // Both factors widen to long double and are rounded to cents only once, so 0.25 per km over
    // 37.5 km is 9.375, which gives 9.38.
    return tarsel::Money::roundCents(static_cast<long double>(linha->ValorKm()) * static_cast<long double>(FDistancia),
                                     tarsel::Rounding::HalfAwayFromZero);
}

// Identity is the Id alone: ends, distance and situation are ignored, and a null argument throws
// instead of returning false.
bool TTrajetoLinha::Equals(const TTrajetoLinha *ATrajeto) const
{
    if (!ATrajeto)
        throw tarsel::EArgumentException(QStringLiteral("O parâmetro \"ATrajeto\" não foi informado"));
    return FId == ATrajeto->FId;
}

void RegisterLinha()
{
    // Runs once per process through the function-local static.
    static const bool done = [] {
        tarsel::entity::registerClass<TLinha>();
        tarsel::entity::registerClass<TCidadeLinha>();
        tarsel::entity::registerClass<TTrajetoLinha>();
        tarsel::registerEnumJsonNames<TCategoriaLinha>(
            {QStringLiteral("clMunicipal"), QStringLiteral("clIntermunicipal"), QStringLiteral("clInterestadual"),
             QStringLiteral("clInternacional")});
        // These JSON names are display-style texts with accents and spaces, not the enumerator
        // identifiers used for TCategoriaLinha.
        tarsel::registerEnumJsonNames<TTipoServicoLinha>(
            {QStringLiteral("Conv. s/ Sanitário"), QStringLiteral("Conv. c/ Sanitário"), QStringLiteral("Executivo"),
             QStringLiteral("Semileito"), QStringLiteral("Leito s/ ar"), QStringLiteral("Leito c/ ar"),
             QStringLiteral("Semiurbano")});
        // Three-letter codes, one per enumerator, in declaration order.
        RegisterEnumDbCodes<TCategoriaLinha>(QStringLiteral("MUN,IMU,IES,INA"));
        RegisterEnumDbCodes<TTipoServicoLinha>(QStringLiteral("CSS,CCS,EXE,SLE,LSA,LCA,SUR"));
        return true;
    }();
    (void)done;
}
