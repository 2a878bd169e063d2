#pragma once
// A "Filter" dialog asking for one class: "Kelas" over a lookup box of a
// class list of its own, "Ok" and "Batal". A subclass says which classes
// are listed (loadClasses() from its FormShow()) and what a blank box means.
#include "kit/formdialog.h"
#include "kit/windowcontext.h"

#include <QVariant>

class DataSource;
class Dataset;
class LookupBox;
class QPushButton;

class ClassFilterDialog : public FormDialog {
    Q_OBJECT
public:
    ClassFilterDialog(const WindowContext &context, const QString &className, QSize clientSize,
                      QWidget *parent);

protected:
    // Fills the list from sql, the school as $1; a failure is shown.
    void loadClasses(const QString &sql);
    // The class in the box; null when it is left blank.
    QVariant boxClass() const;
    // The first class listed; null when none is.
    QVariant firstClass() const;

private:
    Dataset *classes;          // adoskelas
    LookupBox *classBox;       // cxLookupComboBox1
    QPushButton *okButton;     // RzBitBtn3
    QPushButton *cancelButton; // btnkeluar

    WindowContext m_context;
    DataSource *m_classSource;
};
