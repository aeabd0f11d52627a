/*
 * Reads the tables of an Access database file (JET3, JET4 or ACE) through libmdb so they can be
 * imported. Before libmdb opens the file, the constructor checks it: the file must exist, its
 * length must be whole pages, and its catalogue page must be recognisable, since an unreadable one
 * in an ACCDB means encryption. It also checks whether the header carries a password, which only
 * becomes a note. tables() lists the user tables with their columns mapped to ColumnKind. readRows
 * walks a table's data pages, splits each live row into fields, converts each field by its kind
 * and hands every row to the sink, recording losses per field. Impl holds the libmdb handle, the
 * version, the page size and the code page that both use.
 */
#include "import/AccessReader.h"

#include "import/JetValues.h"
#include "platform/Error.h"
#include "util/AccessFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <mdbtools.h>

using namespace Qt::StringLiterals;

namespace mqimport {

namespace {

// Column types libmdb 1.0 has no names for.
constexpr int TypeBigInt = 0x13;
constexpr int TypeExtendedDateTime = 0x14;

// Row offsets in a data page use the low 13 bits; flag bits above them, such as DeletedRow, must
// be masked off before an offset is used.
constexpr int OffsetMask = 0x1fff;
constexpr int DeletedRow = 0x4000;

// The header's encoded part (0x18, 126 bytes) is RC4 with a fixed key.
QByteArray decodedHeader(const QByteArray& page)
{
    QByteArray part = page.mid(0x18, 126);
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    // Each byte of the part is XORed with the next keystream byte, so the same routine both
    // encodes and decodes.
    for (int n = 0, i = 0, j = 0; n < part.size(); ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        part[n] = char(static_cast<unsigned char>(part[n]) ^ s[(s[i] + s[j]) & 0xff]);
    }
    return part;
}

// Whether the header carries a database password. JET3 keeps it in 20 bytes
// that are all zero without one; JET4 in 40 bytes masked 4 bytes at a time,
// so that without a password every group equals the last.
bool hasDatabasePassword(const QByteArray& page, int version)
{
    // A page too short to hold the encoded part is reported as having no password rather than
    // failing.
    if (page.size() < 0x18 + 126)
        return false;
    const QByteArray header = decodedHeader(page);
    // The password bytes start at 0x42 in the page, which is 0x2a into the decoded part, because
    // that part begins at 0x18.
    const int at = 0x42 - 0x18;
    if (version == 0) {
        for (int i = 0; i < 20; ++i)
            if (header.at(at + i) != 0)
                return true;
        return false;
    }
    // Only JET3 and JET4 are tested; every ACE version gives false here.
    if (version != 1)
        return false;
    // Bytes 36..39 form the tenth group, the reference; groups 0..8 are compared with it, so all
    // 40 bytes are covered.
    const QByteArray last = header.mid(at + 36, 4);
    for (int group = 0; group < 9; ++group)
        if (header.mid(at + 4 * group, 4) != last)
            return true;
    return false;
}

QString versionName(int version)
{
    // The number is the byte at 0x14 of the file header, as the constructor reads it.
    switch (version) {
    case 0:
        return u"JET3"_s;
    case 1:
        return u"JET4"_s;
    case 2:
        return u"ACE12"_s;
    case 3:
        return u"ACE14"_s;
    case 4:
        return u"ACE15"_s;
    case 5:
        return u"ACE16"_s;
    case 6:
        return u"ACE17"_s;
    default:
        return u"ACE?"_s;
    }
}

// Never returns, so a caller can end a path with it without a return value.
[[noreturn]] void damaged(const QString& path, const QString& detail)
{
    platform::raise(
        platform::ErrDbConnect, u"Access 檔已損壞或不完整，無法讀取: "_s + path + u" ("_s + detail + u')');
}

// Any type not listed here falls to Complex, which readRows records as a loss whenever the field
// is not null.
ColumnKind kindOf(const MdbColumn* col)
{
    switch (col->col_type) {
    case MDB_BOOL:
        return ColumnKind::Boolean;
    case MDB_BYTE:
        return ColumnKind::Byte;
    case MDB_INT:
        return ColumnKind::Integer;
    case MDB_LONGINT:
        return ColumnKind::Long;
    case TypeBigInt:
        return ColumnKind::BigInt;
    case MDB_MONEY:
        return ColumnKind::Currency;
    case MDB_FLOAT:
        return ColumnKind::Single;
    case MDB_DOUBLE:
        return ColumnKind::Double;
    case MDB_DATETIME:
        return ColumnKind::DateTime;
    case TypeExtendedDateTime:
        return ColumnKind::ExtendedDateTime;
    case MDB_BINARY:
        return ColumnKind::Binary;
    case MDB_TEXT:
        return ColumnKind::Text;
    case MDB_OLE:
        return ColumnKind::Ole;
    case MDB_MEMO:
        return ColumnKind::Memo;
    case MDB_REPID:
        return ColumnKind::Guid;
    case MDB_NUMERIC:
        return ColumnKind::Decimal;
    default:
        return ColumnKind::Complex;
    }
}

qint64 littleEndian(const unsigned char* b, int bytes)
{
    // Bytes are gathered from the highest address down, so {0x34, 0x12} gives 0x1234.
    quint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | b[i];
    // Sign-extend the narrower integers.
    const int unused = 64 - 8 * bytes;
    // Shifting to the top and arithmetically back copies the sign bit: for two bytes {0xff, 0xff},
    // unused is 48 and the result is -1, not 65535. Eight bytes skip the shift, since a shift by
    // 64 is undefined.
    return unused == 0 ? qint64(value) : qint64(value << unused) >> unused;
}

} // namespace

struct AccessReader::Impl
{
    QString path;
    MdbHandle* mdb = nullptr;
    int version = 0;
    // The constructor replaces this from the version: 2048 for JET3, otherwise 4096.
    int pageSize = 4096;
    bool password = false;
    // Used only for JET3; later versions store text as Unicode, which jet::unicodeText decodes.
    jet::CodePageText codePage {u"CP950"_s};

