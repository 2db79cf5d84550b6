#pragma once

class CCliContext;

// quillon-cli trend --online [BUS] REGISTER... --interval MS --duration S [--csv OUT]: records
// the registers (or bits, 13.01.2) from the drive through the trend category of the polling,
// as CSV rows to OUT or standard output while it runs. Exit 1 when the link is lost; the rows
// recorded before the loss are kept.
int runTrend(CCliContext& context);
