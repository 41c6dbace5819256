#pragma once

// The program's version, also the schema version stored in every database file's `pref`
// table under "version" and the number the self-update compares (shown as 1.01).
constexpr int versionNumber = 101;