    explicit Impl(const QString& name)
        : codePage(name)
    { }

    // A Memo or OLE value: inline after its 12-byte head, in one long-value
    // row, or in a chain of them (each starting with the next one's place).
    QByteArray longValue(const unsigned char* field, int size, bool* broken) const
    {
        // A field shorter than the head cannot hold a long value, so it is marked broken and
        // yields no data.
        if (size < MDB_MEMO_OVERHEAD) {
            *broken = true;
            return {};
        }
        const quint32 head = quint32(littleEndian(field, 4));
        // The low 30 bits hold the length. Bit 31 marks inline data, bit 30 a single long-value
        // row, and neither bit set means a chain.
        const qint64 length = head & 0x3fffffff;
        // Inline data is clipped to what the field holds, so an overstated length cannot read past
        // the field.
        if (head & 0x80000000u)
            return QByteArray(reinterpret_cast<const char*>(field + MDB_MEMO_OVERHEAD),
                qMin<qint64>(length, size - MDB_MEMO_OVERHEAD));
        int pgRow = int(littleEndian(field + 4, 4));
        QByteArray data;
        const bool single = head & 0x40000000u;
        int hops = 0;
        // The loop stops at a zero next place or once length bytes are gathered; the hop cap ends
        // a chain that loops back on itself.
        while (pgRow != 0 && data.size() < length) {
            void* buf = nullptr;
            int start = 0;
            size_t rowLength = 0;
            if (mdb_find_pg_row(mdb, pgRow, &buf, &start, &rowLength) != 0 || ++hops > 1'000'000) {
                *broken = true;
                return data;
            }
            start &= OffsetMask;
            const auto* row = static_cast<const unsigned char*>(buf) + start;
            if (single) {
                // A single row holds the whole value, taken up to length bytes.
                data.append(reinterpret_cast<const char*>(row), qMin<qint64>(qint64(rowLength), length));
                break;
            }
            if (rowLength < 4) {
                *broken = true;
                return data;
            }
            pgRow = int(littleEndian(row, 4));
            data.append(reinterpret_cast<const char*>(row + 4), qint64(rowLength) - 4);
        }
        // A chain that ends before length bytes arrive is marked broken; surplus bytes from the
        // last row are cut off by left(length).
        if (data.size() < length)
            *broken = true;
        return data.left(length);
    }

