// The sample sprite sets of the character screens: body, body colour, head and tail skins with
// their ".cd1", ".cd2" and ".cd8" sets, and the helmet skin with "Helmet.cd4", all drawn here as
// simple coloured figures.
#pragma once
#include <string>
#include <vector>

namespace sampledata {

// Every file the sprite writer makes, below the client folder ("Data/BodyClass0.cd1",
// "Char/BodyClass0.txb" ...).
std::vector<std::string> SampleSpriteFileList();
// Writes them below root; false, with a line on standard error, on a failed write.
bool WriteSampleSprites(const std::string& root);

}  // namespace sampledata
