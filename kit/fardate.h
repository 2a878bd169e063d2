#pragma once
// A date more than a year from today is most likely a slip of the date box
// (PageUp held, a mistyped year). A save asks once, when it runs, before it
// writes under such a date.
#include <QDate>

// True when the date is within a year of today, or the user said Yes.
bool confirmDateNearToday(const QDate &date);