    QString text(const QByteArray& raw, bool* lossy)
    {
        return version == 0 ? codePage.decode(raw, lossy) : jet::unicodeText(raw, lossy);
    }
};

ImportSource::~ImportSource() = default;

AccessReader::AccessReader(const QString& path, const QString& codePage)
    : d(std::make_unique<Impl>(codePage))
{
    // The absolute path is kept so that the messages and mdb_open name the same file.
    d->path = QFileInfo(path).absoluteFilePath();
    // The code page is checked first, so an unknown name is raised as a call error even when the
    // file is fine.
    if (!d->codePage.isValid())
        platform::raise(platform::ErrInvalidCall, u"不認得的字碼頁: "_s + codePage);
    QFile file(path);
    if (!file.exists())
        platform::raise(platform::ErrFileNotFound, u"找不到檔案: "_s + path);
    if (!file.open(QIODevice::ReadOnly))
        platform::raise(platform::ErrPathNotFound, u"無法讀取檔案: "_s + path);
    const AccessFileKind kind = accessFileKind(path);
    if (kind == AccessFileKind::None)
        platform::raise(platform::ErrDbConnect, u"不是 Access 資料庫檔: "_s + path);
    // The first page gives the version byte at 0x14 and the header for the password test; reading
    // 4096 bytes covers either page size.
    const QByteArray head = file.read(4096);
    d->version = static_cast<unsigned char>(head.at(0x14));
    d->pageSize = d->version == 0 ? 2048 : 4096;
    const qint64 size = file.size();
    // A JET4 file of 12288 bytes is three whole pages and passes; 12000 bytes fails, as does any
    // file under three pages, because page 2 must exist.
    if (size < 3 * d->pageSize || size % d->pageSize != 0)
        damaged(d->path, u"檔案長度 %1 位元組不是完整的頁"_s.arg(size));
    // Page 2 holds the definition of the system catalogue; in an encrypted
    // ACCDB it reads as noise.
    file.seek(2 * d->pageSize);
    const QByteArray catalogPage = file.read(1);
    // In an ACE file, a catalogue page that is not a table definition is taken as encryption and
    // the user is asked to remove the password; in other kinds of file it counts as damage.
    if (catalogPage.isEmpty() || catalogPage.at(0) != MDB_PAGE_TABLE) {
        if (kind == AccessFileKind::Ace)
            platform::raise(
                platform::ErrDbConnect, u"加密的 Access 檔無法讀取，請先在 Access 中移除密碼: "_s + d->path);
        damaged(d->path, u"系統目錄頁無法辨識"_s);
    }
    // The password is only reported through notes(); reading goes on regardless.
    d->password = hasDatabasePassword(head, d->version);
    file.close();

    // libmdb decodes a JET3 file's table and column names itself, in the
    // code page this variable names (its values are read from the bytes here).
    if (d->version == 0)
        qputenv("MDB_JET3_CHARSET", d->codePage.name().toLatin1());
    d->mdb = mdb_open(QFile::encodeName(d->path).constData(), MDB_NOFLAGS);
    if (!d->mdb)
        damaged(d->path, u"無法開啟"_s);
    // The catalogue is read once here; tables() depends on it being loaded.
    if (!mdb_read_catalog(d->mdb, MDB_TABLE))
        damaged(d->path, u"無法讀取資料表目錄"_s);
}

AccessReader::~AccessReader()
{
    if (d->mdb)
        mdb_close(d->mdb);
}

QString AccessReader::format() const
{
    return versionName(d->version);
}

QStringList AccessReader::notes() const
{
    QStringList notes;
    if (d->password)
        notes.append(u"此檔設有資料庫密碼；JET4 的密碼只遮住檔頭，資料並未加密，已直接讀取。"_s);
    return notes;
}

QList<SourceTable> AccessReader::tables()
{
    QList<SourceTable> result;
    // Non-table entries and system tables are skipped.
    for (unsigned int i = 0; i < d->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        MdbTableDef* table = mdb_read_table(entry);
        if (!table)
            damaged(d->path, u"資料表 %1 的定義無法讀取"_s.arg(QString::fromUtf8(entry->object_name)));
        mdb_read_columns(table);
        SourceTable out;
        out.name = QString::fromUtf8(entry->object_name);
        out.rowCount = table->num_rows;
        for (unsigned int c = 0; c < table->num_cols; ++c) {
            const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, c));
            SourceColumn column;
            column.name = QString::fromUtf8(col->name);
            column.kind = kindOf(col);
            // From JET4 on, a text column's size is stored in UTF-16 bytes and is halved to
            // characters: col_size 100 gives 50.
            column.size
                = column.kind == ColumnKind::Text && d->version != 0 ? col->col_size / 2 : col->col_size;
            column.precision = col->col_prec;
            // Currency is given scale 4 regardless of col_scale, matching the four decimal places
            // of Access currency.
            column.scale = column.kind == ColumnKind::Currency ? 4 : col->col_scale;
            column.autoNumber = col->is_long_auto || col->is_uuid_auto;
            out.columns.append(column);
        }
        // Each definition is freed inside the loop, after its names have been copied into
        // QStrings.
        mdb_free_tabledef(table);
        result.append(out);
    }
    return result;
}

