#pragma once

#include "platform/Database.h"

#include <QString>
#include <QVariant>

// Small ready-made statements on gCnn (or a given connection) by table and key.

// True when exactly one row was deleted; numbers below 1 send nothing.
bool DelByRNo(const QString& table, const QVariant& rno);

bool getRec(const QString& table, const QString& condition, platform::Recordset* rs);
bool getRecByRNo(const QString& table, const QVariant& rno, platform::Recordset* rs);
bool getRst(const QString& sql, platform::Recordset* rs);
bool QryByKey(const QString& table, const QString& column, const QString& value, platform::Recordset* rs);
bool QryByKeyText(
    const QString& table, const QString& column, const QString& text, platform::Recordset* rs = nullptr);
bool DelByKey(const QString& table, const QString& column, const QString& text);
bool DelByPKey(const QString& table, const QString& column, const QString& text,
    platform::Connection* connection = nullptr);
bool DelTable(const QString& table, const QString& condition, platform::Connection* connection = nullptr);
long GetRecCount(const QString& sql);
long GetNextRNo(const QString& table);
QString FieldDscp(const QVariant& value);
