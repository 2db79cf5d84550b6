/*
 * Holds the installed host in an atomic pointer, so install and current may run on different
 * threads; it is null until the first install.
 */
#include "DriveLinkHost.h"

#include <atomic>

namespace {
std::atomic<CDriveLinkHost*> g_host{nullptr};
}

void CDriveLinkHost::install(CDriveLinkHost* host)
{
    g_host.store(host);
}

CDriveLinkHost* CDriveLinkHost::current()
{
    return g_host.load();
}
