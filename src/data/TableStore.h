#pragma once

#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

// The shape every table store shares: an INSERT of named columns whose last
// column, FileDate, takes the server clock, and an UPDATE of the same
// columns that keeps FileDate and stamps UpdDate, keyed by RNo.

struct StoreColumn {
    QString insertPiece; // " SuppNo, "
    QString updatePiece; // " SuppNo = "
    QString literal; // the value as it goes into the statement
};

// Columns by the form of their value: a trimmed text literal, the leading
// numeric value, or a date literal of the dialect.
StoreColumn StoreText(const QString& name, const QVariant& value);
StoreColumn StoreNumber(const QString& name, const QVariant& value);
StoreColumn StoreDate(const QString& name, const QVariant& value);

// head: "INSERT INTO SBank ( "; the FileDate column is added here.
QString StoreInsertSql(const QString& head, const QList<StoreColumn>& columns);
// head: "UPDATE SBank SET ".
QString StoreUpdateSql(const QString& head, const QList<StoreColumn>& columns, const QVariant& rno);

// Runs the insert, then reads the new record number into *rno. Failures go
// to ReportError under operation; the result is then false.
bool StoreInsert(const QString& operation, const QString& sql, platform::Connection& connection, QVariant* rno);
bool StoreExecute(const QString& operation, const QString& sql, platform::Connection& connection);
