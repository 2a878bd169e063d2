/*
 * Tells the window registry how each cash-book window opens: nine by their type, as modal or tab,
 * and the deposit window by a name and a function that passes the context, but not the parent, to
 * its own open().
 */
#include "cashbook/cashbookwindows.h"

#include "cashbook/ubukukas.h"
#include "cashbook/ubukukasbendahara.h"
#include "cashbook/ukaskeluar.h"
#include "cashbook/ukaskeluarbendahara.h"
#include "cashbook/ukasmasuk.h"
#include "cashbook/ukasmasukbendahara.h"
#include "cashbook/umjenispembukuan.h"
#include "cashbook/umuraianpembukuan.h"
#include "cashbook/usetorbendahara.h"
#include "cashbook/uspembukuan.h"
#include "kit/windowregistry.h"

// A new cash-book window needs its include above and a line here.
void registerCashbookWindows(WindowRegistry &windows)
{
    windows.modal<Tfmjenispembukuan>();
    windows.modal<Tfmuraianpembukuan>();
    windows.modal<Tfspembukuan>();
    windows.tab<Tfkasmasuk>();
    windows.tab<Tfkaskeluar>();
    windows.tab<Tfbukukas>();
    windows.tab<Tfkasmasukbendahara>();
    windows.tab<Tfkaskeluarbendahara>();
    windows.tab<Tfbukukasbendahara>();
    // One deposit window at a time.
    windows.add(
        QStringLiteral("Tfsetorbendahara"), WindowRegistry::Opening::Free,
        [](const WindowContext &context, QWidget *) -> QWidget * { return Tfsetorbendahara::open(context); });
}
