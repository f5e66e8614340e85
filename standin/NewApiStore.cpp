/*
 * Keeps coaches with their seat maps, per-company ANTT settings, and issuers with BP-e settings in
 * memory. load fills these lists once from a JSON data file, and later calls change them. The
 * small member readers check incoming JSON field by field and record each problem in a
 * NewApiDetails list, keyed by a dotted path, instead of stopping at the first one. Collected
 * faults are raised through throwIfAny, and clashes or unknown ids through newApiFail with an
 * HTTP-style status. The document functions at the end write stored records back as JSON bytes
 * with JsonWriter and leave out empty texts and zero numbers.
 */
#include "NewApiStore.h"

#include "JsonWriter.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <limits>

namespace standin {

namespace {

// Accepted values for a position's elemento. Any other text, including an empty one, is reported
// by parsePisos.
const QStringList kElementos{QStringLiteral("POLTRONA"), QStringLiteral("CORREDOR"), QStringLiteral("BANHEIRO"),
                             QStringLiteral("VAZIO")};
// Accepted values for tipoServico. Only positions whose elemento is POLTRONA are checked against
// this list.
const QStringList kTiposServico{QStringLiteral("CONVENCIONAL_SEM_SANITARIO"), QStringLiteral("CONVENCIONAL_COM_SANITARIO"),
                                QStringLiteral("EXECUTIVO"), QStringLiteral("SEMILEITO"),
                                QStringLiteral("LEITO_SEM_AR"), QStringLiteral("LEITO_COM_AR")};
// Accepted values for tipoPassagemReserva. The leading empty entry lets a seat with no reservation
// pass, because an absent member is stored as an empty string.
const QStringList kReservas{QString(), QStringLiteral("IDOSO"), QStringLiteral("ID_JOVEM"), QStringLiteral("PNE"),
                            QStringLiteral("MULHER")};

// Builds the dotted identifier used in faults. An empty path gives the bare key, so ("", "placa")
// gives "placa" and ("mapa.pisos[0]", "sequencia") gives "mapa.pisos[0].sequencia".
QString member(const QString &path, const QString &key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

// A text member; absent or null gives nothing.
std::optional<QString> textMember(const QJsonObject &o, const QString &key, const QString &path, NewApiDetails &faults)
{
    // Absent and null are treated alike so optional members can be skipped. Only a present value
    // of the wrong type adds a fault, and the caller's value_or or if-test decides the default.
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString()) {
        faults.add(member(path, key), QStringLiteral("deve ser um texto."));
        return std::nullopt;
    }
    return v.toString();
}

// Reads an integer bounded by min and max, both inclusive. As with textMember, absent or null
// gives nothing and adds no fault.
std::optional<int> intMember(const QJsonObject &o, const QString &key, const QString &path, int min, int max,
                             NewApiDetails &faults)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // The lowest qint64 marks "not an integer", because toInteger returns the default for strings,
    // booleans and fractions. So 2.5 or "3" fail here, while 3.0 passes as 3.
    const qint64 n = v.toInteger(std::numeric_limits<qint64>::min());
    if (!v.isDouble() || n == std::numeric_limits<qint64>::min() || double(n) != v.toDouble()) {
        faults.add(member(path, key), QStringLiteral("deve ser um número inteiro."));
        return std::nullopt;
    }
    // The range fault names both limits; for example, 300 in a 0..255 member gives "deve estar
    // entre 0 e 255."
    if (n < min || n > max) {
        faults.add(member(path, key), QStringLiteral("deve estar entre %1 e %2.").arg(min).arg(max));
        return std::nullopt;
    }
    return int(n);
}

// Only JSON true or false is accepted. Values such as 1 or "true" are reported, not converted.
std::optional<bool> boolMember(const QJsonObject &o, const QString &key, const QString &path, NewApiDetails &faults)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isBool()) {
        faults.add(member(path, key), QStringLiteral("deve ser true ou false."));
        return std::nullopt;
    }
    return v.toBool();
}

// Reads the whole file and accepts it only when the top level is a JSON object. On failure, error
// gets a message that includes the file name.
bool readJsonFile(const QString &fileName, QJsonObject *out, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Não foi possível abrir %1: %2").arg(fileName, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("%1 não é um JSON válido (posição %2: %3).")
                     .arg(fileName).arg(parseError.offset).arg(parseError.errorString());
        return false;
    }
    *out = doc.object();
    return true;
}

QString describe(const QList<NewApiDetail> &details)
{
    QStringList lines;
    for (const NewApiDetail &d : details)
        lines.append(d.identifier + QStringLiteral(": ") + d.message);
    return lines.join(QStringLiteral("; "));
}

