#pragma once

// What the newer REST API keeps itself: coaches with their seat layouts, the
// companies' ANTT settings and the BP-e issuers with their settings. Seeded
// from data/newapi.json (Qt resource ":/standin/newapi.json"); changes live in
// memory until the server stops. Identifiers are lower-case UUID texts.

#include "NewApiError.h"
#include "NewApiQuery.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace standin {

struct NewApiPosicao {
    int x = 0;
    int y = 0;
    QString elemento;        // "POLTRONA", "CORREDOR", "BANHEIRO", "VAZIO"
    int numeroPoltrona = 0;
    QString tipoServico;
    QString tipoPassagemReserva;
};

struct NewApiPiso {
    QString id;
    QString identificacao;
    int colunas = 0;
    int linhas = 0;
    int sequencia = 0;
    QList<NewApiPosicao> posicoes;   // every location of the grid, row by row from y = 0
};

struct NewApiCarro {
    QString id;
    QString idVeiculo;
    QString codigo;
    QString marca;
    QString modelo;
    QString placa;
    QString tipoVeiculo;
    QString situacao;                // "A" active, "C" cancelled
    QString idMapa;
    QList<NewApiPiso> pisos;         // in display order (by sequencia)
};

struct NewApiConfiguracaoAntt {
    QString empresa;                 // the main server's company key (upper case)
    QString id;
    QString tar;
    bool enviaPassagensMonitriip = false;
};

struct NewApiConfiguracaoBpe {
    QString id;
    int tipoAmbiente = 2;            // 1 production, 2 homologation
    int modelo = 63;
    int serie = 1;
};

struct NewApiEmitente {
    QString id;
    QString empresa;                 // the main server's company key (upper case)
    std::optional<NewApiConfiguracaoBpe> configuracao;
};

class NewApiStore {
public:
    bool load(const QString &fileName, QString *error);

    // Coaches.
    const QList<NewApiCarro> &carros() const { return m_carros; }
    const NewApiCarro *carro(const QString &id) const;           // id in lower case
    static QStringList searchFields();
    static FieldValues searchValues(const NewApiCarro &carro);

    // Creation from a TCarro document; a 400 or 409 refusal with details when it is not acceptable.
    const NewApiCarro &incluir(const QJsonObject &document);
    // A TAlteracaoCarro: the members present replace the stored ones; "mapa" replaces every floor.
    void alterar(const QString &id, const QJsonObject &document);
    void cancelar(const QString &id);

    // Regulatory settings.
    const NewApiConfiguracaoAntt *configuracaoAntt(const QString &empresa) const;
    const NewApiConfiguracaoAntt &incluirConfiguracaoAntt(const QString &empresa, const QJsonObject &document);
    void alterarConfiguracaoAntt(const QString &empresa, const QJsonObject &document);
    const NewApiEmitente *emitente(const QString &id) const;
    const NewApiEmitente *emitenteDaEmpresa(const QString &empresa) const;
    void alterarConfiguracaoBpe(const QString &idEmitente, const QJsonObject &document);

    // Documents as the API writes them: camel-case keys, default values left out
    // (the map positions write every member).
    static QByteArray carroDocument(const NewApiCarro &carro);
    static QByteArray searchDocument(const QList<const NewApiCarro *> &carros);
    static QByteArray configuracaoAnttDocument(const NewApiConfiguracaoAntt &c);
    static QByteArray configuracaoBpeDocument(const NewApiEmitente &e);

    // "6F1C2A3B-..." or "6f1c..." -> lower case; empty when not a bare UUID text.
    static QString normalizeUuid(const QString &text);
    static QString newUuid();

private:
    NewApiCarro parseCarro(const QJsonObject &document, bool fromDataFile, NewApiDetails &faults) const;
    QList<NewApiPiso> parsePisos(const QJsonValue &value, const QString &path, bool fromDataFile, NewApiDetails &faults) const;
    void checkUnique(const NewApiCarro &carro, const QString &exceptId) const;

    QList<NewApiCarro> m_carros;
    QList<NewApiConfiguracaoAntt> m_antt;
    QList<NewApiEmitente> m_emitentes;
};

} // namespace standin
