// Compiled only by tst_layers, which expects it to fail: a file of the
// platform library cannot see a header of the core above it.
#include "platform/Os.h"

#include "app/Global.h"
