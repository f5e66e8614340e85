/*
 * Builds the display texts of cities and addresses, keeps the postal code unmasked in storage and
 * masked on read, and registers the three classes once per process.
 */
#include "Domain.Model.Endereco.h"

#include "EntityRegistry.h"
#include "Exception.h"
#include "Framework.Common.Utils.h"

TEstado::TEstado() = default;
TEstado::~TEstado() = default;

TCidade::TCidade() = default;
TCidade::~TCidade() = default;

TEstado *TCidade::Estado() const { return FEstado.Get(); }
void TCidade::SetEstado(TEstado *AValue) { FEstado.Set(AValue); }

// With no state the text still ends in the dash: a city named Curitiba without an Estado gives
// "Curitiba-".
QString TCidade::NomeCompleto() const
{
    const TEstado *estado = Estado();
    return FNome + QLatin1Char('-') + (estado ? estado->Uf() : QString());
}

bool TCidade::Equals(const TCidade *ALocalidade) const
{
    if (!ALocalidade)
        throw tarsel::EArgumentException(QStringLiteral("O parâmetro \"ALocalidade\" não foi informado"));
    return FId == ALocalidade->FId;
}

TEndereco::TEndereco() = default;
TEndereco::~TEndereco() = default;

// The getter formats on each read and SetCep strips on write, so FCep holds the cleared text. The
// CepDigitos property reads and writes FCep directly, skipping both steps.
QString TEndereco::Cep() const
{
    return TUtils::SetMask(FCep, QStringLiteral("99999-999"), true, QLatin1Char('_'));
}

void TEndereco::SetCep(const QString &AValue) { FCep = TUtils::ClearMask(AValue, true); }

TCidade *TEndereco::Cidade() const { return FCidade.Get(); }
void TEndereco::SetCidade(TCidade *AValue) { FCidade.Set(AValue); }

// Each part after Logradouro is added only when present, and Numero must be above zero, so 0 and
// negative numbers are dropped. For example, "Rua A" with Numero 0, no complement, Bairro "Centro"
// and a city without a state gives "Rua A, Centro, Curitiba-". The city part repeats the
// NomeCompleto format, so a change to one belongs in the other.
QString TEndereco::EnderecoCompleto() const
{
    const QString separador = QStringLiteral(", ");
    QString texto = FLogradouro;
    if (FNumero > 0)
        texto += separador + QString::number(FNumero);
    if (!FComplemento.isEmpty())
        texto += separador + FComplemento;
    if (!FBairro.isEmpty())
        texto += separador + FBairro;
    if (const TCidade *cidade = Cidade()) {
        const TEstado *estado = cidade->Estado();
        texto += separador + cidade->Nome() + QLatin1Char('-') + (estado ? estado->Uf() : QString());
    }
    return texto;
}

void RegisterEndereco()
{
    static const bool done = [] {
        tarsel::entity::registerClass<TEstado>();
        tarsel::entity::registerClass<TCidade>();
        tarsel::entity::registerClass<TEndereco>();
        return true;
    }();
    (void)done;
}
