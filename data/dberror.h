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

// The sentences of a save cut off by the connection: its outcome unknown
// (the program goes on asking), or found not stored.
QString outcomeUnknownText();
QString notStoredText();

// The Indonesian name of a table for "masih dipakai di ...".
QString tableWord(const QString &table);
