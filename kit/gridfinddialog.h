#pragma once
// The grid's find dialog (Ctrl+F): a column, a text and "Cari" to go to the
// next row whose cell in that column contains the text.
#include <QDialog>

class DBGridEh;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class GridFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit GridFindDialog(DBGridEh *grid);

    // Offers the grid's columns, preselecting the one of the current cell.
    void prepare();
    // The text box takes the focus, its text selected to be typed over.
    void focusText();

private:
    void findNext();

    QComboBox *cbKolom;
    QLineEdit *edTeks;
    QPushButton *btnCari;
    QPushButton *btnTutup;
    QLabel *lbStatus;
    DBGridEh *m_grid;
};
