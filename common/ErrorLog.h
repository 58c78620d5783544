// "Error.Log": one time-stamped line per event, created afresh at every start.
#pragma once

extern char g_szErrorLogPath[512];

void CreateErrorLog(const char* path);
void WriteErrorLog(const char* text);
// Catalogue line n as the text of a log line.
void WriteErrorLogLine(int catalogueLine);
