#pragma once
// Every window the menu can open: the application's own and those each
// subsystem registers. Items whose window is not part of the program open
// nothing.
class WindowRegistry;

void registerAllWindows(WindowRegistry &windows);
