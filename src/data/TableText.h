#pragma once

#include "platform/Database.h"

#include <QString>

// Table contents to and from text files, written in the system's code page
// (Big5) with CR LF line ends. A file is written whole or not at all.

// A plain SQL name: a letter or '_', then letters, digits and '_'.
bool IsPlainName(const QString& name);

// Each record of the table as one line, values joined by tabs; a tab, line
// break or backslash inside a value is written as \t, \n, \r or \\ so that a
// row stays one line. Dates of every kind, a date alone too, are written
// yyyy/MM/dd hh:mm:ss. elapsedSeconds: the time taken.
bool DumpTable(platform::Connection& connection, const QString& table, const QString& path,
    double* elapsedSeconds = nullptr);

// The record set's remaining records as comma-separated SQL literals under a
// line of field names (a leading RNo field left out). Texts are written as
// they are, apostrophes doubled, line breaks kept inside the quotes; dates
// as 'yyyy/MM/dd hh:mm:ss' whatever their kind; a null is NULL. append: adds
// to the file; the name line goes only into a new or empty file.
bool SaveRST2CSV(platform::Recordset& rs, const QString& path, bool append = false);

// Inserts the rows of such a file into the table, all or none, in one
// transaction on the connection (gCnn when none is given). Values are read
// as 'texts' (apostrophes doubled), numbers, NULL, #dates# or empty (NULL)
// and bound as parameters; the names line must name columns of the table.
// Any other content is refused with the line it was found on, before
// anything is inserted. inserted: the number of rows.
bool LoadTextToDB(const QString& table, const QString& path, platform::Connection* connection = nullptr,
    long* inserted = nullptr);
