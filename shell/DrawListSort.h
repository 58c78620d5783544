// The play frame's sort of the draw lists, once a frame before the picking and the drawing.
#pragma once

// The terrain culls and sorts its own lists from the eye; then the second ground-item list, the
// ground items, the actors, the effects and the attached effects are each sorted farthest first.
void SortDrawLists();
