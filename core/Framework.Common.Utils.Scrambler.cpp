// The program's own reversible scrambler for the Client section of config.dll and
// the remembered logins: 6-bit groups written with a fixed alphabet of our own.
// It hides texts from a casual look; it is no protection.

#include "Framework.Common.Utils.h"

#include "Exception.h"

#include <array>

namespace {

// Changing this order makes every existing config.dll and users.dll unreadable.
constexpr char Alphabet[] = "PKCEek-8JBcIyUDr9isQNnOz42G0FgL6HYpaum1Vlf5XwAdhMt_Sobv73WTxjZqR";
static_assert(sizeof(Alphabet) == 65);

constexpr std::array<int, 128> makePositions()
{
    std::array<int, 128> positions{};
    for (auto &p : positions)
        p = -1;
    for (int i = 0; i < 64; ++i)
        positions[static_cast<unsigned char>(Alphabet[i])] = i;
    return positions;
}
constexpr std::array<int, 128> Positions = makePositions();

} // namespace

QString TUtils::Encrypt(const QString &AText)
{
    for (const QChar c : AText) {
        // Only 8-bit codes fit; anything else would come back as another character.
        if (c.unicode() > 255)
            throw tarsel::EArgumentException(
                QStringLiteral("O texto contém caracteres que não podem ser gravados (código acima de 255)."));
    }
    QString result;
    result.reserve((AText.size() * 4 + 2) / 3);
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : AText) {
        buffer = (buffer << 8) | c.unicode();
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            result += QLatin1Char(Alphabet[(buffer >> bits) & 0x3F]);
        }
        buffer &= (1u << bits) - 1;
    }
    if (bits > 0)
        result += QLatin1Char(Alphabet[(buffer << (6 - bits)) & 0x3F]);
    return result;
}

QString TUtils::Decrypt(const QString &AText)
{
    QString result;
    result.reserve(AText.size() * 3 / 4);
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        const int value = u < Positions.size() ? Positions[u] : -1;
        if (value < 0)
            break; // the rest is not ours
        buffer = (buffer << 6) | quint32(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            result += QChar(char16_t((buffer >> bits) & 0xFF));
        }
        buffer &= (1u << bits) - 1;
    }
    return result;
}
