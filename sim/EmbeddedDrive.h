#pragma once

// Installs the starter of the device "sim" in the bus library. On first use it runs a simulated
// Taldor drive at node 1 on a thread of this process, listening on 127.0.0.1 at a port the
// system picks, and returns that port (or -1 with the reason). When samples/brake-release.ap
// lies with the drive database beside the program, the drive is loaded with it and the program
// is started. The drive lives until the process ends.
void installEmbeddedDrive();
