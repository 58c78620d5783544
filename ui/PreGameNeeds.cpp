// Least stand-ins for what the pre-game states call in parts of the client that are not there
// yet; each goes when its own code arrives.
#include "ui/PreGameNeeds.h"

D3DXVECTOR3 g_vCameraEye;
D3DXVECTOR3 g_vViewDir;
D3DXVECTOR3 g_vCameraSide;
float g_fCameraRoll;
D3DXMATRIX g_matView;
D3DXMATRIX g_matViewInverse;

int g_iCursorTargetKind;

