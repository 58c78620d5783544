#include "effects/SkillEffects.h"

void CreateSkillEffect(WORD wCaster, WORD wKind, BYTE byLevel, WORD wFigure, WORD wX, WORD wY, BYTE byCount,
                       const SkillEffectTarget* pTargets) {
    (void)wCaster;
    (void)wKind;
    (void)byLevel;
    (void)wFigure;
    (void)wX;
    (void)wY;
    (void)byCount;
    (void)pTargets;
}
