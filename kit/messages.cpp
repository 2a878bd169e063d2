/*
 * Shows the program's message boxes, questions, text prompts and file dialogs and returns the
 * user's answers. Each of these calls first goes through answered(): with a responder installed,
 * the call is recorded and answered there and no window opens. Otherwise the dialog runs through
 * onGuiThread(), so a worker may call these functions too. The responder and the record of calls
 * are shared between threads under one mutex.
 */
#include "kit/messages.h"

#include "data/connection.h"
#include "data/dberror.h"
#include "kit/messagelistbox.h"
#include <QDebug>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QMetaObject>
#include <QMutex>
#include <QStandardPaths>
#include <QThread>

namespace Messages {
namespace {

// Guards g_responder and g_shown. It is not recursive, so no function here may call another that
// locks it while holding it.
QMutex g_mutex;
Responder g_responder;
QList<Shown> g_shown;

// Null when no window of the program is active; a dialog then opens without a parent. Call it only
// inside a function given to onGuiThread(), since widgets belong to that thread.
QWidget *parentWidget()
{
    return QApplication::activeWindow();
}

// Boxes are shown on the GUI thread; a caller on a worker waits for the answer.
template <typename F>
auto onGuiThread(F f) -> decltype(f())
{
    // A blocking queued call to the thread's own event loop would deadlock, so the GUI thread runs
    // f directly. Without an application object there is no loop to queue to.
    if (!qApp || QThread::currentThread() == qApp->thread())
        return f();
    // The result is created first and assigned later, so f must return a value; box() and
    // warningList() return a dummy 0 for this. The lambdas may capture the caller's locals by
    // reference because the caller stays blocked until they have run. The GUI thread must not be
    // waiting for that worker meanwhile, or neither goes on.
    decltype(f()) result{};
    QMetaObject::invokeMethod(qApp, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
}

// The file dialog's "Date Modified" column: Qt writes it in the system's
// locale, which on a bare Linux is English; the program shows Indonesian.
class IndonesianDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Column 3 of QFileSystemModel is the modification date. Other columns and roles pass
        // through unchanged, as does any source model of another type.
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || index.column() != 3 || !files)
            return QIdentityProxyModel::data(index, role);
        // The index belongs to this proxy, and the file model understands only its own indexes.
        const QDateTime modified = files->lastModified(mapToSource(index));
        return modified.isValid()
            ? QLocale(QLocale::Indonesian, QLocale::Indonesia)
                  .toString(modified, QStringLiteral("dd MMM yyyy HH:mm"))
            : QString();
    }
};

// A launcher or a terminal decides the working folder; the user's own
// documents are where files are looked for and saved.
QString startingPath(const QString &asked)
{
    // An absolute path is kept. A bare name such as "data.csv" is placed in the documents folder,
    // and an empty one gives the folder itself.
    if (QDir::isAbsolutePath(asked))
        return asked;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system may name a documents folder that does not exist; the home folder then takes its
    // place.
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        documents = QDir::homePath();
    return asked.isEmpty() ? documents : QDir(documents).filePath(asked);
}

