/*
 * Hands the four savings window types to the registry the caller passes in, each through its tab<>
 * template.
 */
#include "savings/savingswindows.h"

#include "kit/windowregistry.h"
#include "savings/ulaporantabungan.h"
#include "savings/urekapsaldo.h"
#include "savings/urekaptabungan.h"
#include "savings/utabungansiswa.h"

void registerSavingsWindows(WindowRegistry &windows)
{
    windows.tab<Tftabungansiswa>();
    windows.tab<Tflaporantabungan>();
    windows.tab<Tfrekaptabungan>();
    windows.tab<Tfrekapsaldo>();
}
