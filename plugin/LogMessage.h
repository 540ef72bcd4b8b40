#pragma once

// Writes one message, printf-style, to the log file and to standard output.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
