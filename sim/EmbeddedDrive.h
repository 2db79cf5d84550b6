#pragma once

#include <QString>

// Installs the starter of the device "sim" in the bus library. On first use it runs a simulated
// drive of the family (Taldor or Mirelt) at node 1 on a thread of this process, listening on
// 127.0.0.1 at a port the system picks, and returns that port (or -1 with the reason). When the
// family's sample (samples/brake-release.ap, for Mirelt samples/fan-control.ap) lies with the
// drive database beside the program, the drive is loaded with it and the program is started.
// The drive lives until the process ends, or until the starter is installed for the other
// family and used: that drive then replaces it.
void installEmbeddedDrive(const QString& family = QStringLiteral("Taldor"));
