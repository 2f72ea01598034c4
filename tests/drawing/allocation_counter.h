#pragma once

// How many times this test program has called operator new so far. The
// program's operator new is replaced by one that counts, so that a test can
// show that some work allocates nothing.
long AllocationCount();
