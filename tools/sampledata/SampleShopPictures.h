// The pictures the play screen loads by name besides the interface atlas: the NPC portraits
// shown above the dialogs ("Texture\npcpic01"), the online shop's five sheets ("Texture\Shop0"
// to "Shop4") and its clerk's speech pictures ("Texture\say01" to "say05").
#pragma once
#include "tools/sampledata/Canvas.h"

namespace sampledata {

// "Texture\npcpic01": 512 x 512, four 256 x 256 portraits from (1, 1), (1, 256), (256, 1) and
// (256, 256): the merchant, the elder, the gate guard and the old man of the village.
constexpr int kNpcPortraitSheetSize = 512;
Canvas NpcPortraits();

// The clerk's speech pictures 1 to 5, each drawn over the whole shop window like the shop's
// backgrounds (1024 x 512, the window's picture from (1, 1)): see-through but for the clerk's
// speech bubble. 1 greets a category, 2 thanks for a purchase, 3 says goodbye, 4 asks for more
// points, 5 tells of a full bag.
constexpr int kSayPictures = 5;
Canvas SayPicture(int index);

// Online shop sheet 0 to 4, cut where the shop window cuts them (ui/EventWindows.h): the front
// page and the category page (1024 x 512, the window's picture from (1, 1) as the image table's
// shop picture cuts it), the lights and the cell frame (512 x 512), the item pictures (1024 x
// 1024, 64 x 64 cells, 16 to a row, picture p from (64 ((p - 1) % 16) + 1, 64 ((p - 1) / 16) + 1)),
// the purchase animation (512 x 512: the first picture 256 x 256 at (0, 0), eight small ones
// 127 x 128 at (256 + 128 (k % 2), 128 (k / 2))).
constexpr int kShopBackWidth = 1024;
constexpr int kShopBackHeight = 512;
constexpr int kShopPictureSheetSize = 1024;
constexpr int kShopFrameSheetSize = 512;
constexpr int kShopAnimationSheetSize = 512;
constexpr int kShopSheets = 5;
Canvas ShopSheet(int sheet);
int ShopSheetWidth(int sheet);
int ShopSheetHeight(int sheet);

}  // namespace sampledata
