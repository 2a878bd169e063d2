#pragma once
// The name of a save in what the user reads of its outcome (kit/queryhelpers.h,
// kit/unresolvedsaves.h): the window's work, the number saved and whose it
// is, "Transaksi Pembayaran, nota 3140324500122 (Hendra Santoso)". A blank
// number or name is left out. The number is the one the window proposed
// until the store tells the one it took (Transaction::number): another clerk
// may have taken the proposed one meanwhile.
#include <QString>

class SaveSubject {
public:
    SaveSubject() = default;
    // A save named as it stands, with no number the store could change.
    SaveSubject(const QString &name) : m_work(name) {}
    // label stands before the number ("nota ", "Debet ").
    SaveSubject(const QString &work, const QString &number, const QString &who = QString(),
                const QString &label = QString())
        : m_work(work), m_label(label), m_number(number.trimmed()), m_who(who.trimmed()) {}

    // The name, with taken in place of the proposed number when the store took one.
    QString text(const QString &taken = QString()) const;

private:
    QString m_work;
    QString m_label;
    QString m_number;
    QString m_who;
};

QString saveSubject(const QString &work, const QString &number, const QString &who = QString());
