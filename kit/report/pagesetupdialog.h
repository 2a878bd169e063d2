#pragma once
// Page setup of the preview: paper, orientation and margins in millimetres.
// Our own dialog rather than the printer's, so that it also works on a
// machine without a printer (for the PDF export).
#include "kit/report/reporttemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

class ReportPageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportPageSetupDialog(const ReportPageSetup &page, QWidget *parent = nullptr);
    ~ReportPageSetupDialog() override;
    ReportPageSetup pageSetup() const;

private:
    void paperChosen();
    void orientationChosen();

    ReportPageSetup m_page;
    QComboBox *m_paper;
    QComboBox *m_orientation;
    QDoubleSpinBox *m_width, *m_height;
    QDoubleSpinBox *m_left, *m_top, *m_right, *m_bottom;
};
