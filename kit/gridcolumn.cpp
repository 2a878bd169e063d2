/*
 * Splits a declared column title at its bar and turns stored values into the text of a grid cell
 * or footer. Amounts and numbers follow the default QLocale.
 */
#include "kit/gridcolumn.h"

#include "data/money.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

QString GridColumn::groupTitle() const
{
    const int bar = title.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : title.left(bar);
}

QString GridColumn::subTitle() const
{
    const int bar = title.indexOf(QLatin1Char('|'));
    // Only the first bar splits: "A|B|C" gives the group "A" and the sub-title "B|C".
    return bar < 0 ? title : title.mid(bar + 1);
}

QString formatGridValue(const QVariant &value, GridFormat format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    const QLocale locale;
    switch (format) {
    case GridFormat::Currency:
        if (value.typeId() == QMetaType::QString) {
            // Text as a sheet holds it: money when it reads as an amount, else as it is.
            const QString text = value.toString();
            const std::optional<Money> amount = Money::parse(text);
            // Blank text stays blank here, whatever parse() makes of it.
            if (!amount || text.trimmed().isEmpty())
                return text;
            return locale.toCurrencyString(amount->toDouble(), QString(), 0);
        }
        // Rounded to a whole number first: 1250.5 is formatted as 1251.
        return locale.toCurrencyString(static_cast<double>(qRound64(value.toDouble())), QString(), 0);
    case GridFormat::Number:
        return locale.toString(static_cast<double>(qRound64(value.toDouble())), 'f', 0);
    case GridFormat::Date: {
        const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date()
                                                                : value.toDate();
        return d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    // No text: the tick comes from the check state GridModel::data() gives.
    case GridFormat::Bool:
        return QString();
    case GridFormat::Text:
    case GridFormat::Memo:
        break;
    }
    return value.toString();
}
