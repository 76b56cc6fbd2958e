// The exit statuses of every program of the suite, and of the cores that
// hand one back to a program.
#pragma once

#include <cstdint>

namespace console {

// The run did what was asked.
inline constexpr int32_t kStatusCompleted = 0;
// No design, or a stop with a message: the answers or the file asked for
// something the program cannot do, and said why.
inline constexpr int32_t kStatusStopped = 1;
// A usage error: a command line the program cannot take, or (in a
// dialogue) an answer it cannot read.
inline constexpr int32_t kStatusUsage = 2;
inline constexpr int32_t kStatusInputError = kStatusUsage;
// The input ended before the dialogue did.
inline constexpr int32_t kStatusInputEnded = 3;
// A warning, under --strict; the files are written.
inline constexpr int32_t kStatusWarning = 4;
// One of the run's files, or its standard output, could not be written. It
// takes the place of 0 and 1: the run may have gone on, but what the user
// was to get is incomplete.
inline constexpr int32_t kStatusWriteFailed = 5;
inline constexpr int32_t kStatusNotWritten = kStatusWriteFailed;

}  // namespace console
