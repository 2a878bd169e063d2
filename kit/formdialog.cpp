/*
 * Gives dialogs a common frame and ties Enter to one button. setVisible() takes auto-default from
 * the other buttons before Qt can pick one of them, and the first showEvent() runs FormShow(),
 * then does the same for buttons made there.
 */
#include "kit/formdialog.h"

#include <QPushButton>

FormDialog::FormDialog(QWidget *parent, const QString &className, const QString &caption,
                       QSize clientSize)
    : QDialog(parent)
{
    setObjectName(className);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    if (clientSize.isValid())
        setFixedSize(clientSize);
    setFont(QFont(QStringLiteral("Tahoma")));
}

void FormDialog::setDefaultButton(QPushButton *button)
{
    m_default = button;
    button->setDefault(true);
}

void FormDialog::keepEnterForTheDefault()
{
    for (QPushButton *b : findChildren<QPushButton *>()) {
        if (b == m_default || b->isDefault())
            continue;
        b->setAutoDefault(false);
    }
}

// Before the base class makes the first auto-default button the default.
void FormDialog::setVisible(bool visible)
{
    if (visible)
        keepEnterForTheDefault();
    QDialog::setVisible(visible);
}

void FormDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Set before FormShow() runs, so a show event raised from inside it cannot start it again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
        keepEnterForTheDefault();   // buttons FormShow made
    }
}

void showReadOnly(QWidget *field)
{
    // The colour is taken from the field's own palette, so it follows the style in use.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    field->setPalette(palette);
}
