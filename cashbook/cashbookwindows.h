#pragma once
class WindowRegistry;

// The cash-book windows the menu opens.
void registerCashbookWindows(WindowRegistry &windows);
