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
