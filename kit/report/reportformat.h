#pragma once
// How report values become text. Templates carry the display formats of the
// old report designer ("%2.0n", "%2.0m", "dd/mm/yyyy", "dd mmmm yyyy"); they
// are rendered through QLocale, so separators, currency and month names
// follow the locale (id_ID: "1.250.000", "Rp1.250.000", "05 Juli 2024").
#include <QLocale>
#include <QString>
#include <QVariant>

namespace ReportFormat {

// A numeric format ("%2.0n") starts with '%'; anything else is a date format.
bool isNumeric(const QString &format);
// Whether the format string is one the engine understands.
bool isValid(const QString &format);

// Text of a value under a format. A numeric format applies only to numbers, a
// date format only to dates; other values and an empty format give the plain
// text: numbers without separators, dates in the locale's short format. A
// null value is always empty text.
QString apply(const QVariant &value, const QString &format, const QLocale &locale = QLocale());

// "dd mmmm yyyy" -> "dd MMMM yyyy" (m is minutes after h, n is minutes).
QString qtDateFormat(const QString &delphiFormat);

} // namespace ReportFormat
