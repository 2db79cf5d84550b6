#pragma once

#include <QString>

#include <memory>

class CTarget;

// What a target is built from: the working directory where the drive databases may lie and,
// for a program file, the drive kind, model number and set name read from it. The director
// builds the target into the builder; GetTarget hands it over.
class CDriveBuilder
{
public:
    explicit CDriveBuilder(const QString& workingDirectory);
    CDriveBuilder(int kind, int modelNumber, const QString& workingDirectory, const QString& name);
    ~CDriveBuilder();

    // The target built by the last successful Construct, now the caller's; null when none.
    std::unique_ptr<CTarget> GetTarget();

    int kind() const { return m_kind; }               // -1 when not given
    int modelNumber() const { return m_modelNumber; } // -1 when not given
    QString workingDirectory() const { return m_workingDirectory; }
    QString name() const { return m_name; }
    void setTarget(std::unique_ptr<CTarget> target);

    // Chooses the message language: "zdrger.dll" in any letter case selects German.
    static void SetLanguageResourceFile(const QString& name);

private:
    int m_kind = -1;
    int m_modelNumber = -1;
    QString m_workingDirectory;
    QString m_name;
    std::unique_ptr<CTarget> m_target;
};
