// The simulated machine's folder and file calls for native builds, on POSIX files underneath.
#include <fcntl.h>
#include <share.h>
#include <shlobj.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "sim/native/MachineFiles.h"

namespace {

// One open of a file, by the plugin or by "another process", as the sharing rules see it.
struct Opening {
  // 0 while an open is only being tried; set once the file is open, so that closing can find the
  // entry.
  int id;
  std::string path;
  bool reads;
  bool writes;
  int share;
  bool held;  // by another process
};

// A default-constructed value is the state after a reset, so a new field needs an initial value
// that means "nothing set".
struct Machine {
  std::string documents;
  bool documentsSet = false;
  bool failFolderQuery = false;
  std::vector<Opening> openings;
  std::vector<sim::files::FolderQuery> folderQueries;
  std::vector<std::string> directoriesCreated;
  std::vector<sim::files::OpenAttempt> openAttempts;
};

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

// Not part of the machine's resettable state: a stream opened before a reset keeps its id.
int NewOpeningId() {
  static int next = 0;
  return ++next;
}

std::string PosixPath(const char* path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

// The share modes are not bit flags: 0x30, which denies reads alone, contains the bits of 0x10 and
// 0x20. They must be compared whole.
bool DeniesWrite(int share) { return share == _SH_DENYWR || share == _SH_DENYRW; }
bool DeniesRead(int share) { return share == _SH_DENYRD || share == _SH_DENYRW; }

// Checked both ways, since each side's share mode limits the other's access. A holder that writes
// with _SH_DENYNO denies nothing itself, yet it blocks an open with _SH_DENYWR through the third
// test.
bool Conflicts(const Opening& held, const Opening& wanted) {
  return (wanted.writes && DeniesWrite(held.share)) || (wanted.reads && DeniesRead(held.share)) ||
         (held.writes && DeniesWrite(wanted.share)) || (held.reads && DeniesRead(wanted.share));
}

// Finding no such entry is fine: a reset may have dropped it while the stream was still open.
void Forget(int id) {
  auto& openings = TheMachine().openings;
  std::erase_if(openings, [id](const Opening& o) { return o.id == id; });
}

// A stream of the C run-time: in text mode each "\n" reaches the file as "\r\n".
struct Stream {
  int fd;
  bool text;
  int openingId;
};

// One write may take only part of the data, so this goes on from where it stopped. A size of 0
// succeeds without a call.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// The count returned is of the caller's bytes, without the "\r" added. In text mode "a\nb" goes
// out as "a", "\r\n" and "b": 4 bytes in the file, 3 reported.
ssize_t StreamWrite(void* cookie, const char* data, std::size_t size) {
  const auto* stream = static_cast<Stream*>(cookie);
  if (!stream->text) return WriteAll(stream->fd, data, size) ? static_cast<ssize_t>(size) : -1;
  const char* run = data;
  const char* end = data + size;
  for (const char* c = data; c != end; ++c) {
    if (*c != '\n') continue;
    if (!WriteAll(stream->fd, run, static_cast<std::size_t>(c - run)) ||
        !WriteAll(stream->fd, "\r\n", 2)) {
      return -1;
    }
    // The next run starts after the newline, which has already gone out as "\r\n".
    run = c + 1;
  }
  return WriteAll(stream->fd, run, static_cast<std::size_t>(end - run)) ? static_cast<ssize_t>(size)
                                                                        : -1;
}

ssize_t StreamRead(void* cookie, char* data, std::size_t size) {
  return ::read(static_cast<Stream*>(cookie)->fd, data, size);
}

// Runs when the stdio stream is closed. It ends the sharing entry, so the path can be opened again
// in a mode that conflicted, and frees the Stream made by _fsopen.
int StreamClose(void* cookie) {
  auto* stream = static_cast<Stream*>(cookie);
  const int result = ::close(stream->fd);
  Forget(stream->openingId);
  delete stream;
  return result;
}

// The first letter and a '+' anywhere in the mode decide both the access and the flags: "r+b"
// reads and writes with O_RDWR, "a" only writes. For another first letter the result is -1 and the
// outputs stay as they were.
int OpenFlags(const char* mode, bool* reads, bool* writes) {
  const bool update = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r':
      *reads = true;
      *writes = update;
      return update ? O_RDWR : O_RDONLY;
    case 'w':
      *reads = update;
      *writes = true;
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
      *reads = update;
      *writes = true;
      return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
      return -1;
  }
}

}  // namespace

