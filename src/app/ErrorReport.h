#pragma once

#include "platform/Error.h"
#include "platform/Interaction.h"

#include <QString>
#include <concepts>
#include <type_traits>
#include <utility>

// Error reports and text logs. The reports read the error being handled, so
// call them from inside the catch block of the failing procedure:
//
//     } catch (...) {
//         ReportError(u"InitGlobal"_s);
//     }

// Error file entry, then the entry in a warning box.
void ReportError(const QString& name);
void ReportError(const QString& name, const platform::AppError& error);
// Error file entry, then a Yes/No question whether to go on.
platform::MsgAnswer ReportErrorAsk(const QString& name);
platform::MsgAnswer ReportErrorAsk(const QString& name, const platform::AppError& error);
// Error file entry only.
void LogError(const QString& name);
void LogError(const QString& name, const platform::AppError& error);

// A short sentence in the user's words for the common engine errors (busy,
// read-only, connection lost, duplicate key, disk full, a database file
// that cannot be used); "" for the rest.
QString EngineFaultSentence(const platform::AppError& error);

// Lines 2-6 of an error file entry.
QString ErrorEntryMessage(const QString& name, const platform::AppError& error);

// One line "yyyy-MM-dd hh:mm:ss => text" appended to the log (default LogFile).
void WriteLog(const QString& text, const QString& file = {});
// Appends text + CR LF.
void WriteTEXT(const QString& text, const QString& file);
void ClearBigLog(double limitKB = 100);
void ClearBigErr(double limitKB = 100);

// Runs body as the procedure name: an error escaping it is reported with
// ReportError under that name, and the procedure then returns what it had
// so far (fallback). Replaces the hand-written try/catch of each procedure:
//
//     return Reported(u"ExecDelete"_s, false, [&] { ... return DelByRNo(...); });
//
// onError, where given, runs before the report: clean-up that must not wait
// behind the message box, such as a grid switched back to drawing.
template<std::invocable Body, std::invocable OnError, typename Result = std::invoke_result_t<Body>>
Result Reported(const QString& name, std::type_identity_t<Result> fallback, Body&& body, OnError&& onError)
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        std::forward<OnError>(onError)();
        ReportError(name);
        return fallback;
    }
}

template<std::invocable Body, typename Result = std::invoke_result_t<Body>>
Result Reported(const QString& name, std::type_identity_t<Result> fallback, Body&& body)
{
    return Reported(name, std::move(fallback), std::forward<Body>(body), [] {});
}

// The same for procedures that return nothing.
template<std::invocable Body, std::invocable OnError>
void Reported(const QString& name, Body&& body, OnError&& onError)
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        std::forward<OnError>(onError)();
        ReportError(name);
    }
}

template<std::invocable Body> void Reported(const QString& name, Body&& body)
{
    Reported(name, std::forward<Body>(body), [] {});
}

// The same for quiet procedures: the error goes to the error file only.
template<std::invocable Body, typename Result = std::invoke_result_t<Body>>
Result Logged(const QString& name, std::type_identity_t<Result> fallback, Body&& body)
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        LogError(name);
        return fallback;
    }
}
