/*
 * Defines the shared session pointer, null until other code sets it.
 */
#include "kit/session.h"

SessionWindow *fmain = nullptr;
