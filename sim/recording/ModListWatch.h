#pragma once
// Whether the plugin read the game's mod list during one delivery. Every walk of the list begins
// at its first node, stored in the data handler, which the world keeps alone on a page of its own
// (World::DataHandlerPage). That page is guarded: the first read of it raises a guard-page
// exception, which clears the guard and is noted here when it comes on the watching thread
// during a watch, and the read goes on as if nothing happened. So a watch tells whether anything
// read the page, not how often.
//
// The guard stays set from one watch to the next while nothing reads the page, so that a delivery
// that reads nothing costs no system call; a watch sets it again when a read took it, whoever
// read. A read outside every watch (the fake game's own code, the reference, the report) only
// takes the guard. The guard is the process's, not a thread's: only one thread may deliver while
// it is set, and a read by another thread during a watch ends the run.
namespace sim::game {

class ModListWatch {
 public:
  explicit ModListWatch(const void* page);  // sets the guard, unless still set
  ~ModListWatch();                          // ends the watch, if not read
  ModListWatch(const ModListWatch&) = delete;
  ModListWatch& operator=(const ModListWatch&) = delete;

  // Ends the watch, the guard left as it stands; true when the page was read meanwhile.
  bool Read();

 private:
  bool watching_;
};

// Takes the guard off, if set, for code that must not meet it: a step of several threads, a new
// data handler, the end of the run. Outside every watch.
void TakeOffModListGuard();
// The same for the crash report, which may come at any point: no check, no lock, no abort.
void DropModListGuard();

}  // namespace sim::game