namespace sim::files {

// Streams still open go on working, as each owns its descriptor, but they no longer count in
// sharing checks.
void Reset() { TheMachine() = Machine{}; }

void SetDocumentsFolder(const std::string& path) {
  TheMachine().documents = path;
  TheMachine().documentsSet = true;
}

void FailFolderQuery() { TheMachine().failFolderQuery = true; }

void HoldOpenForWriting(const std::string& path) {
  Machine& machine = TheMachine();
  // No real file is opened; the entry alone makes the conflict. Its path is converted as _fsopen
  // converts its own, or the two would not compare equal.
  machine.openings.push_back(
      {NewOpeningId(), PosixPath(path.c_str()), false, true, _SH_DENYNO, true});
}

void ReleaseHeld() {
  std::erase_if(TheMachine().openings, [](const Opening& o) { return o.held; });
}

// These refer to the machine's own lists, so later calls add to what a test holds and a reset
// empties it.
const std::vector<FolderQuery>& FolderQueries() { return TheMachine().folderQueries; }
const std::vector<std::string>& DirectoriesCreated() { return TheMachine().directoriesCreated; }
const std::vector<OpenAttempt>& OpenAttempts() { return TheMachine().openAttempts; }

}  // namespace sim::files

extern "C" {

HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path) {
  Machine& machine = TheMachine();
  // Recorded before any check, so failed queries are seen too.
  machine.folderQueries.push_back({owner, folder, token, flags});
  path[0] = '\0';
  if (machine.failFolderQuery || folder != CSIDL_PERSONAL || !machine.documentsSet) return E_FAIL;
  // The system never hands out a folder path longer than MAX_PATH - 1.
  if (machine.documents.size() >= MAX_PATH) return E_FAIL;
  // The size check leaves room for the NUL: 259 characters and the NUL fill the 260 bytes of
  // MAX_PATH.
  std::memcpy(path, machine.documents.c_str(), machine.documents.size() + 1);
  return S_OK;
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
  const std::string posix = PosixPath(path);
  // Makes the last folder of the path only. A folder that already exists gives FALSE and is not
  // recorded.
  if (::mkdir(posix.c_str(), 0777) != 0) return FALSE;
  TheMachine().directoriesCreated.push_back(posix);
  return TRUE;
}

FILE* _fsopen(const char* path, const char* mode, int share) {
  Machine& machine = TheMachine();
  machine.openAttempts.push_back({path, mode, share});
  Opening wanted{0, PosixPath(path), false, false, share, false};
  const int flags = OpenFlags(mode, &wanted.reads, &wanted.writes);
  if (flags < 0) return nullptr;
  // Must come before the real open, where O_TRUNC would empty a file that the sharing rules
  // refuse.
  for (const Opening& held : machine.openings) {
    if (held.path == wanted.path && Conflicts(held, wanted)) return nullptr;
  }
  const int fd = ::open(wanted.path.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  wanted.id = NewOpeningId();
  // A mode without 'b' is text. Once fopencookie succeeds, StreamClose owns the descriptor and
  // this object; until then they are released here.
  auto* stream = new Stream{fd, std::strchr(mode, 'b') == nullptr, wanted.id};
  FILE* file = fopencookie(stream, mode, {StreamRead, StreamWrite, nullptr, StreamClose});
  if (file == nullptr) {
    ::close(fd);
    delete stream;
    return nullptr;
  }
  // Added only when a stream exists, so that closing it removes the entry.
  machine.openings.push_back(wanted);
  return file;
}

}  // extern "C"
