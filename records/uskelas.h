#pragma once
// "Setting Kelas": the classes of the session school, each a level, a major
// and a room chosen from the shared lists (which it reloads with this
// school's rows and the shared key-0 rows). Only the level is required.
#include "kit/masterdata.h"

class LookupBox;

class Tfskelas : public MasterDataWindow {
    Q_OBJECT
public:
    explicit Tfskelas(QWidget *parent = nullptr);

    LookupBox *cxDBLookupComboBox1;   // level
    LookupBox *cxDBLookupComboBox2;   // major
    LookupBox *cxDBLookupComboBox3;   // room

protected:
    QList<ListQuery> listQueries() const override;

private:
    LookupBox *addLookupEditor(const QString &name, const QString &label, DataSource *list,
                               const QString &listField, const QString &keyField);
};
