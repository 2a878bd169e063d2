#pragma once
// Indonesian everywhere: the id_ID locale (month and day names, "1.250.000",
// dates) and the program's own translation of the texts Qt's dialogs and
// standard buttons show. Call once, after the application object and
// before the first widget.
class QCoreApplication;

// False when the translation could not be loaded (the locale is set anyway).
bool useIndonesian(QCoreApplication &app);
