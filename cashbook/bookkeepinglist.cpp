#include "cashbook/bookkeepinglist.h"

BookkeepingNameList::BookkeepingNameList(const MasterDataSpec &window, const QString &nameField,
                                         const QString &label, const QString &emptyMessage,
                                         const WindowContext &context, QWidget *parent)
    : NameListWindow({window, nameField, label, emptyMessage, QStringLiteral("not ispembayaran")}, context,
                     parent)
{
    // The unique name rule is the payment lists' one; a duplicate here is a bookkeeping name.
    setDuplicateMessage(label + QStringLiteral(" sudah ada"));
}

// The column's default makes a payment row.
bool BookkeepingNameList::writeRow(const QVariant &kode, const QVariantMap &values)
{
    QVariantMap row = values;
    if (kode.isNull())
        row.insert(QStringLiteral("ispembayaran"), false);
    return NameListWindow::writeRow(kode, row);
}
