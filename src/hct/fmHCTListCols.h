#pragma once

// The columns of the consignment window's grid (fmHCTList), which its label
// and check-list commands read the rows of.
namespace hct {

enum HCTListCol : int {
    ColRNo = 0,
    ColHCTDate = 1,
    ColHCTNo = 2,
    ColSendName = 3,
    ColSendAddr = 4,
    ColSendTEL = 5,
    ColSendCount = 6,
    ColPayAmt = 7,
    ColSendTime = 8,
    ColSendRemark = 9,
    ColRemark = 10,
    ColOptFlag = 11
};

} // namespace hct
