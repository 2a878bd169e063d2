#pragma once
// "Setting Pembukuan": which bookkeeping item is booked under which
// bookkeeping type in the session's academic year. Only the type is
// required; the same item may be set twice.
#include "kit/masterdata.h"

class LookupBox;

class Tfspembukuan : public MasterDataWindow {
    Q_OBJECT
public:
    explicit Tfspembukuan(const WindowContext &context, QWidget *parent = nullptr);

    LookupBox *typeBox;  // cxDBLookupComboBox1
    LookupBox *itemBox;  // cxDBLookupComboBox2

protected:
    ListQuery listQuery() const override;
    bool writeRow(const QVariant &kode, const QVariantMap &values) override;
};
