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
//   2 bytes       number of cells n; bit 15 set when offsets take 4 bytes
//   n offsets     where each cell's text ends
//   the texts     UTF-8, one separator byte between cells
// Cell i starts one byte after the end of cell i - 1. A row without any
// text holds no allocation at all.
class RowCells
{
public:
    RowCells() = default;

    // The pieces of a tab-separated line, at most maxCells of them.
    static RowCells fromLine(QStringView line, int maxCells);
    static RowCells fromCells(const QStringView* texts, int n);
    // Cells in UTF-8 from an engine; malformed bytes read as a QString
    // reads them.
    static RowCells fromUtf8(const QByteArrayView* texts, int n);

    int count() const { return m_data ? header() & 0x7fff : 0; }
    // Where the row's cells are kept, for reading them in ahead of use.
    const void* address() const { return m_data.get(); }

    QByteArrayView bytes(int i) const
    {
        if (i < 0 || i >= count())
            return {};
        const qsizetype begin = i == 0 ? 0 : end(i - 1) + 1;
        return QByteArrayView(textStart() + begin, end(i) - begin);
    }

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
    static RowCells fromBytes(const QByteArrayView* texts, int n, qsizetype used);
    static RowCells fromRepaired(const QByteArrayView* texts, int n);
    static RowCells allocate(int n, qsizetype textSize);
    quint16 header() const
    {
        quint16 value;
        std::memcpy(&value, m_data.get(), 2);
        return value;
    }
    bool wide() const { return header() & 0x8000; }
    qsizetype end(int i) const
    {
        if (!wide()) {
            quint16 value;
            std::memcpy(&value, m_data.get() + 2 + 2 * i, 2);
            return value;
        }
        quint32 value;
        std::memcpy(&value, m_data.get() + 2 + 4 * i, 4);
        return value;
    }
    void setEnd(int i, qsizetype value);
    const char* textStart() const { return m_data.get() + 2 + count() * (wide() ? 4 : 2); }
    char* textStart() { return m_data.get() + 2 + count() * (wide() ? 4 : 2); }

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
