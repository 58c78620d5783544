// The layers of a player character's sprite: the appearance tables and the sprite pass's step
// that stacks body, head, tail, weapon, headgear and rider by headgear and facing, with the dye
// overlay of the body and the badges.
#include "world/PlayerLayers.h"

#include <cmath>
#include <cstring>

#include "world/Motion.h"

// Filled by InitPlayerLayerTables: headgear rows 0 to 179 from the order strings, rows 180 to 200
// stay all zero, so such headgear leaves every layer empty.
BYTE g_abyLayerOrder[LAYER_ORDER_ROWS][LAYER_ORDER_FACINGS][LAYER_ORDER_PARTS];
// Starts as all 1; only the headgear numbers in s_aiNoTail are set to 0.
BYTE g_abTailShown[TAIL_SHOWN_ROWS];
// Entry head x 10 + variant; [0] (du) is always 0 and [1] (dv) is the variant times the head's
// strip height.
float g_aHeadVariant[HEAD_SETS * HEAD_VARIANTS][2];
float g_aTailVariant[HEAD_SETS * HEAD_VARIANTS][2];
// A writable copy of s_aDyeColor, so that InitPlayerLayerTables can restore it.
BYTE g_aDyeColor[DYE_COLOURS][3];

// ---------------------------------------------------------------------------------------------
// The tables.

// Part codes of each row from layer 0 up: 1 body, 2 head, 3 tail, 4 weapon, 5 headgear.
static const char* const s_aszPlainOrder[LAYER_ORDER_FACINGS] = {"312", "3124", "123", "1243",
                                                                 "123", "1243", "123", "3124"};
// The plain order with the headgear part 5 added: above the head, and below the weapon when the
// row has one.
static const char* const s_aszCommonOrder[LAYER_ORDER_FACINGS] = {"3125", "31254", "1253", "12543",
                                                                  "1253", "12543", "1253", "31254"};

// The headgear that changes some rows of the common order: a range of numbers and, per row, its
// own order (null keeps the common one).
struct LayerOrderPattern {
    // An inclusive range of headgear numbers.
    int m_iFirst, m_iLast;
    const char* m_aszRow[LAYER_ORDER_FACINGS];
};
// The headgear goes under the head, between body and head, in rows 0, 1 and 7.
#define FRONT_ROWS {"3152", "31524", NULL, NULL, NULL, NULL, NULL, "31524"}
// In rows 3 to 5 the headgear sits directly above the body, under the head.
#define SIDE_ROWS {NULL, NULL, NULL, "15243", "1523", "15243", NULL, NULL}
// In row 4 the headgear is drawn lowest, under the body.
#define BACK_ROWS {NULL, NULL, NULL, NULL, "5123", NULL, NULL, NULL}
// In rows 3 to 5 the headgear is drawn lowest.
#define LOW_ROWS {NULL, NULL, NULL, "51243", "5123", "51243", NULL, NULL}
// In rows 0, 1 and 7 the headgear goes between the tail and the body.
#define UNDER_ROWS {"3512", "35124", NULL, NULL, NULL, NULL, NULL, "35124"}
// In row 4 the headgear moves above the tail, to the top.
#define OVER_ROWS {NULL, NULL, NULL, NULL, "1235", NULL, NULL, NULL}
// Every pattern whose range holds the headgear is tried in turn, so where ranges overlap the later
// entry wins that row.
static const LayerOrderPattern s_aLayerPatterns[] = {
    {3, 3, FRONT_ROWS},     {42, 45, FRONT_ROWS},   {118, 121, FRONT_ROWS}, {13, 13, SIDE_ROWS},
    {18, 18, SIDE_ROWS},    {113, 113, SIDE_ROWS},  {122, 124, SIDE_ROWS},  {102, 104, BACK_ROWS},
    {125, 139, LOW_ROWS},   {154, 154, UNDER_ROWS}, {161, 163, UNDER_ROWS}, {170, 170, UNDER_ROWS},
    {155, 156, OVER_ROWS},
};
// From this number on the headgear hides the whole figure: every row is empty.
#define FIRST_HIDING_HEADGEAR 180

