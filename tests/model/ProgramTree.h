#pragma once

#include "zdrbo32/DriveBuilder.h"
#include "zdrbo32/Parameter.h"
#include "zdrbo32/ParameterGroup.h"
#include "zdrbo32/Target.h"
#include "zdrbo32/TargetDirector.h"

#include <gtest/gtest.h>

#include <memory>

// A real offline Taldor target from the project's drive database, for tests that need a
// parameter tree with the AP groups.
inline std::unique_ptr<CTarget> makeTaldorTarget()
{
    CDriveBuilder builder(2, 400, QUILLON_DATA_DIR, "DC400 Taldor TD400");
    CTargetDirector director(&builder);
    EXPECT_TRUE(director.Construct()) << director.GetErrorMessage().toStdString();
    return builder.GetTarget();
}

inline CParameter* parameterOf(CTarget* target, int reg)
{
    CParameter* p =
        CParameterGroup::FindChildByRegister(target->GetRootGroup(), QString::number(reg));
    EXPECT_NE(p, nullptr) << reg;
    return p;
}

// Stores a raw word (a negative value as its two's complement).
inline void put(CTarget* target, int reg, int value)
{
    if (CParameter* p = parameterOf(target, reg))
        p->setDriveValue(static_cast<quint16>(value));
}
