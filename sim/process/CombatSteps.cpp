#include "sim/process/CombatSteps.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sim/dispatch/Dispatch.h"
#include "sim/locks/SpinLock.h"
#include "sim/recording/EventRecord.h"
#include "sim/recording/ModListWatch.h"
#include "sim/runtime/Layout.h"
#include "sim/runtime/Places.h"
#include "sim/script/ScriptMachine.h"

namespace sim::game {
namespace {

namespace L = sim::layout;

bool gFaultAfterDelivery = false;

// A word of the event record that the plugin has no business reading.
constexpr std::uint32_t kFiller = 0xA5A5A5A5;

// The game's combat event record.
struct CombatRecord {
  alignas(4) unsigned char bytes[L::combat_event::kSize];
  CombatRecord(const Actor* source, std::uint32_t state) {
    L::WritePointer(bytes, L::combat_event::kSource, source);
    L::Write(bytes, L::combat_event::kTarget, kFiller);
    L::Write(bytes, L::combat_event::kState, state);
  }
};

struct Sender {
  const Step* step;
  std::vector<Actor*> actors;  // in turn; none for an event without a source actor
  unsigned thread;
  const std::atomic<bool>* go;
  std::uint64_t sinkCalls = 0;
};

void Send(Sender& s) {
  const Step& step = *s.step;
  for (unsigned i = 0; i < step.times; ++i) {
    const unsigned serial = s.thread * step.times + i;
    Actor* actor = s.actors[serial % s.actors.size()];
    const std::uint32_t state = step.state.serial ? serial : step.state.value;
    const CombatRecord record(actor, state);
    // The mod list's guard is the process's: only a step of one thread can tell its events apart.
    CombatDelivery delivery(actor, state, step.threads == 1);
    const std::size_t calls = Deliver(ThePlaces().combatDispatcher, record.bytes);
    if (gFaultAfterDelivery) *static_cast<volatile int*>(nullptr) = 0;
    delivery.Delivered(calls);
    s.sinkCalls += calls;
  }
}

DWORD WINAPI SendWhenAllReady(void* parameter) {
  auto* sender = static_cast<Sender*>(parameter);
  while (!sender->go->load(std::memory_order_acquire)) YieldThread();
  Send(*sender);
  return 0;
}

// Reserved address space with nothing behind it: any access faults.
void* UnmappedMemory() {
  static void* const memory = VirtualAlloc(nullptr, 0x10000, MEM_RESERVE, PAGE_NOACCESS);
  return memory;
}

// One record as the game never sends it, outside any CombatDelivery: the plugin is meant to fault
// on it, and no reading of what it must do applies.
std::uint64_t DeliverCorrupt(const Step& step, const Game& game) {
  void* unmapped = UnmappedMemory();
  if (!unmapped) {
    std::fprintf(stderr, "fake game: cannot reserve memory (error %lu)\n", GetLastError());
    ExitProcess(2);
  }
  alignas(8) unsigned char copy[L::actor::kSize] = {};
  const void* actor = unmapped;
  if (step.corrupt == CorruptRecord::AddedForms) {
    std::memcpy(copy, game.actors.at(step.actors[0]), sizeof copy);
    World::SetAddedWords(reinterpret_cast<Actor*>(copy), {0, unmapped, 1});
    actor = copy;
  }
  void* aliases = nullptr;  // the quest's own, put back should the plugin not come as far
  std::vector<void*> corruptAliases;
  if (step.corrupt == CorruptRecord::Alias) {
    aliases = L::ReadPointer(game.quest, L::quest::kAliases);
    corruptAliases.assign(game.builtAliases, unmapped);
    L::WritePointer(game.quest, L::quest::kAliases, corruptAliases.data());
    actor = game.actors.at(step.actors[0]);
  }
  const CombatRecord record(static_cast<const Actor*>(actor), step.state.value);
  const std::size_t calls = Deliver(ThePlaces().combatDispatcher, record.bytes);
  if (aliases) L::WritePointer(game.quest, L::quest::kAliases, aliases);
  return calls;
}

// Far beyond what any step takes: a thread still delivering then waits for what never comes, and
// the run ends there, failed (exit status 1), rather than hang.
constexpr DWORD kThreadsBound = 120 * 1000;

void WaitForThreads(const Step& step, const std::vector<HANDLE>& threads) {
  const DWORD count = static_cast<DWORD>(threads.size());
  if (WaitForMultipleObjects(count, threads.data(), TRUE, kThreadsBound) == WAIT_OBJECT_0) return;
  unsigned running = 0;
  for (HANDLE thread : threads) running += WaitForSingleObject(thread, 0) != WAIT_OBJECT_0;
  // Standard output is the plugin's console until the steps are done.
  std::fprintf(stderr,
               "fake game: NOT MET combat step at line %u: %u of %u threads still delivering "
               "after %lu s, stuck\n",
               step.line, running, static_cast<unsigned>(count), kThreadsBound / 1000);
  ExitProcess(1);
}

}  // namespace

void FaultAfterDelivery() { gFaultAfterDelivery = true; }

std::uint64_t DeliverCombat(const Step& step, const Game& game) {
  if (step.corrupt != CorruptRecord::None) return DeliverCorrupt(step, game);
  std::vector<Actor*> actors;
  for (const std::string& name : step.actors) {
    actors.push_back(name.empty() ? nullptr : game.actors.at(name));
  }
  // Lingering in handle-reference calls lets the calls of several threads meet; alone, a thread
  // would only wait.
  TheScript().tuning().lingerInHandleRefs = step.threads > 1;
  // Even a step of one thread sends from a thread of its own, so that a delivery that never ends
  // is seen to, within the bound. Every thread waits for the others to be up, so that their
  // events meet.
  std::atomic<bool> go{false};
  std::vector<Sender> senders(step.threads, Sender{&step, actors, 0, &go, 0});
  std::vector<HANDLE> threads;
  for (unsigned t = 0; t < step.threads; ++t) {
    senders[t].thread = t;
    HANDLE thread = CreateThread(nullptr, 0, SendWhenAllReady, &senders[t], 0, nullptr);
    if (!thread) {
      std::fprintf(stderr, "fake game: cannot start a thread (error %lu)\n", GetLastError());
      ExitProcess(2);
    }
    threads.push_back(thread);
  }
  go.store(true, std::memory_order_release);
  WaitForThreads(step, threads);
  // The mod list's guard, which a step of one thread leaves set between its events, is set
  // only during such a step: no other step, nor what comes after the steps, meets it.
  TakeOffModListGuard();
  for (HANDLE thread : threads) CloseHandle(thread);
  std::uint64_t sinkCalls = 0;
  for (const Sender& sender : senders) sinkCalls += sender.sinkCalls;
  return sinkCalls;
}

}  // namespace sim::game
