#include "app/menuwindows.h"

#include "app/umain.h"

#include <QHash>
#include <functional>

// One line per window: how the menu opens it. Modal dialogs are created,
// shown modally and destroyed; tab windows open in (or re-activate) their tab
// of the work area; free windows are created anew on every click.
namespace {

using Opener = std::function<void(Tfmain *)>;

const QHash<QString, Opener> &openers()
{
    static const QHash<QString, Opener> table = {
    };
    return table;
}

} // namespace

bool openMenuWindow(const QString &windowClass, Tfmain *main)
{
    const auto it = openers().constFind(windowClass);
    if (it == openers().constEnd())
        return false;
    (*it)(main);
    return true;
}
