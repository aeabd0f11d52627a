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
    if (has(u"Msg"))
        return Schema::Zmmsg;
    if (has(u"ZM_User") || has(u"ZM_Group") || has(u"ZM_Right"))
        return Schema::Menu;
    return Schema::Suite;
}

mqimport::ImportResult importInto(mqimport::ImportSource& source, const AccessImportRequest& request)
{
    const platform::ConnectionText parsed = platform::ConnectionText::parse(request.connectionText);
    const QString sqlitePath = parsed.engine.backend == platform::Backend::SQLite ? parsed.host : QString();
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
        if (created)
            QFile::remove(sqlitePath);
        throw;
    }
}

void printImportReport(QTextStream& out, const mqimport::ImportResult& result)
{
    int width = 8;
    for (const mqimport::TableResult& table : result.tables)
        width = qMax(width, int(table.source.size() + table.target.size() + 3));
    out << u"資料表"_s.leftJustified(width - 3) << u"  來源筆數  目的筆數"_s << Qt::endl;
    for (const mqimport::TableResult& table : result.tables) {
        const QString name = table.source + u" → "_s + table.target + (table.created ? u" *"_s : QString());
        out << name.leftJustified(width + 2) << QString::number(table.sourceRows).rightJustified(8)
            << QString::number(table.targetRows).rightJustified(10)
            << (table.sourceRows + table.kept == table.targetRows ? QString() : u"  不符!"_s) << Qt::endl;
    }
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
