#pragma once
// Control of the simulated machine's folders and files, for native tests. Files are real files
// below the folders a test sets; backslashes in the product's paths are read as '/'.
#include <string>
#include <vector>

namespace sim::files {

struct FolderQuery {
  void* owner;
  int folder;
  void* token;
  unsigned long flags;
};

struct OpenAttempt {
  std::string path;
  std::string mode;
  int share;
};

// Forgets everything below: no documents folder, no failure, nothing held, nothing recorded.
void Reset();

// SHGetFolderPathA answers CSIDL_PERSONAL with this path.
void SetDocumentsFolder(const std::string& path);
// Every SHGetFolderPathA call fails from now on.
void FailFolderQuery();

// Another process opens `path` for writing and keeps it open (sharing reads and writes), so
// opening it while denying other writers fails.
void HoldOpenForWriting(const std::string& path);
void ReleaseHeld();

// What the machine saw, in order.
const std::vector<FolderQuery>& FolderQueries();
const std::vector<std::string>& DirectoriesCreated();  // with '/' separators
const std::vector<OpenAttempt>& OpenAttempts();        // as passed to _fsopen

}  // namespace sim::files
