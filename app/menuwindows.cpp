#include "app/menuwindows.h"

#include "app/uidentitas.h"
#include "app/uinfo.h"
#include "app/umain.h"
#include "app/uotoritasuser.h"
#include "kit/modal.h"
#include "kit/tabs.h"
#include "records/udatasiswa.h"
#include "records/uimportsiswa.h"
#include "records/umjurusan.h"
#include "records/umkelas.h"
#include "records/umruang.h"
#include "records/umthnpelajaran.h"
#include "records/umutasisiswa.h"
#include "records/unaikkelas.h"
#include "records/uskelas.h"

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
        {QStringLiteral("Tfmthnpelajaran"), [](Tfmain *m) { ShowModalForm<Tfmthnpelajaran>(m); }},
        {QStringLiteral("Tfmkelas"), [](Tfmain *m) { ShowModalForm<Tfmkelas>(m); }},
        {QStringLiteral("Tfmjurusan"), [](Tfmain *m) { ShowModalForm<Tfmjurusan>(m); }},
        {QStringLiteral("Tfmruang"), [](Tfmain *m) { ShowModalForm<Tfmruang>(m); }},
        {QStringLiteral("Tfskelas"), [](Tfmain *m) { ShowModalForm<Tfskelas>(m); }},
        {QStringLiteral("Tfotoritasuser"), [](Tfmain *m) { ShowModalForm<Tfotoritasuser>(m); }},
        {QStringLiteral("Tfidentitas"), [](Tfmain *m) { ShowModalForm<Tfidentitas>(m); }},
        {QStringLiteral("Tfinfo"), [](Tfmain *m) { ShowModalForm<Tfinfo>(m); }},
        {QStringLiteral("Tfdatasiswa"), [](Tfmain *m) { ShowFormMax<Tfdatasiswa>(m->workArea()); }},
        {QStringLiteral("Tfimportsiswa"), [](Tfmain *m) { ShowFormMax<Tfimportsiswa>(m->workArea()); }},
        {QStringLiteral("Tfmutasisiswa"), [](Tfmain *m) { ShowFormMax<Tfmutasisiswa>(m->workArea()); }},
        {QStringLiteral("Tfnaikkelas"), [](Tfmain *m) { ShowModalForm<Tfnaikkelas>(m); }},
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
