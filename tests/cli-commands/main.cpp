#include <QCoreApplication>

#include <gtest/gtest.h>

// The commands find the configuration and the data files through the application object.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
