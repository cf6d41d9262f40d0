#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

// Starts `words` (the program first, found on PATH when it has no slash) with exactly
// `environment`, its standard streams on /dev/null, as the start-up benchmarks time a program;
// returns its process id, or 0 when it could not be started.
pid_t spawnQuietly(std::vector<std::string> words, std::vector<std::string> environment);
