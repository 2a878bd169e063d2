#pragma once
// What the user reads when a statement fails: an Indonesian sentence chosen
// by SQLSTATE (and the table or constraint it names), with the server's own
// text kept as the detail.
#include <QString>

class DbError;

struct UserError {
    QString text;     // Indonesian, for the message box
    QString detail;   // the server's text, for the box's detail part and the log
};

UserError userError(const DbError &error);

// The sentences of a save cut off by the connection, all in one place: its
// outcome unknown (the program goes on asking), found stored, found not
// stored, impossible to tell, and still unknown when the program stops
// asking (at exit). A write refused while an earlier save is still being
// asked after has a sentence of its own: nothing of it was stored.
QString outcomeUnknownText();
QString storedText();
QString notStoredText();
QString undeterminedText();
QString stillUnknownText();
QString earlierSaveUnknownText();
// Whether error's sentence is the outcome of a save cut off by the
// connection (unknown, not stored, impossible to tell), which the user
// reads with the save's name.
bool tellsSaveOutcome(const DbError &error);
// One of those sentences about a named save ("Transaksi Pembayaran, nota
// ...: koneksi ke server ..."); the sentence alone without a subject.
QString aboutSave(const QString &subject, const QString &sentence);

// The Indonesian name of a table for "masih dipakai di ...".
QString tableWord(const QString &table);
