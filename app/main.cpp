/*
 * Starts the application, opens the main window over the whole screen and runs the event loop.
 */
#include "app/umain.h"
#include "data/fmodul.h"
#include "kit/guiwait.h"
#include "kit/language.h"
#include "kit/unresolvedsaves.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    useIndonesian(app);
    showBusyWhileWaiting();
    followUnresolvedSaves();
    // Declared before the window, which is built on it, so it is destroyed after it.
    Tfmodul modul;
    Tfmain window(modul);
    // Without a window manager "maximised" means nothing; fill the screen.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
