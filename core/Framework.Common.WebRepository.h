#pragma once
// The newer REST API's base address, as the container hands it to every repository.

#include <QString>

class TBaseUrl {
public:
    TBaseUrl() = default;
    explicit TBaseUrl(QString value) : m_value(std::move(value)) {}
    const QString &Value() const { return m_value; }
    bool IsEmpty() const { return m_value.isEmpty(); }

private:
    QString m_value;
};
