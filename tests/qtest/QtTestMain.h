#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// The main() of a Qt Test program made of several test classes, which ctest runs one class at a
// time (quillon_qtest in cmake/QuillonTesting.cmake), so that a failure names its class:
//   program --list-classes           prints the class names, one a line, and starts nothing
//   program --class NAME [QTest ...] runs that class only
//   program [QTest ...]              runs every class
namespace QtTestMain {

using Factory = std::function<std::unique_ptr<QObject>()>;
using ApplicationFactory = std::function<std::unique_ptr<QCoreApplication>(int&, char**)>;

struct Entry
{
    const char* name;
    Factory make;
};

inline std::vector<Entry>& registry()
{
    static std::vector<Entry> entries;
    return entries;
}

// Registers a test class, in a file of its own (`const bool s_registered = add<CMyTest>();`)
// or in main() before run(); classes run in the order they were registered.
template <class T> bool add()
{
    registry().push_back({T::staticMetaObject.className(), [] { return std::make_unique<T>(); }});
    return true;
}

// Runs the classes asked for inside the application makeApplication builds; the exit code is
// the number of classes that failed (2 for an unknown class).
inline int run(int argc, char** argv, const ApplicationFactory& makeApplication)
{
    std::vector<char*> arguments(argv, argv + argc);
    const char* only = nullptr;
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (std::strcmp(arguments[i], "--list-classes") == 0) {
            for (const Entry& entry : registry())
                std::printf("%s\n", entry.name);
            return 0;
        }
        if (std::strcmp(arguments[i], "--class") == 0 && i + 1 < arguments.size()) {
            only = arguments[i + 1];
            arguments.erase(arguments.begin() + long(i), arguments.begin() + long(i) + 2);
            break;
        }
    }
    bool known = only == nullptr;
    for (const Entry& entry : registry())
        known = known || std::strcmp(entry.name, only) == 0;
    if (!known) {
        std::fprintf(stderr, "no test class %s (--list-classes lists them)\n", only);
        return 2;
    }
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    const std::unique_ptr<QCoreApplication> application =
        makeApplication(count, arguments.data());
    int failed = 0;
    for (const Entry& entry : registry()) {
        if (only && std::strcmp(entry.name, only) != 0)
            continue;
        const std::unique_ptr<QObject> test = entry.make();
        if (QTest::qExec(test.get(), count, arguments.data()) != 0)
            ++failed;
    }
    return failed;
}

} // namespace QtTestMain
