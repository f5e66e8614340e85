/*
 * Builds, as a new QJsonObject on each call, the documents the ticket tests change and feed to the
 * readers and reports, so edits made by one test never reach another. BpeBase yields a BP-e whose
 * money fields are decimal text with a dot and whose date-times carry their own offset. Documento
 * yields a boarding pass built from the Cidade and Endereco pieces. LerBpe turns a BP-e object
 * back into compact JSON text and reads it through the repository into a TBpe, registering the
 * model first. LinhaMapa builds one seat row of a service map and derives its number, Id and
 * locator from the seat.
 */
#pragma once
// Sample data of the ticket documents, shared by their tests, the benchmark and the tool
// that writes the documents for review: a BP-e as the newer API writes it and a boarding
// pass as the main server sends it.

#include "Framework.Common.WebRepository.h"
#include "Passagem.Domain.Model.Bpe.h"
#include "XDataCriteria.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace documentos {

// Forty-four digits placed in chBPe and inside both supplementary codes below; the tests' expected
// key texts match it, so changing it changes them.
inline constexpr char kChave[] = "51250312345678000195630010000123451000012345";

// A production BP-e of a trip from Cuiabá (MT, UTC-04:00) to São Paulo: cash with change.
inline QJsonObject BpeBase()
{
    // tpAmb 1 marks production, so no homologation notices print. nBP 12345 and serie 1 print
    // zero-filled as 000012345 and 001, and dhEmi prints in its own -04:00 offset.
    const QJsonObject ide{{"tpAmb", 1}, {"serie", 1}, {"nBP", 12345}, {"dhEmi", "2025-03-14T09:15:20-04:00"},
                          {"UFIni", "MT"}, {"UFFim", "SP"}};
    const QJsonObject ender{{"xLgr", "AV. CRUZEIRO DO SUL"}, {"nro", "1800"}, {"xCpl", "SALA 2"},
                            {"xBairro", "SANTANA"}, {"xMun", "SAO PAULO"}, {"UF", "SP"}};
    const QJsonObject emitente{{"CNPJ", "12345678000195"}, {"IE", "110042490114"},
                           {"xNome", "TARSEL TRANSPORTES RODOVIARIOS LTDA"}, {"enderEmit", ender}};
    // dhEmb prints as written, 21:30, and is not moved to the computer's zone.
    const QJsonObject passagem{{"xLocOrig", "CUIABA"}, {"xLocDest", "SAO PAULO"}, {"dhEmb", "2025-03-15T21:30:00-04:00"},
                               {"infPassageiro", QJsonObject{{"xNome", "MARIA APARECIDA SILVA"}, {"nDoc", "52998224725"}}}};
    const QJsonObject viagem{{"xPercurso", "CUIABA - SAO PAULO"}, {"tpServ", 1}, {"prefixo", "12-0345-00"},
                             {"poltrona", 12}, {"plataforma", "3"}};
    // The components add up to vBP: 260.00 + 7.10 + 5.50 + 2.35 = 274.95.
    const QJsonArray comp{QJsonObject{{"tpComp", "01"}, {"vComp", "260.00"}}, QJsonObject{{"tpComp", "02"}, {"vComp", "7.10"}},
                          QJsonObject{{"tpComp", "03"}, {"vComp", "5.50"}}, QJsonObject{{"tpComp", "04"}, {"vComp", "2.35"}}};
    // vPgto is vBP less vDesconto, 274.95 - 20.00 = 254.95, and vTroco is the cash paid less that,
    // 300.00 - 254.95 = 45.05.
    const QJsonObject valor{{"vBP", "274.95"}, {"vDesconto", "20.00"}, {"vPgto", "254.95"}, {"vTroco", "45.05"},
                            {"tpDesconto", "01"}, {"Comp", comp}};
    // A single cash payment (tPag 01), so the change row prints right after it.
    const QJsonArray pag{QJsonObject{{"tPag", "01"}, {"vPag", "300.00"}}};
    const QJsonObject inf{{"ide", ide}, {"emit", emitente}, {"infPassagem", passagem}, {"infViagem", viagem},
                          {"infValorBPe", valor}, {"pag", pag}};
    // boardPassBPe is the eight-character locator followed by the key. The PDF417 carries all of
    // it, and the Localizador variable carries its first eight characters.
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

// Nests the city one level deeper under Cidade, the shape the Trajeto ends CidadeA and CidadeB
// take; in Endereco the Cidade member holds the name directly.
inline QJsonObject Cidade(const char *nome, const char *uf)
{
    return {{"Cidade", QJsonObject{{"Nome", nome}, {"Estado", QJsonObject{{"Uf", uf}}}}}};
}

inline QJsonObject Endereco(const char *logradouro, int numero, const char *bairro, const char *cidade, const char *uf)
{
    return {{"Logradouro", logradouro}, {"Numero", numero}, {"Bairro", bairro},
            {"Cidade", QJsonObject{{"Nome", cidade}, {"Estado", QJsonObject{{"Uf", uf}}}}}};
}

// A boarding pass of an outbound ticket from São Paulo to Belo Horizonte sold on paper.
inline QJsonObject Documento()
{
    // The printed discount is ValorTarifa - Valor + ValorDesconto = 115 - 100 + 10 = 25, the
    // subtotal is 90, and the total is 90 + 5.25 + 2.35 + 7.10 = 104.70.
    const QJsonObject passagem{
        {"Numero", 3010001},
        {"NumAssento", 10},
        {"NumBox", 4},
        {"Localizador", "K7Q2M9XA"},
        {"Tipo", "tpIdoso"},
        {"Situacao", "spVendida"},
        {"ValorTarifa", 115.0},
        {"Valor", 100.0},
        {"ValorDesconto", 10.0},
        {"TaxaEmb", 5.25},
        {"ValorSeguro", 2.35},
        {"ValorPedagio", 7.1},
        {"Servico", QJsonObject{{"Codigo", 1010}, {"SentidoLinha", "Ida"}}},
        {"Passageiro", QJsonObject{{"Pessoa", QJsonObject{{"Nome", "MARIA APARECIDA SILVA"}, {"RgIe", "12.345.678-9"}}}}},
    };
    // With no ViagemExtra, Emitente or Unidade member, the pass prints VIAGEM: NORMAL and takes
    // its header from Empresa; the OFP tests remove Bilhete.
    return {
        {"Passagem", passagem},
        {"Empresa", QJsonObject{{"NomeFantasia", "TARSEL TRANSPORTES"}, {"Cnpj", "12345678000195"},
                                {"Endereco", Endereco("AV. CRUZEIRO DO SUL", 1800, "SANTANA", "SAO PAULO", "SP")}}},
        {"Telefone", "(11) 3333-4444"},
        {"SAC", "0800 123 4567"},
        {"Imposto", QJsonObject{{"ValorIcms", 10.8}, {"AliquotaIcms", 12.0}, {"ValorPis", 0.59}, {"AliquotaPis", 0.65},
                                {"ValorCofins", 2.7}, {"AliquotaCofins", 3.0}}},
        {"Pagamentos", "DINHEIRO 100,00 / CARTAO DE DEBITO 9,35"},
        {"Operacao", QJsonObject{{"Tipo", "topVenda"}, {"Unidade", QJsonObject{{"Codigo", "00002"}, {"Nome", "RODOVIARIA DE CAMPINAS"}}},
                                 {"Usuario", QJsonObject{{"Codigo", 7}}}}},
        {"Saida", "2025-03-15T07:00:00"},
        {"Linha", QJsonObject{{"Prefixo", "12-0451-00"}, {"Nome", "SAO PAULO - BELO HORIZONTE"}, {"TipoServico", "Conv. c/ Sanitário"}}},
        {"Trajeto", QJsonObject{{"CidadeA", Cidade("SAO PAULO", "SP")}, {"CidadeB", Cidade("BELO HORIZONTE", "MG")}}},
        {"Bilhete", QJsonObject{{"Numero", 3010001}, {"Bloco", QJsonObject{{"Tipo", "tblNormal"}}}}},
    };
}

// The repository's own reading of a document.
struct TLeitorBpe : TAbstractWebRepository {
    using TAbstractWebRepository::ReadDocument;
};

inline std::unique_ptr<TBpe> LerBpe(const QJsonObject &ADocumento)
{
    // Runs before every read, so a caller needs no suite setup for the model.
    RegisterBpeModel();
    // The reader takes serialized JSON, so the object goes back to compact text first; the tests
    // treat a null result as a failed read.
    return TLeitorBpe::ReadDocument<TBpe>(QJsonDocument(ADocumento).toJson(QJsonDocument::Compact));
}

// A row of the service map as the main server lists it.
inline tarsel::xdata::TCriteriaResult LinhaMapa(int assento, const char *situacao, const char *passageiro)
{
    tarsel::xdata::TCriteriaResult r;
    r.Add(QStringLiteral("NumAssento"), qint64(assento));
    // Derived from the seat so that rows differ: seat 7 gives 500007.
    r.Add(QStringLiteral("Numero"), qint64(500000 + assento));
    r.Add(QStringLiteral("Situacao"), QString::fromLatin1(situacao));
    // The seat is zero-filled to twelve decimal digits: seat 7 ends the Id in 000000000007.
    r.Add(QStringLiteral("Id"), QStringLiteral("A1000000-0000-4000-8000-%1").arg(assento, 12, 10, QLatin1Char('0')));
    r.Add(QStringLiteral("Origem"), QStringLiteral("SAO PAULO-SP"));
    r.Add(QStringLiteral("Destino"), QStringLiteral("CAMPINAS-SP"));
    r.Add(QStringLiteral("Tipo"), QStringLiteral("N"));
    r.Add(QStringLiteral("Unidade"), QStringLiteral("TERMINAL TIETE"));
    // Added as a null QString, so every row this builds has an Obs member.
    r.Add(QStringLiteral("Obs"), QString());
    r.Add(QStringLiteral("Passageiro"), QString::fromLatin1(passageiro));
    r.Add(QStringLiteral("Documento"), QStringLiteral("123456789"));
    // LOC followed by the seat in five digits: seat 7 gives LOC00007.
    r.Add(QStringLiteral("Localizador"), QStringLiteral("LOC%1").arg(assento, 5, 10, QLatin1Char('0')));
    return r;
}

} // namespace documentos
