#pragma once
// Holder of a large-object member of an entity (release notes, pictures). The server
// sends it inline as base64 (null when empty, or when the member is named in $expand),
// or as "X@xdata.proxy", whose address answers the raw bytes (204 when empty). A proxy
// loads once, on the first read, through the loader of the connection that delivered
// the owner; the holder keeps only a weak handle to it, like the association holders.
//
// Writing: a value that was set or loaded goes out as base64 (null when empty); one
// that was never loaded, or that the document did not mention, is left out, so the
// server keeps what it has.
//
// An entity exposes the holder through a Q_PROPERTY of type tarsel::LazyBlob * named
// after the member, and keeps its public accessor typed as the bytes:
//
//     Q_PROPERTY(tarsel::LazyBlob *Descricao READ DescricaoHolder)
//     QByteArray Descricao() const { return FDescricao.Get(); }
//     void SetDescricao(const QByteArray &AValue) { FDescricao.Set(AValue); }

#include <QByteArray>
#include <QString>

#include <memory>

namespace tarsel {

class IEntityLoader;

class LazyBlob final {
public:
    // Unknown: the document that delivered the owner did not mention the member; it
    // reads as empty, loads nothing and is not sent back until it is set.
    enum class State : quint8 { Loaded, Proxy, Unknown };

    LazyBlob() = default;   // an empty value, loaded
    ~LazyBlob();
    LazyBlob(const LazyBlob &) = delete;
    LazyBlob &operator=(const LazyBlob &) = delete;

    // The bytes; a proxy loads on the first read (ENotLoaded under NoLoadScope,
    // EEntityLoadError once the connection is gone, the server's error when the load
    // fails; a failed load is tried again on the next read).
    QByteArray Get() const;
    // The bytes as UTF-8 text.
    QString AsText() const { return QString::fromUtf8(Get()); }
    // Never loads: the bytes when loaded, empty otherwise.
    QByteArray Peek() const { return m_bytes; }
    // Stores the bytes and marks the value loaded.
    void Set(const QByteArray &bytes);
    bool IsLoaded() const { return !m_pending; }

    State state() const;
    // The proxy address while unloaded; empty otherwise.
    QString pendingUrl() const;
    std::weak_ptr<IEntityLoader> loader() const;

    // Used by the reader and by clone.
    void setProxy(const QString &url, std::weak_ptr<IEntityLoader> loader);
    void markUnknown();

private:
    struct Pending {
        QString url;
        std::weak_ptr<IEntityLoader> loader;
        bool loading = false;
        bool unknown = false;
    };
    mutable QByteArray m_bytes;
    mutable std::unique_ptr<Pending> m_pending;   // set while not loaded
};

} // namespace tarsel