void AccessReader::readRows(const SourceTable& source, const RowSink& sink, QList<Loss>& losses)
{
    QByteArray name = source.name.toUtf8();
    MdbTableDef* table = mdb_read_table_by_name(d->mdb, name.data(), MDB_TABLE);
    if (!table)
        platform::raise(platform::ErrDbCommand, u"來源檔沒有資料表 "_s + source.name);
    // The guard frees the definition on every exit, including the raises from damaged inside the
    // scan.
    struct Free
    {
        MdbTableDef* t;
        ~Free() { mdb_free_tabledef(t); }
    } freeTable {table};
    mdb_read_columns(table);
    // The scan is placed before the first data page, and mdb_read_next_dpg then advances it page
    // by page.
    mdb_rewind_table(table);
    MdbHandle* mdb = d->mdb;
    const unsigned int columnCount = table->num_cols;
    // One field array is reused for every row, and mdb_crack_row refills it each time.
    std::vector<MdbField> fields(columnCount);
    QList<ColumnKind> kinds;
    for (unsigned int c = 0; c < columnCount; ++c)
        kinds.append(kindOf(static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, c))));

    // The row key losses are told by: the AutoNumber column, else the first
    // column when it is a whole number, else the row's place.
    int keyColumn = -1;
    // source.columns comes from tables(), in the same libmdb column order, so its indexes match
    // kinds and each field's colnum.
    for (int c = 0; c < source.columns.size(); ++c)
        if (source.columns[c].autoNumber) {
            keyColumn = c;
            break;
        }
    if (keyColumn < 0 && !kinds.isEmpty()
        && (kinds[0] == ColumnKind::Long || kinds[0] == ColumnKind::Integer
            || kinds[0] == ColumnKind::BigInt))
        keyColumn = 0;

    qint64 rowsRead = 0;
    QVariantList values;
    while (mdb_read_next_dpg(table)) {
        // The row count is read from the header of the page just loaded into pg_buf.
        const int rows = mdb_get_int16(mdb->pg_buf, mdb->fmt->row_count_offset);
        for (int row = 0; row < rows; ++row) {
            int start = 0;
            size_t size = 0;
            // Failed lookups, empty rows and rows flagged as deleted are skipped before counting,
            // so rowsRead counts only live rows.
            if (mdb_find_row(mdb, row, &start, &size) != 0 || size == 0 || (start & DeletedRow))
                continue;
            // A negative field count means the row could not be split; it is raised as damage,
            // which ends the import.
            const int fieldCount = mdb_crack_row(table, start & OffsetMask, size, fields.data());
            if (fieldCount < 0)
                damaged(d->path, u"資料表 %1 的資料列無法解讀"_s.arg(source.name));
            ++rowsRead;
            // A fresh list is made for each row, so columns that are absent or null stay null.
            values = QVariantList(columnCount);
            QList<QPair<int, QString>> rowLosses;
            // A row written before a column was added holds fewer fields:
            // the later columns are NULL.
            for (int f = 0; f < qMin(fieldCount, int(columnCount)); ++f) {
                const MdbField& field = fields[f];
                const int c = field.colnum;
                if (c < 0 || c >= int(columnCount))
                    continue;
                const ColumnKind kind = kinds[c];
                if (kind == ColumnKind::Boolean) {
                    // The null mask's bit is the value.
                    values[c] = !field.is_null;
                    continue;
                }
                if (field.is_null)
                    continue;
                const int offset = field.start;
                const int length = field.siz;
                // A field that reaches past the page is recorded as a loss and left null rather
                // than read outside pg_buf.
                if (offset < 0 || length < 0 || offset + length > mdb->fmt->pg_size) {
                    rowLosses.append({c, u"欄位位置超出資料頁"_s});
                    continue;
                }
                const auto* b = mdb->pg_buf + offset;
                // fromRawData does not copy: raw only points into pg_buf, which is reused for the
                // next page.
                const QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(b), length);
                // A field too short for its type is recorded as a loss and left null; for example,
                // a Long field of 2 bytes.
                auto need = [&](int bytes) {
                    if (length >= bytes)
                        return true;
                    rowLosses.append({c, u"資料長度不足"_s});
                    return false;
                };
                bool lossy = false;
                switch (kind) {
                case ColumnKind::Byte:
                    if (need(1))
                        values[c] = int(b[0]);
                    break;
                case ColumnKind::Integer:
                    if (need(2))
                        values[c] = int(littleEndian(b, 2));
                    break;
                case ColumnKind::Long:
                    if (need(4))
                        values[c] = int(littleEndian(b, 4));
                    break;
                case ColumnKind::BigInt:
                    if (need(8))
                        values[c] = littleEndian(b, 8);
                    break;
                case ColumnKind::Currency:
                    if (need(8))
                        values[c] = jet::currencyText(littleEndian(b, 8));
                    break;
                case ColumnKind::Single:
                    if (need(4)) {
                        float single = 0;
                        std::memcpy(&single, b, 4);
                        values[c] = double(single);
                    }
                    break;
                case ColumnKind::Double:
                    if (need(8)) {
                        double v = 0;
                        std::memcpy(&v, b, 8);
                        values[c] = v;
                    }
                    break;
                case ColumnKind::DateTime:
                    if (need(8)) {
                        double v = 0;
                        std::memcpy(&v, b, 8);
                        // A day count that dateFromDays rejects becomes a loss, with the value
                        // printed to 17 significant digits.
                        if (const auto date = jet::dateFromDays(v))
                            values[c] = *date;
                        else
                            rowLosses.append({c, u"無效的日期值 %1"_s.arg(v, 0, 'g', 17)});
                    }
                    break;
                case ColumnKind::ExtendedDateTime: {
                    // As its exact text: a QDateTime ends at the millisecond.
                    QString exact;
                    if (jet::extendedDateTime(raw, &exact))
                        values[c] = exact;
                    else
                        rowLosses.append({c, u"無法解讀的延伸日期時間"_s});
                    break;
                }
                case ColumnKind::Decimal:
                    // The scale comes from tables(); value(c) gives a default column if the index
                    // is missing.
                    if (const auto number = jet::decimalText(raw, source.columns.value(c).scale))
                        values[c] = *number;
                    else
                        rowLosses.append({c, u"無法解讀的小數值"_s});
                    break;
                case ColumnKind::Guid:
                    if (need(16))
                        values[c] = jet::guidText(raw);
                    break;
                case ColumnKind::Binary:
                    // The bytes are copied because raw points into the page buffer.
                    values[c] = QByteArray(raw.constData(), raw.size());
                    break;
                case ColumnKind::Text:
                    values[c] = d->text(raw, &lossy);
                    if (lossy)
                        rowLosses.append({c, u"無法解碼的文字"_s});
                    break;
                case ColumnKind::Memo:
                case ColumnKind::Ole: {
                    bool broken = false;
                    // A broken value still keeps whatever bytes were read, alongside its loss.
                    const QByteArray data = d->longValue(b, length, &broken);
                    if (broken)
                        rowLosses.append({c, u"長資料無法完整讀出"_s});
                    if (kind == ColumnKind::Ole) {
                        values[c] = data;
                    } else {
                        values[c] = d->text(data, &lossy);
                        if (lossy)
                            rowLosses.append({c, u"無法解碼的文字"_s});
                    }
                    break;
                }
                case ColumnKind::Complex:
                    rowLosses.append({c, u"附件或多值欄位無法匯入"_s});
                    break;
                case ColumnKind::Boolean:
                    break;
                }
            }
            if (!rowLosses.isEmpty()) {
                // The third live row with no key column gets a key naming row 3; with an
                // AutoNumber column ID holding 57, the key is "ID=57". A null key value falls back
                // to the row number.
                QString key = u"第 %1 列"_s.arg(rowsRead);
                if (keyColumn >= 0 && !values.value(keyColumn).isNull())
                    key = source.columns[keyColumn].name + u'=' + values[keyColumn].toString();
                for (const auto& [column, what] : std::as_const(rowLosses))
                    losses.append({source.name, key, source.columns.value(column).name, what});
            }
            // Every live row reaches the sink, including rows that had losses.
            sink(values);
        }
    }
    // A page the usage map names but the file no longer holds ends the scan early.
    if (rowsRead < qint64(table->num_rows))
        damaged(d->path,
            u"資料表 %1 應有 %2 筆，只讀到 %3 筆"_s.arg(source.name).arg(table->num_rows).arg(rowsRead));
}

} // namespace mqimport
