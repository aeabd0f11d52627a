/*
 * Imports an old suite database into an SQLite or PostgreSQL target and prints the outcome.
 * importInto reads the source's table list and lets importSchema choose the schema from marker
 * table names. It then creates a missing SQLite file, opens the target and gives
 * mqimport::importTables a prepare step; that step runs the schema script and, for the suite
 * schema with a source HCTList, creates that table. On any exception the connection is closed, a
 * file created by this run is deleted and the exception is rethrown. printImportReport lays out
 * the per-table counts in columns that count CJK characters as two wide.
 */
#include "tools/AccessImport.h"

#include "data/SqlScript.h"
#include "hct/fdHCTList.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace zmmenu {

Schema importSchema(const QList<mqimport::SourceTable>& tables)
{
    auto has = [&](QStringView name) {
        return std::any_of(tables.begin(), tables.end(),
            [&](const mqimport::SourceTable& t) { return t.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    // Msg is tested first, so a source that has both Msg and the menu tables counts as the
    // catalogue. Names are compared ignoring case.
    if (has(u"Msg"))
        return Schema::Zmmsg;
    if (has(u"ZM_User") || has(u"ZM_Group") || has(u"ZM_Right"))
        return Schema::Menu;
    return Schema::Suite;
}

mqimport::ImportResult importInto(mqimport::ImportSource& source, const AccessImportRequest& request)
{
    const platform::ConnectionText parsed = platform::ConnectionText::parse(request.connectionText);
    // Only an SQLite target has a file, and its path comes from parsed.host.
    const QString sqlitePath = parsed.engine.backend == platform::Backend::SQLite ? parsed.host : QString();
    // This is tested before createSqliteFileIfMissing runs, so created records whether this run
    // made the file; tested afterwards, the file would always exist.
    const bool created = !sqlitePath.isEmpty() && !QFileInfo::exists(sqlitePath);
    const QList<mqimport::SourceTable> tables = source.tables();
    const Schema schema = importSchema(tables);
    createSqliteFileIfMissing(request.connectionText);

    platform::Connection connection;
    try {
        connection.open(request.connectionText);
        mqimport::ImportOptions options = request.options;
        const QString file = schemaFile(request.sqlDir, schema, connection.backend());
        const bool consignments = schema == Schema::Suite
            && std::any_of(tables.begin(), tables.end(), [](const mqimport::SourceTable& t) {
                   return t.name.compare(u"HCTList", Qt::CaseInsensitive) == 0;
               });
        // The lambda captures file and consignments by value and runs later inside importTables,
        // against the target connection.
        options.prepare = [file, consignments](platform::Connection& target) {
            RunSqlFile(target, file);
            // The consignment table is made on first use, not by the schema
            // file: one coming with the import is made in its own form first.
            if (consignments && !target.database().tables().contains(u"HCTList"_s, Qt::CaseInsensitive))
                target.execute(CreateHCTListSql(
                    target.backend() == platform::Backend::PostgreSQL ? u"PG_SQL"_s : u"SQLITE"_s));
        };
        mqimport::ImportResult result = mqimport::importTables(source, connection, options);
        connection.close();
        return result;
    } catch (...) {
        // The transaction has rolled back; a file made for this run goes too.
        connection.close();
        // Only a file this run created is removed; a target file that was already there is kept.
        if (created)
            QFile::remove(sqlitePath);
        throw;
    }
}

namespace {

// Columns a text takes on a terminal: CJK characters take two.
int displayWidth(const QString& text)
{
    int width = 0;
    for (const char32_t c : text.toUcs4())
        width += c >= 0x2E80 ? 2 : 1;
    return width;
}

QString padded(const QString& text, int width, bool right = false)
{
    // qMax keeps the fill at zero when the text is already wider than width.
    const QString fill(qMax(0, width - displayWidth(text)), u' ');
    return right ? fill + text : text + fill;
}

} // namespace

void printImportReport(QTextStream& out, const mqimport::ImportResult& result)
{
    const QString title = u"資料表"_s;
    QStringList names;
    int width = displayWidth(title);
    for (const mqimport::TableResult& table : result.tables) {
        names.append(table.source + u" → "_s + table.target + (table.created ? u" *"_s : QString()));
        // The first column's width is that of the widest name or the title.
        width = qMax(width, displayWidth(names.constLast()));
    }
    out << padded(title, width) << u"  來源筆數  目的筆數"_s << Qt::endl;
    for (qsizetype i = 0; i < result.tables.size(); ++i) {
        const mqimport::TableResult& table = result.tables[i];
        out << padded(names[i], width) << u"  "_s << padded(QString::number(table.sourceRows), 8, true)
            << u"  "_s << padded(QString::number(table.targetRows), 8, true)
            << (table.sourceRows + table.kept == table.targetRows ? QString() : u"  不符!"_s) << Qt::endl;
    }
    // The footnote is printed only when at least one row carries the * marker.
    if (std::any_of(result.tables.begin(), result.tables.end(), [](const auto& t) { return t.created; }))
        out << u"* 新建的資料表"_s << Qt::endl;
    if (!result.changes.isEmpty()) {
        out << Qt::endl << u"匯入時的變更:"_s << Qt::endl;
        for (const QString& change : result.changes)
            out << u"  "_s << change << Qt::endl;
    }
    for (const QString& note : result.notes)
        out << note << Qt::endl;
}

} // namespace zmmenu
