/*
 * Prepares the database client configuration, defaults Qt to the offscreen platform unless one is
 * set, creates the application and runs every registered test.
 */
#include "common/GuardedApplication.h"
#include "data/FbEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    FbEnvironment::prepareConfiguration();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
