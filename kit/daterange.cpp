#include "kit/daterange.h"

#include "kit/messages.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {

// What a clerk types for a date: day first, four-digit year.
const char *const kTypedForms[] = {"dd/MM/yyyy", "d/M/yyyy", "ddMMyyyy", "dd-MM-yyyy",
                                   "d-M-yyyy", "dd.MM.yyyy", "d.M.yyyy"};

bool dateCharacters(const QString &text)
{
    for (const QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('/') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    return true;
}

} // namespace

DateBox::DateBox(const QDate &date, QWidget *parent) : QDateEdit(date, parent)
{
    // The base class re-reads the text whenever the cursor crosses into
    // another of day, month and year, and puts back the old date when the
    // text is not a whole date yet: that swallowed the first digit typed.
    disconnect(lineEdit(), SIGNAL(cursorPositionChanged(int,int)), this,
               SLOT(_q_editorCursorPositionChanged(int,int)));
}

QDate DateBox::parseTyped(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *form : kTypedForms) {
        const QDate d = QDate::fromString(t, QLatin1String(form));
        if (d.isValid())
            return d;
    }
    return QDate();
}

// Any run of digits and separators may be typed; it counts once it names a
// date the box allows.
QValidator::State DateBox::validate(QString &input, int &) const
{
    const QString t = input.trimmed();
    if (t.isEmpty())
        return isOptional() ? QValidator::Acceptable : QValidator::Intermediate;
    if (!dateCharacters(t))
        return QValidator::Invalid;
    const QDate d = parseTyped(t);
    return d.isValid() && d >= minimumDate() && d <= maximumDate() ? QValidator::Acceptable
                                                                     : QValidator::Intermediate;
}

// Leaves a half-typed text alone: acceptTyped() decides about it.
void DateBox::fixup(QString &) const
{
}

QDateTime DateBox::dateTimeFromText(const QString &text) const
{
    const QString t = text.trimmed();
    QDate d = t.isEmpty() && isOptional() ? minimumDate() : parseTyped(t);
    if (!d.isValid())
        d = date();
    return QDateTime(d, QTime(0, 0));
}

bool DateBox::acceptTyped()
{
    return takeTyped(true);
}

bool DateBox::takeTyped(bool tell)
{
    const QString typed = lineEdit()->text().trimmed();
    if (typed == textFromDateTime(dateTime()).trimmed())
        return true;
    if (typed.isEmpty()) {
        // An optional box left empty is empty; a required one keeps its date.
        if (isOptional())
            setDate(minimumDate());
        else
            lineEdit()->setText(textFromDateTime(dateTime()));
        return true;
    }
    const QDate d = parseTyped(typed);
    if (d.isValid() && d >= minimumDate() && d <= maximumDate()) {
        setDate(d);
        lineEdit()->setText(textFromDateTime(dateTime()));
        return true;
    }
    if (tell && !m_refusing) {
        m_refusing = true;
        Messages::warning(QStringLiteral("Tanggal \"%1\" tidak dikenal. Ketik tanggal seperti "
                                         "07/02/2010 atau 07022010.").arg(typed));
        m_refusing = false;
    }
    return false;
}

bool DateBox::focusNextPrevChild(bool next)
{
    if (!acceptTyped()) {
        setFocus();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    // The base class moves between day, month and year on Tab, and keeps a
    // blank box's focus.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    // Typing goes straight into the text, whole: the base class would put it
    // into the day, month or year under the cursor and jump on at a "/".
    const bool typing = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                        && !event->text().isEmpty() && event->text().at(0).isPrint();
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    if (typing) {
        QAbstractSpinBox::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!acceptTyped()) {
            event->accept();
            return;
        }
    }
    QDateEdit::keyPressEvent(event);
}

// Reached by Tab, the whole date is selected, so a date typed replaces it.
void DateBox::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
        || event->reason() == Qt::ShortcutFocusReason)
        selectAll();
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    // A box left by the mouse keeps or refuses its text too; its calendar
    // opening, or another window taking over, is no leaving to be told about.
    const bool leaving = event->reason() != Qt::PopupFocusReason
                         && event->reason() != Qt::ActiveWindowFocusReason;
    if (!m_refusing)
        takeTyped(leaving);
    QDateEdit::focusOutEvent(event);
}

DateBox *newDateEdit(const QString &name, QWidget *parent)
{
    auto *box = new DateBox(QDate::currentDate(), parent);
    box->setObjectName(name);
    box->setCalendarPopup(true);
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    box->setDisplayFormat(format);
    return box;
}

namespace {

// Turns a blank box's calendar to today's month as it opens.
class OpenOnToday : public QObject {
public:
    explicit OpenOnToday(QDateEdit *box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_box->date() == m_box->minimumDate()) {
            const QDate today = QDate::currentDate();
            static_cast<QCalendarWidget *>(watched)->setCurrentPage(today.year(), today.month());
        }
        return false;
    }

private:
    QDateEdit *m_box;
};

} // namespace

DateBox *newOptionalDateEdit(const QString &name, QWidget *parent)
{
    DateBox *box = newDateEdit(name, parent);
    box->setMinimumDate(QDate(1900, 1, 1));
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDate(box->minimumDate());
    box->calendarWidget()->installEventFilter(new OpenOnToday(box));
    return box;
}

DateRange::DateRange(QWidget *parent) : QWidget(parent)
{
    cxDateEdit1 = newDateEdit(QStringLiteral("cxDateEdit1"), this);
    cxDateEdit2 = newDateEdit(QStringLiteral("cxDateEdit2"), this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Tanggal"), this));
    row->addWidget(cxDateEdit1);
    row->addWidget(new QLabel(QStringLiteral("S/D"), this));
    row->addWidget(cxDateEdit2);
}

void DateRange::setToday()
{
    cxDateEdit1->setDate(QDate::currentDate());
    cxDateEdit2->setDate(QDate::currentDate());
}

QDate DateRange::tgl1() const
{
    return cxDateEdit1->date();
}

QDate DateRange::tgl2() const
{
    return cxDateEdit2->date();
}

bool DateRange::inOrder() const
{
    if (tgl1() <= tgl2())
        return true;
    Messages::warning(QStringLiteral("Tanggal awal sesudah tanggal akhir"));
    return false;
}
