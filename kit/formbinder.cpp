/*
 * Ties form boxes to named row fields through a read and a write function per binding, so filling
 * and collecting treat each kind of box alike. fill() comes before changes(), because it records
 * what the boxes show and changes() returns the fields that read differently since. Boxes are held
 * by plain pointer and must outlive their use here.
 */
#include "kit/formbinder.h"

#include "data/columnwidths.h"
#include "kit/lookupbox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Null and "" are the same to a text box.
bool same(const QVariant &a, const QVariant &b)
{
    // Null against 0 compares "" with "0", so entering a zero still counts as a change.
    if (a.isNull() || b.isNull())
        return textOf(a) == textOf(b);
    return a == b;
}

} // namespace

void FormBinder::bind(const QString &field, QLineEdit *box)
{
    m_bindings.append({field, [box] { return QVariant(box->text()); },
                       [box](const QVariant &v) { box->setText(textOf(v)); }, box});
}

void FormBinder::bind(const QString &field, QPlainTextEdit *box)
{
    bind(field, [box] { return QVariant(box->toPlainText()); },
         [box](const QVariant &v) { box->setPlainText(textOf(v)); });
}

void FormBinder::bind(const QString &field, QDateEdit *box)
{
    bind(field,
         [box]() -> QVariant {
             // With a special value text the minimum date means empty and reads as a null date;
             // otherwise it is an ordinary date.
             return box->date() == box->minimumDate() && !box->specialValueText().isEmpty()
                        ? QVariant(QMetaType(QMetaType::QDate))
                        : QVariant(box->date());
         },
         [box](const QVariant &v) {
             const QDate d = v.toDate();
             box->setDate(d.isValid() ? d : box->minimumDate());
         });
}

void FormBinder::bind(const QString &field, LookupBox *box)
{
    bind(field, [box] { return box->keyValue(); },
         [box](const QVariant &v) { box->setKeyValue(v); });
}

void FormBinder::bind(const QString &field, QCheckBox *box)
{
    bind(field, [box] { return QVariant(box->isChecked()); },
         [box](const QVariant &v) { box->setChecked(v.toBool()); });
}

void FormBinder::bind(const QString &field, Read read, Write write)
{
    m_bindings.append({field, std::move(read), std::move(write), nullptr});
}

void FormBinder::fill(const QVariantMap &row)
{
    m_shown.clear();
    for (const Binding &b : std::as_const(m_bindings)) {
        b.write(row.value(b.field));
        // Reads the value back instead of keeping the row's: a box may alter it, as when null
        // becomes the minimum date, and that alone must not look like an edit.
        m_shown.insert(b.field, b.read());
    }
}

QVariantMap FormBinder::values() const
{
    QVariantMap out;
    for (const Binding &b : m_bindings)
        out.insert(b.field, b.read());
    return out;
}

QVariantMap FormBinder::changes() const
{
    QVariantMap out;
    for (const Binding &b : m_bindings) {
        const QVariant now = b.read();
        if (!same(now, m_shown.value(b.field)))
            out.insert(b.field, now);
    }
    return out;
}

void FormBinder::limitToColumns(const QString &table)
{
    for (const Binding &b : std::as_const(m_bindings)) {
        const int width = ColumnWidths::of(table, b.field);
        // Limit before fill(): a shorter maximum cuts text already in the box, which changes()
        // would then report.
        if (b.lineEdit && width > 0)
            b.lineEdit->setMaxLength(width);
    }
}

QStringList FormBinder::fields() const
{
    QStringList out;
    for (const Binding &b : m_bindings)
        out << b.field;
    return out;
}
