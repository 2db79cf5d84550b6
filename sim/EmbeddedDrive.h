#pragma once

// Installs the starter of the device "sim" in the bus library: on first use it runs a
// simulated Taldor drive at node 1, loaded with samples/brake-release.ap when that file lies
// beside the program (the program then runs), on a thread of this process, listening on
// 127.0.0.1 at a port the system picks, and returns that port (or -1 with the reason). The
// drive lives until the process ends.
void installEmbeddedDrive();