// The seat map cells of a data-file floor: rows from the top of the screen (the
// highest y) down to y = 0; a number is a seat, "C" a corridor, "B" a toilet, "." empty.
QJsonArray gridPositions(const QJsonObject &floor, const QString &path, int *columns, int *rows, NewApiDetails &faults)
{
    // Turns a "grade" floor into the same position objects that posicoesMapa would hold, so
    // parsePisos checks both forms with one loop. The column and row counts are returned through
    // the pointers.
    QJsonArray positions;
    const QJsonArray grid = floor.value(QStringLiteral("grade")).toArray();
    const QString tipoServico = floor.value(QStringLiteral("tipoServico")).toString();
    // "reservas" maps a reservation type to an array of seat numbers. It is inverted here so each
    // seat can find its type; a seat listed under two types keeps the one visited last.
    QHash<int, QString> reservas;
    const QJsonObject r = floor.value(QStringLiteral("reservas")).toObject();
    for (auto it = r.begin(); it != r.end(); ++it)
        for (const QJsonValue &seat : it.value().toArray())
            reservas.insert(seat.toInt(), it.key());
    *rows = int(grid.size());
    *columns = 0;
    // The first row fixes the column count. Each later row with a different count is reported but
    // still converted.
    for (qsizetype i = 0; i < grid.size(); ++i) {
        // Empty pieces are dropped, so "1  2 C" and "1 2 C" give the same three cells.
        const QStringList cells = grid.at(i).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (i == 0)
            *columns = int(cells.size());
        else if (cells.size() != *columns)
            faults.add(QStringLiteral("%1.grade[%2]").arg(path).arg(i), QStringLiteral("todas as linhas da grade devem ter %1 células.").arg(*columns));
        // Flips the row index so the first string is the top row. With 3 rows, i = 0 becomes y = 2
        // and i = 2 becomes y = 0.
        const int y = *rows - 1 - int(i);
        for (qsizetype x = 0; x < cells.size(); ++x) {
            const QString cell = cells.at(x);
            QJsonObject p;
            p.insert(QStringLiteral("coordenadaX"), int(x));
            p.insert(QStringLiteral("coordenadaY"), y);
            bool isSeat = false;
            // Any text toInt accepts becomes a seat, including "0" and "-1". parsePisos later
            // rejects those through its numeroPoltrona checks.
            const int number = cell.toInt(&isSeat);
            if (isSeat) {
                p.insert(QStringLiteral("elemento"), QStringLiteral("POLTRONA"));
                p.insert(QStringLiteral("numeroPoltrona"), number);
                p.insert(QStringLiteral("tipoServico"), tipoServico);
                // Every seat gets the floor's tipoServico. A seat absent from reservas gets an
                // empty reservation from QHash::value's default.
                p.insert(QStringLiteral("tipoPassagemReserva"), reservas.value(number));
            } else if (cell == QLatin1String("C")) {
                p.insert(QStringLiteral("elemento"), QStringLiteral("CORREDOR"));
            } else if (cell == QLatin1String("B")) {
                p.insert(QStringLiteral("elemento"), QStringLiteral("BANHEIRO"));
            } else if (cell == QLatin1String(".")) {
                p.insert(QStringLiteral("elemento"), QStringLiteral("VAZIO"));
            } else {
                // An unknown cell is still appended with only its coordinates, so parsePisos also
                // reports its missing elemento.
                faults.add(QStringLiteral("%1.grade[%2]").arg(path).arg(i), QStringLiteral("célula desconhecida \"%1\".").arg(cell));
            }
            positions.append(p);
        }
    }
    return positions;
}

} // namespace

// ------------------------------------------------------------------ helpers

QString NewApiStore::normalizeUuid(const QString &text)
{
    // Only the bare 8-4-4-4-12 hex form is accepted. Braces or other lengths give an empty string,
    // which callers treat as "not a UUID".
    static const QRegularExpression bare(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!bare.match(text).hasMatch())
        return {};
    // Lower-casing lets ids be compared by plain string equality, whatever case a request uses.
    return text.toLower();
}

// Generated ids use the same lower-case, brace-less form that normalizeUuid returns.
QString NewApiStore::newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// Each name matches a key of searchValues. It also matches the nesting written by writeSearch,
// where "veiculo.x" is member x inside "veiculo".
QStringList NewApiStore::searchFields()
{
    return {QStringLiteral("id"), QStringLiteral("veiculo.id"), QStringLiteral("veiculo.codigo"),
            QStringLiteral("veiculo.marca"), QStringLiteral("veiculo.modelo"), QStringLiteral("veiculo.placa"),
            QStringLiteral("veiculo.tipoVeiculo"), QStringLiteral("veiculo.situacao")};
}

FieldValues NewApiStore::searchValues(const NewApiCarro &c)
{
    return {{QStringLiteral("id"), c.id},
            {QStringLiteral("veiculo.id"), c.idVeiculo},
            {QStringLiteral("veiculo.codigo"), c.codigo},
            {QStringLiteral("veiculo.marca"), c.marca},
            {QStringLiteral("veiculo.modelo"), c.modelo},
            {QStringLiteral("veiculo.placa"), c.placa},
            {QStringLiteral("veiculo.tipoVeiculo"), c.tipoVeiculo},
            {QStringLiteral("veiculo.situacao"), c.situacao}};
}

// ------------------------------------------------------------------ loading

