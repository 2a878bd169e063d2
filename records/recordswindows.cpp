/*
 * Hands the registry each records window by its type; the method called settles how the window
 * opens, six through modal() and three, the student register among them, through tab().
 */
#include "records/recordswindows.h"

#include "kit/windowregistry.h"
#include "records/udatasiswa.h"
#include "records/uimportsiswa.h"
#include "records/umjurusan.h"
#include "records/umkelas.h"
#include "records/umruang.h"
#include "records/umthnpelajaran.h"
#include "records/umutasisiswa.h"
#include "records/unaikkelas.h"
#include "records/uskelas.h"

void registerRecordsWindows(WindowRegistry &windows)
{
    windows.modal<Tfmthnpelajaran>();
    windows.modal<Tfmkelas>();
    windows.modal<Tfmjurusan>();
    windows.modal<Tfmruang>();
    windows.modal<Tfskelas>();
    windows.modal<Tfnaikkelas>();
    windows.tab<Tfdatasiswa>();
    windows.tab<Tfimportsiswa>();
    windows.tab<Tfmutasisiswa>();
}
