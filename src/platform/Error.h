#pragma once

#include <QString>
#include <exception>

namespace platform {

// The one error type that travels from a failing step to the error handler of
// the procedure around it. Database errors carry negative numbers (the
// provider's result codes), run-time errors small positive ones.
struct AppError
{
    long number = 0;
    QString description;
};

// Well-known run-time error numbers.
enum : long {
    ErrInvalidCall = 5,
    ErrOutOfMemory = 7,
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrPathNotFound = 76,
    ErrUnsupportedValueType = 1001,
    // Provider results, as the original database layer reports them.
    ErrDbCommand = -2147217900, // statement refused
    ErrDbConnect = -2147467259, // connection could not be made
    ErrDbNoProvider = -2146824582, // provider not known on this platform
};

[[noreturn]] void raise(long number, const QString& description);

// The error being handled: call from inside a catch block. Outside one it is
// error 0 with an empty description.
AppError currentError();

} // namespace platform
