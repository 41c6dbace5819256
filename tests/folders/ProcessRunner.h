#pragma once
#include <string>
#include <vector>

// Runs a program without a shell and waits for it. Returns its exit status (-1 when it could
// not be started or did not exit normally); *output gets what it wrote to stdout and stderr.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);
