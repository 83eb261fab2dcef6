#pragma once
// A program that does nothing but test for keys in a loop (a screen that polls the keyboard
// until the next key comes) would keep a processor core busy. A long and fast run of key
// tests that found no key counts as waiting: the window then lets each further test wait
// for its next event, briefly, as long as nothing else happens.
#include <cstdint>

namespace frontend {

class IdleKeyTests {
  public:
    static constexpr int kRunLength = 1000;              // empty key tests in a row ...
    static constexpr int64_t kRunWithinNs = 50'000'000;  // ... within this time: the program waits

    // A key test found the buffer empty. True when the run is long and fast enough that
    // this test may wait; it stays so until Reset.
    bool EmptyTest(int64_t now_ns);
    // The first test of a run: the caller notes what the screen shows then.
    bool RunStarted() const { return count_ == 1; }
    // Anything else the program did (a key, a delay, a key wait, a change on the screen).
    void Reset() { count_ = 0; }

  private:
    int count_ = 0;
    int64_t run_start_ns_ = 0;
};

}  // namespace frontend
