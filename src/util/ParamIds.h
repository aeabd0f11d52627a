#pragma once

#include <QStringView>

// Every parameter the program keeps in the table xxPARAM, by its ParamID,
// written once. The table compares IDs without letter case.
namespace params {

// The edition: "LOMA" offers the consignment list.
inline constexpr QStringView CustApp = u"CustApp";
// The same parameter as the report pages ask for it.
inline constexpr QStringView CUSTAPP = u"CUSTAPP";
// The first line of report pages; without it the customer name.
inline constexpr QStringView ReportHeader = u"ReportHeader";

// The consignment numbers: the range, the next one to hand out, and the one
// being handed out.
inline constexpr QStringView HCTNoRangeB = u"HCTNoRangeB";
inline constexpr QStringView HCTNoRangeE = u"HCTNoRangeE";
inline constexpr QStringView HCTNextNo = u"HCTNextNo";
inline constexpr QStringView HCTCurrentNo = u"HCTCurrentNo";
// The sender's two lines on the labels.
inline constexpr QStringView HCTSendBy1 = u"HCTSendBy1";
inline constexpr QStringView HCTSendBy2 = u"HCTSendBy2";
// The customer number on the courier's forms, and the two codes kept with
// the consignment list's settings.
inline constexpr QStringView HCTCustNo = u"HCTCustNo";
inline constexpr QStringView HCTCode1 = u"HCTCode1";
inline constexpr QStringView HCTCode2 = u"HCTCode2";

} // namespace params
