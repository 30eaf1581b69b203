// The regions of the game screen live in one header; their code is split by region
// (top bar, panels, bottom bar, board view). This file is the header's own source, through
// which the build's meta-object compiler finds the regions' Q_OBJECT classes.
#include "ui/screens/game_screen_regions.h"
