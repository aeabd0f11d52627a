#pragma once

#include "print/Report.h"

#include <QString>

// What the page headers of reports write, read from the settings and the
// parameter table before a report is laid out.

// The edition code and the report header as the last table report read
// them. The "MOLDRAX7" edition keeps its report header when the parameter
// row is missing.
inline QString gvCustApp;
inline QString gvReportHeader;

// The table reports' header: the report header of parameter "ReportHeader"
// (upper case but in the "MOLDRAX7" edition of parameter "CUSTAPP"), or the
// customer name without one; the print time now.
PageHeader TablePageHeader();
// The bare preview's header: the customer name; the print time now.
PageHeader BarePageHeader();
