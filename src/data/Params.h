#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <utility>

namespace platform {
class Connection;
}

// Named parameters in xxPARAM (their IDs in util/ParamIds.h) and running
// numbers in xxNO.

// True when the row exists and its value is not empty; *value receives the
// value whenever the row exists.
bool getParamValue(QStringView paramId, QString* value);
bool SetParamValue(QStringView paramId, const QString& value);
// Several parameters in one transaction: every one of them is written, or on
// a failure none is and one report says why.
bool SetParamValues(const QList<std::pair<QString, QString>>& values);
QString ParamValue(QStringView paramId);

// Next running number of code within group. *noText: group + "-001".."-999",
// then group + "0000"-style from 1000 on.
bool getXXNo(const QString& noCode, const QString& noBy, long* noNext, QString* noText);
// The running number kept in xxNO itself (databases without the getNoNext
// procedure), on gCnn or on the given connection; inside a transaction the
// caller opened, the number is taken within it. Relies on the key of
// UpdateDB_xxNO.
bool getNoMDB(const QString& noCode, const QString& noBy, long* noNext);
bool getNoMDB(platform::Connection& cnn, const QString& noCode, const QString& noBy, long* noNext);
// Gives xxNO of an older database its unique key on (NoCode, NoBy). Pairs
// already held twice are listed in the error file and the text log, and then
// nothing is added or merged. True when the key is in place afterwards.
bool UpdateDB_xxNO();
bool getNoNext(const QString& noCode, const QString& noBy, long* noNext, QString* noText);
QString XXNoText(const QString& noBy, long number);
