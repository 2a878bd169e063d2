#pragma once
class WindowRegistry;

// The savings counter, report, statement and balance recap.
void registerSavingsWindows(WindowRegistry &windows);
