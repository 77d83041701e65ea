#pragma once

// The catalogue engine: the database-object model the program was written against
// (DBEngine, Database, Recordset, Field, TableDef, Workspace, the data control), kept on an
// encrypted SQLite file, with the program's Jet SQL translated on the way.
//
//   auto db = dao::DBEngine::OpenDatabase(path);                 // shared, read-write, no password
//   auto db = dao::DBEngine::OpenDatabase(path, true, false, ";pwd=" + pw);  // exclusive, keyed
//   db->Execute("DELETE * FROM [Album] WHERE [ID] = 7", dao::dbFailOnError);
//   auto rs = db->OpenRecordset("SELECT * FROM [Artist] WHERE [Artist] = 'O''Brien'");
//   while (!rs->Eof()) { QVariant v = rs->Fields("artist").Value(); rs->MoveNext(); }
//   rs->AddNew(); int id = rs->Fields("ID").Value().toInt(); rs->Fields("Artist").SetValue("X");
//   rs->Update(); rs->FindFirst("ID = 5"); if (rs->NoMatch()) ... int n = db->TableDefs().Count(); int size =
//   db->TableDefs()["MediaFiles"]->Fields()["Artist"].Size(); auto td = db->CreateTableDef("Options");
//   td->Fields().Append(td->CreateField("Version", dao::dbText)); db->TableDefs().Append(td);
//   db->NewPassword("", pw);   // exclusive open only
//   dao::DBEngine::CompactDatabase(path, path + ".NEW");
//   dao::Workspace ws(db); ws.BeginTrans(); ... ws.CommitTrans();    // or DBEngine::Workspaces(0)
//
//   const char* p; qsizetype n; if (rs->Fields(0).Utf8(&p, &n)) ...   // the text without a QVariant
//   { dao::LongReadScope breathe([] { QCoreApplication::processEvents(); }); rs = db->OpenRecordset(sql); }
//
// Errors are thrown as dao::DaoError with the historical number and text (3021 "No current
// record.").
//
// Text compares without letter case in every script (=, <>, ORDER BY, GROUP BY, DISTINCT, IN,
// LIKE) through the collation JETNOCASE that every text column the layer creates carries.
// A column that must compare exactly (a file path on Linux) is created with the attribute
// dao::dbExactTextField on its Field, or "COLLATE BINARY" after its type in CREATE TABLE:
//   CREATE TABLE MediaFiles (ID COUNTER PRIMARY KEY, FriendlyFilePathID TEXT(255) COLLATE BINARY, ...)
//
// Text(n) sizes, the historical type codes and attributes are kept by the layer in a
// hidden table and enforced on every write (3163); ALTER TABLE t ALTER COLUMN c TEXT(n)
// changes a size.
//
// dao::dbBigInt (16, "BIGINT" in CREATE TABLE) holds the full 64-bit range and reads back as
// qlonglong: read it with toLongLong() (a FileSize of 3000000000 is the text "3000000000").
// dao::dbLong stays 32-bit (3349 beyond). Bare numbers in SQL compare with either exactly.
//
// Indexes: CREATE INDEX ArtistID ON MediaFiles (ArtistID) (3375 when it exists); an index on a
// text column compares as the column does (without case, or exact), so look-ups with = use it.
// TableDef::CounterPosition() / RaiseCounterPosition(n) read and carry a counter over to a
// copied table, so IDs of deleted rows are never given again; CompactDatabase keeps counters. Files are kept
// in write-ahead-log mode; dao::Checkpoint(path) before copying an open file, dao::CloseAllConnections(path)
// before renaming one.

#include "dao/daoconstants.h"
#include "dao/daoerror.h"
#include "dao/database.h"
#include "dao/datacontrol.h"
#include "dao/dbengine.h"
#include "dao/field.h"
#include "dao/fields.h"
#include "dao/jetsql.h"
#include "dao/longread.h"
#include "dao/recordset.h"
#include "dao/tablecopy.h"
#include "dao/tabledef.h"
#include "dao/tabledefs.h"
#include "dao/workspace.h"
