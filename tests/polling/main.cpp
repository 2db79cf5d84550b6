#include <QCoreApplication>

#include <gtest/gtest.h>

// The polling posts its events to objects of this thread: an application object must exist.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
