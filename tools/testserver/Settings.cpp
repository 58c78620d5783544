// Reading the test server's settings: the ini file, the account list and the script options.
#include "tools/testserver/Settings.h"

#include <algorithm>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/testserver/World.h"

namespace testserver {

namespace {

// Each char is cast through unsigned char before std::tolower, so bytes above 0x7F never reach it
// as negative values, which would be undefined; those bytes come back unchanged.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Strips spaces, tabs, CR and LF from both ends only, so "  a b\r" becomes "a b", and an all-blank
// string becomes empty.
std::string Trim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
    return text.substr(b, e - b);
}

// Opens in binary mode, so CR bytes from CRLF files reach the line parsers, which remove them with
// Trim. It fails only when the file cannot be opened; an empty file gives empty text and true.
bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Splits at separators that are not escaped; escapes stay in the pieces for Unescape.
std::vector<std::string> SplitRaw(const std::string& text, const std::string& separators) {
    // Starts with one empty piece, so empty text yields one empty piece and n separators always
    // yield n+1 pieces, e.g. "a,,b" gives "a", "", "b".
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash and the character after it are copied together, so "a\,b" stays one piece. A
        // lone backslash at the very end falls through and is kept as a plain character, which
        // Unescape later rejects.
        if (text[i] == '\\' && i + 1 < text.size()) {
            pieces.back() += text[i];
            pieces.back() += text[i + 1];
            ++i;
        } else if (separators.find(text[i]) != std::string::npos) {
            pieces.emplace_back();
        } else {
            pieces.back() += text[i];
        }
    }
    return pieces;
}

// Accepts upper- and lower-case hex letters; -1 tells the callers to reject the input.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Turns \n and \t into control characters, \xHH into one byte (e.g. "\x7e" gives byte 126), and
// any other escaped character into itself. It returns false on a trailing backslash or a short or
// bad \x; out may then hold a partial result.
bool Unescape(const std::string& raw, std::string& out) {
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        if (i + 1 >= raw.size()) return false;
        char e = raw[++i];
        if (e == 'n') {
            out += '\n';
        } else if (e == 't') {
            out += '\t';
        } else if (e == 'x') {
            // i is at the 'x', so both hex digits must lie at i+1 and i+2 inside the string.
            if (i + 2 >= raw.size()) return false;
            int h = HexDigit(raw[i + 1]), l = HexDigit(raw[i + 2]);
            if (h < 0 || l < 0) return false;
            out += static_cast<char>(h * 16 + l);
            i += 2;
        } else {
            out += e;  // "\;", "\,", "\\", "\=" ...
        }
    }
    return true;
}

// Base 10 only, after trimming. Trailing text ("12x"), strtoll overflow (errno set) or a value
// outside [low, high] all fail, and value is left untouched on failure. For example, " 12 " with
// range 0..20 gives 12.
bool ParseInt(const std::string& text, long long low, long long high, long long& value) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

// Case-insensitive after trimming, so " Yes " is true; any other word fails and leaves value
// unchanged.
bool ParseBool(const std::string& text, bool& value) {
    std::string t = Lower(Trim(text));
    if (t == "1" || t == "yes" || t == "on" || t == "true") {
        value = true;
        return true;
    }
    if (t == "0" || t == "no" || t == "off" || t == "false") {
        value = false;
        return true;
    }
    return false;
}

// "1" is byte by byte, "0" or "" no split, else a comma list of positive sizes.
bool ParseSplit(const std::string& text, std::vector<int>& sizes) {
    sizes.clear();
    std::string t = Trim(text);
    // Both "" and "0" leave sizes empty. "1" parses as the one-element list {1}, and "3,5" gives
    // {3,5}; each piece must be 1 through 65539.
    if (t.empty() || t == "0") return true;
    for (const std::string& piece : SplitRaw(t, ",")) {
        long long v = 0;
        if (!ParseInt(piece, 1, 65535 + 4, v)) return false;
        sizes.push_back(static_cast<int>(v));
    }
    return true;
}

