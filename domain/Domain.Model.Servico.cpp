/*
 * Implements the service, seat-hold, trip and trip-operation entities, and works out the times and
 * fares of a service sold on one stretch. Most of these entities pass their related objects
 * through lazy holders. TServicoTrajeto first builds a Percurso from its service and its priced
 * stretch. It turns the sections' per-direction minute counts into a reference departure and
 * arrival, both in the first section's local time, and then shifts them by the hour gap between
 * the states' UTC offsets. Every time sum goes through SomarMinutos, which works on wall-clock
 * values. RegisterServico records the classes, the enums' JSON names and the database codes once
 * per process.
 */
#include "Domain.Model.Servico.h"

#include "Core.Common.Exceptions.h"
#include "Domain.Common.Biblioteca.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Frete.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Usuario.h"

#include "EntityEnums.h"
#include "EntityRegistry.h"
#include "EntityValues.h"
#include "Framework.Common.Utils.h"

#include <Qt>

namespace {

// Wall-clock arithmetic: the departure times of a service are local times of a state,
// so a daylight-saving change of this computer must not move them.
QDateTime SomarMinutos(const QDateTime &AData, qint64 AMinutos)
{
    // An invalid date-time is returned unchanged, so a null departure stays null through every
    // later sum.
    if (!AData.isValid())
        return AData;
    // Reading the local fields as UTC makes addSecs plain calendar arithmetic, with no
    // daylight-saving gaps. For example, 23:30 plus 45 minutes gives 00:15 of the next day. The
    // result is read back as a local date-time with the same wall-clock fields.
    const QDateTime utc = QDateTime(AData.date(), AData.time(), Qt::UTC).addSecs(AMinutos * 60);
    return QDateTime(utc.date(), utc.time());
}

// Returns the state abbreviation of a section's city, or an empty string when the section, its
// city or the city's state is missing.
QString UfDa(const TCidadeLinha *ASecao)
{
    const TCidade *cidade = ASecao ? ASecao->Cidade() : nullptr;
    const TEstado *estado = cidade ? cidade->Estado() : nullptr;
    return estado ? estado->Uf() : QString();
}

// "-04:00" reads -4, "+01:00" reads 1.
int HorasDoFuso(const QString &AUtc)
{
    // With a minus sign, the sign and two digits are taken together. Otherwise the first character
    // is skipped as the plus sign. Only the hour digits are read.
    const QString horas = AUtc.contains(QLatin1Char('-')) ? AUtc.left(3) : AUtc.mid(1, 2);
    return tarsel::strToInt(horas);
}

// Hours from the state of ADe to the state of APara; 0 when their offsets agree or when
// either state is outside the list (no offset to read).
int DiferencaFuso(const TCidadeLinha *ADe, const TCidadeLinha *APara, const QDateTime &AData)
{
    // Offsets are looked up for the given date, so the same pair of states can give different gaps
    // on different dates.
    const QString utcDe = TBibliotecaUtils::BuscarUtc(UfDa(ADe), AData);
    const QString utcPara = TBibliotecaUtils::BuscarUtc(UfDa(APara), AData);
    if (utcDe == utcPara || utcDe.isEmpty() || utcPara.isEmpty())
        return 0;
    // Example: from "-03:00" to "-04:00" gives -4 - (-3) = -1, which is one hour earlier at the
    // destination.
    return HorasDoFuso(utcPara) - HorasDoFuso(utcDe);
}

// The ends of a stretch seen from the passenger: where they board and where they leave.
struct Percurso {
    // The service's first section, which is the base of the per-direction minute counts.
    const TCidadeLinha *inicial = nullptr;
    const TCidadeLinha *embarque = nullptr;
    const TCidadeLinha *desembarque = nullptr;
    // True only when all three pointers are set and the direction is slIda or slVolta.
    bool valido = false;
};

// Chooses the boarding and alighting cities from the stretch's two ends by the service's
// direction. It returns an invalid Percurso when the service, the stretch, its line stretch,
// either city or the first section is missing.
Percurso PercursoDe(const TServico *AServico, const TTrajetoTabela *ATrajeto)
{
    Percurso p;
    if (!AServico || !ATrajeto)
        return p;
    const TTrajetoLinha *trajeto = ATrajeto->TrajetoLinha();
    const TCidadeLinha *a = trajeto ? trajeto->CidadeA() : nullptr;
    const TCidadeLinha *b = trajeto ? trajeto->CidadeB() : nullptr;
    p.inicial = AServico->SecaoInicial();
    if (!a || !b || !p.inicial)
        return p;
    switch (AServico->SentidoLinha()) {
    // On the way out, CidadeA is boarded and CidadeB is left; on the way back the two are swapped.
    case TSentidoLocomocao::slIda:
        p.embarque = a;
        p.desembarque = b;
        break;
    case TSentidoLocomocao::slVolta:
        p.embarque = b;
        p.desembarque = a;
        break;
    default:
        return p; // a direction the line does not have: no stretch to travel
    }
    p.valido = true;
    return p;
}

bool SentidoConhecido(TSentidoLocomocao ASentido)
{
    return ASentido == TSentidoLocomocao::slIda || ASentido == TSentidoLocomocao::slVolta;
}

// ASecao must not be null; callers pass only pointers taken from a valid Percurso. Any direction
// other than slIda reads TempoVolta.
int TempoNoSentido(const TCidadeLinha *ASecao, TSentidoLocomocao ASentido)
{
    return ASentido == TSentidoLocomocao::slIda ? ASecao->TempoIda() : ASecao->TempoVolta();
}

} // namespace

