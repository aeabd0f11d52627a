#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>

// Field types with the classic type codes, and the text forms of stored
// values. Qt Core alone: a grid keeps its columns' types without the
// database layer.
namespace platform {

enum class DataType : int {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    Boolean = 11,
    BigInt = 20,
    Char = 129,
    WChar = 130,
    Numeric = 131,
    DBDate = 133,
    DBTime = 134,
    DBTimeStamp = 135,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarWChar = 203,
    LongVarBinary = 205,
};

// The layer's type code of a PostgreSQL column type (pg_type.oid).
DataType typeFromPgOid(int oid);
// Of an SQLite column by its declared type, which Qt does not read (it
// reports DATETIME and MONEY columns as strings).
DataType typeFromDeclared(const QString& declared);
// Of a value as the Qt driver hands it over.
DataType typeFromMeta(const QMetaType& type);

bool isTextType(DataType type);
bool isDateType(DataType type);

// The default text form of a field value: "" for null, dates as
// yyyy/MM/dd[ HH:mm:ss], numbers without exponent or trailing zeros.
QString variantText(const QVariant& value);

// Trims a decimal text to its shortest form: "30.0000" -> "30", "-0.50" -> "-0.5".
QString trimDecimal(QString text);

// SQLite keeps dates as text: "yyyy/M/d[ h:mm[:ss]]" (or with '-' and
// 'T'), the forms they are stored in. Invalid when the text is none.
QDateTime parseStoredDate(const QString& text);
// The default text form of a stored date, built without a QDateTime; the
// text as it is when it is not a stored date.
QString storedDateText(const QString& stored, DataType type);
// "YYYY/MM/DD hh:mm:ss", a valid moment other than midnight: the one
// stored form storedDateText gives back unchanged.
bool canonicalStamp(QByteArrayView text);

} // namespace platform
