/*
 * Translates layout texts to and from the seat map's enumerations through three fixed tables. It
 * also draws one floor by pushing each position into the frame. Lookups scan a table in order and
 * compare exactly, in both directions. An unknown text becomes ValorForaDaEnumeracao cast to the
 * enumeration, and the frame decides what to do with it.
 */
#include "Passagem.Application.Controller.MapaCarro.h"

#include "Exception.h"
#include "Passagem.Domain.Model.Carro.h"

#include <array>
#include <utility>

namespace {

// The layout's texts in the order the lookups walk them.
const std::array<std::pair<TElementoPosicao, const char *>, 4> TextosElemento = {{
    {epPoltrona, "POLTRONA"},
    {epCorredor, "CORREDOR"},
    {epBanheiro, "BANHEIRO"},
    {epVazio, "VAZIO"},
}};

// The empty text maps to rpNenhum, so a seat with no reservation kind gets rpNenhum, and
// rpNenhum's name is empty.
const std::array<std::pair<TReservaPoltrona, const char *>, 5> TextosReserva = {{
    {rpNenhum, ""},
    {rpIdoso, "IDOSO"},
    {rpIdJovem, "ID_JOVEM"},
    {rpPne, "PNE"},
    {rpMulher, "MULHER"},
}};

const std::array<std::pair<TTipoServico, const char *>, 6> TextosTipoServico = {{
    {tsConvSemSanitario, "CONVENCIONAL_SEM_SANITARIO"},
    {tsConvComSanitario, "CONVENCIONAL_COM_SANITARIO"},
    {tsExecutivo, "EXECUTIVO"},
    {tsSemileito, "SEMILEITO"},
    {tsLeitoSemAr, "LEITO_SEM_AR"},
    {tsLeitoComAr, "LEITO_COM_AR"},
}};

// Case matters: "poltrona" matches nothing and gives the out-of-enumeration value. With equal
// texts the first entry would win.
template <class TEnum, std::size_t N>
TEnum ValorDoTexto(const std::array<std::pair<TEnum, const char *>, N> &ATabela, const QString &ATexto)
{
    for (const auto &[valor, texto] : ATabela) {
        if (ATexto == QLatin1String(texto))
            return valor;
    }
    return TEnum(ValorForaDaEnumeracao);
}

template <class TEnum, std::size_t N>
QString TextoDoValor(const std::array<std::pair<TEnum, const char *>, N> &ATabela, TEnum AValor)
{
    for (const auto &[valor, texto] : ATabela) {
        if (valor == AValor)
            return QString::fromLatin1(texto);
    }
    // Empty for a value not in the table.
    return QString();
}

} // namespace

void TMapaCarroController::DesenharMapa(TFraMapaCarro *MapaCarro, const TPiso *Piso) const
{
    // Thrown before any frame call, so the frame keeps its previous drawing.
    if (!Piso)
        throw tarsel::EArgumentException(QStringLiteral("O mapa do carro não tem piso para desenhar."));
    // The grid size is set first, so the positions that follow are placed in the new grid.
    MapaCarro->SetQuantidadeColunas(Piso->QuantidadeColunas());
    MapaCarro->SetQuantidadeLinhas(Piso->QuantidadeLinhas());
    MapaCarro->SetIdentificacao(Piso->Identificacao());
    for (const TPosicaoMapa *posicao : *Piso->PosicoesMapa()) {
        const int x = posicao->CoordenadaX();
        const int y = posicao->CoordenadaY();
        const TElementoPosicao elemento = ObterElementoPosicao(posicao->Elemento());
        MapaCarro->AlterarElemento(x, y, elemento);
        // Corridors, toilets and empty cells get only their element.
        if (elemento != epPoltrona)
            continue;
        MapaCarro->AlterarNumeroPoltrona(x, y, posicao->NumeroPoltrona());
        MapaCarro->AlterarTipoServico(x, y, ObterTipoServicoPoltrona(posicao->TipoServico()));
        // An empty reservation text gives rpNenhum, which clears any earlier reservation on the
        // cell.
        MapaCarro->AlterarReserva(x, y, ObterReservaPoltrona(posicao->TipoPassagemReserva()));
    }
}

TElementoPosicao TMapaCarroController::ObterElementoPosicao(const QString &NomeElemento) const
{
    return ValorDoTexto(TextosElemento, NomeElemento);
}

TReservaPoltrona TMapaCarroController::ObterReservaPoltrona(const QString &NomeReserva) const
{
    return ValorDoTexto(TextosReserva, NomeReserva);
}

TTipoServico TMapaCarroController::ObterTipoServicoPoltrona(const QString &NomeTipoServico) const
{
    return ValorDoTexto(TextosTipoServico, NomeTipoServico);
}

QString TMapaCarroController::ObterNomeElemento(TElementoPosicao Elemento) const
{
    return TextoDoValor(TextosElemento, Elemento);
}

QString TMapaCarroController::ObterNomeReservaPoltrona(TReservaPoltrona Reserva) const
{
    return TextoDoValor(TextosReserva, Reserva);
}

QString TMapaCarroController::ObterNomeTipoServico(TTipoServico TipoServico) const
{
    return TextoDoValor(TextosTipoServico, TipoServico);
}
