#pragma once

#include <QString>

#include <memory>

class CTarget;

// Builds the offline target of a program file: restores the parameter set, reads the drive
// kind and model number from its name, builds the target of that drive from the family's drive
// database (searched first in workingDirectory) and loads the file's values into it.
// Null with *error when any step fails: the file's own message (naming the file and the line),
// the builder's, or a refusal of a drive that is not a supported DC drive.
std::unique_ptr<CTarget> openOfflineTarget(const QString& path, const QString& workingDirectory,
                                           QString* error);

// The drive family ("Taldor", "Mirelt") whose drive database names the drive of the program
// file's set name; empty when the file cannot be read or no family has that drive.
QString programFileFamily(const QString& path, const QString& workingDirectory);
