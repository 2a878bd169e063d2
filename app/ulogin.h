/*
 * Declares the dialog that collects the login entries and reports the result to Tfmain, which must
 * outlive it.
 */
#pragma once
// The login dialog: academic year, user name and password.
#include "kit/formdialog.h"

class BackgroundLoad;
class BusyIndicator;
class LookupBox;
class QLineEdit;
class QPushButton;
class Tfmain;

class Tflogin : public FormDialog {
    Q_OBJECT
public:
    explicit Tflogin(Tfmain *main);

    // Runs from the Login button and from Return in the password box.
    void logIn();
    BackgroundLoad *backgroundLoad() const { return load; }

protected:
    void FormShow() override;

private:
    void loadYears();

    LookupBox *yearBox;
    QLineEdit *userEdit;
    QLineEdit *passwordEdit;
    QPushButton *loginButton;
    QPushButton *cancelButton;
    BusyIndicator *busyIndicator;
    BackgroundLoad *load;

    Tfmain *m_main;
};
