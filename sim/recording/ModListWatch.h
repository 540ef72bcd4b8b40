#pragma once
// Whether the plugin read the game's mod list during one delivery. Every walk of the list begins
// at its first node, stored in the data handler, which the world keeps alone on a page of its own
// (World::DataHandlerPage). Armed, that page is guarded: the first read of it raises a guard-page
// exception, which clears the guard and is noted here, and the read goes on as if nothing
// happened. So one arming tells whether anything read the page, not how often.
//
// The guard is the process's, not a thread's: only one thread may deliver while it is armed.
namespace sim::game {

class ModListWatch {
 public:
  explicit ModListWatch(const void* page);  // arms the guard
  ~ModListWatch();                          // takes it off, if still set
  ModListWatch(const ModListWatch&) = delete;
  ModListWatch& operator=(const ModListWatch&) = delete;

  // Takes the guard off; true when the page was read since it was armed.
  bool Read();

 private:
  const void* page_;
  bool armed_;
};

}  // namespace sim::game
