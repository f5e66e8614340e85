#pragma once
// Base of the newer REST API's repositories: one request at a time on the base
// address, with the session's bearer token, JSON bodies from the document classes,
// and every answer outside 200..299 turned into EWebServerException.
//
// Resources are paths relative to the base address, possibly with a query. "%s" in a
// resource takes the next argument, percent-encoded once ("%%" is a percent sign); a
// resource used without arguments is sent as written (it must already be encoded).

#include "Framework.Common.RestModule.h"
#include "RestErrors.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The newer API's base address, as the container hands it to every repository.
class TBaseUrl {
public:
    TBaseUrl() = default;
    explicit TBaseUrl(QString value) : m_value(std::move(value)) {}
    const QString &Value() const { return m_value; }
    bool IsEmpty() const { return m_value.isEmpty(); }

private:
    QString m_value;
};

class TAbstractWebRepository {
public:
    // Raises "BaseUrl não informado" for an empty address.
    explicit TAbstractWebRepository(const TBaseUrl &BaseUrl);
    virtual ~TAbstractWebRepository();
    TAbstractWebRepository(const TAbstractWebRepository &) = delete;
    TAbstractWebRepository &operator=(const TAbstractWebRepository &) = delete;

    const QString &BaseUrl() const { return FRestModule->BaseUrl(); }

    // The resource with its arguments in place, each percent-encoded once. Raises
    // EConvertError when the placeholders and the arguments do not match.
    static QString FormatResource(const QString &AResource, const QStringList &AArgs);

protected:
    // Sends the request; returns on 200..299, raises EWebServerException otherwise
    // (and EHttpTransportError for a transport failure after a 2xx status line).
    void Execute(const QByteArray &AMethod, const QString &AResource, const QStringList &AArgs,
                 const QObject *ABody = nullptr);
    QString Get(const QString &AResource, const QStringList &AArgs = {});
    void Post(const QString &AResource, const QStringList &AArgs, const QObject *ABody);
    void Post(const QString &AResource, const QObject *ABody);
    void Patch(const QString &AResource, const QStringList &AArgs, const QObject *ABody);
    void Delete(const QString &AResource, const QStringList &AArgs, const QObject *ABody);
    void Delete(const QString &AResource, const QStringList &AArgs);

    // Of the last answer: a header (empty when absent) and the content (UTF-8).
    QString GetHeader(const QString &Name) const;
    QString GetContent() const;
    // The last answer's content as received.
    QByteArray GetRawContent() const;

    // The resource named by the last answer's "Location", relative to the base address;
    // none when the header is absent or points outside the base address (another
    // scheme, host or port, or a path outside the base path): the bearer token is
    // never sent anywhere else.
    std::optional<QString> LocationResource() const;

    // The created document after a POST: none without a usable "Location"; otherwise
    // read with a GET of that resource.
    template<class T>
    std::unique_ptr<T> FollowLocation()
    {
        const std::optional<QString> resource = LocationResource();
        if (!resource)
            return nullptr;
        Get(*resource);
        return ReadDocument<T>(GetRawContent());
    }

    // One document of the class; none for an empty body or null. The document owns
    // everything nested in it. A body that does not fit raises EEntityJsonError.
    template<class T>
    static std::unique_ptr<T> ReadDocument(const QByteArray &AContent)
    {
        auto doc = std::make_unique<T>();
        if (!ReadInto(doc.get(), AContent))
            return nullptr;
        return doc;
    }
    // A JSON array of documents of the class, in order (null elements skipped); an
    // empty body gives an empty list.
    static std::vector<std::unique_ptr<QObject>> ReadDocumentList(const QByteArray &AContent,
                                                                  const QMetaObject &AClass);

    // The JSON of a document by its class's naming and default rules.
    static QByteArray WriteDocument(const QObject *ABody);

    TRestModule &RestModule() const { return *FRestModule; }

private:
    static bool ReadInto(QObject *ATarget, const QByteArray &AContent);

    std::unique_ptr<TRestModule> FRestModule;
};
