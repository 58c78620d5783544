// A working client folder of our own: the message catalogues, "IPData.ini", "Patch.ver", the data
// folders, the sounds and the pictures of the screens, in the system's formats.
#pragma once
#include <string>

namespace sampledata {

// The loopback test server that the sample world groups point at.
constexpr const char* kLoopbackAddress = "127.0.0.1";
constexpr int kLoopbackPort = 47610;
// The test server's game port, and its account list in the sample folder (outside Data, since the
// client never reads it): lines "id password".
constexpr int kLoopbackGamePort = 47611;
constexpr const char* kTestAccountsFile = "TestAccounts.txt";
constexpr const char* kTestAccountsText =
    "# Accounts of the loopback test server: id password\n"
    "tester secret\n"
    "guest meadow\n";

// The link values of the [Protocol] section of "IPData.ini", shared by the client and the
// loopback test server; each is exactly as long as the wire wants it.
constexpr const char* kLoginKey = "BmLk5";                        // 5 bytes
constexpr const char* kGameKey = "MeadowGameKey#16";              // 16 bytes
constexpr const char* kLoginGreeting = "Brightmeadow login hello.";  // 25 bytes
constexpr const char* kGameGreeting = "Brightmeadow game hello.";    // 24 bytes
constexpr const char* kClientGreeting = "Brightmeadow client";       // 19 bytes
constexpr const char* kServerTag = "BMtg";                        // 4 bytes

// The text of the sample "IPData.ini".
std::string SampleIpDataText();
// Writes the whole sample folder below folder (created when missing). Returns false, with a
// line on standard error, when a file or folder cannot be written.
bool WriteSampleData(const std::string& folder);

}  // namespace sampledata