bool NewApiStore::load(const QString &fileName, QString *error)
{
    // Sections are read in order: coaches, then ANTT settings, then issuers. The first bad entry
    // ends loading with a message in error, and entries appended before it stay in the lists.
    QJsonObject root;
    if (!readJsonFile(fileName, &root, error))
        return false;
    // Any NewApiError thrown inside the block becomes the returned error text, with the file name
    // and the flattened details.
    try {
        // A missing "carros" gives an empty array, so a file without coaches still loads. A
        // non-object entry becomes an empty object and fails the required-field checks.
        for (const QJsonValue &v : root.value(QStringLiteral("carros")).toArray()) {
            NewApiDetails faults;
            const QJsonObject o = v.toObject();
            // Passing true lets data-file coaches use the "grade" shorthand, which requests cannot
            // use.
            NewApiCarro c = parseCarro(o, true, faults);
            // The path uses the coach's code, not its array index; codigo 123 is reported as
            // "carros[123]".
            const QString path = QStringLiteral("carros[%1]").arg(c.codigo);
            // Unlike incluir, these ids come from the file instead of being generated, so each
            // must already be a valid UUID.
            c.id = normalizeUuid(o.value(QStringLiteral("id")).toString());
            c.idVeiculo = normalizeUuid(o.value(QStringLiteral("idVeiculo")).toString());
            c.idMapa = normalizeUuid(o.value(QStringLiteral("mapa")).toObject().value(QStringLiteral("id")).toString());
            if (c.id.isEmpty() || c.idVeiculo.isEmpty() || c.idMapa.isEmpty())
                faults.add(path, QStringLiteral("\"id\", \"idVeiculo\" e \"mapa.id\" devem ser UUIDs."));
            // parsePisos leaves a missing or invalid floor id empty, so it is caught here, with
            // one fault per such floor.
            for (const NewApiPiso &p : c.pisos)
                if (p.id.isEmpty())
                    faults.add(path, QStringLiteral("cada piso precisa de um \"id\" UUID."));
            if (!faults.isEmpty()) {
                *error = QStringLiteral("%1: %2").arg(fileName, describe(faults.list()));
                return false;
            }
            // A repeated id is caught here because checkUnique compares only code and plate.
            if (carro(c.id)) {
                *error = QStringLiteral("%1: carro repetido %2.").arg(fileName, c.id);
                return false;
            }
            // An empty exceptId excludes none of the loaded coaches, since each of them already
            // has a non-empty id.
            checkUnique(c, QString());
            m_carros.append(c);
        }
        // ANTT entries are read loosely: wrong types turn into empty or false values, not faults.
        // Only id and empresa are required, and repeated companies are not rejected.
        for (const QJsonValue &v : root.value(QStringLiteral("configuracoesAntt")).toArray()) {
            const QJsonObject o = v.toObject();
            NewApiConfiguracaoAntt c;
            // Company names are stored upper-cased, and lookups upper-case their argument, so
            // matching ignores case.
            c.empresa = o.value(QStringLiteral("empresa")).toString().toUpper();
            c.id = normalizeUuid(o.value(QStringLiteral("id")).toString());
            c.tar = o.value(QStringLiteral("tar")).toString();
            c.enviaPassagensMonitriip = o.value(QStringLiteral("enviaPassagensMonitriip")).toBool();
            if (c.id.isEmpty() || c.empresa.isEmpty()) {
                *error = QStringLiteral("%1: configuração ANTT sem \"id\" ou \"empresa\".").arg(fileName);
                return false;
            }
            m_antt.append(c);
        }
        for (const QJsonValue &v : root.value(QStringLiteral("emitentes")).toArray()) {
            const QJsonObject o = v.toObject();
            NewApiEmitente e;
            e.id = normalizeUuid(o.value(QStringLiteral("id")).toString());
            e.empresa = o.value(QStringLiteral("empresa")).toString().toUpper();
            if (e.id.isEmpty() || e.empresa.isEmpty()) {
                *error = QStringLiteral("%1: emitente sem \"id\" ou \"empresa\".").arg(fileName);
                return false;
            }
            // configuracao is optional. An issuer without it has no BP-e settings, and
            // alterarConfiguracaoBpe reports it as not found.
            if (o.contains(QStringLiteral("configuracao"))) {
                const QJsonObject c = o.value(QStringLiteral("configuracao")).toObject();
                NewApiConfiguracaoBpe cfg;
                cfg.id = normalizeUuid(c.value(QStringLiteral("id")).toString());
                // toInt returns the given default when the member is absent or not a number. So
                // missing tipoAmbiente, modelo and serie become 2, 63 and 1.
                cfg.tipoAmbiente = c.value(QStringLiteral("tipoAmbiente")).toInt(2);
                cfg.modelo = c.value(QStringLiteral("modelo")).toInt(63);
                cfg.serie = c.value(QStringLiteral("serie")).toInt(1);
                if (cfg.id.isEmpty()) {
                    *error = QStringLiteral("%1: configuração de BP-e sem \"id\".").arg(fileName);
                    return false;
                }
                e.configuracao = cfg;
            }
            m_emitentes.append(e);
        }
    } catch (const NewApiError &e) {
        *error = QStringLiteral("%1: %2 %3").arg(fileName, e.message, describe(e.details));
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ coaches

const NewApiCarro *NewApiStore::carro(const QString &id) const
{
    // Linear search by exact id. The pointer refers into m_carros and is valid only until that
    // list next changes.
    for (const NewApiCarro &c : m_carros)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Turns a "pisos" value into floors, each with a complete position grid. Absent or null gives no
// floors; a non-array gives one fault. Parsing goes on after faults, so the result is usable only
// when faults stays empty.
QList<NewApiPiso> NewApiStore::parsePisos(const QJsonValue &value, const QString &path, bool fromDataFile,
                                          NewApiDetails &faults) const
{
    QList<NewApiPiso> pisos;
    if (value.isUndefined() || value.isNull())
        return pisos;
    if (!value.isArray()) {
        faults.add(path, QStringLiteral("deve ser uma lista de pisos."));
        return pisos;
    }
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString p = QStringLiteral("%1[%2]").arg(path).arg(i);
        if (!array.at(i).isObject()) {
            faults.add(p, QStringLiteral("deve ser um objeto."));
            continue;
        }
        const QJsonObject o = array.at(i).toObject();
        NewApiPiso piso;
        // An invalid id becomes empty instead of a fault. load rejects that, and incluir and
        // alterar assign new ids.
        piso.id = normalizeUuid(o.value(QStringLiteral("id")).toString());
        piso.identificacao = textMember(o, QStringLiteral("identificacao"), p, faults).value_or(QString());
        piso.sequencia = intMember(o, QStringLiteral("sequencia"), p, 0, 255, faults).value_or(0);
        QJsonArray positions;
        // In a data file, the grid shorthand wins over quantidadeColunas, quantidadeLinhas and
        // posicoesMapa when both are given.
        if (fromDataFile && o.contains(QStringLiteral("grade"))) {
            positions = gridPositions(o, p, &piso.colunas, &piso.linhas, faults);
        } else {
            piso.colunas = intMember(o, QStringLiteral("quantidadeColunas"), p, 0, 255, faults).value_or(0);
            piso.linhas = intMember(o, QStringLiteral("quantidadeLinhas"), p, 0, 255, faults).value_or(0);
            // A missing posicoesMapa is allowed. The filling loop below then makes every cell
            // VAZIO.
            const QJsonValue list = o.value(QStringLiteral("posicoesMapa"));
            if (!list.isUndefined() && !list.isNull() && !list.isArray())
                faults.add(member(p, QStringLiteral("posicoesMapa")), QStringLiteral("deve ser uma lista."));
            positions = list.toArray();
        }
        // x and y are at most 254, so y * 256 + x is unique per cell; for example, (3, 1) gives
        // 259.
        QHash<int, NewApiPosicao> cells;   // by y * 256 + x
        for (qsizetype j = 0; j < positions.size(); ++j) {
            const QString pp = QStringLiteral("%1.posicoesMapa[%2]").arg(p).arg(j);
            // A non-object entry reads as an empty object and is then reported as missing its
            // coordinates.
            const QJsonObject po = positions.at(j).toObject();
            NewApiPosicao pos;
            const auto x = intMember(po, QStringLiteral("coordenadaX"), pp, 0, 254, faults);
            const auto y = intMember(po, QStringLiteral("coordenadaY"), pp, 0, 254, faults);
            pos.elemento = textMember(po, QStringLiteral("elemento"), pp, faults).value_or(QString());
            pos.numeroPoltrona = intMember(po, QStringLiteral("numeroPoltrona"), pp, 0, 255, faults).value_or(0);
            pos.tipoServico = textMember(po, QStringLiteral("tipoServico"), pp, faults).value_or(QString());
            pos.tipoPassagemReserva = textMember(po, QStringLiteral("tipoPassagemReserva"), pp, faults).value_or(QString());
            // A present but invalid coordinate was already reported by intMember, so this message
            // is added only when one is absent. Either way, the entry is dropped.
            if (!x || !y) {
                if (!po.contains(QStringLiteral("coordenadaX")) || !po.contains(QStringLiteral("coordenadaY")))
                    faults.add(pp, QStringLiteral("informe coordenadaX e coordenadaY."));
                continue;
            }
            pos.x = *x;
            pos.y = *y;
            // With 4 columns and 10 rows, x = 4 or y = 10 falls outside the grid and the entry is
            // dropped.
            if (pos.x >= piso.colunas || pos.y >= piso.linhas) {
                faults.add(pp, QStringLiteral("a posição (%1, %2) está fora da grade de %3 colunas e %4 linhas.")
                                   .arg(pos.x).arg(pos.y).arg(piso.colunas).arg(piso.linhas));
                continue;
            }
            // Skipping the entry keeps an unknown element out of the grid, so that location is
            // later filled as VAZIO.
            if (!kElementos.contains(pos.elemento)) {
                faults.add(member(pp, QStringLiteral("elemento")), QStringLiteral("deve ser um de: %1.").arg(kElementos.join(QStringLiteral(", "))));
                continue;
            }
            if (pos.elemento == QLatin1String("POLTRONA")) {
                // intMember already limits the number to 0..255, so this catches only 0, which is
                // also the value an absent number gets.
                if (pos.numeroPoltrona < 1)
                    faults.add(member(pp, QStringLiteral("numeroPoltrona")), QStringLiteral("uma poltrona precisa de um número de 1 a 255."));
                if (!kTiposServico.contains(pos.tipoServico))
                    faults.add(member(pp, QStringLiteral("tipoServico")), QStringLiteral("deve ser um de: %1.").arg(kTiposServico.join(QStringLiteral(", "))));
                if (!kReservas.contains(pos.tipoPassagemReserva))
                    faults.add(member(pp, QStringLiteral("tipoPassagemReserva")), QStringLiteral("deve ser vazio ou um de: IDOSO, ID_JOVEM, PNE, MULHER."));
            } else {
                // Non-seat positions are stored with seat number 0 and empty texts, whatever the
                // request sent.
                pos.numeroPoltrona = 0;
                pos.tipoServico.clear();
                pos.tipoPassagemReserva.clear();
            }
            // When a location repeats, the first entry is kept and each later one is reported.
            const int at = pos.y * 256 + pos.x;
            if (cells.contains(at)) {
                faults.add(pp, QStringLiteral("a posição (%1, %2) aparece mais de uma vez.").arg(pos.x).arg(pos.y));
                continue;
            }
            cells.insert(at, pos);
        }
        // Every location of the grid is listed: the ones not given are empty places.
        for (int y = 0; y < piso.linhas; ++y) {
            // Positions are stored row by row from y = 0, with x running fastest and one entry per
            // cell. A 2x2 floor with only (1, 0) given stores (0,0) VAZIO, (1,0) as given, then
            // (0,1) and (1,1) VAZIO.
            for (int x = 0; x < piso.colunas; ++x) {
                // A cell with no entry gets a default position here, and the lines below set its
                // coordinates and VAZIO.
                NewApiPosicao pos = cells.value(y * 256 + x);
                if (!cells.contains(y * 256 + x)) {
                    pos.x = x;
                    pos.y = y;
                    pos.elemento = QStringLiteral("VAZIO");
                }
                piso.posicoes.append(pos);
            }
        }
        pisos.append(piso);
    }
    // Floors are ordered by sequencia. stable_sort keeps request order among floors with equal
    // sequencia.
    std::stable_sort(pisos.begin(), pisos.end(),
                     [](const NewApiPiso &a, const NewApiPiso &b) { return a.sequencia < b.sequencia; });
    // Seat numbers must be unique across all floors of the coach, not only within one floor. Each
    // repeat adds a fault at the pisos path.
    QSet<int> seats;
    for (const NewApiPiso &piso : pisos)
        for (const NewApiPosicao &pos : piso.posicoes)
            if (pos.elemento == QLatin1String("POLTRONA") && pos.numeroPoltrona > 0) {
                if (seats.contains(pos.numeroPoltrona))
                    faults.add(path, QStringLiteral("a poltrona %1 aparece mais de uma vez no carro.").arg(pos.numeroPoltrona));
                seats.insert(pos.numeroPoltrona);
            }
    return pisos;
}

// Reads the fields shared by loading and creating a coach. Ids are not read here: the caller takes
// them from the file or generates them. Fault identifiers are relative to the coach object, such
// as "placa" or "mapa.pisos[0]".
NewApiCarro NewApiStore::parseCarro(const QJsonObject &o, bool fromDataFile, NewApiDetails &faults) const
{
    NewApiCarro c;
    // Trimming means " 123 " is stored as "123", and a code of only spaces counts as missing.
    c.codigo = textMember(o, QStringLiteral("codigo"), QString(), faults).value_or(QString()).trimmed();
    c.marca = textMember(o, QStringLiteral("marca"), QString(), faults).value_or(QString());
    c.modelo = textMember(o, QStringLiteral("modelo"), QString(), faults).value_or(QString());
    c.placa = textMember(o, QStringLiteral("placa"), QString(), faults).value_or(QString()).trimmed();
    c.tipoVeiculo = textMember(o, QStringLiteral("tipoVeiculo"), QString(), faults).value_or(QString());
    c.situacao = textMember(o, QStringLiteral("situacao"), QString(), faults).value_or(QStringLiteral("A"));
    if (c.codigo.isEmpty())
        faults.add(QStringLiteral("codigo"), QStringLiteral("o código do carro é obrigatório."));
    // Plates are trimmed but not upper-cased, so a lower-case plate fails this pattern.
    static const QRegularExpression plate(QStringLiteral("^[A-Z]{3}[0-9][A-Z0-9][0-9]{2}$"));
    if (c.placa.isEmpty())
        faults.add(QStringLiteral("placa"), QStringLiteral("a placa é obrigatória."));
    else if (!plate.match(c.placa).hasMatch())
        faults.add(QStringLiteral("placa"), QStringLiteral("placa inválida: use três letras e quatro caracteres, sem hífen (ABC1234 ou ABC1D23)."));
    if (c.situacao != QLatin1String("A") && c.situacao != QLatin1String("C"))
        faults.add(QStringLiteral("situacao"), QStringLiteral("deve ser \"A\" (ativo) ou \"C\" (cancelado)."));
    // A non-object mapa is reported. toObject then gives an empty object, so no floors are read.
    const QJsonValue mapa = o.value(QStringLiteral("mapa"));
    if (!mapa.isUndefined() && !mapa.isNull() && !mapa.isObject())
        faults.add(QStringLiteral("mapa"), QStringLiteral("deve ser um objeto."));
    c.pisos = parsePisos(mapa.toObject().value(QStringLiteral("pisos")), QStringLiteral("mapa.pisos"), fromDataFile, faults);
    return c;
}

// Raises one 409 conflict that lists every code or plate clash with another coach. exceptId leaves
// the coach being changed out of the comparison. Matching is exact, so codes that differ only in
// case do not clash.
void NewApiStore::checkUnique(const NewApiCarro &carro, const QString &exceptId) const
{
    QList<NewApiDetail> details;
    for (const NewApiCarro &other : m_carros) {
        if (other.id == exceptId)
            continue;
        if (other.codigo == carro.codigo)
            details.append({QStringLiteral("codigo"), QStringLiteral("já existe um carro com o código %1.").arg(carro.codigo)});
        if (other.placa == carro.placa)
            details.append({QStringLiteral("placa"), QStringLiteral("já existe um carro com a placa %1.").arg(carro.placa)});
    }
    if (!details.isEmpty())
        newApiFail(409, QString::fromLatin1(newapi::kConflict), QStringLiteral("Carro já cadastrado."), details);
}

const NewApiCarro &NewApiStore::incluir(const QJsonObject &document)
{
    NewApiDetails faults;
    // Passing false means requests can describe floors only with quantidadeColunas,
    // quantidadeLinhas and posicoesMapa.
    NewApiCarro c = parseCarro(document, false, faults);
    // Field faults are raised before the uniqueness check, so a request with both kinds of problem
    // gets the validation error.
    faults.throwIfAny(QStringLiteral("Dados do carro inválidos."));
    checkUnique(c, QString());
    // All ids are generated here, so any ids sent in the document, floor ids included, are
    // discarded.
    c.id = newUuid();
    c.idVeiculo = newUuid();
    c.idMapa = newUuid();
    for (NewApiPiso &p : c.pisos)
        p.id = newUuid();
    m_carros.append(c);
    // The reference points into m_carros and is valid only until that list next changes.
    return m_carros.last();
}

// Only codigo, marca, modelo and mapa can change; placa, tipoVeiculo and situacao keep their
// stored values. Members left out of the document keep their current values.
void NewApiStore::alterar(const QString &id, const QJsonObject &document)
{
    auto it = std::find_if(m_carros.begin(), m_carros.end(), [&](const NewApiCarro &c) { return c.id == id; });
    if (it == m_carros.end())
        newApiFail(404, QString::fromLatin1(newapi::kNotFound), QStringLiteral("Carro não encontrado."),
                   {{QStringLiteral("id"), id}});
    NewApiDetails faults;
    // Changes go to a copy, so a rejected request leaves the stored coach untouched.
    NewApiCarro changed = *it;
    if (const auto codigo = textMember(document, QStringLiteral("codigo"), QString(), faults)) {
        changed.codigo = codigo->trimmed();
        if (changed.codigo.isEmpty())
            faults.add(QStringLiteral("codigo"), QStringLiteral("o código do carro não pode ficar vazio."));
    }
    if (const auto marca = textMember(document, QStringLiteral("marca"), QString(), faults))
        changed.marca = *marca;
    if (const auto modelo = textMember(document, QStringLiteral("modelo"), QString(), faults))
        changed.modelo = *modelo;
    // A given mapa replaces the whole floor list, so a mapa without pisos removes every floor.
    const QJsonValue mapa = document.value(QStringLiteral("mapa"));
    if (!mapa.isUndefined() && !mapa.isNull()) {
        if (!mapa.isObject()) {
            faults.add(QStringLiteral("mapa"), QStringLiteral("deve ser um objeto."));
        } else {
            QList<NewApiPiso> pisos = parsePisos(mapa.toObject().value(QStringLiteral("pisos")), QStringLiteral("mapa.pisos"), false, faults);
            // A floor keeps its id when it matches one of the coach's current floors. New floors,
            // and floors with a missing or unknown id, get a fresh one.
            for (NewApiPiso &p : pisos) {
                const bool known = std::any_of(it->pisos.cbegin(), it->pisos.cend(),
                                               [&](const NewApiPiso &old) { return old.id == p.id; });
                if (!known)
                    p.id = newUuid();
            }
            changed.pisos = pisos;
        }
    }
    faults.throwIfAny(QStringLiteral("Dados da alteração do carro inválidos."));
    // Passing the coach's own id means keeping its own code or plate is not a conflict.
    checkUnique(changed, changed.id);
    *it = changed;
}

// Marks the coach cancelled without removing it, so carro still finds it. Cancelling twice gives
// the same result; an unknown id gives 404.
void NewApiStore::cancelar(const QString &id)
{
    for (NewApiCarro &c : m_carros) {
        if (c.id == id) {
            c.situacao = QStringLiteral("C");
            return;
        }
    }
    newApiFail(404, QString::fromLatin1(newapi::kNotFound), QStringLiteral("Carro não encontrado."), {{QStringLiteral("id"), id}});
}

// ------------------------------------------------------------------ settings

const NewApiConfiguracaoAntt *NewApiStore::configuracaoAntt(const QString &empresa) const
{
    // Stored names are upper-cased on load and on creation, so the argument is upper-cased to
    // match them.
    for (const NewApiConfiguracaoAntt &c : m_antt)
        if (c.empresa == empresa.toUpper())
            return &c;
    return nullptr;
}

// Creates a company's single ANTT settings record; a second one gives 409 and must go through
// alterarConfiguracaoAntt. The body is validated before the conflict check.
const NewApiConfiguracaoAntt &NewApiStore::incluirConfiguracaoAntt(const QString &empresa, const QJsonObject &document)
{
    NewApiDetails faults;
    NewApiConfiguracaoAntt c;
    c.empresa = empresa.toUpper();
    c.tar = textMember(document, QStringLiteral("tar"), QString(), faults).value_or(QString()).trimmed();
    c.enviaPassagensMonitriip = boolMember(document, QStringLiteral("enviaPassagensMonitriip"), QString(), faults).value_or(false);
    // Because tar is trimmed, an absent, empty or blank value all fail here.
    if (c.tar.isEmpty())
        faults.add(QStringLiteral("tar"), QStringLiteral("o TAR da empresa é obrigatório."));
    faults.throwIfAny(QStringLiteral("Dados da configuração ANTT inválidos."));
    if (configuracaoAntt(empresa))
        newApiFail(409, QString::fromLatin1(newapi::kConflict), QStringLiteral("A empresa já tem configuração ANTT."),
                   {{QStringLiteral("empresa"), QStringLiteral("use a alteração (PATCH) da configuração existente.")}});
    // The id is always generated; any id in the document is not read.
    c.id = newUuid();
    m_antt.append(c);
    return m_antt.last();
}

// Applies tar and enviaPassagensMonitriip to the company's settings, and members left out keep
// their values. The company itself cannot change.
void NewApiStore::alterarConfiguracaoAntt(const QString &empresa, const QJsonObject &document)
{
    auto it = std::find_if(m_antt.begin(), m_antt.end(),
                           [&](const NewApiConfiguracaoAntt &c) { return c.empresa == empresa.toUpper(); });
    if (it == m_antt.end())
        newApiFail(404, QString::fromLatin1(newapi::kNotFound), QStringLiteral("A empresa não tem configuração ANTT."));
    NewApiDetails faults;
    NewApiConfiguracaoAntt changed = *it;
    // Sending an id is optional, but a sent id must name this company's settings. An invalid UUID
    // normalizes to empty and so never matches.
    if (const auto id = textMember(document, QStringLiteral("id"), QString(), faults)) {
        if (normalizeUuid(*id) != it->id)
            faults.add(QStringLiteral("id"), QStringLiteral("não corresponde à configuração da empresa."));
    }
    if (const auto tar = textMember(document, QStringLiteral("tar"), QString(), faults)) {
        changed.tar = tar->trimmed();
        if (changed.tar.isEmpty())
            faults.add(QStringLiteral("tar"), QStringLiteral("o TAR da empresa não pode ficar vazio."));
    }
    if (const auto envia = boolMember(document, QStringLiteral("enviaPassagensMonitriip"), QString(), faults))
        changed.enviaPassagensMonitriip = *envia;
    faults.throwIfAny(QStringLiteral("Dados da alteração da configuração ANTT inválidos."));
    *it = changed;
}

const NewApiEmitente *NewApiStore::emitente(const QString &id) const
{
    for (const NewApiEmitente &e : m_emitentes)
        if (e.id == id)
            return &e;
    return nullptr;
}

// Names are compared upper-cased. When several issuers share a company, the first one in load
// order is returned.
const NewApiEmitente *NewApiStore::emitenteDaEmpresa(const QString &empresa) const
{
    for (const NewApiEmitente &e : m_emitentes)
        if (e.empresa == empresa.toUpper())
            return &e;
    return nullptr;
}

void NewApiStore::alterarConfiguracaoBpe(const QString &idEmitente, const QJsonObject &document)
{
    // An unknown issuer and an issuer without BP-e settings give the same 404.
    auto it = std::find_if(m_emitentes.begin(), m_emitentes.end(), [&](const NewApiEmitente &e) { return e.id == idEmitente; });
    if (it == m_emitentes.end() || !it->configuracao)
        newApiFail(404, QString::fromLatin1(newapi::kNotFound), QStringLiteral("Configuração de BP-e do emitente não encontrada."),
                   {{QStringLiteral("idEmitente"), idEmitente}});
    NewApiDetails faults;
    // Only tipoAmbiente (1 or 2) and serie (0 to 999) can change; id and modelo keep their stored
    // values.
    NewApiConfiguracaoBpe changed = *it->configuracao;
    if (const auto tipo = intMember(document, QStringLiteral("tipoAmbiente"), QString(), 1, 2, faults))
        changed.tipoAmbiente = *tipo;
    if (const auto serie = intMember(document, QStringLiteral("serie"), QString(), 0, 999, faults))
        changed.serie = *serie;
    faults.throwIfAny(QStringLiteral("Dados da alteração da configuração de BP-e inválidos."));
    it->configuracao = changed;
}

// ------------------------------------------------------------------ documents

namespace {

// Empty text is left out, so optional fields are missing from the output rather than written as
// "".
void textIfSet(JsonWriter &w, const char *key, const QString &value)
{
    if (!value.isEmpty())
        w.key(QString::fromLatin1(key)).string(value);
}

// Zero is left out, so a floor with sequencia 0 or a BP-e serie of 0 is written without that
// member.
void intIfSet(JsonWriter &w, const char *key, qint64 value)
{
    if (value != 0)
        w.key(QString::fromLatin1(key)).integer(value);
}

// Writes the coach id at the top and the vehicle fields nested under "veiculo", matching the
// dotted names of searchFields.
void writeSearch(JsonWriter &w, const NewApiCarro &c)
{
    w.beginObject();
    textIfSet(w, "id", c.id);
    w.key(QStringLiteral("veiculo")).beginObject();
    textIfSet(w, "id", c.idVeiculo);
    textIfSet(w, "codigo", c.codigo);
    textIfSet(w, "marca", c.marca);
    textIfSet(w, "modelo", c.modelo);
    textIfSet(w, "placa", c.placa);
    textIfSet(w, "tipoVeiculo", c.tipoVeiculo);
    textIfSet(w, "situacao", c.situacao);
    w.endObject();
    w.endObject();
}

} // namespace

// "mapa" is always written, and is an empty object when it has no id and no floors. "pisos" and
// "posicoesMapa" are left out when empty.
QByteArray NewApiStore::carroDocument(const NewApiCarro &c)
{
    JsonWriter w;
    w.beginObject();
    textIfSet(w, "id", c.id);
    textIfSet(w, "codigo", c.codigo);
    textIfSet(w, "marca", c.marca);
    textIfSet(w, "modelo", c.modelo);
    textIfSet(w, "placa", c.placa);
    textIfSet(w, "tipoVeiculo", c.tipoVeiculo);
    textIfSet(w, "situacao", c.situacao);
    w.key(QStringLiteral("mapa")).beginObject();
    textIfSet(w, "id", c.idMapa);
    if (!c.pisos.isEmpty()) {
        w.key(QStringLiteral("pisos")).beginArray();
        for (const NewApiPiso &p : c.pisos) {
            w.beginObject();
            textIfSet(w, "id", p.id);
            textIfSet(w, "identificacao", p.identificacao);
            intIfSet(w, "quantidadeColunas", p.colunas);
            intIfSet(w, "quantidadeLinhas", p.linhas);
            intIfSet(w, "sequencia", p.sequencia);
            if (!p.posicoes.isEmpty()) {
                w.key(QStringLiteral("posicoesMapa")).beginArray();
                // Unlike the optional members above, each position is written with all six
                // members, including seat number 0 and empty texts for non-seats.
                for (const NewApiPosicao &pos : p.posicoes) {
                    w.beginObject();
                    w.key(QStringLiteral("coordenadaX")).integer(pos.x);
                    w.key(QStringLiteral("coordenadaY")).integer(pos.y);
                    w.key(QStringLiteral("elemento")).string(pos.elemento);
                    w.key(QStringLiteral("numeroPoltrona")).integer(pos.numeroPoltrona);
                    w.key(QStringLiteral("tipoServico")).string(pos.tipoServico);
                    w.key(QStringLiteral("tipoPassagemReserva")).string(pos.tipoPassagemReserva);
                    w.endObject();
                }
                w.endArray();
            }
            w.endObject();
        }
        w.endArray();
    }
    w.endObject();
    w.endObject();
    return w.take();
}

// Writes one writeSearch object per coach, in the given order; every pointer must be non-null.
QByteArray NewApiStore::searchDocument(const QList<const NewApiCarro *> &carros)
{
    JsonWriter w;
    w.beginArray();
    for (const NewApiCarro *c : carros)
        writeSearch(w, *c);
    w.endArray();
    return w.take();
}

// The company name is not written, and enviaPassagensMonitriip appears only when true.
QByteArray NewApiStore::configuracaoAnttDocument(const NewApiConfiguracaoAntt &c)
{
    JsonWriter w;
    w.beginObject();
    textIfSet(w, "id", c.id);
    textIfSet(w, "tar", c.tar);
    if (c.enviaPassagensMonitriip)
        w.key(QStringLiteral("enviaPassagensMonitriip")).boolean(true);
    w.endObject();
    return w.take();
}

// An issuer without BP-e settings is written from a default-constructed NewApiConfiguracaoBpe. Its
// members then appear only where those defaults are non-empty or non-zero, next to idEmitente.
QByteArray NewApiStore::configuracaoBpeDocument(const NewApiEmitente &e)
{
    const NewApiConfiguracaoBpe c = e.configuracao.value_or(NewApiConfiguracaoBpe{});
    JsonWriter w;
    w.beginObject();
    textIfSet(w, "id", c.id);
    textIfSet(w, "idEmitente", e.id);
    intIfSet(w, "tipoAmbiente", c.tipoAmbiente);
    intIfSet(w, "modelo", c.modelo);
    intIfSet(w, "serie", c.serie);
    w.endObject();
    return w.take();
}

} // namespace standin
