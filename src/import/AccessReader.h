#pragma once

#include "import/ImportSource.h"

#include <memory>

// An Access (Jet/ACE) file read through libmdb: the tables and columns from
// the library, the values from the bytes of each row, decoded here (see
// JetValues), so that emoji, dates before 1900, Large Numbers and Access
// 2019's extended dates come through exactly.
namespace mqimport {

class AccessReader : public ImportSource
{
public:
    // Opens the file; raises a platform::AppError with the user's message
    // for a missing or unreadable file, a file that is no Access database, a
    // damaged or cut-off file, and an encrypted ACCDB. codePage decodes the
    // 8-bit texts of a JET3 file.
    explicit AccessReader(const QString& path, const QString& codePage = QStringLiteral("CP950"));
    ~AccessReader() override;
    Q_DISABLE_COPY_MOVE(AccessReader)

    QList<SourceTable> tables() override;
    void readRows(const SourceTable& table, const RowSink& sink, QList<Loss>& losses) override;
    QStringList notes() const override;

    // "JET3", "JET4", "ACE12" ... as the file's header states.
    QString format() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace mqimport
