#pragma once
// A list of the school's bookkeeping rows of a payment table (ispembayaran
// false): the rows it lists and the rows it adds are bookkeeping rows; a
// change never turns one into a payment row.
#include "kit/masterdata.h"

class BookkeepingNameList : public NameListWindow {
    Q_OBJECT
public:
    BookkeepingNameList(const MasterDataSpec &window, const QString &nameField, const QString &label,
                        const QString &emptyMessage, const WindowContext &context, QWidget *parent);

protected:
    bool writeRow(const QVariant &kode, const QVariantMap &values) override;
};
