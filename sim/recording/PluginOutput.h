#pragma once
// What the plugin leaves for a person to read: its log file below the documents folder and the
// copy of each message on standard output.
#include <cstdio>
#include <string>
#include <vector>

namespace sim::game {

struct LogFile {
  bool exists = false;
  std::vector<std::string> lines;   // without their line ends
  std::vector<std::string> faults;  // lines not ended by CR LF, a last line without one
};

// The folder the plugin writes to: documents\My Games\Skyrim\SKSE.
std::string LogFolder();
// Removes what an earlier run left, so that what is read back afterwards is this run's.
void RemoveOldLogs();
LogFile ReadLog(const std::string& name);

// Sends standard output, the plugin's and ours, to a file while it runs, and hands back the
// lines written meanwhile.
class ConsoleCapture {
 public:
  bool Start();
  std::vector<std::string> Stop();

 private:
  int savedOut_ = -1;
  std::string path_;
};

}  // namespace sim::game
