#pragma once
// Binds a window's boxes to the columns of one row: fill() shows a row,
// values() gives what the boxes hold, changes() only what the user changed
// since fill() (so a stored value a box cannot show, such as a class the
// list no longer offers, is kept unless another one is chosen).
//
//   binder.bind("nama", nameEdit);
//   binder.bind("kodeskelas", classBox);
//   binder.fill(storedRow);                 // QVariantMap by column name
//   store.save(..., binder.changes());
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class LookupBox;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class FormBinder {
public:
    using Read = std::function<QVariant()>;
    using Write = std::function<void(const QVariant &)>;

    // Text boxes: null is shown as empty and an empty box gives "".
    void bind(const QString &field, QLineEdit *box);
    void bind(const QString &field, QPlainTextEdit *box);
    // A date box whose minimum date, shown as its special value text, means
    // no date (null).
    void bind(const QString &field, QDateEdit *box);
    void bind(const QString &field, LookupBox *box);
    void bind(const QString &field, QCheckBox *box);
    void bind(const QString &field, Read read, Write write);

    // Shows the row (a missing column shows as null) and remembers what the
    // boxes then held.
    void fill(const QVariantMap &row);
    // Empties every box, as for a new row.
    void clear() { fill({}); }
    // Every bound column with its box's value.
    QVariantMap values() const;
    // The columns whose box now holds something else than after fill().
    QVariantMap changes() const;
    // Limits the bound text boxes to the width of their column in this table
    // (data/columnwidths.h), so nothing typed is refused by the server.
    void limitToColumns(const QString &table);
    QStringList fields() const;

private:
    struct Binding {
        QString field;
        Read read;
        Write write;
        QLineEdit *lineEdit = nullptr;
    };
    QList<Binding> m_bindings;
    QVariantMap m_shown;
};
