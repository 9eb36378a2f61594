/*
 * Constructs a test host and checks the name its processor reports.
 */
#include "testhost/TestHost.h"
#include <gtest/gtest.h>
TEST (Smoke, Creates) { TestHost host; EXPECT_EQ (host.processor().getName(), "QuonTymba2"); }
