/*
 * Turns typed text into a LIKE pattern: "ab1" gives "%AB1%", empty text "%%".
 */
#include "kit/searchpattern.h"

QString searchPattern(const QString &typed)
{
    QString upper = typed;
    for (QChar &c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return QLatin1Char('%') + upper + QLatin1Char('%');
}
