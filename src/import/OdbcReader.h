#pragma once

#include "import/ImportSource.h"

#include <memory>

// An old suite database on a server (SQL Server through FreeTDS, or any
// other ODBC data source) read through Qt's ODBC driver.
namespace mqimport {

// Opens the ODBC connection text ("Driver=FreeTDS;Server=…;Database=…;
// UID=…;PWD=…" or "DSN=…"); raises a platform::AppError when it cannot.
std::unique_ptr<ImportSource> openOdbcSource(const QString& odbcText);

} // namespace mqimport