// A comma list of messages: a decimal code (4 bytes) or "hex:" and raw bytes in hex digits.
bool ParseMessages(const std::string& raw, MessageList& messages, std::string& error) {
    messages.clear();
    // A blank list gives no messages and succeeds. Within a non-blank list, an empty piece such as
    // the middle of "1,,2" fails as a bad code.
    if (Trim(raw).empty()) return true;
    for (const std::string& pieceRaw : SplitRaw(raw, ",")) {
        std::string piece = Trim(pieceRaw);
        // "hex:" must start the trimmed piece and is case-sensitive. Spaces among the digits are
        // dropped, so "hex: 0a 0b" gives the two bytes 0x0a, 0x0b, and "hex:" alone gives an empty
        // message. A comma always ends a piece, so a hex message cannot contain one.
        if (piece.rfind("hex:", 0) == 0) {
            std::string digits;
            for (char c : piece.substr(4)) {
                if (c != ' ') digits += c;
            }
            if (digits.size() % 2 != 0) {
                error = "odd number of hex digits in " + piece;
                return false;
            }
            Bytes bytes;
            for (size_t i = 0; i < digits.size(); i += 2) {
                int h = HexDigit(digits[i]), l = HexDigit(digits[i + 1]);
                if (h < 0 || l < 0) {
                    error = "bad hex digits in " + piece;
                    return false;
                }
                bytes.push_back(static_cast<uint8_t>(h * 16 + l));
            }
            messages.push_back(bytes);
        } else {
            long long code = 0;
            if (!ParseInt(piece, 0, UINT32_MAX, code)) {
                error = "bad message code " + piece;
                return false;
            }
            messages.push_back(CodeMessage(static_cast<uint32_t>(code)));
        }
    }
    return true;
}

// "K:messages" for the step-keyed options.
bool ParseStepMessages(const std::string& raw, std::map<int, MessageList>& table, std::string& error) {
    // The first colon splits step from messages, so "3:1,2" is step 3 with codes 1 and 2.
    size_t colon = raw.find(':');
    if (colon == std::string::npos) {
        error = "expected step:messages, got " + raw;
        return false;
    }
    long long step = 0;
    if (!ParseInt(raw.substr(0, colon), 0, INT_MAX, step)) {
        error = "bad step in " + raw;
        return false;
    }
    MessageList messages;
    if (!ParseMessages(raw.substr(colon + 1), messages, error)) return false;
    // Appends rather than replaces, so giving "3:1" and then "3:5" leaves two messages at step 3,
    // sent in that order. The step entry is created only after the messages parse.
    MessageList& slot = table[static_cast<int>(step)];
    slot.insert(slot.end(), messages.begin(), messages.end());
    return true;
}

// key arrives with its "login-" or "game-" prefix already removed. Each option overwrites its
// field, except answer-at and send-at, which accumulate.
bool ApplyLinkOption(LinkScript& link, const std::string& key, const std::string& raw, std::string& error) {
    std::string value;
    long long n = 0;
    auto bad = [&]() {
        error = "bad value for " + key + ": " + raw;
        return false;
    };
    if (key == "refuse") {
        if (!ParseInt(raw, 0, UINT32_MAX, n)) return bad();
        // Both refuse and bad-login take any value from 0 to UINT32_MAX.
        link.refuse = n;
    } else if (key == "bad-login") {
        if (!ParseInt(raw, 0, UINT32_MAX, n)) return bad();
        link.badLogin = n;
    } else if (key == "greeting") {
        if (!Unescape(raw, value)) return bad();
        // The flag is set even when the unescaped value is empty, so an empty greeting is recorded
        // as given.
        link.greetingSet = true;
        link.greeting = value;
    } else if (key == "tag") {
        if (!Unescape(raw, value)) return bad();
        link.tagSet = true;
        link.tag = value;
    } else if (key == "eager") {
        if (!ParseBool(raw, link.eager)) return bad();
    } else if (key == "silent-from") {
        // The three step options accept -1 as well as any non-negative step.
        if (!ParseInt(raw, -1, INT_MAX, n)) return bad();
        link.silentFrom = static_cast<int>(n);
    } else if (key == "close-at") {
        if (!ParseInt(raw, -1, INT_MAX, n)) return bad();
        link.closeAt = static_cast<int>(n);
    } else if (key == "close-after") {
        if (!ParseInt(raw, -1, INT_MAX, n)) return bad();
        link.closeAfter = static_cast<int>(n);
    } else if (key == "answer-at") {
        // Returns directly because ParseStepMessages writes its own, more specific error text.
        return ParseStepMessages(raw, link.answerAt, error);
    } else if (key == "send-at") {
        return ParseStepMessages(raw, link.sendAt, error);
    } else if (key == "split") {
        if (!ParseSplit(raw, link.split)) return bad();
    } else {
        error = "unknown option " + key;
        return false;
    }
    return true;
}

}  // namespace

