#pragma once
// Process context shared by both programs: the logged-in user's session token and
// the newer REST API's base address.

#include "Core.Common.Singleton.h"

#include <QString>

class EWebServerException;
struct TClientConnectionData;

// Bearer token of the logged-in user for requests sent from this thread. Every
// thread starts with an empty one, so a request from a pool task carries none; the
// login and the unit choice set it on the user-interface thread.
extern thread_local QString SessionToken;

class TAppContext : public TSingleton<TAppContext> {
public:
    // The newer API's base address, computed from the connection settings on the
    // first read (a missing config.dll raises "O arquivo informado não existe") and
    // kept for the rest of the run.
    QString JavaUri() const;

    // The address rule alone: the direct JavaUri setting when given; otherwise the
    // local development endpoint when ServiceUri names localhost; otherwise
    // ServiceUri with the product label turned into the API host and ":1313" into ":443".
    static QString DeriveJavaUri(const TClientConnectionData &AData);

    // Turns a newer-API error with an error document into ESomeError; rethrows any other.
    [[noreturn]] void HandleWebException(const EWebServerException &WebException) const;

private:
    friend class TSingleton<TAppContext>;
    TAppContext() = default;
    ~TAppContext();   // clears the session token of the thread that ends the program

    mutable QString FJavaUri;
};
