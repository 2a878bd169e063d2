/*
 * Builds named push buttons; the bar kind is the plain one with a fixed size.
 */
#include "kit/buttons.h"

#include <QPushButton>

QPushButton *newButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QPushButton *newBarButton(const QString &name, const QString &caption, QWidget *parent)
{
    QPushButton *button = newButton(name, caption, parent);
    button->setFixedSize(89, 41);
    // Otherwise Enter in a dialog could press it.
    button->setAutoDefault(false);
    return button;
}