// --- TServico -------------------------------------------------------------------

TServico::TServico() = default;
TServico::~TServico() = default;

TEmpresa *TServico::Empresa() const { return FEmpresa.Get(); }
void TServico::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TLinha *TServico::Linha() const { return FLinha.Get(); }
void TServico::SetLinha(TLinha *AValue) { FLinha.Set(AValue); }
TList<TAssentoUnidadeServico> *TServico::AssentosUnidades() const { return FAssentosUnidades.Get(); }
TCidadeLinha *TServico::SecaoInicial() const { return FSecaoInicial.Get(); }
void TServico::SetSecaoInicial(TCidadeLinha *AValue) { FSecaoInicial.Set(AValue); }
TCidadeLinha *TServico::SecaoFinal() const { return FSecaoFinal.Get(); }
void TServico::SetSecaoFinal(TCidadeLinha *AValue) { FSecaoFinal.Set(AValue); }
TFrete *TServico::FreteVinculado() const { return FFreteVinculado.Get(); }
TViagem *TServico::Viagem() const { return FViagem.Get(); }
void TServico::SetViagem(TViagem *AValue) { FViagem.Set(AValue); }

QDateTime TServico::DataHora() const
{
    // An invalid date falls back to the framework's zero date, and an invalid time falls back to
    // midnight. The seconds of Hora are dropped.
    const QDate data = FData.isValid() ? FData : tarsel::entity::values::zeroDate();
    return QDateTime(data, QTime(FHora.isValid() ? FHora.hour() : 0, FHora.isValid() ? FHora.minute() : 0));
}

QString TServico::Descricao() const
{
    QString texto = QStringLiteral("Serviço: ") + QString::number(FCodigo);
    if (const TLinha *linha = Linha())
        texto += QStringLiteral(" | Linha: ") + linha->Prefixo();
    // Uses the same fallbacks as DataHora, so an unset service still prints a complete text.
    const QDate data = FData.isValid() ? FData : tarsel::entity::values::zeroDate();
    const QTime hora = FHora.isValid() ? FHora : QTime(0, 0);
    texto += QStringLiteral(" | Saída: ") + data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ")
             + hora.toString(QStringLiteral("HH:mm"));
    return texto;
}

void TServico::VincularFrete(TFrete *AFrete)
{
    // The checks run in this order, so a null freight on an inactive service raises
    // EOperationNotAllowed rather than EMissingArgument. If any check fails, nothing is changed.
    if (FSituacao != TSituacaoServico::ssAtivo)
        throw EOperationNotAllowed(QStringLiteral("Este serviço não está ativo e não pode ser alterada"));
    if (!AFrete)
        throw EMissingArgument(QStringLiteral("AFrete"));
    if (AFrete->Situacao() != TSituacaoPadrao::spAtivo)
        throw EOperationNotAllowed(QStringLiteral("Este frete não está ativo e não pode ser vinculado ao serviço"));
    FFreteVinculado.Set(AFrete);
}

// Reads through the FreteVinculado getter, the same path other callers use.
bool TServico::TemFreteVinculado() const { return FreteVinculado() != nullptr; }

// --- TAssentoUnidadeServico -----------------------------------------------------

TAssentoUnidadeServico::TAssentoUnidadeServico() = default;
TAssentoUnidadeServico::~TAssentoUnidadeServico() = default;

TUnidadeEmpresa *TAssentoUnidadeServico::Unidade() const { return FUnidade.Get(); }
void TAssentoUnidadeServico::SetUnidade(TUnidadeEmpresa *AValue) { FUnidade.Set(AValue); }

// --- TViagem --------------------------------------------------------------------

