#pragma once
// Shared by the document tests: a BP-e as the newer API writes it, read the way the
// repository reads it; preparation at a fixed moment; the time zone pinned to
// São Paulo (UTC-03:00) so that the conversions to local time are known.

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

// The repository's own reading of a document.
struct TLeitorBpe : TAbstractWebRepository {
    using TAbstractWebRepository::ReadDocument;
};

inline std::unique_ptr<TBpe> LerBpe(const QJsonObject &ADocumento)
{
    RegisterBpeModel();
    return TLeitorBpe::ReadDocument<TBpe>(QJsonDocument(ADocumento).toJson(QJsonDocument::Compact));
}

inline constexpr char kChave[] = "51250312345678000195630010000123451000012345";

// A production BP-e of a trip from Cuiabá (MT, UTC-04:00) to São Paulo: cash with change.
inline QJsonObject BpeBase()
{
    const QJsonObject ide{{"tpAmb", 1}, {"serie", 1}, {"nBP", 12345}, {"dhEmi", "2025-03-14T09:15:20-04:00"},
                          {"UFIni", "MT"}, {"UFFim", "SP"}};
    const QJsonObject ender{{"xLgr", "AV. CRUZEIRO DO SUL"}, {"nro", "1800"}, {"xCpl", "SALA 2"},
                            {"xBairro", "SANTANA"}, {"xMun", "SAO PAULO"}, {"UF", "SP"}};
    const QJsonObject emitente{{"CNPJ", "12345678000195"}, {"IE", "110042490114"},
                           {"xNome", "TARSEL TRANSPORTES RODOVIARIOS LTDA"}, {"enderEmit", ender}};
    const QJsonObject passagem{{"xLocOrig", "CUIABA"}, {"xLocDest", "SAO PAULO"}, {"dhEmb", "2025-03-15T21:30:00-04:00"},
                               {"infPassageiro", QJsonObject{{"xNome", "MARIA APARECIDA SILVA"}, {"nDoc", "52998224725"}}}};
    const QJsonObject viagem{{"xPercurso", "CUIABA - SAO PAULO"}, {"tpServ", 1}, {"prefixo", "12-0345-00"},
                             {"poltrona", 12}, {"plataforma", "3"}};
    const QJsonArray comp{QJsonObject{{"tpComp", "01"}, {"vComp", "260.00"}}, QJsonObject{{"tpComp", "02"}, {"vComp", "7.10"}},
                          QJsonObject{{"tpComp", "03"}, {"vComp", "5.50"}}, QJsonObject{{"tpComp", "04"}, {"vComp", "2.35"}}};
    const QJsonObject valor{{"vBP", "274.95"}, {"vDesconto", "20.00"}, {"vPgto", "254.95"}, {"vTroco", "45.05"},
                            {"tpDesconto", "01"}, {"Comp", comp}};
    const QJsonArray pag{QJsonObject{{"tPag", "01"}, {"vPag", "300.00"}}};
    const QJsonObject inf{{"ide", ide}, {"emit", emitente}, {"infPassagem", passagem}, {"infViagem", viagem},
                          {"infValorBPe", valor}, {"pag", pag}};
    return QJsonObject{
        {"id", "0f0e0d0c-0b0a-4909-8807-060504030201"},
        {"infBPe", inf},
        {"infBPeSupl", QJsonObject{{"qrCodBPe", QStringLiteral("https://dfe-portal.svrs.rs.gov.br/bpe/qrCode?chBPe=%1&tpAmb=1").arg(QLatin1String(kChave))},
                                   {"boardPassBPe", QStringLiteral("K7Q2M9XA%1").arg(QLatin1String(kChave))}}},
        {"chBPe", kChave},
        {"nProt", "151250000012345"},
        {"dhRecbto", "2025-03-14T09:15:23-04:00"},
    };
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
