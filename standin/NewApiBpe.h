#pragma once

// The authorized BP-e of a ticket, made up from the main server's store: a
// sold ticket without paper stock whose fiscal document was issued has one.
// The store is only read. Keys are the BP-e tag names; money is decimal text
// with a point and two decimals; dates are ISO 8601 with the state's offset.

#include "NewApiStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace standin {

class EntityStore;

struct BpePagamento {
    QString forma;      // the payment kind's name, e.g. "DINHEIRO"
    double valor = 0;
};

// What a BP-e says of a ticket, in plain values.
struct BpeTicket {
    QString passagem;            // ticket key (upper case, as the main store keeps it)
    QString operacao;            // key of the operation the document stands for
    QString empresa;             // company key
    qint64 numero = 0;
    QString localizador;
    QString tipo;                // TTipoPassagem value name, e.g. "tpIdoso"
    QDateTime emissao;           // local time of the selling unit
    QString ufEmissao;
    QDateTime embarque;          // local time of the boarding city
    QString cnpj, ie, razaoSocial;
    QString logradouro, numeroEndereco, complemento, bairro, municipio, uf;
    QString origem, ufOrigem, destino, ufDestino;
    QString passageiro, documento;
    QString linha, prefixo, tipoServicoLinha;   // the line's TTipoServicoLinha JSON name
    int poltrona = 0;
    int plataforma = 0;
    double valorTarifa = 0, valor = 0, valorDesconto = 0, taxaEmbarque = 0, seguro = 0, pedagio = 0;
    QList<BpePagamento> pagamentos;   // those of the operation the document stands for
    bool remarcacao = false;          // that operation is a rebooking
    double taxaRemarcacao = 0;        // the fee it charged
};

// The ticket's data, or the reason (in Portuguese) why it has no authorized BP-e.
struct BpeLookup {
    std::optional<BpeTicket> ticket;
    bool found = false;          // the ticket exists for that company
    QString reason;
};

BpeLookup bpeLookup(const EntityStore &store, const QString &passagemKey, const QString &empresa);

// Every ticket of the company that has an authorized BP-e.
QList<BpeTicket> bpeTickets(const EntityStore &store, const QString &empresa);

QString bpeId(const BpeTicket &ticket);                                   // lower-case UUID, stable
QString bpeAccessKey(const BpeTicket &ticket, const NewApiConfiguracaoBpe &cfg);   // 44 digits
QByteArray bpeDocument(const BpeTicket &ticket, const NewApiConfiguracaoBpe &cfg);

// Helpers the document is made of.
QString bpeMoney(double value);                                           // "45.50"
QString bpeDateTime(const QDateTime &local, const QString &uf);           // "2026-12-16T08:30:00-03:00"
QString bpeUtcOffset(const QString &uf);                                   // "-03:00", "-04:00", "-05:00"
int bpeCheckDigit(const QString &digits43);                                // modulo 11, weights 2..9

} // namespace standin
