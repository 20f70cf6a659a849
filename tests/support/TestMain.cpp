#include "platform/app/GuardedApplication.h"

#include <gtest/gtest.h>

// One QApplication for every test of the program, as the running programs have.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::GuardedApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
