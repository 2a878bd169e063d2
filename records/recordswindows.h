#pragma once
// The school and student records windows the menu opens.
class WindowRegistry;

void registerRecordsWindows(WindowRegistry &windows);
