#pragma once

// Checks and builds the two kinds of database file at StorageContext's paths. A file without a
// readable version row (new, empty, or missing the row) is built; an older version row is
// raised to versionNumber; a newer file is used unchanged. A file that cannot be opened, is
// locked, damaged or not a database lets wxSQLite3Exception through to the caller and is left
// exactly as it was.

// True if and only if this call built the schema.
bool checkAppDatabase();
// Always false.
bool checkFolderDatabase();

void createAppDatabase();
void createFolderDatabase();
