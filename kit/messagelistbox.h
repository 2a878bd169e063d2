#pragma once
// The box of Messages::warningList(): the text, then its lines in a
// scrolling list (one per student not reached, say), the technical detail
// once behind "Tampilkan Rincian...", and OK. However many the lines, the
// box stays within the screen it opens on: the list scrolls instead.
#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

class MessageListBox : public QDialog {
    Q_OBJECT
public:
    MessageListBox(const QString &title, const QString &text, const QStringList &items,
                   const QString &detail, QWidget *parent = nullptr);

    QLabel *textLabel;
    QTextEdit *itemsView;          // the lines, each a paragraph of its own
    QPushButton *detailsButton;    // nullptr without a detail
    QPlainTextEdit *detailsView;   // nullptr without a detail
    QPushButton *okButton;

private:
    void toggleDetails();
    // Room for the lines up to the screen's available height.
    void fitToScreen();
};
