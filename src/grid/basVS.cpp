#include "grid/basVS.h"

#include "app/ErrorReport.h"
#include "data/Messages.h"
#include "platform/CodePage.h"
#include "platform/Database.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/gui/Grid.h"
#include "platform/gui/MessagePanel.h"
#include "util/SqlText.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <functional>

using namespace Qt::StringLiterals;
using platform::Grid;

namespace {

constexpr long ErrObjectNotSet = 91;
constexpr long ErrFileAccess = 75;
constexpr long ErrDeviceIO = 57;

// Writes the lines line(0) .. line(count - 1), each ended by CR LF, in the
// code page. A write that fails raises.
void writeLines(QFile& file, int count, const std::function<void(int, QString*)>& line)
{
    QString chunk;
    auto flush = [&] {
        const QByteArray bytes = platform::toCodePage(chunk);
        if (file.write(bytes) != bytes.size())
            platform::raise(ErrDeviceIO, u"Device I/O error: "_s + file.errorString());
        chunk.clear();
    };
    for (int i = 0; i < count; ++i) {
        line(i, &chunk);
        chunk += u"\r\n";
        if (chunk.size() > (1 << 16))
            flush();
    }
    flush();
}

// The common steps of the two savers; false when nothing is to be written.
bool openNew(const Grid& grid, const QString& path, QFile& file)
{
    if (grid.Rows() == 0)
        return false;
    if (FileExists(path)) {
        platform::msgBox(LocalMsg(u"FileExist"_s), platform::MsgButtons::Ok);
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly))
        platform::raise(
            ErrFileAccess, u"Path/File access error: "_s + path + u" ("_s + file.errorString() + u')');
    return true;
}

// The frame of the two savers: a new file of one line per grid row, any
// error reported under the saver's name; an opened file is closed either way.
bool saveLines(const Grid& grid, const QString& path, const QString& errorName,
    const std::function<void(int, QString*)>& line)
{
    QFile file;
    const bool saved = Reported(errorName, false, [&] {
        if (!openNew(grid, path, file))
            return false;
        writeLines(file, grid.Rows(), line);
        return true;
    });
    file.close();
    return saved;
}

} // namespace

void DispElaMsg(platform::MessagePanel* panel, const QString& text, int beeps)
{
    Reported(u"DispElaMsg"_s, [&] {
        if (!panel)
            platform::raise(ErrObjectNotSet, u"Object variable or With block variable not set"_s);
        panel->setCaption(text);
        panel->setFloodPercent(100);
        panel->repaint();
        // Pending paints only: a click during the flash must not start
        // another command half-way through this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        for (int i = 0; i < beeps; ++i)
            platform::beep();
        QThread::msleep(200);
        panel->setFloodPercent(0);
    });
}

bool SaveFG2File(const Grid& grid, const QString& path)
{
    return saveLines(grid, path, u"SaveFG2File"_s, [&](int row, QString* out) {
        for (int col = 0; col < grid.Cols(); ++col) {
            if (col > 0)
                *out += u'\t';
            *out += grid.TextMatrix(row, col);
        }
    });
}

bool SaveFG2CSV(const Grid& grid, const QString& path)
{
    // The record number means nothing outside the database.
    const int first = grid.TextMatrix(0, 0) == u"RNo" ? 1 : 0;
    std::vector<bool> quoted;
    for (int col = 0; col < grid.Cols(); ++col)
        quoted.push_back(platform::isTextType(grid.ColDataType(col)));
    return saveLines(grid, path, u"SaveFG2CSV"_s, [&](int row, QString* out) {
        for (int col = first; col < grid.Cols(); ++col) {
            if (col > first)
                *out += u',';
            const QString text = grid.TextMatrix(row, col);
            *out += row > 0 && quoted[size_t(col)] ? SqlStr(text) : text;
        }
    });
}
