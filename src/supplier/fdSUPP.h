#pragma once

#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

// The supplier table SUPP as the program uses it: the base query, the grid
// captions, the record the window fills, and its insert and update.

// The base query of the supplier list; callers append WHERE and ORDER BY.
inline const QString SuppBaseSQL = QStringLiteral(
    "Select RNo , SuppNo , SuppSName , SuppName , SuppType , Tel , Fax , Mobil , ProdDscp , BNo , FacTel , "
    "FacFax , Zip , AddrL1 , AddrL2 , AreaID , PayType ,PayCount, PayTermCode , TaxRate , IsMat , IsSc , "
    "Principal , Contact , ContactExt , ContactSex , EMail , MiscInfo , Remark , UserID , UpdUserID , "
    "FileDate , UpdDate  From SUPP");

// Columns in the order of the base query, which is also the grid's order.
enum SuppCol : int {
    SuppRNo,
    SuppSuppNo,
    SuppSuppSName,
    SuppSuppName,
    SuppSuppType,
    SuppTel,
    SuppFax,
    SuppMobil,
    SuppProdDscp,
    SuppBNo,
    SuppFacTel,
    SuppFacFax,
    SuppZip,
    SuppAddrL1,
    SuppAddrL2,
    SuppAreaID,
    SuppPayType,
    SuppPayCount,
    SuppPayTermCode,
    SuppTaxRate,
    SuppIsMat,
    SuppIsSc,
    SuppPrincipal,
    SuppContact,
    SuppContactExt,
    SuppContactSex,
    SuppEMail,
    SuppMiscInfo,
    SuppRemark,
    SuppUserID,
    SuppUpdUserID,
    SuppFileDate,
    SuppUpdDate,
    SuppColumnCount
};

// One supplier as the window hands it to the store: a text or number per column.
struct SuppRecord {
    std::array<QVariant, SuppColumnCount> fields;
    QVariant& operator[](SuppCol col) { return fields[size_t(col)]; }
    const QVariant& operator[](SuppCol col) const { return fields[size_t(col)]; }
};

// Grid captions of the 33 columns, in the order of the base query.
QStringList SuppCaptions();
// The captions joined by "|", the supplier grid's FormatString.
QString SuppFormatString();

// The statements, as the store runs them.
QString AddSuppSql(const SuppRecord& record);
QString UpdSuppSql(const SuppRecord& record);

// Inside the caller's transaction: true when the row was inserted and its new
// record number read into record[SuppRNo].
bool ADD_SUPP(SuppRecord& record, platform::Connection& connection);
// True when the statement ran (also when no row matched).
bool UPD_SUPP(const SuppRecord& record, platform::Connection& connection);

// Brings the supplier table up to the current schema; never shows anything.
void UpdateDB();
