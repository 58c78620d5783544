// The sample pictures: the logos, the login background, title and dialog sheet, the interface
// atlas (with the play screen's pieces), the cursor and caret sheets, the particle atlas, the
// class and loading pictures and the help pages, all drawn here and written as TXB files below
// the "Texture" folder.
#pragma once
#include <string>
#include <vector>

namespace sampledata {

// The screen widths the full-screen pictures are written for ("Texture\QRL_%d" and the like).
extern const int kSampleScreenWidths[];
extern const int kSampleScreenWidthCount;
// The eight loading pictures' names, "Texture\%s_%d" with the screen width.
extern const char* const kLoadingPictureNames[];
extern const int kLoadingPictureCount;

struct SamplePicture {
    std::string name;  // below the client folder, with "/" between folders: "Texture/Mouse.txb"
    int width;
    int height;
};

// Every picture the builder writes, with its size.
std::vector<SamplePicture> SamplePictureList();
// Draws and writes every picture below root; false, with a line on standard error, on a failed write.
bool WriteSamplePictures(const std::string& root);

}  // namespace sampledata
