#include "frontend/idle.h"

namespace frontend {

bool IdleKeyTests::EmptyTest(int64_t now_ns) {
    if (count_ == 0) run_start_ns_ = now_ns;
    if (count_ < kRunLength) {
        ++count_;
        if (count_ < kRunLength) return false;
        // A program that works between its key tests is busy, not waiting: start a new run.
        if (now_ns - run_start_ns_ > kRunWithinNs) {
            count_ = 1;
            run_start_ns_ = now_ns;
            return false;
        }
    }
    return true;
}

}  // namespace frontend
