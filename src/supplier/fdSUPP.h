#pragma once

#include <QString>
#include <QStringList>

// The supplier table SUPP as the program uses it.

// The base query of the supplier list; callers append WHERE and ORDER BY.
inline const QString SuppBaseSQL = QStringLiteral(
    "Select RNo , SuppNo , SuppSName , SuppName , SuppType , Tel , Fax , Mobil , ProdDscp , BNo , FacTel , "
    "FacFax , Zip , AddrL1 , AddrL2 , AreaID , PayType ,PayCount, PayTermCode , TaxRate , IsMat , IsSc , "
    "Principal , Contact , ContactExt , ContactSex , EMail , MiscInfo , Remark , UserID , UpdUserID , "
    "FileDate , UpdDate  From SUPP");

// Grid captions of the 33 columns, in the order of the base query.
QStringList SuppCaptions();
// The captions joined by "|", the supplier grid's FormatString.
QString SuppFormatString();

// Brings the supplier table up to the current schema; never shows anything.
void UpdateDB();
