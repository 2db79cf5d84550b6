/*
 * Gives the online tests one way to reach a drive and to leave no trace. A test builds bus
 * settings, calls connect(), and then finds, reads and writes parameters through the helpers,
 * which need the target that connect() stored. Error list, online flag and bus are shared by the
 * whole process, so TearDown resets them after each test.
 */
#pragma once

#include "support/SimProcess.h"

#include "drivelink/ProgramWriteRules.h"

#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/ErrorStorage.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrbo32/TargetDirector.h"
#include "zdrcom32/BusSettings.h"
#include "zdrcom32/CommunicationFacade.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

// What the online tests share: bus settings for a simulator, connecting to it as the editor
// does (builder, director, scan, construct) and a clean library state after every test.
class OnlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp, but TearDown still runs, so it must cope with a target that
        // was never made.
        if (!QFileInfo(CSimProcess::program()).isExecutable())
            GTEST_SKIP() << "quillon-sim is not built";
        CErrorStorage::ClearErrorArray();
    }
    void TearDown() override
    {
        // The target goes first because it still refers to the connection that DeInit closes.
        m_target.reset();
        CCommunicationFacade::DeInit();
        CErrorStorage::ClearErrorArray();
        CParameterSet::SetOnline(false);
    }

    static CBusSettings settings(const QString& device, int first, int last, int timeOutMs,
                                 int retries)
    {
        // Only the device, the nodes and the timing vary between tests; the serial values are
        // fixed.
        CBusSettings s;
        s.SetDevice(device);
        s.SetFirstNode(quint16(first));
        s.SetLastNode(quint16(last));
        s.SetTimeOut(quint32(timeOutMs));
        s.SetRetries(quint16(retries));
        s.SetBaudRate(9600);
        s.SetByteSize(8);
        s.SetParity(0);
        s.SetStopBits(1);
        return s;
    }

    // Scans and constructs the target into m_target; false with *error as the editor shows it.
    bool connect(const CBusSettings& bus, QString* error)
    {
        // Keeps a copy, because callers pass a temporary while ConnectDrive gets a pointer.
        m_settings = bus;
        m_target = CTargetDirector::ConnectDrive(QStringLiteral(QUILLON_DATA_DIR), &m_settings,
                                                 error);
        if (!m_target)
            return false;
        CProgramWriteRules::handTo(m_target.get());
        m_target->GetRootGroup()->SetTarget(m_target.get());
        // Set only on success, so a failed connect leaves the library offline and m_target null.
        CParameterSet::SetOnline(true);
        return true;
    }

    CParameter* parameter(int registerNumber)
    {
        return CParameterGroup::FindChildByRegister(m_target->GetRootGroup(),
                                                    QString::number(registerNumber));
    }
    CParameterGroup* group(int index)
    {
        return m_target->GetRootGroup()->FindGroup(QString::number(index));
    }
    // The drive's value, read afresh.
    int driveValue(int registerNumber)
    {
        // A fresh read, so a value merely stored in the tree can't pass for the drive's. An
        // unknown register or a failed read gives -1.
        CParameter* p = parameter(registerNumber);
        return p && p->Read() ? p->GetValue() : -1;
    }
    bool write(int registerNumber, int value)
    {
        CParameter* p = parameter(registerNumber);
        // With true the value goes to the drive at once, and the result covers that write.
        return p && p->SetValue(value, true);
    }

    CSimProcess m_sim;
    CBusSettings m_settings;
    // Declared last, so it is destroyed before the settings it was connected with.
    std::unique_ptr<CTarget> m_target;
};
