// AVX2 work in a build that runs on any x86-64: a function marked ZORV_AVX2
// is compiled for AVX2 and called only where HasAvx2 says the processor has
// it. ZORV_HAS_AVX2_PATH is defined where such functions can be built.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZORV_HAS_AVX2_PATH 1
#define ZORV_AVX2 [[gnu::target("avx2")]]

// Whether this processor has AVX2, asked once.
inline bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif
