#pragma once
// Shared by the document tests: a BP-e as the newer API writes it, read the way the
// repository reads it; preparation at a fixed moment; the time zone pinned to
// São Paulo (UTC-03:00) so that the conversions to local time are known.

#include "documentos_amostras.h"

#include "Framework.Common.WebRepository.h"
#include "Passagem.Domain.Model.Bpe.h"
#include "ReportEngine.h"
#include "ReportPageModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <functional>
#include <memory>

// Readable failures.
inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

namespace documentos {

inline void FixarFusoHorario()
{
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
}

inline QDateTime Agora()
{
    return QDateTime(QDate(2025, 3, 14), QTime(16, 45, 10));
}

inline tarsel::report::PreparedReport Preparar(tarsel::report::Report &ARelatorio)
{
    tarsel::report::PrepareOptions options;
    options.now = Agora();
    return tarsel::report::prepare(ARelatorio, options);
}

// Changes one member of a nested object: Alterar(doc, {"infBPe", "ide", "tpAmb"}, 2).
inline void Alterar(QJsonObject &ADocumento, const QStringList &ACaminho, const QJsonValue &AValor)
{
    if (ACaminho.size() == 1) {
        if (AValor.isUndefined())
            ADocumento.remove(ACaminho.first());
        else
            ADocumento.insert(ACaminho.first(), AValor);
        return;
    }
    QJsonObject filho = ADocumento.value(ACaminho.first()).toObject();
    Alterar(filho, ACaminho.mid(1), AValor);
    ADocumento.insert(ACaminho.first(), filho);
}

// The page's lines (runs on one height joined by a space), without the blanks at their
// ends, which paper does not show.
inline QStringList Linhas(const tarsel::report::PreparedReport &ARelatorio)
{
    QStringList linhas = ARelatorio.lines();
    for (QString &l : linhas)
        l = l.trimmed();
    return linhas;
}

// The index of the first line that equals `ATexto`, or -1.
inline int IndiceLinha(const QStringList &ALinhas, const QString &ATexto, int ADepois = -1)
{
    for (int i = ADepois + 1; i < ALinhas.size(); ++i)
        if (ALinhas.at(i) == ATexto)
            return i;
    return -1;
}

inline int ContarLinhas(const QStringList &ALinhas, const QString &ATexto)
{
    return int(std::count(ALinhas.cbegin(), ALinhas.cend(), ATexto));
}

} // namespace documentos
