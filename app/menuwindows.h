#pragma once
// Opens the window a menu item names: modal dialogs, tabs of the work area,
// or free windows. Items whose window is not part of the program open nothing.
#include <QString>

class Tfmain;

// False when the program has no such window.
bool openMenuWindow(const QString &windowClass, Tfmain *main);
