// main() for the bridge tests: a private temporary folder for everything they and the bridges
// they start make.
#include "test_temp_root.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    const TestTempRoot tmp;
    if (!tmp.ok()) return 1;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
