/*
 * Raises AppError and turns the exception being handled back into one: an AppError as it is,
 * allocation failure as ErrOutOfMemory, anything else as ErrInvalidCall.
 */
#include "platform/Error.h"

#include <new>

using namespace Qt::StringLiterals;

namespace platform {

void raise(long number, const QString& description)
{
    throw AppError {number, description};
}

AppError currentError()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return {};
    // Rethrowing is the only way to learn the type behind an exception_ptr.
    try {
        std::rethrow_exception(current);
    } catch (const AppError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return {ErrOutOfMemory, u"Out of memory"_s};
    } catch (const std::exception& e) {
        return {ErrInvalidCall, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {ErrInvalidCall, u"Invalid procedure call or argument"_s};
    }
}

} // namespace platform
