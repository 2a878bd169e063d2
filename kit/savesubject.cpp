/*
 * Builds a save's name in one line, leaving out blank parts.
 */
#include "kit/savesubject.h"

QString SaveSubject::text(const QString &taken) const
{
    QString subject = m_work;
    // A blank taken number falls back on the proposed one; the label appears only with a number.
    const QString number = taken.trimmed().isEmpty() ? m_number : taken.trimmed();
    if (!number.isEmpty())
        subject += QStringLiteral(", ") + m_label + number;
    if (!m_who.isEmpty())
        subject += QStringLiteral(" (") + m_who + QLatin1Char(')');
    return subject;
}

QString saveSubject(const QString &work, const QString &number, const QString &who)
{
    return SaveSubject(work, number, who).text();
}
