#pragma once
// Every message box, confirmation, input box and file dialog goes through
// here, so tests can answer them and read what was shown.
#include <QString>
#include <QStringList>
#include <functional>

class DbError;
class QWidget;

namespace Messages {

enum class Kind { Information, Warning, Error, Confirmation, Input, OpenFile, SaveFile };

struct Shown {
    Kind kind;
    QString title;
    QString text;
    QString detail;   // the server's own text behind an error, if any
    QStringList items;   // the lines of a warningList()
};

void information(const QString &text, const QString &title = QString());
// The detail, when given, is the technical text behind the warning, shown
// behind "Tampilkan Rincian...".
void warning(const QString &text, const QString &title = QString(), const QString &detail = QString());
void error(const QString &text, const QString &title = QString());
// A warning whose lines (one for each student not reached, say) show in a
// scrolling list under the text, so that however many there are the box
// fits the screen; the technical detail, when there is one, goes once
// behind "Tampilkan Rincian...". Recorded as a warning with its items.
void warningList(const QString &text, const QStringList &items, const QString &detail = QString(),
                 const QString &title = QString());
// The general error box for failures a window does not handle itself: the
// Indonesian text, with the server's own text in the box's detail part.
void generalError(const QString &text, const QString &detail = QString());
// A failed statement: the user's sentence for it (data/dberror.h), the
// server's text as the detail; the detail is logged too.
void databaseError(const DbError &error);
// Closes the boxes still showing this text, whose news is out of date (the
// outcome of a save told as unknown, once it is known).
void withdraw(const QString &text);
// "Confirm unless No": true for every answer except No.
bool confirm(const QString &text, const QString &title = QString());
// A question whose default answer is No (Enter does not go on): true only
// for Yes. For a step that is hard to undo, such as paying out change.
bool ask(const QString &text, const QString &title = QString());
// An input box; ok is false when cancelled.
QString input(const QString &title, const QString &label, const QString &value = QString(),
              bool password = false, bool *ok = nullptr);
// File dialogs open in the folder of dir (or suggested) when it is a full
// path; a bare file name, or none, is in the user's documents folder (home
// when there is none), never the folder the program was started from.
QString openFile(const QString &title, const QString &filter, const QString &dir = QString());
// The file dialog asks before replacing a file unless confirmOverwrite is
// false (for callers that ask through confirm() themselves).
QString saveFile(const QString &title, const QString &filter, const QString &suggested = QString(),
                 bool confirmOverwrite = true);

// Test hook: while a responder is installed nothing is shown; every call is
// recorded and answered by the responder (confirm: true = Yes; input and
// file dialogs: the returned text, a null QString for cancel).
using Responder = std::function<QString(const Shown &)>;
void setResponder(Responder responder);
void clearResponder();
QList<Shown> shown();
// The texts recorded of one kind, in order.
QStringList shownTexts(Kind kind);
// The details (the server's own texts) recorded of one kind, in order.
QStringList shownDetails(Kind kind);
void clearShown();

} // namespace Messages
