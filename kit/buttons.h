#pragma once
// A push button with its component name and caption, the way every window
// makes its buttons.
#include <QString>

class QPushButton;
class QWidget;

QPushButton *newButton(const QString &name, const QString &caption, QWidget *parent = nullptr);
// A button of a dialog's bottom bar: 89 by 41 pixels, never the default.
QPushButton *newBarButton(const QString &name, const QString &caption, QWidget *parent = nullptr);
