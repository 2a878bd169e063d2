#include "kit/windowcontext.h"

#include "data/connection.h"

Connection &WindowContext::connection() const
{
    return db ? *db : Connection::instance();
}

Connection &WindowContext::loadConnection() const
{
    return loadsDb ? *loadsDb : connection();
}
