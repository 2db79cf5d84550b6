#pragma once

class CCliContext;
class CDriveSession;

// The commands that work on the drive on the bus (see CBusOptions for the bus options). Every
// failure names its reason on stderr; it exits 1 when no drive answered or the link was lost,
// else 2 (a bad argument, a value the drive refused).

// quillon-cli scan [BUS OPTIONS]
int runScan(CCliContext& context);
// quillon-cli upload [BUS OPTIONS] OUT.ap: nothing is written to OUT.ap unless every group of
// the drive was read.
int runUpload(CCliContext& context);
// quillon-cli download [BUS OPTIONS] [--application] FILE.ap
int runDownload(CCliContext& context);
// quillon-cli get --online [BUS OPTIONS] REGISTER...
int runGetOnline(CCliContext& context);
// quillon-cli set --online [BUS OPTIONS] REGISTER VALUE [REGISTER VALUE...]
int runSetOnline(CCliContext& context);

// Connects the session and reads the program's groups (19 and 83 … 86) from the drive: Success,
// or the exit code of the failure reported.
int readOnlineProgram(CDriveSession& session);