// Any value other than kLoginLink is named "game".
const char* LinkName(int link) { return link == kLoginLink ? "login" : "game"; }

// Section names and keys are lowercased; values keep their case and are only trimmed. Lines before
// any header land in the "" section, lines starting with ';' or lacking '=' are skipped, and
// existing entries in sections are never overwritten.
bool ReadIniFile(const std::string& path, std::map<std::string, std::map<std::string, std::string>>& sections) {
    std::string text;
    if (!ReadWholeFile(path, text)) return false;
    std::istringstream lines(text);
    std::string line, section;
    while (std::getline(lines, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            size_t close = t.find(']');
            // A header without ']' takes the rest of the line, so "[ Protocol" and "[ Protocol ]"
            // both give "protocol". The section stays current until the next header.
            section = Lower(Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        std::string key = Lower(Trim(t.substr(0, eq)));
        auto& keys = sections[section];
        if (keys.find(key) == keys.end()) keys[key] = Trim(t.substr(eq + 1));  // the first one counts
    }
    return true;
}

bool ReadProtocolTexts(const std::string& iniPath, ProtocolTexts& texts, std::string& error) {
    std::map<std::string, std::map<std::string, std::string>> sections;
    if (!ReadIniFile(iniPath, sections)) {
        error = "cannot read " + iniPath;
        return false;
    }
    // Each wanted key has an exact byte length and the string it fills. Keys are looked up
    // lowercased to match ReadIniFile.
    struct Want {
        const char* key;
        size_t length;
        std::string* out;
    } wants[] = {
        {"LoginKey", 5, &texts.loginKey},           {"GameKey", 16, &texts.gameKey},
        {"LoginGreeting", 25, &texts.loginGreeting}, {"GameGreeting", 24, &texts.gameGreeting},
        {"ClientGreeting", 19, &texts.clientGreeting}, {"ServerTag", 4, &texts.serverTag},
    };
    // operator[] creates an empty "protocol" section when the file has none, so the loop then
    // reports the first key as missing.
    const auto& protocol = sections["protocol"];
    for (const Want& w : wants) {
        auto it = protocol.find(Lower(w.key));
        // Values were trimmed when read, so leading or trailing blanks cannot be counted toward
        // the required length.
        if (it == protocol.end() || it->second.size() != w.length) {
            error = std::string("[Protocol] ") + w.key + " missing or not " + std::to_string(w.length) + " bytes";
            return false;
        }
        // Every byte must be printable ASCII (0x20 to 0x7E), which rules out tabs and non-ASCII
        // bytes.
        for (char c : it->second) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
                error = std::string("[Protocol] ") + w.key + " is not printable";
                return false;
            }
        }
        *w.out = it->second;
    }
    return true;
}

// Malformed lines are skipped, not fatal: the function still returns true, and the first bad
// line's location is left in error. Callers must check error as well as the result. Accounts are
// appended to whatever the vector already holds.
bool ReadAccounts(const std::string& path, std::vector<Account>& accounts, std::string& error) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        std::istringstream words(t);
        Account a;
        std::string extra;
        // The client sends at most 32 characters of each.
        if (!(words >> a.id >> a.password) || (words >> extra) || a.id.size() > 32 || a.password.size() > 32) {
            if (error.empty()) error = path + ":" + std::to_string(number) + ": expected \"id password\"";
            continue;
        }
        accounts.push_back(a);
    }
    return true;
}

