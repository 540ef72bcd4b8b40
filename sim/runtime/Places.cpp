/*
 * Holds the one table of places, all null until filled in.
 */
#include "sim/runtime/Places.h"

namespace sim {

Places& ThePlaces() {
  static Places places{};
  return places;
}

}  // namespace sim
