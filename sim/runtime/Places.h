#pragma once

// The game's records and services, known here by name alone.
struct DataHandler;
struct ScriptMachine;
struct HandlePolicy;
struct FormHeap;
struct TypeDescriptor;

namespace sim {

// Where the simulated game keeps what the plugin finds at fixed places: ordinary memory when
// the plugin runs in-process, the runtime's own addresses in the fake game process.
struct Places {
  DataHandler** dataHandler;
  ScriptMachine** scriptMachine;
  HandlePolicy** globalHandlePolicy;
  FormHeap* formHeap;
  void* combatDispatcher;
  void* magicEffectDispatcher;
  const TypeDescriptor* formType;
  const TypeDescriptor* npcType;
  const TypeDescriptor* raceType;
  const TypeDescriptor* keywordComponentType;
};

// Set once, before the game is built: by the in-process substitute or by the fake game process.
Places& ThePlaces();

}  // namespace sim
