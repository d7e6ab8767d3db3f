#pragma once

namespace kestrion::test {

// Allocations made through operator new by the whole engine test program so far (its
// allocation functions are replaced by counting ones), for tests of the allocation-free hot
// path and search.
long allocationCount();

}  // namespace kestrion::test
