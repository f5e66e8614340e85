#pragma once
// The newer REST API's error body and the exception every answer outside 200..299
// becomes. Keys of the body are camel case: "type", "message", "details".

#include "Exception.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A server's text as far as a person can read it in a message box or a log line: a
// longer one (a server may send megabytes) is cut and ends with "…".
constexpr qsizetype kMaxServerTextChars = 1000;
QString ReadableServerText(const QString &AText);
// Details kept of one error document.
constexpr qsizetype kMaxErrorDetails = 20;

class TDetailedError {
public:
    TDetailedError() = default;
    TDetailedError(const QString &AIdentifier, const QString &AMessage)
        : FIdentifier(AIdentifier), FMessage(AMessage) {}

    const QString &Identifier() const { return FIdentifier; }
    void SetIdentifier(const QString &AValue) { FIdentifier = AValue; }
    const QString &Message() const { return FMessage; }
    void SetMessage(const QString &AValue) { FMessage = AValue; }

private:
    QString FIdentifier;
    QString FMessage;
};

class TGeneralError {
public:
    const QString &ErrorType() const { return FType; }
    void SetErrorType(const QString &AValue) { FType = AValue; }
    const QString &Message() const { return FMessage; }
    void SetMessage(const QString &AValue) { FMessage = AValue; }
    const QList<TDetailedError> &Details() const { return FDetails; }
    QList<TDetailedError> &Details() { return FDetails; }

    // The error document of an answer; none when the content is not JSON, not an
    // object, carries none of the three keys, or a key holds the wrong kind of value.
    static std::optional<TGeneralError> FromJson(const QByteArray &AContent);

private:
    QString FType;
    QString FMessage;
    QList<TDetailedError> FDetails;
};

class EWebServerException : public tarsel::Exception {
public:
    // The message is AResponseContent when not empty, otherwise AStatusText. Texts of
    // the server (the content, the error's message and details) are cut to a readable
    // length, and at most kMaxErrorDetails details are kept.
    EWebServerException(int AStatusCode, const QString &AStatusText, const QString &AResponseContent,
                        std::optional<TGeneralError> AGeneralError = std::nullopt);

    int StatusCode() const { return FStatusCode; }
    const QString &StatusText() const { return FStatusText; }
    const QString &ResponseContent() const { return FResponseContent; }
    // Null when the answer carried no error document.
    const TGeneralError *GeneralError() const { return FGeneralError ? &*FGeneralError : nullptr; }

    const char *className() const noexcept override { return "EWebServerException"; }

private:
    int FStatusCode;
    QString FStatusText;
    QString FResponseContent;
    std::optional<TGeneralError> FGeneralError;
};
