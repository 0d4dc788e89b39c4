// The study's side file of its network choices: the valve series and the
// pump picked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "network/networkchoices.h"
#include "platform/recordfile.h"
#include "platform/sidefile.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class NetworkChoicesFile : public test::TempFolderTest {};

} // namespace

TEST(NetworkChoicesText, RoundTripAndNothingChosenIsNoText) {
    EXPECT_EQ(NetworkChoicesBytes({}), "");
    const NetworkChoices cases[] = {
        {"Σειρά Α", "", ""},
        {"", "Κυκλοφορητής παράδειγμα 25-60", "3"},
        {"Σειρά Α", "Κυκλοφορητής", "max"},
    };
    for (const NetworkChoices &c : cases) {
        const std::string bytes = NetworkChoicesBytes(c);
        const NetworkChoicesRead r = ParseNetworkChoices(bytes);
        EXPECT_FALSE(r.refused) << bytes;
        EXPECT_EQ(r.choices, c) << bytes;
    }
    EXPECT_EQ(NetworkChoicesBytes(cases[2]),
              "TERVAN NETWORK CHOICES 1\nvalve\tΣειρά Α\npump\tΚυκλοφορητής\tmax\n");
}

// Anything not written by the program is refused whole, with a Greek
// message naming the file; a later version says so.
TEST(NetworkChoicesText, DamagedOrLaterIsRefused) {
    const struct {
        const char *bytes;
        bool later;
    } cases[] = {
        {"TERVAN NETWORK CHOICES 1\nvalve\tΑ", false},             // torn last line
        {"TERVAN NETWORK CHOICES 1\nvalve\tΑ\nvalve\tΒ\n", false}, // twice
        {"TERVAN NETWORK CHOICES 1\npump\tΑ\n", false},            // no speed
        {"TERVAN NETWORK CHOICES 1\nvalve\t\n", false},            // no name
        {"TERVAN NETWORK CHOICES 1\nvalve\t Α\n", false},          // a blank at its end
        {"TERVAN NETWORK CHOICES 1\nκάτι\tΑ\n", false},            // unknown line
        {"TERVAN VALVES 1\nvalve\tΑ\n", false},                    // another file
        {"\xff\xfe\x00", false},                                   // binary
        {"TERVAN NETWORK CHOICES 2\nvalve\tΑ\nnew\tx\n", true},    // later
    };
    for (const auto &c : cases) {
        const NetworkChoicesRead r = ParseNetworkChoices(c.bytes);
        EXPECT_TRUE(r.refused) << c.bytes;
        EXPECT_EQ(r.laterVersion, c.later) << c.bytes;
        EXPECT_EQ(r.choices, NetworkChoices{}) << c.bytes;
        EXPECT_NE(r.message.find(kNetworkChoicesFile), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.later ? "νεότερης έκδοσης" : "κατεστραμμένο"), std::string::npos)
            << r.message;
    }
}

TEST_F(NetworkChoicesFile, WrittenReadAndRemovedWhenNothingIsChosen) {
    EXPECT_FALSE(ReadNetworkChoices(dir).refused); // no file: nothing chosen
    const NetworkChoices c{"Σειρά Α", "Κ", "2"};
    WriteNetworkChoices(dir, c);
    EXPECT_EQ(ReadNetworkChoices(dir).choices, c);
    EXPECT_FALSE(fs::exists(dir / ("~" + std::string(kNetworkChoicesFile))));
    WriteNetworkChoices(dir, {});
    EXPECT_FALSE(fs::exists(dir / kNetworkChoicesFile));
    // nothing chosen in a folder without the file writes none
    WriteNetworkChoices(dir, {});
    EXPECT_FALSE(fs::exists(dir / kNetworkChoicesFile));
}

// A damaged file is replaced by the next choice; a later version's file is
// never written over; a file too large is refused before it is read.
TEST_F(NetworkChoicesFile, DamagedReplacedLaterKeptTooLargeRefused) {
    Put(dir / kNetworkChoicesFile, "TERVAN NETWORK CHOICES 1\nvalve");
    EXPECT_TRUE(ReadNetworkChoices(dir).refused);
    WriteNetworkChoices(dir, {"Σειρά Β", "", ""});
    EXPECT_EQ(ReadNetworkChoices(dir).choices.valveSeries, "Σειρά Β");

    const std::string later = "TERVAN NETWORK CHOICES 7\nwhatever\n";
    Put(dir / kNetworkChoicesFile, later);
    EXPECT_TRUE(ReadNetworkChoices(dir).laterVersion);
    EXPECT_THROW(WriteNetworkChoices(dir, {"Σειρά Γ", "", ""}), RecordFileError);
    EXPECT_EQ(Slurp(dir / kNetworkChoicesFile), later);

    Put(dir / kNetworkChoicesFile, "TERVAN NETWORK CHOICES 1\n" + std::string(kMostSideFileBytes, '\n'));
    const NetworkChoicesRead big = ReadNetworkChoices(dir);
    EXPECT_TRUE(big.refused);
    EXPECT_FALSE(big.laterVersion);
    EXPECT_NE(big.message.find("πολύ μεγάλο"), std::string::npos) << big.message;
    EXPECT_EQ(big.message.find("κατεστραμμένο"), std::string::npos) << big.message;

    // a name that cannot be kept in the file is refused, the file as it was
    fs::remove(dir / kNetworkChoicesFile);
    EXPECT_THROW(WriteNetworkChoices(dir, {"Α\tΒ", "", ""}), RecordFileError);
    EXPECT_FALSE(fs::exists(dir / kNetworkChoicesFile));
}
