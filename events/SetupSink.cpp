/*
 * Holds the sink as a function-local static, so callers share one object.
 */
#include "events/SetupSink.h"

MagicEffectApplyEventHandler& TheSetupSink() {
  static MagicEffectApplyEventHandler sink;
  return sink;
}
