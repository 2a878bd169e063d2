/*
 * Picks the connection for a window's work and passes WhatsApp texts to the stored sender.
 */
#include "kit/windowcontext.h"

#include "data/connection.h"

Connection &WindowContext::connection() const
{
    Q_ASSERT(db);
    return *db;
}

Connection &WindowContext::loadConnection() const
{
    return loadsDb ? *loadsDb : connection();
}

bool WhatsAppSender::operator()(const QString &phone, const QString &message, WhatsAppFailure *failure) const
{
    // Filled locally, so the sender gets a valid pointer even when the caller passes null.
    WhatsAppFailure why;
    const bool sent = m_send && m_send(phone, message, &why);
    if (failure)
        *failure = why;
    return sent;
}
