#pragma once
// Searches are case-insensitive substring matches on upper-cased columns.
// The typed text is upper-cased (a to z) and put between % wildcards; % and
// _ typed by the user stay wildcards, and a backslash is a plain character,
// so statements compare with LIKE ... ESCAPE '' (no escape character):
//
//   "upper(nama) like $4 escape ''"   with   searchPattern(typed)
#include <QString>

QString searchPattern(const QString &typed);
