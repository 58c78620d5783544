// The play screen's sample pictures: the head-up display's pieces, the error and option windows
// and the frames and pieces of the player's own windows on the interface atlas, where the image
// table cuts them; and the help window's pages.
#pragma once

#include "tools/sampledata/Canvas.h"

namespace sampledata {

// Paints every play-screen piece into the 1024 x 1024 interface atlas; nothing outside them.
void PaintPlayPieces(Canvas& atlas);

// Help page 0 to 10, 512 x 512: the tab row, the page's title and its lines of help.
Canvas HelpPage(int page);

}  // namespace sampledata
