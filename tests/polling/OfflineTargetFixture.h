/*
 * Opens the sample project as an offline target before each test and looks up its parameters by
 * register number, so that polling tests can register real parameters without a drive.
 */
#pragma once

#include "drivelink/OfflineTarget.h"

#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"

#include <gtest/gtest.h>

#include <memory>

// An offline target of the family's database: real parameters to register.
class OfflineTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_target = openOfflineTarget(QStringLiteral(QUILLON_BIN_DIR "/samples/fan-control.ap"),
                                     QStringLiteral(QUILLON_BIN_DIR), &error);
        // A fatal failure here skips the test body, so parameter() can use m_target unchecked.
        ASSERT_TRUE(m_target) << error.toStdString();
    }
    CParameter* parameter(int reg)
    {
        return CParameterGroup::FindChildByRegister(m_target->GetRootGroup(), QString::number(reg));
    }

    std::unique_ptr<CTarget> m_target;
};
