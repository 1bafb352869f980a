// Whether this build has a window: one made with ZORV_HEADLESS_ONLY has the
// headless backend alone, and a test that needs a window (or SDL behind it)
// says so and skips there.
#pragma once

#ifdef ZORV_HEADLESS_ONLY
constexpr bool BuildHasWindow = false;
#else
constexpr bool BuildHasWindow = true;
#endif

#define ZORV_SKIP_WITHOUT_WINDOW()                                     \
  do {                                                                 \
    if (!BuildHasWindow)                                               \
      GTEST_SKIP() << "this build has no window (ZORV_HEADLESS_ONLY)"; \
  } while (false)
