/*
 * Makes trend charts through a factory that is taken from the plug-in on first use, unless
 * setFactory has supplied one before.
 */
#include "TrendChart.h"

#include "panels/Plugin.h"

namespace {
CTrendChart::Factory s_factory = nullptr;
} // namespace

bool CTrendChart::load(QString* error)
{
    // After a failed load the factory stays null, so the next call tries again.
    if (!s_factory)
        s_factory = reinterpret_cast<Factory>(
            Plugin::resolve(QStringLiteral("quillon-trendchart"), "quillonMakeTrendChart", error));
    return s_factory != nullptr;
}

CTrendChart* CTrendChart::make(QWidget* parent, QString* error)
{
    return load(error) ? s_factory(parent) : nullptr;
}

void CTrendChart::setFactory(Factory factory)
{
    s_factory = factory;
}
