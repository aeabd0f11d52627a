#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <QStringView>
#include <cstring>
#include <memory>
#include <vector>

// How a grid keeps its rows. Cell texts are kept as UTF-8, the form both
// engines hand them over in: a long list then costs about what its database
// file holds, and loading it copies bytes instead of decoding them. A lone
// surrogate from a UTF-16 text keeps its own three bytes, so every text
// comes back unit for unit.
namespace platform {

// The cell texts of one row in a single allocation:
//   2 bytes       number of cells n; bit 15 set when some cell is long
//   2 bytes       (only with bit 15) number of long cells k
//   n bytes       each cell's length in bytes; 255: a long cell, whose
//                 length is among the long lengths
//   k x 4 bytes   the long cells' lengths, in the order of their cells
//   the texts     UTF-8, one after the other
// A cell's place is the sum of the lengths before it: rows of short cells,
// the rows of a list, cost a byte per cell besides their texts. A row
// without any text holds no allocation at all.
class RowCells
{
public:
    RowCells() = default;

    // The pieces of a tab-separated line, at most maxCells of them.
    static RowCells fromLine(QStringView line, int maxCells);
    static RowCells fromCells(const QStringView* texts, int n);
    // Cells in UTF-8 from an engine; malformed bytes read as a QString
    // reads them. With units, each stored cell's widthUnits() go there too,
    // counted while the bytes are checked.
    static RowCells fromUtf8(const QByteArrayView* texts, int n, int* units = nullptr);

    int count() const { return m_data ? header() & 0x7fff : 0; }
    // Where the row's cells are kept, for reading them in ahead of use.
    const void* address() const { return m_data.get(); }

    QByteArrayView bytes(int i) const;
    // The first n cells (fewer when the row has fewer) in one walk over the
    // row; returns how many were written to out.
    int allBytes(QByteArrayView* out, int n) const;

    // The same row with cell i replaced, keeping at least i + 1 cells.
    RowCells withCell(int i, QStringView text) const;
    RowCells truncated(int n) const;

    // The bytes a text takes when stored.
    static qsizetype encodedSize(QStringView text);
    // The stored bytes back in UTF-16, into out (replaced).
    static void decode(QByteArrayView bytes, QString* out);
    static QString decoded(QByteArrayView bytes);
    // Display width units of a stored text, as Grid::AutoSize counts them: a
    // UTF-16 unit from U+2E80 on counts double.
    static int widthUnits(QByteArrayView bytes);

private:
    static constexpr uchar LongCell = 255;
    static RowCells fromBytes(const QByteArrayView* texts, int n, qsizetype used);
    static RowCells fromRepaired(const QByteArrayView* texts, int n);
    quint16 header() const
    {
        quint16 value;
        std::memcpy(&value, m_data.get(), 2);
        return value;
    }
    bool hasLong() const { return header() & 0x8000; }
    int longCount() const
    {
        if (!hasLong())
            return 0;
        quint16 value;
        std::memcpy(&value, m_data.get() + 2, 2);
        return value;
    }
    const uchar* lengths() const
    {
        return reinterpret_cast<const uchar*>(m_data.get()) + (hasLong() ? 4 : 2);
    }
    quint32 longLength(int k) const
    {
        quint32 value;
        std::memcpy(&value, lengths() + count() + 4 * k, 4);
        return value;
    }
    const char* textStart() const
    {
        return reinterpret_cast<const char*>(lengths()) + count() + 4 * longCount();
    }

    std::unique_ptr<char[]> m_data;
};

// Colours given to single cells; few rows have any.
struct CellColors
{
    std::vector<QColor> back;
    std::vector<QColor> fore;
};

struct GridRow
{
    RowCells cells;
    int mark = 0;
    int height = -1; // twips; -1: the grid's default height
    std::unique_ptr<CellColors> colors;
};

} // namespace platform
