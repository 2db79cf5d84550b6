#pragma once

#include <QString>

// The version block of a bundle: the program's version and a text naming the application.
struct VersionInfo
{
    QString fileVersion;
    QString productVersion;
    QString description;
};
