/*
 * Splits a file's version text into its four 16-bit numbers.
 */
#include "Core.Common.Types.h"

#include "Exception.h"

#include <QStringList>

void TFileInfo::DecodeFileVersion(quint16 &AMajor, quint16 &AMinor, quint16 &ARelease, quint16 &ABuild) const
{
    AMajor = 0;
    AMinor = 0;
    ARelease = 0;
    ABuild = 0;
    if (FileVersion.isEmpty())
        return;
    quint16 *const outputs[] = {&AMajor, &AMinor, &ARelease, &ABuild};
    const QStringList parts = FileVersion.split(QLatin1Char('.'));
    // Parts past four are ignored and all outputs start at 0: "6.1.7601" gives 6, 1, 7601, 0.
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        *outputs[i] = quint16(tarsel::strToInt(parts[i])); // version resources hold 16 bits a part
}
