#pragma once
// A widget's children outlive its own part of the destructor: a signal they
// send while it is torn down (the focus leaving a line edit as the window
// goes, a combo box dropping its items) would run the widget's handlers on a
// half-destroyed object. Widgets whose handlers use their members call this
// first in their destructor.
#include <QObject>

inline void disconnectFromChildren(QObject *owner)
{
    for (QObject *child : owner->findChildren<QObject *>())
        QObject::disconnect(child, nullptr, owner, nullptr);
    QObject::disconnect(owner, nullptr, owner, nullptr);
}
