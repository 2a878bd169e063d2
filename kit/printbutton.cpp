/*
 * Runs the report callback only for a list with rows.
 */
#include "kit/printbutton.h"

#include "data/dataset.h"

bool printList(const Dataset *list, const std::function<void()> &showReport)
{
    if (!list || list->isEmpty())
        return false;
    showReport();
    return true;
}
