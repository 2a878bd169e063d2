/*
 * Edits a school's payment types, each a name plus a kind stored as four boolean columns. One
 * table, kKinds, ties each flag column to its radio button, and the button list keeps the same
 * order, so loading and saving walk both by index. When a row is edited its flags are shown on the
 * buttons; on save the buttons are turned back into flags and handed to the base window with the
 * other values.
 */
#include "payments/setup/umjenispembayaran.h"

#include "data/dataset.h"
#include "kit/dbgrideh.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One kind of payment type: flag is the column read by editingStarted and written by writeRow,
// caption the button's text, and name its object name.
struct Kind {
    const char *flag;
    const char *caption;
    const char *name;
};

// The constructor picks the named buttons by position from this order, so a kind moved or inserted
// here needs the same change there.
const Kind kKinds[] = {
    {"isbulanan", "Bulanan", "rbbulanan"},
    {"isangsuran", "Angsuran", "rbangsuran"},
    {"isperitem", "Per Item", "rbperitem"},
    {"issukarela", "Sukarela", "rbsukarela"},
};

} // namespace

Tfmjenispembayaran::Tfmjenispembayaran(const WindowContext &context, QWidget *parent)
    : MasterDataWindow({QStringLiteral("Tfmjenispembayaran"), QStringLiteral("Master Jenis Pembayaran"),
                        {435, 406}, QStringLiteral("tmjenispembayaran"), 169},
                       context, parent)
{
    nameEdit = addTextEditor(QStringLiteral("cxDBTextEdit1"), QStringLiteral("Jenis Pembayaran"),
                             QStringLiteral("jenispembayaran"));
    require(nameEdit, QStringLiteral("Isikan Jenis Pembayaran"));

    auto *kinds = new QWidget;
    auto *column = new QVBoxLayout(kinds);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A QButtonGroup is exclusive by default, so checking one kind clears the others.
    m_kinds = new QButtonGroup(this);
    for (const Kind &k : kKinds) {
        auto *button = new QRadioButton(QString::fromLatin1(k.caption));
        button->setObjectName(QString::fromLatin1(k.name));
        m_kinds->addButton(button);
        column->addWidget(button);
        m_kindButtons.append(button);
    }
    addEditor(QString(), kinds);
    monthlyButton = m_kindButtons[0];
    installmentButton = m_kindButtons[1];
    perItemButton = m_kindButtons[2];
    voluntaryButton = m_kindButtons[3];
    // Gives the first new type a kind; editingStarted leaves the buttons alone when inserting.
    monthlyButton->setChecked(true);

    grid->addColumn({QStringLiteral("jenispembayaran"), QStringLiteral("Jenis Pembayaran"), 339});
}

MasterDataWindow::ListQuery Tfmjenispembayaran::listQuery() const
{
    // The four flag columns must stay in this list, because editingStarted reads them from the
    // loaded row.
    return {QStringLiteral("select kode, kodesekolah, jenispembayaran, isbulanan, isangsuran, "
                           "isperitem, issukarela from tmjenispembayaran "
                           "where kodesekolah = $1 and ispembayaran order by kode"),
            {session().school}};
}

// A changed type shows its own kind; a new one keeps what was last shown.
void Tfmjenispembayaran::editingStarted()
{
    if (isInserting())
        return;
    QList<bool> flags;
    for (const Kind &k : kKinds)
        flags << rows->value(QString::fromLatin1(k.flag)).toBool();
    showKind(flags);
}

void Tfmjenispembayaran::showKind(const QList<bool> &flags)
{
    // An exclusive group cannot clear its last button by itself.
    m_kinds->setExclusive(false);
    // value(i) gives false past the end of the list, so a short list clears the remaining buttons.
    // A row with all flags false ends with no button checked.
    for (int i = 0; i < m_kindButtons.size(); ++i)
        m_kindButtons[i]->setChecked(flags.value(i));
    m_kinds->setExclusive(true);
}

// The four flags are written on every save, from the buttons: the chosen one
// true, the others false (all false when none is chosen).
bool Tfmjenispembayaran::writeRow(const QVariant &kode, const QVariantMap &values)
{
    // The incoming values are const, so the flags go into a copy, and a flag already in it is
    // replaced.
    QVariantMap row = values;
    for (int i = 0; i < m_kindButtons.size(); ++i)
        row.insert(QString::fromLatin1(kKinds[i].flag), m_kindButtons[i]->isChecked());
    return MasterDataWindow::writeRow(kode, row);
}