TViagem::TViagem() = default;
TViagem::~TViagem() = default;

TEmpresa *TViagem::Empresa() const { return FEmpresa.Get(); }
void TViagem::SetEmpresa(TEmpresa *AValue) { FEmpresa.Set(AValue); }
TList<TServico> *TViagem::Servicos() const { return FServicos.Get(); }
TCidade *TViagem::Origem() const { return FOrigem.Get(); }
void TViagem::SetOrigem(TCidade *AValue) { FOrigem.Set(AValue); }
TCidade *TViagem::CidadeEmbarque() const { return FCidadeEmbarque.Get(); }
void TViagem::SetCidadeEmbarque(TCidade *AValue) { FCidadeEmbarque.Set(AValue); }

// --- TOperacaoViagem ------------------------------------------------------------

TOperacaoViagem::TOperacaoViagem() = default;
TOperacaoViagem::~TOperacaoViagem() = default;

TViagem *TOperacaoViagem::Viagem() const { return FViagem.Get(); }
void TOperacaoViagem::SetViagem(TViagem *AValue) { FViagem.Set(AValue); }
TUsuario *TOperacaoViagem::Usuario() const { return FUsuario.Get(); }
void TOperacaoViagem::SetUsuario(TUsuario *AValue) { FUsuario.Set(AValue); }

// --- TAssentoLivre --------------------------------------------------------------

TAssentoLivre::TAssentoLivre() = default;
TAssentoLivre::~TAssentoLivre() = default;

// --- TServicoTrajeto ------------------------------------------------------------

TServicoTrajeto::TServicoTrajeto() = default;

TServicoTrajeto::TServicoTrajeto(TServico *AServico, TTrajetoTabela *ATrajeto, const QString &CodigoCarro)
    : FServico(AServico), FTrajeto(ATrajeto), FCodigoCarro(CodigoCarro)
{
}

TServicoTrajeto::~TServicoTrajeto() = default;

// Gives the departure at the boarding city in the first section's local time: DataHora plus the
// boarding section's minutes minus the first section's. Example: a 07:45 service whose first
// section is at 0 and boarding section at 90 minutes gives 09:15.
QDateTime TServicoTrajeto::SaidaReferencia() const
{
    // Any other direction applies no offset (and gives no arrival below).
    if (FServico && FTrajeto && !SentidoConhecido(FServico->SentidoLinha()))
        return FServico->DataHora();
    // A null service or a null stretch reaches this point and yields a null QDateTime.
    const Percurso p = PercursoDe(FServico, FTrajeto);
    if (!p.valido)
        return QDateTime();
    const TSentidoLocomocao sentido = FServico->SentidoLinha();
    return SomarMinutos(FServico->DataHora(), TempoNoSentido(p.embarque, sentido) - TempoNoSentido(p.inicial, sentido));
}

// Adds the minutes from the boarding section to the alighting section onto the reference
// departure. Continuing the example, alighting at 210 minutes gives 09:15 + 120 = 11:15. Unlike
// SaidaReferencia, an unknown direction gives a null result here.
QDateTime TServicoTrajeto::ChegadaReferencia() const
{
    const Percurso p = PercursoDe(FServico, FTrajeto);
    if (!p.valido)
        return QDateTime();
    const TSentidoLocomocao sentido = FServico->SentidoLinha();
    return SomarMinutos(SaidaReferencia(),
                        TempoNoSentido(p.desembarque, sentido) - TempoNoSentido(p.embarque, sentido));
}

// Shifts the reference departure by the hour gap from the first section's state to the boarding
// city's state, looked up on that departure's date. With a gap of -1, the 09:15 above reads 08:15.
// When the direction is unknown, the reference departure is valid but the Percurso is not, so
// DataHora comes back unshifted.
QDateTime TServicoTrajeto::DtSaida() const
{
    const QDateTime saida = SaidaReferencia();
    const Percurso p = PercursoDe(FServico, FTrajeto);
    if (!saida.isValid() || !p.valido)
        return saida;
    return SomarMinutos(saida, 60 * DiferencaFuso(p.inicial, p.embarque, saida));
}

// Measured from the first section, whose local time the reference arrival is in, so
// that it reads in the alighting city's local time whatever the boarding city's state.
QDateTime TServicoTrajeto::DtChegada() const
{
    const QDateTime chegada = ChegadaReferencia();
    if (!chegada.isValid())
        return chegada;
    const Percurso p = PercursoDe(FServico, FTrajeto);
    // p needs no validity check here: a valid arrival can only come from a valid Percurso built
    // from the same inputs.
    return SomarMinutos(chegada, 60 * DiferencaFuso(p.inicial, p.desembarque, chegada));
}