QString runFileDialog(const QString &title, const QString &dir, const QString &filter, bool save,
                      bool confirmOverwrite)
{
    QFileDialog dialog(parentWidget(), title, startingPath(dir), filter);
    dialog.setObjectName(QStringLiteral("fileDialog"));
    // The proxy model set below works only in Qt's own dialog, not in the platform's native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    dialog.setProxyModel(new IndonesianDates(&dialog));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The option is worded negatively, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    // An empty string tells the caller that the dialog was cancelled.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

// Returns true and the answer when a test responder is installed.
bool answered(Kind kind, const QString &title, const QString &text, QString *answer,
              const QString &detail = QString(), const QStringList &items = QStringList())
{
    QMutexLocker lock(&g_mutex);
    // Without a responder nothing is recorded, so shown() lists only calls that a responder
    // received.
    if (!g_responder)
        return false;
    const Shown s{kind, title, text, detail, items};
    g_shown.append(s);
    // The responder is copied and called with the mutex released, because it may itself call
    // shown() or open another box, and both lock again. The call is already in the record by then.
    const Responder r = g_responder;
    lock.unlock();
    const QString a = r(s);
    if (answer)
        *answer = a;
    return true;
}

void box(Kind kind, const QString &text, const QString &title, const QString &detail = QString())
{
    // The responder's reply is dropped, since a box with only OK has no answer to give.
    if (answered(kind, title, text, nullptr, detail))
        return;
    onGuiThread([&] {
        QMessageBox message(kind == Kind::Warning ? QMessageBox::Warning
                            : kind == Kind::Error ? QMessageBox::Critical
                                                  : QMessageBox::Information,
                            title, text, QMessageBox::Ok, parentWidget());
        if (!detail.isEmpty())
            message.setDetailedText(detail);
        // A short text makes a narrow box whose title the window manager cuts
        // ("P..."): keep room for the title and the title bar's buttons.
        if (auto *grid = qobject_cast<QGridLayout *>(message.layout()))
            grid->addItem(new QSpacerItem(message.fontMetrics().horizontalAdvance(title) * 5 / 4 + 120, 0,
                                          QSizePolicy::Minimum, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        message.exec();
        return 0;
    });
}

} // namespace

void information(const QString &text, const QString &title)
{
    box(Kind::Information, text, title.isEmpty() ? QStringLiteral("Informasi") : title);
}

void warning(const QString &text, const QString &title, const QString &detail)
{
    box(Kind::Warning, text, title.isEmpty() ? QStringLiteral("Peringatan") : title, detail);
}

void error(const QString &text, const QString &title)
{
    box(Kind::Error, text, title.isEmpty() ? QStringLiteral("Kesalahan") : title);
}

void warningList(const QString &text, const QStringList &items, const QString &detail, const QString &title)
{
    const QString t = title.isEmpty() ? QStringLiteral("Peringatan") : title;
    if (answered(Kind::Warning, t, text, nullptr, detail, items))
        return;
    onGuiThread([&] {
        MessageListBox box(t, text, items, detail, parentWidget());
        box.exec();
        return 0;
    });
}

void generalError(const QString &text, const QString &detail)
{
    // Logged before the box opens, so the detail is on record while the box still waits, and also
    // when a responder takes its place.
    if (!detail.isEmpty())
        qWarning().noquote() << "database:" << detail;
    box(Kind::Error, text, QStringLiteral("Kesalahan"), detail);
}

void databaseError(const DbError &error)
{
    const UserError e = userError(error);
    generalError(e.text, e.detail);
}

// Closes, as if with OK, the visible QMessageBox windows whose text equals the given one exactly.
// Boxes from warningList() stay open, because MessageListBox derives from QDialog directly. It
// touches widgets without onGuiThread(), so call it on the GUI thread.
void withdraw(const QString &text)
{
    if (!qApp)
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *message = qobject_cast<QMessageBox *>(w); message && message->isVisible() && message->text() == text)
            message->done(QMessageBox::Ok);
}

// Only "No" declines here: an empty or unknown reply from a responder counts as consent. ask() is
// the strict counterpart.
bool confirm(const QString &text, const QString &title)
{
    const QString t = title.isEmpty() ? QStringLiteral("Konfirmasi") : title;
    QString answer;
    if (answered(Kind::Confirmation, t, text, &answer))
        return answer != QLatin1String("No");
    return onGuiThread([&] {
        return QMessageBox::question(parentWidget(), t, text, QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::No;
    });
}

// Only "Yes" agrees, so an empty reply from a responder declines. No is also the default button,
// so pressing Enter at once declines.
bool ask(const QString &text, const QString &title)
{
    const QString t = title.isEmpty() ? QStringLiteral("Konfirmasi") : title;
    QString answer;
    if (answered(Kind::Confirmation, t, text, &answer))
        return answer == QLatin1String("Yes");
    return onGuiThread([&] {
        return QMessageBox::question(parentWidget(), t, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
               == QMessageBox::Yes;
    });
}

QString input(const QString &title, const QString &label, const QString &value, bool password,
              bool *ok)
{
    QString answer;
    if (answered(Kind::Input, title, label, &answer)) {
        // A responder cancels by returning a null QString; an empty but non-null one is an
        // accepted blank text. Callers that must tell the two apart should pass ok.
        if (ok)
            *ok = !answer.isNull();
        return answer;
    }
    return onGuiThread([&] {
        bool accepted = false;
        const QString text = QInputDialog::getText(parentWidget(), title, label,
                                                   password ? QLineEdit::Password : QLineEdit::Normal,
                                                   value, &accepted);
        if (ok)
            *ok = accepted;
        return accepted ? text : QString();
    });
}

// The record keeps the filter as the call's text. A responder's reply is returned as it is,
// without passing through startingPath().
QString openFile(const QString &title, const QString &filter, const QString &dir)
{
    QString answer;
    if (answered(Kind::OpenFile, title, filter, &answer))
        return answer;
    return onGuiThread([&] { return runFileDialog(title, dir, filter, false, true); });
}

// The suggested value may be a bare file name, which startingPath() completes. With
// confirmOverwrite false the dialog accepts an existing file without asking, which leaves that
// question to the caller.
QString saveFile(const QString &title, const QString &filter, const QString &suggested,
                 bool confirmOverwrite)
{
    QString answer;
    if (answered(Kind::SaveFile, title, filter, &answer))
        return answer;
    return onGuiThread([&] { return runFileDialog(title, suggested, filter, true, confirmOverwrite); });
}

void setResponder(Responder responder)
{
    QMutexLocker lock(&g_mutex);
    g_responder = std::move(responder);
}

// The record of calls survives this; clearShown() empties it. A reply already running finishes on
// its own copy of the responder.
void clearResponder()
{
    QMutexLocker lock(&g_mutex);
    g_responder = nullptr;
}

// Gives a copy, so the caller can walk through it while other threads add entries.
QList<Shown> shown()
{
    QMutexLocker lock(&g_mutex);
    return g_shown;
}

namespace {

// Collects one field, chosen by the member pointer, from the entries of one kind in the order they
// were recorded. It takes no lock itself, because shown() does.
QStringList recorded(Kind kind, QString Shown::*part)
{
    QStringList out;
    for (const Shown &s : shown())
        if (s.kind == kind)
            out << s.*part;
    return out;
}

} // namespace

QStringList shownTexts(Kind kind)
{
    return recorded(kind, &Shown::text);
}

QStringList shownDetails(Kind kind)
{
    return recorded(kind, &Shown::detail);
}

void clearShown()
{
    QMutexLocker lock(&g_mutex);
    g_shown.clear();
}

} // namespace Messages
