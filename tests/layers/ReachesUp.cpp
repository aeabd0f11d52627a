// Compiled only by tst_layers, which expects it to fail: a file of the
// platform library cannot see a header of the core above it.
#include "app/Global.h"
#include "platform/Os.h"
