#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Mod file names compare equal when they differ at most in the case of ASCII letters; the
// game's file names are byte strings, so no locale takes part.
bool SameFileName(const char* a, const char* b);

// A file name the plugin knows when it is built, laid out to be compared with a name of the
// mod list four bytes at a time, with the result of SameFileName. Against a letter of the known
// name, a byte matches when setting its bit 5 gives the letter's lower case, which only the
// letter's two cases do; every other byte must be equal, the NUL included, so both names end at
// the same place. The mod list keeps its names in records of fixed size, so the words up to the
// known name's end can be read whatever the other name's length.
class KnownFileName {
 public:
  template <std::size_t N>
  explicit consteval KnownFileName(const char (&name)[N]) : words_((N + 3) / 4) {
    static_assert(N <= 4 * kMaxWords, "a longer name needs more words");
    for (std::size_t i = 0; i < N; ++i) {
      const auto byte = static_cast<unsigned char>(name[i]);
      const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
      const unsigned shift = 8 * (i % 4);
      fold_[i / 4] |= std::uint32_t{letter ? 0x20u : 0u} << shift;
      want_[i / 4] |= std::uint32_t{letter ? byte | 0x20u : byte} << shift;
      care_[i / 4] |= std::uint32_t{0xFF} << shift;
    }
  }

  bool Matches(const char* name) const {
    for (std::size_t i = 0; i < words_; ++i) {
      std::uint32_t word;
      std::memcpy(&word, name + 4 * i, sizeof word);
      if (((word | fold_[i]) & care_[i]) != want_[i]) return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t kMaxWords = 4;
  std::size_t words_;
  std::uint32_t fold_[kMaxWords] = {};
  std::uint32_t want_[kMaxWords] = {};
  std::uint32_t care_[kMaxWords] = {};  // the bytes up to the NUL
};
