#pragma once

class CCliContext;

// quillon-cli check FILE.ap|--online [BUS] [--json] [--description FILE]: the program's
// mistakes, one a line (or a JSON list); exit 0 with no error or warning (notes allowed), 1
// with one, 2 for a refused input.
int runCheck(CCliContext& context);
