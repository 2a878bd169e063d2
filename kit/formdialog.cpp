#include "kit/formdialog.h"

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

void FormDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}
