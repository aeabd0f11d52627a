#pragma once

#include <QString>
#include <optional>

// Message catalogue (the Msg table of the message database beside the
// program), code descriptions (xxCODE) and the application log (xxAPLOG).

bool InitMsgDB();
// Text of a message ID with "%%1".."%%3" replaced; the ID itself when the
// catalogue has no row; "" when the catalogue cannot be read.
QString LocalMsg(const QString& msgId, const QString& p1 = QString(), const QString& p2 = QString(),
    const QString& p3 = QString());
QString ZMMSG(const QString& msgId, const QString& p1 = QString(), const QString& p2 = QString(),
    const QString& p3 = QString());
// True when the code exists; its description then goes into *dscp.
bool getCodeDscp(const QString& codeType, const QString& code, QString* dscp);
// The same look-up with its error raised, not reported: a caller that looks
// up several codes reports a failure once. nullopt: no such code.
std::optional<QString> CodeDscpOrRaise(const QString& codeType, const QString& code);
// remark: a null text writes no Remark column at all.
void WriteAPLog(
    const QString& progId, const QString& actionId, const QString& logMsg, const QString& remark = QString());
// Drops the catalogue connection (end of program, tests).
void CloseMsgDB();