// The key is trimmed and lowercased, but raw is passed as written after '='. Options are applied
// in order, and a later one overwrites an earlier one for the same field.
bool ApplyOption(Script& script, const std::string& optionRaw, std::string& error) {
    std::string option = Trim(optionRaw);
    size_t eq = option.find('=');
    if (eq == std::string::npos) {
        error = "expected key=value, got " + option;
        return false;
    }
    std::string key = Lower(Trim(option.substr(0, eq)));
    std::string raw = option.substr(eq + 1);
    std::string value;
    long long n = 0;
    auto bad = [&]() {
        error = "bad value for " + key + ": " + raw;
        return false;
    };
    // Prefixed keys go to one link, e.g. "login-close-at=2" sets closeAt on the login link only.
    if (key.rfind("login-", 0) == 0) return ApplyLinkOption(script.link[kLoginLink], key.substr(6), raw, error);
    if (key.rfind("game-", 0) == 0) return ApplyLinkOption(script.link[kGameLink], key.substr(5), raw, error);
    if (key == "servers") {
        if (!ParseInt(raw, -128, 127, n)) return bad();
        script.servers = static_cast<int>(n);
    } else if (key == "server-rows") {
        if (!ParseInt(raw, 0, 127, n)) return bad();
        script.serverRows = static_cast<int>(n);
    } else if (key == "server-names") {
        // Replaces the whole list. Pieces are unescaped without trimming, so "a, b" gives the
        // names "a" and " b". Each name may be at most 31 bytes.
        script.serverNames.clear();
        for (const std::string& piece : SplitRaw(raw, ",")) {
            if (!Unescape(piece, value) || value.size() > 31) return bad();
            script.serverNames.push_back(value);
        }
    } else if (key == "server-ip") {
        if (!Unescape(Trim(raw), value) || value.size() > 31) return bad();
        script.serverIp = value;
    } else if (key == "server-port") {
        if (!ParseInt(raw, -1, 65535, n)) return bad();
        script.serverPort = static_cast<int>(n);
    } else if (key == "seed") {
        if (!ParseInt(raw, 0, 3, n)) return bad();
        script.seedCharacters = static_cast<int>(n);
    } else if (key == "seed-name") {
        // The seed name must be 1 to 14 bytes after unescaping.
        if (!Unescape(Trim(raw), value) || value.empty() || value.size() > 14) return bad();
        script.seedName = value;
    } else if (key == "create-result") {
        if (!ParseInt(raw, -128, 127, n)) return bad();
        script.createResult = static_cast<int>(n);
    } else if (key == "delete-answer") {
        // "none" stores 0. Otherwise only 38 or 39 are accepted.
        std::string t = Lower(Trim(raw));
        if (t == "none") {
            script.deleteAnswer = 0;
        } else if (ParseInt(t, 38, 39, n)) {
            script.deleteAnswer = static_cast<int>(n);
        } else {
            return bad();
        }
    } else if (key == "list-answer") {
        std::string t = Lower(Trim(raw));
        // The list answer is stored as 0 for "none", -1 for "list", or a code from 1 to
        // UINT32_MAX.
        if (t == "none") {
            script.listAnswer = 0;
        } else if (t == "list") {
            script.listAnswer = -1;
        } else if (ParseInt(t, 1, UINT32_MAX, n)) {
            script.listAnswer = n;
        } else {
            return bad();
        }
    } else if (key == "world-push") {
        if (!ParseBool(raw, script.worldPush)) return bad();
    } else if (key == "world-answer") {
        if (!ParseBool(raw, script.worldAnswer)) return bad();
    } else if (key == "world") {
        if (!ParseBool(raw, script.worldPlay)) return bad();
    } else if (key == "walker") {
        if (!ParseBool(raw, script.walker)) return bad();
    } else if (key == "walker-skills") {
        if (!ParseBool(raw, script.walkerSkills)) return bad();
    } else if (key == "together") {
        if (!ParseBool(raw, script.together)) return bad();
    } else if (key == "trade") {
        const std::string t = Lower(Trim(raw));
        const std::vector<std::string>& names = TradeScenarioNames();
        // The value is lowercased and checked against TradeScenarioNames before it is stored, so
        // "Trade" must match a lowercase entry.
        if (std::find(names.begin(), names.end(), t) == names.end()) return bad();
        script.trade = t;
    } else if (key == "inventory") {
        const std::string t = Lower(Trim(raw));
        if (t != "full" && t != "start") return bad();
        script.fullInventory = t == "full";
    } else if (key == "world-tick-ms") {
        if (!ParseInt(raw, 1, 10000, n)) return bad();
        script.worldTickMs = static_cast<int>(n);
    } else if (key == "day-length") {
        if (!ParseInt(raw, 0, 864000, n)) return bad();
        script.dayLength = static_cast<int>(n);
    } else if (key == "mob-return-ms") {
        if (!ParseInt(raw, 0, 3600000, n)) return bad();
        script.mobReturnMs = static_cast<int>(n);
    } else if (key == "bad") {
        // A comma list of scenario names; "none" clears the list.
        std::string t = Lower(Trim(raw));
        if (t == "none") {
            script.bad.clear();
            return true;
        }
        const std::vector<std::string>& names = BadTrafficNames();
        // Names accumulate across repeated "bad" options. Names before an unknown one in the same
        // list stay inserted when it fails.
        for (const std::string& piece : SplitRaw(t, ",")) {
            std::string name = Trim(piece);
            if (std::find(names.begin(), names.end(), name) == names.end()) {
                error = "unknown bad traffic " + name;
                return false;
            }
            script.bad.insert(name);
        }
    } else if (key == "pong") {
        if (!ParseBool(raw, script.pong)) return bad();
    } else if (key == "ping-after-login") {
        if (!ParseBool(raw, script.pingAfterLogin)) return bad();
    } else if (key == "ping-interval-ms") {
        if (!ParseInt(raw, 0, 3600000, n)) return bad();
        script.pingIntervalMs = static_cast<int>(n);
    } else if (key == "split") {
        // Sets the same sizes on both links. A later login- or game- split option overrides one
        // link.
        std::vector<int> sizes;
        if (!ParseSplit(raw, sizes)) return bad();
        script.link[kLoginLink].split = sizes;
        script.link[kGameLink].split = sizes;
    } else if (key == "split-delay-ms") {
        if (!ParseInt(raw, 0, 10000, n)) return bad();
        script.splitDelayMs = static_cast<int>(n);
    } else if (key == "frames") {
        std::string t = Lower(Trim(raw));
        if (t != "each" && t != "one") return bad();
        // Only the exact words "each" and "one" are accepted, in any case; "each" sets the flag
        // true.
        script.framePerMessage = t == "each";
    } else if (key == "writes") {
        std::string t = Lower(Trim(raw));
        if (t != "each" && t != "one") return bad();
        script.writePerFrame = t == "each";
    } else if (key == "salt") {
        // The salt may be -1 or from 0 to 255.
        if (!ParseInt(raw, -1, 255, n)) return bad();
        script.salt = static_cast<int>(n);
    } else if (key == "connections") {
        if (!ParseInt(raw, 0, INT_MAX, n)) return bad();
        script.connections = static_cast<int>(n);
    } else if (key == "reset") {
        if (!ParseBool(raw, script.reset)) return bad();
    } else {
        error = "unknown option " + key;
        return false;
    }
    return true;
}

bool ApplyScriptText(Script& script, const std::string& text, std::string& error) {
    // Options are separated by unescaped ';' or newlines, and a piece starting with '#' is
    // skipped. "seed=2;#x\nworld=on" applies seed and world. Processing stops at the first bad
    // option, and the options already applied stay in script.
    for (const std::string& option : SplitRaw(text, ";\n")) {
        std::string t = Trim(option);
        if (t.empty() || t[0] == '#') continue;
        if (!ApplyOption(script, t, error)) return false;
    }
    return true;
}

}  // namespace testserver
