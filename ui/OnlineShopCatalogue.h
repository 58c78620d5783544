// The online shop's catalogue: what each row sells, for how many points, and where it shows.
// It is built in, and the server that sells the rows keeps the same list, so it lives in a header
// of plain data that both can read.
#pragma once
#include <cstdint>

#define ONLINE_SHOP_ROWS 512

struct OnlineShopItem {
    int32_t m_iItemId;       // item number; 0 = unused row
    int32_t m_iAmount;       // how many come with one purchase
    int32_t m_iPrice;        // in points
    int32_t m_iCategory;     // 1 to 10
    int32_t m_iSubCategory;  // 1 to 5
    int32_t m_iPosition;     // 1 to 8: two columns of four on the page
    int32_t m_iPicture;      // 1 to 256 on the shop's picture sheet; 0 hides the row
    int32_t m_aiSpare[3];
};

// Rows past the last listed one are zero.
inline constexpr OnlineShopItem g_aOnlineShopItems[ONLINE_SHOP_ROWS] = {
    {132, 10, 5, 1, 1, 1, 4, {}},
    {128, 10, 5, 1, 1, 2, 3, {}},
    {10, 5, 8, 1, 1, 3, 1, {}},
    {11, 5, 9, 1, 1, 4, 2, {}},
    {1008, 1, 25, 1, 1, 5, 20, {}},
};
