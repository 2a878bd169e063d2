/*
 * Turns report values into text in two stages: the format string is classified, then the value is
 * rendered through QLocale if its type suits that format. apply() is the entry point and sends
 * numbers to parseNumeric() and formatNumber(), and dates through qtDateFormat() to QLocale.
 * Whatever matches neither pairing, including a number under a malformed '%' format, falls through
 * to a plain rendering by type. The functions hold no state between calls apart from one compiled
 * pattern, so they can be called in any order.
 */
#include "kit/report/reportformat.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace ReportFormat {
namespace {

// The outcome of parsing; kind is meaningful only when ok is true. A precision of -1 means the
// format named none, which differs from an explicit 0.
struct NumericFormat {
    bool ok = false;
    int precision = -1;
    QChar kind;
};

// "%[-][width][.precision]kind" with kind d, f, n, m, e or g. The width is
// ignored: it only pads with leading blanks, which a report cell never wants.
NumericFormat parseNumeric(const QString &format)
{
    static const QRegularExpression re(QStringLiteral("^%-?\\d*(?:\\.(\\d+))?([dfnmeg])$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(format.trimmed());
    NumericFormat numeric;
    if (!m.hasMatch())
        return numeric;
    numeric.ok = true;
    // "%2.0n" captures "0" and gives precision 0, while "%n" captures nothing and gives -1,
    // leaving the default to formatNumber().
    numeric.precision = m.captured(1).isEmpty() ? -1 : m.captured(1).toInt();
    numeric.kind = m.captured(2).at(0).toLower();
    return numeric;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Long: case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

bool isIntegral(const QVariant &v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

QString plainNumber(const QVariant &v, const QLocale &locale)
{
    // Integers bypass double, which would lose digits beyond 2^53.
    if (isIntegral(v))
        return QString::number(v.toLongLong());
    const double d = v.toDouble();
    // Whole doubles print like integers, so 1250000.0 gives "1250000". The 1e15 bound also keeps
    // the cast within qint64; larger values go through the 'g' form below.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(d, 'g', 15);
}

QString formatNumber(const QVariant &v, const NumericFormat &numeric, const QLocale &locale)
{
    const double d = v.toDouble();
    const int prec = numeric.precision;
    QLocale noGroups = locale;
    noGroups.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (numeric.kind.unicode()) {
    // Rounds halves away from zero, so 2.5 gives "3" and -2.5 gives "-3"; the precision plays no
    // part here.
    case 'd': return QString::number(qint64(std::llround(d)));
    case 'f': return noGroups.toString(d, 'f', prec < 0 ? 2 : prec);
    case 'n': return locale.toString(d, 'f', prec < 0 ? 2 : prec);
    case 'm': return locale.toCurrencyString(d, QString(), prec < 0 ? 2 : prec);
    case 'e': return noGroups.toString(d, 'e', prec < 0 ? 15 : prec);
    default: return noGroups.toString(d, 'g', prec < 0 ? 15 : prec);
    }
}

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

} // namespace

bool isNumeric(const QString &format)
{
    return format.trimmed().startsWith(QLatin1Char('%'));
}

bool isValid(const QString &format)
{
    if (format.trimmed().isEmpty())
        return true;
    if (isNumeric(format))
        return parseNumeric(format).ok;
    // Any other text passes as a date format, because qtDateFormat() quotes the letters it does
    // not know instead of failing.
    return true;
}

QString qtDateFormat(const QString &delphi)
{
    // Works through the format one quoted literal or one run of equal letters at a time, ignoring
    // case within a run.
    QString out;
    bool afterHour = false;
    for (int i = 0; i < delphi.size();) {
        const QChar c = delphi.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal without a closing quote extends to the end of the format.
            const int end = delphi.indexOf(c, i + 1);
            const QString lit = delphi.mid(i + 1, (end < 0 ? delphi.size() : end) - i - 1);
            // Qt quotes literals only with single quotes and doubles one inside, so "o'clock" in
            // double quotes becomes 'o''clock'.
            out += QLatin1Char('\'') + QString(lit).replace(QLatin1String("'"), QLatin1String("''"))
                   + QLatin1Char('\'');
            i = end < 0 ? delphi.size() : end + 1;
            continue;
        }
        int run = 1;
        while (i + run < delphi.size() && delphi.at(i + run).toLower() == c.toLower())
            ++run;
        const QChar l = c.toLower();
        if (l == QLatin1Char('d') || l == QLatin1Char('y') || l == QLatin1Char('s')
            || l == QLatin1Char('z')) {
            out += QString(run, l);
        } else if (l == QLatin1Char('m')) {
            out += QString(run, afterHour ? QLatin1Char('m') : QLatin1Char('M'));
        } else if (l == QLatin1Char('n')) {
            out += QString(run, QLatin1Char('m'));
        } else if (l == QLatin1Char('h')) {
            out += QString(run, QLatin1Char('h'));
        } else if (c.isLetter()) {
            // Quoted so that Qt prints the letters as they are instead of reading them as format
            // codes.
            out += QLatin1Char('\'') + QString(run, c) + QLatin1Char('\'');
        } else {
            out += QString(run, c);
        }
        // Only letters update the flag, so the ':' in "hh:mm" keeps it and mm stays minutes. In
        // "hh:nn dd/mm" the n and d have cleared it, and mm becomes the month MM.
        if (c.isLetter())
            afterHour = (l == QLatin1Char('h'));
        i += run;
    }
    return out;
}

QString apply(const QVariant &value, const QString &format, const QLocale &locale)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QString f = format.trimmed();
    if (!f.isEmpty()) {
        if (isNumeric(f) && isNumber(value)) {
            const NumericFormat numeric = parseNumeric(f);
            if (numeric.ok)
                return formatNumber(value, numeric, locale);
        } else if (!isNumeric(f) && isDate(value)) {
            const QString qf = qtDateFormat(f);
            if (value.typeId() == QMetaType::QDate)
                return locale.toString(value.toDate(), qf);
            return locale.toString(value.toDateTime(), qf);
        }
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    // Raw bytes, such as a picture field, have no text form and print as nothing.
    case QMetaType::QByteArray:
        return QString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    if (isNumber(value))
        return plainNumber(value, locale);
    return value.toString();
}

} // namespace ReportFormat
