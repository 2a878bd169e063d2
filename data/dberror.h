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

// The Indonesian name of a table for "masih dipakai di ...".
QString tableWord(const QString &table);
