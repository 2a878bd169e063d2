#include "kit/savesubject.h"

QString saveSubject(const QString &work, const QString &number, const QString &who)
{
    QString subject = work;
    if (!number.trimmed().isEmpty())
        subject += QStringLiteral(", ") + number.trimmed();
    if (!who.trimmed().isEmpty())
        subject += QStringLiteral(" (") + who.trimmed() + QLatin1Char(')');
    return subject;
}
