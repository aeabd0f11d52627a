#pragma once

#include <QLibrary>

namespace platform {

// A function of a library loaded at run time (QLibrary), so that the program
// neither links the library nor loads it before it is needed. False when the
// library lacks it.
template<typename Function> bool resolve(QLibrary& library, const char* name, Function* function)
{
    *function = reinterpret_cast<Function>(library.resolve(name));
    return *function != nullptr;
}

} // namespace platform
