/*
 * Loads the English and German bundles once for a whole test suite, so that template tests
 * deriving from the fixture share the two libraries and don't reload them for each test. Both are
 * built from paths under QUILLON_BIN_DIR, a macro that must be a string literal.
 */
#pragma once

#include "resources/ResourceLibrary.h"

#include <gtest/gtest.h>

#include <QString>

// The two bundles the build packs beside the programs.
inline QString englishBundlePath()
{
    return QStringLiteral(QUILLON_BIN_DIR "/vexomE.rcc");
}

inline QString germanBundlePath()
{
    return QStringLiteral(QUILLON_BIN_DIR "/vexomG.rcc");
}

// Both bundles, loaded once for a test suite.
class BundlesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QString error;
        s_english = new CResourceLibrary;
        s_german = new CResourceLibrary;
        ASSERT_TRUE(s_english->load(englishBundlePath(), &error)) << error.toStdString();
        ASSERT_TRUE(s_german->load(germanBundlePath(), &error)) << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_english;
        delete s_german;
        // Cleared because the static pointers outlive the suite.
        s_english = s_german = nullptr;
    }

    static const CResourceLibrary& english() { return *s_english; }
    static const CResourceLibrary& german() { return *s_german; }

    static inline CResourceLibrary* s_english = nullptr;
    static inline CResourceLibrary* s_german = nullptr;
};

inline std::string str(const QString& text)
{
    return text.toStdString();
}
