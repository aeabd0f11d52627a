#include "print/PageHeaders.h"

#include "app/ErrorReport.h"
#include "data/Params.h"
#include "platform/Os.h"
#include "util/ProgramRecords.h"

using namespace Qt::StringLiterals;

PageHeader TablePageHeader()
{
    PageHeader header {gGlobal.CustName, platform::now()};
    // Reported under the name of the end of document, where the headers are
    // written.
    Reported(u"frmPrint_vsp_EndDoc"_s, [&] {
        QString custApp;
        getParamValue(u"CUSTAPP"_s, &custApp);
        gvCustApp = custApp.toUpper();
        const bool ownHeader = gvCustApp == u"MOLDRAX7";
        // A missing row leaves the value as it was, as the edition expects.
        QString value = gvReportHeader;
        const bool headerSet = getParamValue(u"ReportHeader"_s, &value);
        if (!ownHeader && !headerSet) {
            gvReportHeader.clear();
            return;
        }
        gvReportHeader = value;
        header.customerLine = ownHeader ? gvReportHeader : gvReportHeader.toUpper();
    });
    return header;
}

PageHeader BarePageHeader()
{
    return {gGlobal.CustName, platform::now()};
}
