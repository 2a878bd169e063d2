#pragma once
// "Setting Kelas": the classes of the session school, each a level, a major
// and a room chosen from the shared lists (which it reloads, with this
// school's rows and the shared key-0 rows). Only the level is required.
#include "kit/masterdata.h"

class LookupBox;

class Tfskelas : public MasterDataWindow {
    Q_OBJECT
public:
    explicit Tfskelas(const WindowContext &context, QWidget *parent = nullptr);

    LookupBox *levelBox;   // cxDBLookupComboBox1
    LookupBox *majorBox;   // cxDBLookupComboBox2
    LookupBox *roomBox;    // cxDBLookupComboBox3

protected:
    ListQuery listQuery() const override;
};
