#pragma once
// The student part of the payment and savings windows: the barcode box with
// the picker button, the photo and the student's details, read-only. The
// window that owns the panel looks the student up (it may read more in the
// same round trip) and hands the row back with show(); each window keeps its
// own current student.
//
//   panel = new StudentPanel(context, "Tfdtsiswa_tabungan", this);
//   connect(panel, &StudentPanel::barcodeEntered, this, &Tftabungansiswa::findStudent);
//   ... panel->show(findStudentByBarcode(db, session, barcode));
#include "kit/studentlookup.h"
#include "kit/windowcontext.h"

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class StudentPanel : public QWidget {
    Q_OBJECT
public:
    StudentPanel(const WindowContext &context, const QString &pickerClass, QWidget *parent = nullptr);

    QLineEdit *barcodeEdit;    // cxTextEdit1
    QPushButton *pickButton;   // RzBitBtn1
    QLabel *photoView;
    QLineEdit *studentNumberEdit;
    QLineEdit *nisnEdit;
    QLineEdit *nameEdit;
    QLineEdit *classEdit;
    QLineEdit *guardianPhoneEdit;
    QPlainTextEdit *addressEdit;

    // The student shown, as a value; nothing when none.
    const std::optional<StudentRow> &student() const { return m_student; }
    qint64 placement() const { return m_student ? m_student->placement() : 0; }

    // Shows the student found, or empty boxes.
    void show(const std::optional<StudentRow> &student);
    // No student, an empty barcode box.
    void clear();

signals:
    // Enter in the barcode box, or a student picked (whose barcode is then
    // in the box): the window looks it up.
    void barcodeEntered(const QString &barcode);

private:
    void pick();

    WindowContext m_context;
    QString m_pickerClass;
    std::optional<StudentRow> m_student;
};
