#pragma once
#include "host/RuntimeBinding.h"

// A script value on the stack that the script machine destroys on every way out of its scope.
class ScopedValue {
 public:
  ScopedValue(std::uint32_t type, std::uint32_t data) : value_{type, data} {}
  ~ScopedValue() { gRuntime.DestroyValue(&value_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

  const ScriptValue* get() const { return &value_; }

 private:
  ScriptValue value_;
};
