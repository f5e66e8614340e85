/*
 * Holds bytes that are in one of three states: loaded, a proxy fetched on the first Get from a URL
 * through a weakly held loader, or marked unknown. Get fetches a proxy once and then drops the
 * pending state, so later calls return the stored bytes; Set and the two markers each replace
 * whatever state came before.
 */
#include "EntityBlob.h"

#include "EntityErrors.h"
#include "EntityLazy.h"

namespace tarsel {

LazyBlob::~LazyBlob() = default;

QByteArray LazyBlob::Get() const
{
    // A blob marked unknown returns its cleared bytes, an empty array, without loading.
    if (!m_pending || m_pending->unknown)
        return m_bytes;
    if (NoLoadScope::active())
        throw entity::ENotLoaded();
    Pending &pending = *m_pending;
    // The loading flag refuses a reentrant Get on the same blob while its load runs, and it is
    // reset on failure so a later call can try again.
    if (pending.loading)
        throw entity::EEntityLoadError(QStringLiteral("\"%1\" já está sendo carregado.").arg(pending.url));
    // The loader is held only weakly; once its owner has released it, the proxy can no longer be
    // fetched.
    const std::shared_ptr<IEntityLoader> loader = pending.loader.lock();
    if (!loader)
        throw entity::EEntityLoadError(
            QStringLiteral("Não foi possível carregar \"%1\": a conexão que entregou este objeto já foi encerrada.")
                .arg(pending.url));
    QByteArray bytes;
    pending.loading = true;
    try {
        bytes = loader->LoadRelative(pending.url);
    } catch (...) {
        pending.loading = false;
        throw;
    }
    m_bytes = bytes;
    m_pending.reset();
    return m_bytes;
}

void LazyBlob::Set(const QByteArray &bytes)
{
    m_bytes = bytes;
    m_pending.reset();
}

LazyBlob::State LazyBlob::state() const
{
    if (!m_pending)
        return State::Loaded;
    return m_pending->unknown ? State::Unknown : State::Proxy;
}

QString LazyBlob::pendingUrl() const
{
    return m_pending ? m_pending->url : QString();
}

std::weak_ptr<IEntityLoader> LazyBlob::loader() const
{
    return m_pending ? m_pending->loader : std::weak_ptr<IEntityLoader>();
}

void LazyBlob::setProxy(const QString &url, std::weak_ptr<IEntityLoader> loader)
{
    m_bytes.clear();
    m_pending = std::make_unique<Pending>();
    m_pending->url = url;
    m_pending->loader = std::move(loader);
}

void LazyBlob::markUnknown()
{
    m_bytes.clear();
    m_pending = std::make_unique<Pending>();
    m_pending->unknown = true;
}

} // namespace tarsel
