#include "kit/windowcontext.h"

#include "data/connection.h"

Connection &WindowContext::connection() const
{
    return db ? *db : Connection::instance();
}