// Works from the reference times, which are both in the first section's local time, so the state
// offsets cancel out. Both are reread as UTC before secsTo, so a daylight-saving change between
// them adds no hour. The absolute value is taken, and a null end at either side gives 0 minutes.
// For example, 150 minutes give 2 hours and a minutes part of 30.
QString TServicoTrajeto::Duracao() const
{
    const QDateTime saida = SaidaReferencia();
    const QDateTime chegada = ChegadaReferencia();
    qint64 minutos = 0;
    if (saida.isValid() && chegada.isValid()) {
        const QDateTime de(saida.date(), saida.time(), Qt::UTC);
        const QDateTime ate(chegada.date(), chegada.time(), Qt::UTC);
        minutos = qAbs(de.secsTo(ate)) / 60;
    }
    return QString::number(minutos / 60) + QLatin1Char(':') + TUtils::ZeroFill(minutos % 60, 2, true);
}

// Read from the line stretch behind the priced stretch; gives a default Money when either is
// missing.
tarsel::Money TServicoTrajeto::ValorTarifa() const
{
    const TTrajetoLinha *trajeto = FTrajeto ? FTrajeto->TrajetoLinha() : nullptr;
    return trajeto ? trajeto->ValorTrajeto() : tarsel::Money();
}

tarsel::Money TServicoTrajeto::Valor() const
{
    if (!FServico || !FTrajeto)
        return tarsel::Money();
    // Picks the table's one-way or return price by direction. Any other direction falls through to
    // a default Money.
    switch (FServico->SentidoLinha()) {
    case TSentidoLocomocao::slIda: return FTrajeto->ValorIda();
    case TSentidoLocomocao::slVolta: return FTrajeto->ValorVolta();
    }
    return tarsel::Money();
}

// This and IdLinha give an empty value when the service or its line is missing.
QString TServicoTrajeto::TipoServico() const
{
    const TLinha *linha = FServico ? FServico->Linha() : nullptr;
    return linha ? linha->TipoServicoStr() : QString();
}

QUuid TServicoTrajeto::IdLinha() const
{
    const TLinha *linha = FServico ? FServico->Linha() : nullptr;
    return linha ? linha->Id() : QUuid();
}

// Gives a null UUID without the priced stretch or its line stretch.
QUuid TServicoTrajeto::IdTrajeto() const
{
    const TTrajetoLinha *trajeto = FTrajeto ? FTrajeto->TrajetoLinha() : nullptr;
    return trajeto ? trajeto->Id() : QUuid();
}

void RegisterServico()
{
    // The static local is initialised only once, so later calls register nothing again. C++ makes
    // that first initialisation thread-safe.
    static const bool done = [] {
        tarsel::entity::registerClass<TServico>();
        tarsel::entity::registerClass<TAssentoUnidadeServico>();
        tarsel::entity::registerClass<TViagem>();
        tarsel::entity::registerClass<TOperacaoViagem>();
        tarsel::entity::registerClass<TAssentoLivre>();
        tarsel::entity::registerClass<TServicoTrajeto>();
        // Each name list follows its enum's declaration order. The JSON names of TSituacaoViagem
        // are display texts, not the enumerator names.
        tarsel::registerEnumJsonNames<TSituacaoServico>(
            {QStringLiteral("ssAtivo"), QStringLiteral("ssCancelado"), QStringLiteral("ssBloqueado")});
        tarsel::registerEnumJsonNames<TSituacaoViagem>(
            {QStringLiteral("Iniciada"), QStringLiteral("Em Embarque"), QStringLiteral("Finalizada")});
        tarsel::registerEnumJsonNames<TTipoOperacaoViagem>(
            {QStringLiteral("tovInicioViagem"), QStringLiteral("tovInicioEmbarque"),
             QStringLiteral("tovFinalizacaoEmbarque"), QStringLiteral("tovFinalizacaoViagem")});
        // The database codes also follow declaration order: A for ssAtivo, C for ssCancelado and B
        // for ssBloqueado, then I, E and F for the trip states.
        RegisterEnumDbCodes<TSituacaoServico>(QStringLiteral("A,C,B"));
        RegisterEnumDbCodes<TSituacaoViagem>(QStringLiteral("I,E,F"));
        RegisterEnumDbCodes<TTipoOperacaoViagem>(
            QStringLiteral("INICIO_VIAGEM,INICIO_EMBARQUE,FINALIZACAO_EMBARQUE,FINALIZACAO_VIAGEM"));
        return true;
    }();
    (void)done;
}
