/*
 * Gathers what a run leaves in text: log files below the documents folder, and standard output
 * caught while a capture runs. RemoveOldLogs must come before the run and ReadLog after it, or
 * lines of an earlier run are read as this one's. A capture points descriptor 1 at a temporary
 * file in Start and back again in Stop, which then reads and deletes that file; the saved
 * descriptor and the path carry the state between the two calls.
 */
#include "sim/recording/PluginOutput.h"

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <windows.h>

#include <fstream>
#include <iterator>

namespace sim::game {
namespace {

// Binary mode keeps the CR bytes, without which ReadLog could not tell CR LF from LF alone. A file
// that cannot be opened gives empty text and `exists` false.
std::string ReadAll(const std::string& path, bool& exists) {
  std::ifstream in(path, std::ios::binary);
  exists = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string LogFolder() {
  char documents[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents))) {
    return {};
  }
  return std::string(documents) + "\\My Games\\Skyrim\\SKSE";
}

void RemoveOldLogs() {
  const std::string base = LogFolder() + "\\Velkarn.log";
  DeleteFileA(base.c_str());
  for (char digit = '0'; digit <= '4'; ++digit) DeleteFileA((base + digit).c_str());
}

LogFile ReadLog(const std::string& name) {
  LogFile log;
  const std::string text = ReadAll(LogFolder() + "\\" + name, log.exists);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      log.lines.push_back(text.substr(start));
      log.faults.push_back("the last line has no line end");
      break;
    }
    // For "ab\r\n" at start 0, `end` is 3 and text[2] is the CR, so two characters are kept. `end
    // > start` keeps an empty line from looking at the byte before it.
    const bool crlf = end > start && text[end - 1] == '\r';
    log.lines.push_back(text.substr(start, end - start - (crlf ? 1 : 0)));
    if (!crlf)
      log.faults.push_back("line " + std::to_string(log.lines.size()) + " ends in LF alone");
    start = end + 1;
  }
  return log;
}

bool ConsoleCapture::Start() {
  char folder[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  path_ = std::string(folder) + "velkarn-console-" + std::to_string(GetCurrentProcessId()) + ".txt";
  // Text still buffered from before the capture would otherwise be written to the file once
  // descriptor 1 is switched.
  std::fflush(stdout);
  const int file = _open(path_.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, 0600);
  if (file < 0) return false;
  savedOut_ = _dup(1);
  _dup2(file, 1);
  _close(file);
  return true;
}

std::vector<std::string> ConsoleCapture::Stop() {
  std::vector<std::string> lines;
  // -1 means that no capture is under way, so a second Stop returns no lines and leaves descriptor
  // 1 alone.
  if (savedOut_ < 0) return lines;
  std::fflush(stdout);
  _dup2(savedOut_, 1);
  _close(savedOut_);
  savedOut_ = -1;
  bool exists = false;
  const std::string text = ReadAll(path_, exists);
  DeleteFileA(path_.c_str());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace sim::game
