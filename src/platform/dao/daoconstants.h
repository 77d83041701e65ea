#pragma once

// Numbers of the database-object model the program was written against: field types,
// field attributes, recordset types and Execute options keep their historical values so
// that code comparing them keeps working.
namespace dao {

// Field types.
constexpr int dbBoolean = 1;
constexpr int dbByte = 2;
constexpr int dbInteger = 3; // 16-bit
constexpr int dbLong = 4;    // 32-bit
constexpr int dbCurrency = 5;
constexpr int dbSingle = 6;
constexpr int dbDouble = 7;
constexpr int dbDate = 8;
constexpr int dbBinary = 9;
constexpr int dbText = 10;
constexpr int dbLongBinary = 11;
constexpr int dbMemo = 12;
constexpr int dbBigInt = 16; // 64-bit (file sizes of 2 GiB and more)

// Field attributes.
constexpr long dbFixedField = 1;
constexpr long dbVariableField = 2;
constexpr long dbAutoIncrField = 16;
constexpr long dbUpdatableField = 32;
constexpr long dbSystemField = 8192;
// Our own bit: a text column compared with letter case (file paths on Linux). Set it on a
// field before it is appended; every other text column compares without case.
constexpr long dbExactTextField = 0x10000;

// Recordset types.
constexpr int dbOpenTable = 1;
constexpr int dbOpenDynaset = 2;
constexpr int dbOpenSnapshot = 4;
constexpr int dbOpenForwardOnly = 8;

// Execute / OpenRecordset options.
constexpr int dbReadOnly = 4;
constexpr int dbFailOnError = 128;

// Recordset edit modes.
constexpr int dbEditNone = 0;
constexpr int dbEditInProgress = 1;
constexpr int dbEditAdd = 2;

} // namespace dao
