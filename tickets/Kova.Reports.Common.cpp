/*
 * Provides what the ticket reports share: a report data source whose rows are QObject pointers and
 * whose fields are property paths, the passengers' rights text with the routine that lays it out
 * in a band, and the parsing of ISO date-times. TObjectDataSource holds its rows as QPointer, so a
 * row whose object was destroyed reads as null and gives an empty value. Field checks resolve
 * against the class given to the constructor, or else the first row's class, and each answer is
 * cached per field name.
 */
#include "Kova.Reports.Common.h"

#include "EntityReflection.h"
#include "Exception.h"

using namespace tarsel::report;

void TObjectDataSource::SetObjects(const QList<QObject *> &AObjects)
{
    // Each pointer is wrapped in a QPointer as it is copied in. FKnown is not touched here.
    FObjects.clear();
    for (QObject *o : AObjects)
        FObjects.append(o);
    // The source goes back to its first row after every replacement, including an empty one.
    setCurrentRow(0);
}

void TObjectDataSource::SetObject(QObject *AObject)
{
    // A null object gives an empty source rather than one row that holds null.
    SetObjects(AObject ? QList<QObject *>{AObject} : QList<QObject *>());
}

QObject *TObjectDataSource::Object(int ARow) const
{
    // Rows out of range and rows whose object has been destroyed both return nullptr. The QPointer
    // reads null in the second case.
    return ARow >= 0 && ARow < FObjects.size() ? FObjects.at(ARow).data() : nullptr;
}

QVariant TObjectDataSource::value(int row, const QString &field) const
{
    const QObject *o = Object(row);
    if (!o)
        return {};
    // Load mode lets the reflection helper fetch associations along the path that are not loaded
    // yet.
    return tarsel::entity::readPath(o, field, tarsel::entity::PathMode::Load);
}

bool TObjectDataSource::hasField(const QString &field) const
{
    // With no class from the constructor, the first row decides which fields exist. An empty
    // source then knows no field, and nothing is cached.
    const QMetaObject *cls = FClass;
    if (!cls) {
        const QObject *o = Object(0);
        if (!o)
            return false;
        cls = o->metaObject();
    }
    // Both answers are cached, so a path that fails is probed only once per name.
    auto it = FKnown.constFind(field);
    if (it != FKnown.constEnd())
        return *it;
    bool known = true;
    // fieldTypeOfPath is called only to see whether it throws. A path it cannot resolve raises
    // tarsel::Exception and marks the field unknown, and its returned type is discarded.
    try {
        tarsel::entity::fieldTypeOfPath(*cls, field);
    } catch (const tarsel::Exception &) {
        known = false;
    }
    // FKnown is mutable, so this const query can fill it.
    FKnown.insert(field, known);
    return known;
}

namespace KovaReports {

const QStringList &DireitosPassageiros()
{
    // Built on the first call and shared afterwards. The order of the list is the order in which
    // the block prints.
    static const QStringList direitos{
        QStringLiteral("I - ser transportado com pontualidade, segurança, higiene e conforto;"),
        QStringLiteral("II - transportar, gratuitamente, até 30 (trinta) quilos de bagagem no bagageiro e 5 (cinco) "
                       "quilos de volume no porta-embrulho;"),
        QStringLiteral("III - receber os comprovantes das bagagens transportadas no bagageiro e ser indenizado por "
                       "extravio ou dano de bagagem transportada no bagageiro;"),
        QStringLiteral("IV - receber a diferença do preço da passagem em veículos de características inferiores às "
                       "daquele contratado;"),
        QStringLiteral("V - receber, às expensas da transportadora, alimentação e pousada, nos casos de venda de mais "
                       "de um bilhete de passagem para a mesma poltrona ou interrupção/retardamento da viagem, após 3 "
                       "(três) horas, em razão de defeito, falha ou outro motivo de responsabilidade da "
                       "transportadora;"),
        QStringLiteral("VI - receber da transportadora, em caso de acidente, imediata e adequada assistência;"),
        QStringLiteral("VII - optar, em caso de atraso por período superior a 1 (uma) hora, por: continuar a viagem "
                       "em outra empresa às expensas da transportadora; ou receber de imediato o valor do bilhete de "
                       "passagem, em caso de desistência; ou continuar a viagem, pela mesma transportadora, que deverá "
                       "dar continuidade à viagem num período máximo de 3 (três) horas após a interrupção;"),
        QStringLiteral("VIII - remarcar o bilhete adquirido observado o prazo de um 1 (ano) de validade do bilhete a "
                       "contar da data da primeira emissão. A partir de 3 (três) horas antes do início da viagem, é "
                       "facultado à transportadora efetuar a cobrança de até 20% (vinte por cento) do valor da tarifa "
                       "a título de remarcação."),
        QStringLiteral("IX - transferir o bilhete adquirido, observado o prazo de 1 (um) ano de validade do bilhete a "
                       "contar da data da primeira emissão."),
        QStringLiteral("X - receber a importância paga no caso de desistência da viagem, desde que com antecedência "
                       "mínima de 3 (três) horas em relação ao horário de partida constante do bilhete, facultado à "
                       "transportadora o desconto de 5% (cinco por cento) do valor da tarifa;"),
        QStringLiteral("XI - estar garantido pelo Seguro de Responsabilidade Civil contratado pela transportadora;"),
        QStringLiteral("XII - não ser obrigado a adquirir seguro facultativo complementar de viagem."),
    };
    return direitos;
}

void AdicionarDireitosPassageiros(Band &ABand, double ATop, double AWidth)
{
    ABand.canGrow = true;
    // y is a running top. Each object is placed at y, and y then moves down by that object's
    // nominal height.
    double y = ATop;
    // The lambda captures y by reference, so each call stacks the next heading under the one
    // before.
    auto centred = [&](const QString &text, const FontSpec &font, double h) {
        ABand.addText({0, y, AWidth, h}, text).setFont(font).setAlign(HAlign::Center).setCanGrow().setExpand(false);
        y += h;
    };
    // From ATop 1.0 the headings sit at 1.0, 4.5 and 8.0, and the first right starts at 12.0.
    centred(QString::fromUtf16(ResolucaoDireitos), Normal, 3.5);
    centred(QString::fromUtf16(TituloDireitos), Normal.withBold(), 3.5);
    centred(QString::fromUtf16(AlteracaoDireitos), Normal, 4.0);
    // Each right grows on its own; those below move down with it.
    for (const QString &direito : DireitosPassageiros()) {
        ABand.addText({0, y, AWidth, 3.0}, direito).setFont(Pequena).setCanGrow().setExpand(false);
        // A 3.2 mm step over 3.0 mm boxes leaves a 0.2 mm gap. With twelve rights from 12.0, y
        // ends at 12.0 + 12 × 3.2 = 50.4.
        y += 3.2;
    }
    // This is the nominal height only. canGrow, set above, lets the band extend when the texts
    // wrap.
    ABand.height = y;
}

QDateTime DataHoraDocumento(const QString &AIso)
{
    const QString texto = AIso.trimmed();
    if (texto.isEmpty())
        return {};
    // ISODateWithMs is tried first so that fractional seconds are accepted. Plain ISODate is the
    // fallback, and an invalid result from it is returned as is.
    QDateTime dt = QDateTime::fromString(texto, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(texto, Qt::ISODate);
    return dt;
}

} // namespace KovaReports
