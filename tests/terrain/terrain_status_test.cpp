// The status values of the terrain modeller: a report title for every class
// that can reach the user. That every value names one site is checked over
// the sources by scripts/terrain-status-values.py.
#include <gtest/gtest.h>

#include "standin/toolbox/Resources.h"
#include "terrain/commands/AreaVolume.h"
#include "terrain/commands/ElevEdit.h"
#include "terrain/commands/TerrainDialogs.h"
#include "terrain/engine/TerrainStatus.h"

namespace {

TEST(TerrainStatus, EveryClassReportedHasATitle) {
    standin::Resources res;
    ASSERT_TRUE(res.Load(VELMORA_SOURCE_DIR "/terrain/Landform.rsrc.json")) << res.error;
    // One value of each class: the core, the drawing, the store, the
    // commands and the manager (whose own values are private to it: the
    // wrong-host class 0x12 is checked by the entry's tests).
    const TINStatus values[] = {kErrDTMResize,        kErrDrawContMemAfter, kLandNewTINDlgInit,  kLandCancel,
                                kLandNoTIN,           kErrNoVtxListObj,     kLandNothingSelected, kErrDTMNoHeader,
                                kErrDTMVersion,       kErrContourNoHighTri, kErrTooFewVertices,  kLandLayerIsTINs,
                                kLandBaseAlwaysRecalc, kLandNothingToBuild, kLandLayerNameTooLong, kAreaNoMemoryToShow,
                                kLandGridTooFine};
    for (TINStatus v : values)
        EXPECT_FALSE(res.String(kStatusTitles, static_cast<int16_t>(TINStatusClass(v))).empty()) << std::hex << v;
}

}  // namespace
