// The build of a new plain TIN as the create command runs it, from a source
// the host adapter (or a test, or the benchmark) has gathered.
#pragma once

#include "terrain/engine/TIN.h"

struct TTINBuildOptions {
    bool useBreaklines = true;
    int32_t unitsFactor = 1;
};

// A new TIN built from `source`; 0 when the TIN itself cannot be made. The
// build's status goes to *status (0 on success); a TIN whose build failed is
// returned too, with what it built so far.
TTIN* BuildPlainTIN(const TTINSource& source, const TTINBuildOptions& options, int32_t* status);

// A cut and fill TIN of two built TINs (inner minus outer).
TTIN* BuildCutAndFillTIN(TTIN* inner, TTIN* outer, int32_t* status);
