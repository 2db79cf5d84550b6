/*
 * Keeps the identification values exactly as passed in, with no range check.
 */
#include "DriveInfo.h"

CDriveInfo::CDriveInfo(int kind, int modelCode, int modelNumber, const QString& firmware,
                       const QString& name)
    : m_kind(kind), m_modelCode(modelCode), m_modelNumber(modelNumber), m_firmware(firmware),
      m_name(name)
{}
