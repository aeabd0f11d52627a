// The grid-file reader on any file; a grid it accepts writes and reads back.
#include "FuzzMain.h"
#include "platform/gui/GridFile.h"
#include "platform/gui/GridModel.h"

// Feeds each input to the grid reader through a per-process scratch file, and returns early if the
// file can't be written or the reader rejects it; any grid it accepts is written to a second
// scratch file and read back, aborting unless the write and re-read succeed and the row and column
// counts match.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    static const QString file = fuzz::scratchFile("grid.txt");
    static const QString copy = fuzz::scratchFile("grid-copy.txt");
    if (!fuzz::writeFile(file, fuzz::bytes(data, size)))
        return 0;
    platform::GridModel model;
    QString reason;
    if (!platform::readGridFile(file, model, &reason))
        return 0;
    fuzz::require(platform::writeGridFile(model, copy));
    platform::GridModel again;
    fuzz::require(platform::readGridFile(copy, again, &reason));
    fuzz::require(again.rows() == model.rows() && again.cols() == model.cols());
    return 0;
}
