#pragma once
// "Daftar Siswa" of the bills window: the students of the chosen class with
// their "Kirim" flag; "Ok" asks the bills window to list only the flagged
// students and stays open.
#include "kit/formdialog.h"
#include "kit/windowcontext.h"

#include <QVariant>
#include <functional>

class DataSource;
class Dataset;
class DBGridEh;
class QPushButton;

class Tfsiswakirimtagihan : public FormDialog {
    Q_OBJECT
public:
    Tfsiswakirimtagihan(const WindowContext &context, const QVariant &classKey,
                        std::function<void()> showFlagged, QWidget *parent = nullptr);

protected:
    void FormShow() override;

private:
    Dataset *students;        // UniQuery1
    DBGridEh *grid;           // DBGridEh1
    QPushButton *okButton;    // "Ok"

    WindowContext m_context;
    QVariant m_classKey;
    std::function<void()> m_showFlagged;
    DataSource *m_source;
};
