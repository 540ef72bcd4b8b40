/*
 * Keeps one zero-initialised Places for the process, built on first call.
 */
#include "sim/Places.h"

namespace sim {

Places& ThePlaces() {
  static Places places{};
  return places;
}

}  // namespace sim
