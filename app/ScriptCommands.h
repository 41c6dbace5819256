#pragma once
// The commands for scripts: --list, --tags, --tag, --untag and --describe. They run on the
// folder model and the data-access code the window uses, with the same bounded waits for a
// lock that another program (the window too) holds, and no window or display. A message is
// one line on `err`; storage's reports go to stderr.
#include "app/CommandLine.h"

#include <cstdio>

class AppCore;

// Exit statuses: --list gives kScriptNoMatch when nothing matches.
constexpr int kScriptOk = 0;
constexpr int kScriptNoMatch = 1;
constexpr int kScriptFailed = 1;  // the database could not be read or written
constexpr int kScriptBadInput = 2; // no such folder, a query that cannot be read, a file not in the folder

// Runs cmd.script for the folder cmd.folderArgument of core (whose paths are not set up yet)
// and returns the exit status.
int runScriptCommand(const CommandLine& cmd, AppCore& core, std::FILE* out, std::FILE* err);
