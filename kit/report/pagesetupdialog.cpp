/*
 * Lets the user edit the paper size, orientation and margins of a report page. The constructor
 * fills the boxes from the given page and works out which known paper its size matches. After that
 * the two combo boxes drive the width and height boxes, which hold the actual result: pageSetup()
 * reads the sizes from them and never looks at the combos. The caller reads pageSetup() while the
 * dialog still exists.
 */
#include "kit/report/pagesetupdialog.h"

#include "kit/teardown.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The name is the text shown in the paper list. Sizes are upright, so width is the shorter side;
// the matching in the constructor and the swap in paperChosen() rely on that.
struct Paper {
    const char *name;
    double width, height;   // portrait, mm
};

const Paper kPapers[] = {
    {"A4 (210 x 297 mm)", 210, 297},     {"F4 (210 x 330 mm)", 210, 330},
    {"Letter (215,9 x 279,4 mm)", 215.9, 279.4}, {"Legal (215,9 x 355,6 mm)", 215.9, 355.6},
    {"A5 (148 x 210 mm)", 148, 210}};
// Index of the "Ukuran lain" entry, which is added right after the table's papers: with five
// papers (0 to 4) it is 5.
const int kCustom = int(std::size(kPapers));

// The box rounds to one decimal and clamps to 0..max, so a value set by the program can read back
// slightly different: 215.94 becomes 215.9.
QDoubleSpinBox *millimetres(const QString &name, double max, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// Half of the boxes' 0.1 mm step: 210.04 still counts as 210, 210.1 does not.
bool near(double a, double b)
{
    return std::fabs(a - b) < 0.05;
}

} // namespace

ReportPageSetupDialog::ReportPageSetupDialog(const ReportPageSetup &page, QWidget *parent)
    : QDialog(parent), m_page(page)
{
    setObjectName(QStringLiteral("frxPageSetup"));
    setWindowTitle(QStringLiteral("Atur Halaman"));

    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("cbPaper"));
    // Added in table order, because the combo's index is used directly as an index into kPapers.
    for (const Paper &p : kPapers)
        m_paper->addItem(QString::fromUtf8(p.name));
    m_paper->addItem(QStringLiteral("Ukuran lain"));
    m_orientation = new QComboBox(this);
    m_orientation->setObjectName(QStringLiteral("cbOrientation"));
    m_orientation->addItems({QStringLiteral("Tegak"), QStringLiteral("Mendatar")});
    m_width = millimetres(QStringLiteral("edWidth"), 2000, this);
    m_height = millimetres(QStringLiteral("edHeight"), 5000, this);
    m_left = millimetres(QStringLiteral("edLeft"), 100, this);
    m_top = millimetres(QStringLiteral("edTop"), 100, this);
    m_right = millimetres(QStringLiteral("edRight"), 100, this);
    m_bottom = millimetres(QStringLiteral("edBottom"), 100, this);

    auto *paper = new QGroupBox(QStringLiteral("Kertas"), this);
    auto *paperForm = new QFormLayout(paper);
    paperForm->addRow(QStringLiteral("Ukuran"), m_paper);
    paperForm->addRow(QStringLiteral("Lebar"), m_width);
    paperForm->addRow(QStringLiteral("Tinggi"), m_height);
    paperForm->addRow(QStringLiteral("Orientasi"), m_orientation);
    auto *margins = new QGroupBox(QStringLiteral("Margin"), this);
    auto *grid = new QGridLayout(margins);
    grid->addWidget(new QLabel(QStringLiteral("Kiri"), margins), 0, 0);
    grid->addWidget(m_left, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kanan"), margins), 0, 2);
    grid->addWidget(m_right, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Atas"), margins), 1, 0);
    grid->addWidget(m_top, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bawah"), margins), 1, 2);
    grid->addWidget(m_bottom, 1, 3);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Batal"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(paper);
    layout->addWidget(margins);
    layout->addWidget(buttons);

    m_width->setValue(page.width);
    m_height->setValue(page.height);
    m_left->setValue(page.margins.left());
    m_top->setValue(page.margins.top());
    m_right->setValue(page.margins.right());
    m_bottom->setValue(page.margins.bottom());
    m_orientation->setCurrentIndex(page.landscape() ? 1 : 0);
    // Comparing short and long sides finds the paper whichever way the page lies: 297 x 210 gives
    // 210 and 297 and matches A4. Without a match the index stays kCustom.
    const double shortSide = std::min(page.width, page.height), longSide = std::max(page.width, page.height);
    int paperIndex = kCustom;
    for (int i = 0; i < kCustom; ++i)
        if (near(kPapers[i].width, shortSide) && near(kPapers[i].height, longSide))
            paperIndex = i;
    m_paper->setCurrentIndex(paperIndex);
    // A roll page is as tall as its content: only its width is paper.
    m_height->setEnabled(!page.endless && paperIndex == kCustom);
    m_width->setEnabled(paperIndex == kCustom);

    // Connected after the boxes are filled, so that setting the initial indexes does not run the
    // handlers and overwrite the page's own size.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &ReportPageSetupDialog::paperChosen);
    connect(m_orientation, &QComboBox::currentIndexChanged, this, &ReportPageSetupDialog::orientationChosen);
}

ReportPageSetupDialog::~ReportPageSetupDialog()
{
    // The paper and orientation handlers fill the size boxes, which go first.
    disconnectFromChildren(this);
}

// Choosing a known paper locks the size boxes and writes its size in the current orientation: A5
// with "Mendatar" gives 210 x 148. Choosing "Ukuran lain" unlocks them and keeps the present size
// as the starting point.
void ReportPageSetupDialog::paperChosen()
{
    const int i = m_paper->currentIndex();
    const bool custom = i == kCustom;
    m_width->setEnabled(custom);
    m_height->setEnabled(custom && !m_page.endless);
    if (custom)
        return;
    const bool landscape = m_orientation->currentIndex() == 1;
    m_width->setValue(landscape ? kPapers[i].height : kPapers[i].width);
    m_height->setValue(landscape ? kPapers[i].width : kPapers[i].height);
}

// Swaps width and height only when their shape disagrees with the choice, so a page already lying
// the right way is left alone. It works on the boxes rather than the table, which covers custom
// sizes too: 120 x 80 set to "Tegak" becomes 80 x 120.
void ReportPageSetupDialog::orientationChosen()
{
    const bool landscape = m_orientation->currentIndex() == 1;
    if (landscape != (m_width->value() > m_height->value())) {
        const double w = m_width->value();
        m_width->setValue(m_height->value());
        m_height->setValue(w);
    }
}

ReportPageSetup ReportPageSetupDialog::pageSetup() const
{
    // Starting from the given page carries over what the dialog does not edit, such as endless.
    // Orientation is passed on only through which of width and height is larger.
    ReportPageSetup p = m_page;
    p.width = m_width->value();
    p.height = m_height->value();
    p.margins = QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value());
    return p;
}
