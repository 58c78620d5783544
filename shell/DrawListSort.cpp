/*
 * Sorts the frame's draw lists in one call: first the terrain's own lists from the camera eye,
 * then five fixed-size lists, each passed with its live count and its capacity.
 */
#include "shell/DrawListSort.h"

#include "effects/EffectLists.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Terrain.h"
#include "world/DrawLists.h"
#include "world/GroundItems.h"

void SortDrawLists() {
    // With no terrain object the terrain step is skipped, but the other five lists are still
    // sorted.
    if (g_pTerrain != NULL) {
        // CullAndSort takes a plain float triple, so the eye is copied out component by component.
        const float afEye[3] = {g_vCameraEye.x, g_vCameraEye.y, g_vCameraEye.z};
        g_pTerrain->CullAndSort(afEye);
    }
    SortDrawList(g_VisibleGroundItems2, g_nVisibleGroundItems2, MAX_GROUND_ITEMS2);
    SortDrawList(g_VisibleGroundItems, g_nVisibleGroundItems, MAX_GROUND_ITEMS);
    SortDrawList(g_ActorDrawList, g_nActorDrawList, MAX_ACTORS);
    SortDrawList(g_EffectDrawList, g_nEffectDrawList, EFFECT_DRAW_LIST_ENTRIES);
    SortDrawList(g_AttachedDrawList, g_iAttachedDrawCount, ATTACHED_DRAW_LIST_ENTRIES);
}
