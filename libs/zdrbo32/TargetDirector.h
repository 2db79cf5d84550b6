#pragma once

#include "DriveInfo.h"

#include <QString>

#include <memory>

class CBusSettings;
class CDriveBuilder;
struct CScanWatch;
class CDriveDatabase;
class CTarget;

// Builds a target into a builder. Offline (a builder with kind and model number, as from a
// program file): kind 2 and the model number of a family give a target whose tree comes from
// that family's drive database, found with CDriveDatabase::locate in the builder's working
// directory. Online: ScanBus finds a drive with the settings, and Construct builds its target.
// Every failure leaves a text for GetErrorMessage.
class CTargetDirector
{
public:
    explicit CTargetDirector(CDriveBuilder* builder);
    ~CTargetDirector();

    // The settings stay the caller's and must outlive the scan.
    void SetSettings(const CBusSettings* settings);
    // Told of each node the scan asks, and asked whether to stop (null: nothing); the caller's,
    // outliving the scan.
    void SetScanWatch(const CScanWatch* watch) { m_watch = watch; }
    // Looks for a drive on the bus; false with GetErrorMessage when none answers.
    bool ScanBus();
    // Builds the target (the scanned drive's when ScanBus found one, else the builder's kind
    // and model number) into the builder.
    bool Construct();
    QString GetErrorMessage() const { return m_error; }

    // Scan and construct in one: the target of the drive that answers with the settings (its
    // databases looked for in the working directory), owned by the caller; null with *error
    // (GetErrorMessage's text) when no drive answers or none can be built.
    static std::unique_ptr<CTarget> ConnectDrive(const QString& workingDirectory,
                                                 const CBusSettings* settings, QString* error,
                                                 const CScanWatch* watch = nullptr);

    // The drive found by the last successful ScanBus.
    bool hasScannedDrive() const { return m_scanned; }
    const CDriveInfo& scannedDrive() const { return m_scannedInfo; }

private:
    // The target of a drive with its database: the offline CTarget, or the online one when a
    // drive was scanned (TargetDirectorBus.cpp, the online half).
    std::unique_ptr<CTarget> makeTarget(std::shared_ptr<const CDriveDatabase> database,
                                        const CDriveInfo& info, const QString& setName);
    bool fail(const QString& text);
    // Construct's search of the families in order; byIdentity passes over a database whose
    // drive record names another drive without reading it whole, and reports nothing when no
    // family gives a target. *done when a family matched: its target was built or failed.
    bool constructFamily(int kind, int wanted, bool byIdentity, bool* done);
    bool sameDrive(const CDriveDatabase& database, int kind, int wanted) const;

    CDriveBuilder* m_builder = nullptr;
    const CBusSettings* m_settings = nullptr;
    const CScanWatch* m_watch = nullptr;
    QString m_error;
    bool m_scanned = false;
    CDriveInfo m_scannedInfo;
    int m_scannedNode = 0;
};
