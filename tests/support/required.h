#pragma once

#include <cstdlib>

#include <gtest/gtest.h>

// In SetUp, with `missing` an optional text of what the test lacks (a
// database, a program): the test skips with that text on a developer's
// machine and fails under CI, so a CI run can never pass without running it.
#define VELORA_REQUIRE_NOTHING_MISSING(missing) \
    do {                                        \
        if (const auto why = (missing)) {       \
            if (std::getenv("CI")) {            \
                FAIL() << *why;                 \
            }                                   \
            GTEST_SKIP() << *why;               \
        }                                       \
    } while (false)