// Headgear numbers that hide the tail; each is below TAIL_SHOWN_ROWS.
static const int s_aiNoTail[] = {8,   9,   23,  29,  30,  41,  50,  51,  54,  57,  58,  59,  61,  63,  64,
                                 65,  72,  73,  74,  81,  84,  85,  86,  89,  90,  91,  112, 115, 116, 117,
                                 118, 119, 120, 121, 140, 142, 165, 166, 169, 171, 172, 173, 174, 201};
// Height in pixels of one colour variant's strip in each head's head and tail skins.
static const int s_aiHeadStrip[HEAD_SETS] = {73, 69, 70, 68, 69, 69, 0, 0, 0, 0, 72, 65, 71, 66, 72,
                                             71, 0,  0,  0,  0,  71, 0,  0, 0, 0, 0,  0,  0,  0,  0};
// A strip of 0 gives every variant the offset 0, so all of that head's variants show the first
// image.
static const int s_aiTailStrip[HEAD_SETS] = {0, 0, 0, 0, 42, 0, 0, 0, 0, 0, 0, 0, 0, 95, 98,
                                             24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Entry 0 is never drawn, because a dye byte of 0 means no dye; entries 9 to 15 share one colour.
static const BYTE s_aDyeColor[DYE_COLOURS][3] = {
    {0, 0, 0},       {254, 11, 11},   {255, 96, 41},   {255, 238, 96},  {39, 214, 121},  {77, 65, 246},
    {46, 46, 12},    {254, 54, 251},  {90, 90, 255},   {249, 220, 203}, {249, 220, 203}, {249, 220, 203},
    {249, 220, 203}, {249, 220, 203}, {249, 220, 203}, {249, 220, 203},
};

// The row is cleared first, so the codes after a short string stay LAYER_PART_NONE; "3124" gives
// {3, 1, 2, 4, 0, 0}, and at most six digits are read.
static void SetLayerOrder(int iRow, int iFacing, const char* szParts) {
    memset(g_abyLayerOrder[iRow][iFacing], 0, LAYER_ORDER_PARTS);
    for (int i = 0; i < LAYER_ORDER_PARTS && szParts[i] != '\0'; ++i)
        g_abyLayerOrder[iRow][iFacing][i] = (BYTE)(szParts[i] - '0');
}

int InitPlayerLayerTables() {
    memset(g_abyLayerOrder, 0, sizeof g_abyLayerOrder);
    // Rows from FIRST_HIDING_HEADGEAR up to 200 keep the zeros of the memset.
    for (int g = 0; g < FIRST_HIDING_HEADGEAR; ++g) {
        for (int d = 0; d < LAYER_ORDER_FACINGS; ++d) {
            // Headgear 0 (none) uses the plain order, which has no headgear part.
            const char* szParts = g == 0 ? s_aszPlainOrder[d] : s_aszCommonOrder[d];
            for (const LayerOrderPattern& p : s_aLayerPatterns)
                if (g >= p.m_iFirst && g <= p.m_iLast && p.m_aszRow[d] != NULL) szParts = p.m_aszRow[d];
            SetLayerOrder(g, d, szParts);
        }
    }
    for (int i = 0; i < TAIL_SHOWN_ROWS; ++i) g_abTailShown[i] = 1;
    for (int i : s_aiNoTail) g_abTailShown[i] = 0;
    // Example: head 0 has a strip of 73, so head variant 3 gets dv = 219.
    for (int h = 0; h < HEAD_SETS; ++h) {
        for (int v = 0; v < HEAD_VARIANTS; ++v) {
            g_aHeadVariant[h * HEAD_VARIANTS + v][0] = 0.0f;
            g_aHeadVariant[h * HEAD_VARIANTS + v][1] = (float)(v * s_aiHeadStrip[h]);
            g_aTailVariant[h * HEAD_VARIANTS + v][0] = 0.0f;
            g_aTailVariant[h * HEAD_VARIANTS + v][1] = (float)(v * s_aiTailStrip[h]);
        }
    }
    memcpy(g_aDyeColor, s_aDyeColor, sizeof g_aDyeColor);
    // Returns a value so that the call can initialise a static before the program runs.
    return 1;
}
// Filled before the program runs, so that the character screens and the world find them.
static const int s_bPlayerLayerTablesFilled = InitPlayerLayerTables();

// ---------------------------------------------------------------------------------------------
// Choosing the parts.

static int IsRidingMotion(int iMotion) { return iMotion == MOTION_MOUNT_STAND || iMotion == MOTION_MOUNT_WALK; }

// The riders whose figure is drawn a second time, above the character, when facing direction 0.
static int IsDoubleRider(int iRider) { return iRider == 18 || iRider == 20 || iRider == 36; }

// Byte values 201 to 255 become 0; 200 is still a valid row of g_abyLayerOrder.
int WornHeadgear(int iHeadgear) { return iHeadgear > MAX_HEADGEAR ? 0 : iHeadgear; }

int LookHeadgear(const BYTE* pLook) { return WornHeadgear(pLook[LOOK_HEADGEAR]); }

static int HeadgearOf(const Actor* pActor) { return LookHeadgear(pActor->m_abyLook); }

// The result comes from g_abyLayerOrder, indexed by the worn headgear and a row that follows from
// the facing; riding shifts every part up one layer.
int ChoosePlayerLayerParts(Actor* pActor, int* piDir) {
    const int m = pActor->m_byMotion;
    int d, iRow;
    // Eight-direction motions use the facing as the row; four-direction motions map facing d to
    // row 2d + 1, so d = 2 gives row 5.
    if (IsEightDirectionMotion(m)) {
        d = pActor->m_iDir8;
        iRow = d >= 0 && d < 8 ? d : -1;
    } else {
        d = pActor->m_iDir4;
        iRow = d >= 0 && d < 4 ? 2 * d + 1 : -1;
    }
    *piDir = d;
    // An out-of-range facing clears every layer but still writes d out, so BuildPlayerLayers draws
    // no layer for it.
    if (iRow < 0) {
        memset(pActor->m_abyLayerPart, 0, sizeof pActor->m_abyLayerPart);
        return -1;
    }
    const BYTE* pOrder = g_abyLayerOrder[HeadgearOf(pActor)][iRow];
    // The rider takes layer 0 and the headgear's order moves up into layers 1 to 6.
    if (IsRidingMotion(m)) {
        pActor->m_abyLayerPart[0] = LAYER_PART_RIDER;
        for (int i = 0; i < LAYER_ORDER_PARTS; ++i) pActor->m_abyLayerPart[1 + i] = pOrder[i];
        // A double rider facing 0 gets a second rider layer in the first free layer from 5 on. A
        // four-part order fills layers 1 to 4, so the second rider goes to 5; a five-part order
        // puts it at 6.
        if (IsDoubleRider(pActor->m_abyLook[LOOK_RIDER]) && d == 0) {
            if (pActor->m_abyLayerPart[5] == LAYER_PART_NONE)
                pActor->m_abyLayerPart[5] = LAYER_PART_RIDER;
            else if (pActor->m_abyLayerPart[6] == LAYER_PART_NONE)
                pActor->m_abyLayerPart[6] = LAYER_PART_RIDER;
            else
                pActor->m_abyLayerPart[7] = LAYER_PART_RIDER;
        }
    } else {
        // Layers 0 to 5 only: layer 6 is written by the riding motions alone and keeps what the
        // last of them gave it. No row of the order has a sixth part, so a ride leaves nothing
        // there, and the ride's second rider (in layer 5) is overwritten here.
        for (int i = 0; i < LAYER_ORDER_PARTS; ++i) pActor->m_abyLayerPart[i] = pOrder[i];
    }
    // Layer 7 is never touched when the facing is valid, and the non-riding branch writes only
    // layers 0 to 5.
    return iRow;
}

// ---------------------------------------------------------------------------------------------
// Building the layers.

// A frame number or time of an animation channel, truncated; a value no int can hold gives -1,
// which no frame of any set answers.
static int Truncated(float fValue) {
    // A NaN fails both comparisons and also gives -1.
    if (!(fValue > -1000000.0f && fValue < 1000000.0f)) return -1;
    return (int)fValue;
}

static int SkinReady(int iTex, float fW, float fH) { return iTex >= 0 && fW > 0.0f && fH > 0.0f; }

static DWORD DyeChannel(float fValue) {
    if (!(fValue > 0.0f)) return 0;
    if (fValue >= 255.0f) return 255;
    return (DWORD)fValue;
}

// The colour of the dyed copy of the built body quad (its vertices are the body's).
static void BuildDyeQuad(Actor* pActor, const ActorSpriteState* pState, const BYTE* pDye, float fAlpha) {
    // The tint sums are averaged over m_nTints, with 0 counted as 1.
    const float n = pState->m_nTints > 0 ? (float)pState->m_nTints : 1.0f;
    float a = pState->m_fA / n;
    // The dye is mixed with two thirds of the tint and averaged over n + 1. With n = 1, a dye red
    // of 254 and a tint red of 255, this gives (254 + 170) / 2 = 212.
    float r = (pDye[0] + pState->m_fR / 1.5f) / (n + 1.0f);
    float g = (pDye[1] + pState->m_fG / 1.5f) / (n + 1.0f);
    float b = (pDye[2] + pState->m_fB / 1.5f) / (n + 1.0f);
    // An alpha below 1 darkens all four channels; an alpha of 1 or more leaves them as they are.
    if (fAlpha < 1.0f) {
        a *= fAlpha;
        r *= fAlpha;
        g *= fAlpha;
        b *= fAlpha;
    }
    const DWORD dwColour = (DyeChannel(a) << 24) | (DyeChannel(r) << 16) | (DyeChannel(g) << 8) | DyeChannel(b);
    for (int i = 0; i < 4; ++i) pActor->m_aDyeQuad[i].color = dwColour;
}

void BuildPlayerLayers(Actor* pActor, ActorSpriteState* pState) {
    // 1. Nothing shown yet.
    memset(pActor->m_abLayerShown, 0, sizeof pActor->m_abLayerShown);
    memset(pActor->m_abLayerAdditive, 0, sizeof pActor->m_abLayerAdditive);
    pActor->m_bStatusBox = 0;
    pActor->m_iLeadLayer = 0;
    BeginActorPickRect(pState);
    // The seat starts at 0. After a rider frame is found it holds that frame's attach point, which
    // offsets every later layer.
    float fSeatX = 0.0f, fSeatY = 0.0f;

    // 2. The part of each layer.
    int d;
    // The returned row is not needed here: on a bad facing all part codes are 0, so every layer
    // takes the default case.
    ChoosePlayerLayerParts(pActor, &d);
    const int m = pActor->m_byMotion;
    // pm is the motion for every part but the rider; the rider uses m.
    const int pm = IsRidingMotion(m) ? RIDING_BODY_MOTION : m;
    // k is the frame for layers without a channel (the headgear and the badges): 1 in motion 4,
    // otherwise 0.
    const int k = pm == 4 ? 1 : 0;
    const int g = HeadgearOf(pActor);
    const int c = pActor->m_abyLook[LOOK_CLASS];
    const int bClass = c < BODY_SETS;
    const int h = pActor->m_abyLook[LOOK_HEAD];
    const int bHead = h < HEAD_SETS;
    const int iRider = pActor->m_abyLook[LOOK_RIDER];
    // Flag 0x4 forces variant 5; a variant byte of 10 or more falls back to 0.
    int v = (pActor->m_wFlags & 0x4) ? 5 : pActor->m_abyLook[LOOK_VARIANT];
    if (v >= HEAD_VARIANTS) v = 0;
    // Weapon bytes above WEAPON_TYPES become 0 (none).
    const int iWeapon = pActor->m_abyLook[LOOK_WEAPON] <= WEAPON_TYPES ? pActor->m_abyLook[LOOK_WEAPON] : 0;

    // The body frame is looked up even when its skin is not ready, because head, tail, headgear
    // and badges are placed from it.
    const int bBodySet = bClass && g_apBodyIndex[c] != NULL && g_apBodyFrames[c] != NULL;
    const int bBodyReady = bBodySet && SkinReady(g_aiBodyTex[c], g_afBodyTexW[c], g_afBodyTexH[c]);
    const SpriteFrame* pBodyFrame =
        bBodySet ? GetSpriteSetFrame(g_apBodyIndex[c], g_apBodyFrames[c], SPRITE_ENTRIES_CHARACTER,
                                     CharacterSpriteEntry(pm, d, Truncated(pActor->m_afFrameIndex[0])))
                 : NULL;
    const int bHelmetReady = g_pHelmetIndex != NULL && g_pHelmetFrames != NULL &&
                             SkinReady(g_iHelmetTex, g_fHelmetTexW, g_fHelmetTexH);

    // 3. The seven layers in order.
    float fHalfWidth = 0.0f;
    for (int l = 0; l < 7; ++l) {
        const int iCode = pActor->m_abyLayerPart[l];
        // A double rider's second layer (5 or 6, facing 0) drops the seat, so it is drawn where
        // the first rider started.
        if (l > 4 && iCode == LAYER_PART_RIDER && IsDoubleRider(iRider) && d == 0) fSeatX = fSeatY = 0.0f;
        // Each layer starts at the current seat, with no texture offset.
        g_SpriteQuad.m_fOffsetX = fSeatX;
        g_SpriteQuad.m_fOffsetY = fSeatY;
        g_SpriteQuad.m_fTexOffsetX = 0.0f;
        g_SpriteQuad.m_fTexOffsetY = 0.0f;
        const SpriteFrame* pFrame = NULL;
        float fTexW = 0.0f, fTexH = 0.0f;
        // A channel of -1 marks a layer without its own frame counters: it uses frame k and time
        // 0.
        int iChannel = -1;
        switch (iCode) {
        case LAYER_PART_BODY:
            if (!bBodyReady) break;
            pFrame = pBodyFrame;
            fTexW = g_afBodyTexW[c];
            fTexH = g_afBodyTexH[c];
            iChannel = 0;
            break;
        case LAYER_PART_HEAD:
        case LAYER_PART_TAIL: {
            if (!bBodyReady || !bHead) break;
            const int bTail = iCode == LAYER_PART_TAIL;
            // The tail is hidden for the headgear numbers listed in s_aiNoTail.
            if (bTail && !g_abTailShown[g]) break;
            int* pIndex = bTail ? g_apTailIndex[h] : g_apHeadIndex[h];
            SpriteFrame* pFrames = bTail ? g_apTailFrames[h] : g_apHeadFrames[h];
            const int iTex = bTail ? g_aiTailTex[h] : g_aiHeadTex[h];
            fTexW = bTail ? g_afTailTexW[h] : g_afHeadTexW[h];
            fTexH = bTail ? g_afTailTexH[h] : g_afHeadTexH[h];
            if (pIndex == NULL || pFrames == NULL || !SkinReady(iTex, fTexW, fTexH)) break;
            // Head and tail hang at the body frame's (m_fX, m_fY) point.
            if (pBodyFrame != NULL) {
                g_SpriteQuad.m_fOffsetX += pBodyFrame->m_fX;
                g_SpriteQuad.m_fOffsetY += pBodyFrame->m_fY;
            }
            // Variant 0 keeps the texture offset 0, which equals its table entry anyway.
            if (v > 0) {
                const float* pVariant = bTail ? g_aTailVariant[h * HEAD_VARIANTS + v] : g_aHeadVariant[h * HEAD_VARIANTS + v];
                g_SpriteQuad.m_fTexOffsetX = pVariant[0];
                g_SpriteQuad.m_fTexOffsetY = pVariant[1];
            }
            iChannel = bTail ? 2 : 1;
            pFrame = GetSpriteSetFrame(pIndex, pFrames, SPRITE_ENTRIES_CHARACTER,
                                       CharacterSpriteEntry(pm, d, Truncated(pActor->m_afFrameIndex[iChannel])));
            break;
        }
        case LAYER_PART_WEAPON:
            // The weapon is shown only in motions above 11, or for weapon type 6 in motions 5 and
            // 6. Weapon types start at 1, so their skin entries are iWeapon - 1.
            if (iWeapon == 0 || !(m > 11 || (iWeapon == 6 && (m == 5 || m == 6)))) break;
            // The weapon frame sets are chosen by class and the weapon skins by weapon type.
            if (!bClass || g_apWeaponIndex[c] == NULL || g_apWeaponFrames[c] == NULL) break;
            fTexW = g_afWeaponTexW[iWeapon - 1];
            fTexH = g_afWeaponTexH[iWeapon - 1];
            if (!SkinReady(g_aiWeaponTex[iWeapon - 1], fTexW, fTexH)) break;
            iChannel = 3;
            pFrame = GetSpriteSetFrame(g_apWeaponIndex[c], g_apWeaponFrames[c], SPRITE_ENTRIES_CHARACTER,
                                       CharacterSpriteEntry(pm, d, Truncated(pActor->m_afFrameIndex[3])));
            break;
        case LAYER_PART_HEADGEAR:
            // The headgear sits at the body frame's attach point (m_fAX, m_fAY) and is taken from
            // the headgear set by the number g.
            if (g == 0 || !bBodyReady || !bHelmetReady) break;
            if (pBodyFrame != NULL) {
                g_SpriteQuad.m_fOffsetX += pBodyFrame->m_fAX;
                g_SpriteQuad.m_fOffsetY += pBodyFrame->m_fAY;
            }
            fTexW = g_fHelmetTexW;
            fTexH = g_fHelmetTexH;
            pFrame = GetSpriteSetFrame(g_pHelmetIndex, g_pHelmetFrames, SPRITE_ENTRIES_HELMET, HelmetSpriteEntry(g, pm, d));
            break;
        case LAYER_PART_RIDER:
            if (iRider >= RIDER_SETS || g_apRiderIndex[iRider] == NULL || g_apRiderFrames[iRider] == NULL) break;
            fTexW = g_afRiderTexW[iRider];
            fTexH = g_afRiderTexH[iRider];
            if (!SkinReady(g_aiRiderTex[iRider], fTexW, fTexH)) break;
            iChannel = 4;
            pFrame = GetSpriteSetFrame(g_apRiderIndex[iRider], g_apRiderFrames[iRider], SPRITE_ENTRIES_CHARACTER,
                                       CharacterSpriteEntry(m, d, Truncated(pActor->m_afFrameIndex[4])));
            // The seat moves the layers above; the rider itself stays where it started.
            if (pFrame != NULL) {
                fSeatX = pFrame->m_fAX;
                fSeatY = pFrame->m_fAY;
            }
            break;
        default:
            break;
        }
        // A layer without a frame stays unshown and adds nothing to the picking rectangle.
        if (pFrame == NULL) continue;
        const int iFrame = iChannel >= 0 ? Truncated(pActor->m_afFrameIndex[iChannel]) : k;
        const int iTime = iChannel >= 0 ? Truncated(pActor->m_afFrameTime[iChannel]) : 0;
        float afLocal[4][2];
        // A negative time (an untruncatable value) is passed as 0; a failed build skips the layer
        // entirely.
        if (BuildActorLayer(pState, pFrame, l, iFrame, iTime < 0 ? 0 : iTime, fTexW, fTexH, pState->m_fFade,
                            pActor->m_aLayerQuad[l], afLocal) == 0)
            continue;
        pActor->m_abLayerShown[l] = 1;
        pActor->m_abLayerAdditive[l] = g_SpriteQuad.m_bAdditive ? 1 : 0;
        JoinActorPickRect(pState, afLocal);
        if (iCode != LAYER_PART_BODY) continue;
        // The body gives the shadow's width, the attach point and the dye overlay.
        fHalfWidth = 0.0f;
        // The half width is the largest absolute local y of the body quad's corners.
        for (int i = 0; i < 4; ++i)
            if (std::fabs(afLocal[i][0]) > fHalfWidth) fHalfWidth = std::fabs(afLocal[i][0]);
        BuildActorShadow(pActor, pState, fHalfWidth);
        const SpriteVertex* q = pActor->m_aLayerQuad[l];
        // The attach point is the centre of the body quad in world space.
        pActor->m_vAttach[0] = (q[0].x + q[1].x + q[2].x + q[3].x) / 4.0f;
        pActor->m_vAttach[1] = (q[0].y + q[1].y + q[2].y + q[3].y) / 4.0f;
        pActor->m_vAttach[2] = (q[0].z + q[1].z + q[2].z + q[3].z) / 4.0f;
        // The lead layer stays 0 when no body layer is built.
        pActor->m_iLeadLayer = l;
        const int iDye = pActor->m_abyLook[LOOK_DYE];
        // A dye of 0 or one outside the table draws no overlay. Otherwise the overlay copies the
        // body quad's world vertices and then gets its own colour.
        if (iDye != 0 && iDye < DYE_COLOURS) {
            memcpy(pActor->m_aDyeQuad, q, sizeof pActor->m_aDyeQuad);
            BuildDyeQuad(pActor, pState, g_aDyeColor[iDye], g_SpriteQuad.m_fAlpha * pState->m_fFade);
        }
    }

    // 4. The badges, from the headgear set, over everything.
    for (int i = 0; i < ACTOR_BADGES; ++i) {
        // A badge number of 0 is an empty slot.
        const int b = pActor->m_aBadge[i].m_iNumber;
        if (b == 0 || !bHelmetReady) continue;
        const SpriteFrame* pFrame =
            GetSpriteSetFrame(g_pHelmetIndex, g_pHelmetFrames, SPRITE_ENTRIES_HELMET, HelmetSpriteEntry(b, pm, d));
        if (pFrame == NULL) continue;
        g_SpriteQuad.m_fOffsetX = fSeatX;
        // Badges after the first are raised by 40 units.
        g_SpriteQuad.m_fOffsetY = fSeatY + (i > 0 ? 40.0f : 0.0f);
        g_SpriteQuad.m_fTexOffsetX = 0.0f;
        g_SpriteQuad.m_fTexOffsetY = 0.0f;
        // Badges sit at the body's attach point plus the seat, like the headgear.
        if (pBodyFrame != NULL) {
            g_SpriteQuad.m_fOffsetX += pBodyFrame->m_fAX;
            g_SpriteQuad.m_fOffsetY += pBodyFrame->m_fAY;
        }
        float fFade = pState->m_fFade;
        // Badge 140 in slot 0 is drawn at two thirds of the fade and badge 145 in slot 1 at half.
        if (i == 0 && b == 140) fFade /= 1.5f;
        if (i == 1 && b == 145) fFade /= 2.0f;
        float afLocal[4][2];
        // Badges use layer 7, frame k and time 0; they are not joined to the picking rectangle,
        // and a failed build is ignored.
        BuildActorLayer(pState, pFrame, 7, k, 0, g_fHelmetTexW, g_fHelmetTexH, fFade, pActor->m_aBadge[i].m_aQuad,
                        afLocal);
    }

    // 5. The picking rectangle and the status box with the player's margins.
    FinishActorPickRect(pActor, pState, 1.5f, 3.0f, 1.0f);
}
