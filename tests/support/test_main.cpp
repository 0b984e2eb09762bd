// GoogleTest main for the test programs without windows.
#include <gtest/gtest.h>

#include "TestSupport.h"

int main(int argc, char** argv) {
    useOwnSettingsFolder();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
