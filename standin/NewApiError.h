#pragma once

// A refusal of the newer REST API: any status outside 200..299 with the body
// {"type", "message", "details": [{"identifier", "message"}]}.

#include <QByteArray>
#include <QList>
#include <QString>

namespace standin {

struct NewApiDetail {
    QString identifier;   // the field or parameter at fault, e.g. "mapa.pisos[0].quantidadeColunas"
    QString message;
};

struct NewApiError {
    int status = 400;
    QString type;
    QString message;
    QList<NewApiDetail> details;
};

// Refusal kinds and their statuses.
namespace newapi {
inline constexpr char kBadRequest[] = "BAD_REQUEST";
inline constexpr char kValidation[] = "VALIDATION_ERROR";
inline constexpr char kUnauthorized[] = "UNAUTHORIZED";
inline constexpr char kNotFound[] = "NOT_FOUND";
inline constexpr char kMethodNotAllowed[] = "METHOD_NOT_ALLOWED";
inline constexpr char kConflict[] = "CONFLICT";
inline constexpr char kUnsupportedMedia[] = "UNSUPPORTED_MEDIA_TYPE";
inline constexpr char kInternal[] = "INTERNAL_ERROR";
} // namespace newapi

QByteArray newApiErrorBody(const QString &type, const QString &message, const QList<NewApiDetail> &details = {});

[[noreturn]] void newApiFail(int status, const QString &type, const QString &message, const QList<NewApiDetail> &details = {});

// Collects the faults of one document, so that every one of them is reported at once.
class NewApiDetails {
public:
    void add(const QString &identifier, const QString &message) { m_details.append({identifier, message}); }
    bool isEmpty() const { return m_details.isEmpty(); }
    const QList<NewApiDetail> &list() const { return m_details; }
    // Throws a 400 validation refusal when anything was collected.
    void throwIfAny(const QString &message) const;

private:
    QList<NewApiDetail> m_details;
};

} // namespace standin
