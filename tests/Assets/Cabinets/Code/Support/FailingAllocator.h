// A test-only replacement of the global nothrow operator new that can be told to
// fail, so a core's handling of an exhausted allocator can be exercised.
//
//   FailingAllocator::FailAfter(0);   // the next nothrow allocation returns null
//   FailingAllocator::FailAfter(2);   // two more succeed, then they fail
//   FailingAllocator::Reset();        // allocations succeed again
//
// Only the nothrow forms (scalar and array) are affected; link the
// `CabinetTestSupport` library to install the replacement.
#pragma once

#include <cstddef>

namespace FailingAllocator
{
void FailAfter(long successes);
void Reset();
// Number of nothrow allocations refused since the last Reset.
long RefusedCount();
}
