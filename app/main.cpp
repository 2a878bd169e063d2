#include "app/umain.h"
#include "data/fmodul.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Tfmodul modul;
    Tfmain window;
    fmain = &window;
    window.showMaximized();
    return app.exec();
}
