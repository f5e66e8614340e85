#pragma once
// The exception family every layer raises. Messages are Portuguese texts meant for
// the counter agent; what() gives them in UTF-8 for logs and test output.

#include <QString>
#include <QByteArray>
#include <exception>

namespace tarsel {

class Exception : public std::exception {
public:
    explicit Exception(QString message = {});
    ~Exception() override = default;

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    // Name of the class, for the rare place that needs to tell kinds apart in a message.
    virtual const char *className() const noexcept { return "Exception"; }

protected:
    void setMessage(const QString &message);

private:
    QString m_message;
    QByteArray m_utf8;
};

// The silent abort: ends an action after the user has been told why. The
// application-wide handler swallows it without showing anything.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    const char *className() const noexcept override { return "EAbort"; }
};

// A text that cannot be read as the number, date or value it should hold.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char *className() const noexcept override { return "EConvertError"; }
};

// A caller broke a precondition (a missing identifier, an empty argument).
class EArgumentException : public Exception {
public:
    using Exception::Exception;
    const char *className() const noexcept override { return "EArgumentException"; }
};

// An operation refused in the object's present state (a payment beyond the amount due).
class EInvalidOpException : public Exception {
public:
    using Exception::Exception;
    const char *className() const noexcept override { return "EInvalidOpException"; }
};

// A file, folder or stream operation that failed.
class EInOutError : public Exception {
public:
    using Exception::Exception;
    const char *className() const noexcept override { return "EInOutError"; }
};

// The message of a text that is not a decimal integer.
QString invalidIntegerMessage(const QString &text);

// Strict conversions that raise EConvertError with that message.
int strToInt(const QString &text);
qint64 strToInt64(const QString &text);

} // namespace tarsel
