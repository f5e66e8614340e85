#include "ServerState.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QRandomGenerator>

static void initStandinResources()
{
    Q_INIT_RESOURCE(standin);
}

namespace standin {

namespace {

bool readJson(const QString &fileName, QJsonObject *out, QString *error)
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

} // namespace

ServerState::ServerState() : m_store(m_schema)
{
    initStandinResources();
}

bool ServerState::load(const QString &dataFile, QString *error)
{
    QJsonObject schema;
    if (!readJson(QStringLiteral(":/standin/schema.json"), &schema, error))
        return false;
    if (!m_schema.load(schema, error))
        return false;
    QJsonObject data;
    const QString name = dataFile.isEmpty() ? QStringLiteral(":/standin/demo.json") : dataFile;
    if (!readJson(name, &data, error))
        return false;
    QString why;
    if (!m_store.load(data.value(QStringLiteral("entities")).toObject(), &why)) {
        *error = QStringLiteral("Dados inválidos em %1: %2").arg(name, why);
        return false;
    }
    return true;
}

QString ServerState::issueToken(const Session &session)
{
    QMutexLocker lock(&m_mutex);
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(bytes.data()),
                                         reinterpret_cast<quint32 *>(bytes.data() + bytes.size()));
    const QString token = QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    m_tokens.insert(token, session);
    return token;
}

std::optional<Session> ServerState::session(const QString &token) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_tokens.constFind(token);
    if (it == m_tokens.constEnd())
        return std::nullopt;
    return it.value();
}

void ServerState::revokeToken(const QString &token)
{
    QMutexLocker lock(&m_mutex);
    m_tokens.remove(token);
}

void ServerState::revokeTokens()
{
    QMutexLocker lock(&m_mutex);
    m_tokens.clear();
}

void ServerState::setClock(const QDateTime &now)
{
    QMutexLocker lock(&m_mutex);
    m_clock = now;
}

QDateTime ServerState::now() const
{
    QMutexLocker lock(&m_mutex);
    return m_clock.isValid() ? m_clock : QDateTime::currentDateTime();
}

} // namespace standin
