#pragma once
// The student payments and billing windows the menu opens.
class WindowRegistry;

void registerPaymentsWindows(WindowRegistry &windows);
