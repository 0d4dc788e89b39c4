// What the user typed for the move to a heat pump, in its side file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "boilerroom/heatpumpinputs.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

void Put(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

HeatPumpInputs Typed() {
    HeatPumpInputs in;
    in.supply = 47.5;
    in.loopDrop = 7;
    in.pumpDrop = 5;
    in.designOutdoor = -3.2;
    in.pointPower1 = 12.4;
    in.pointPower2 = 8.1;
    in.heatingLimit = 16;
    in.velocityLimit = 0.8;
    return in;
}

const char *const kTypedText = "TERVAN HEATPUMP 1\n"
                               "supply 47.5\n"
                               "loopdrop 7\n"
                               "pumpdrop 5\n"
                               "outdoor -3.2\n"
                               "point1temp 7\n"
                               "point1power 12.4\n"
                               "point2temp -7\n"
                               "point2power 8.1\n"
                               "limit 16\n"
                               "velocity 0.8\n";

} // namespace

TEST(HeatPumpInputsFile, TextRoundTripsAndRefusesWhatIsNoSideFile) {
    EXPECT_EQ(HeatPumpInputsBytes(Typed()), kTypedText);
    EXPECT_EQ(ParseHeatPumpInputs(kTypedText), Typed());
    // without a velocity limit of its own: the network settings' one
    HeatPumpInputs noLimit = Typed();
    noLimit.velocityLimit.reset();
    EXPECT_EQ(ParseHeatPumpInputs(HeatPumpInputsBytes(noLimit)), noLimit);
    // a figure that is no short decimal comes back the same double
    HeatPumpInputs odd = Typed();
    odd.designOutdoor = -1.0 / 3.0;
    EXPECT_EQ(ParseHeatPumpInputs(HeatPumpInputsBytes(odd)), odd);

    const std::string good = kTypedText;
    const auto replaced = [&](const std::string &from, const std::string &to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const struct {
        const char *what;
        std::string bytes;
    } refused[] = {
        {"empty", ""},
        {"a later version", replaced("HEATPUMP 1", "HEATPUMP 2")},
        {"header with more", replaced("HEATPUMP 1\n", "HEATPUMP 1x\n")},
        {"cut inside a line", good.substr(0, good.size() - 3)},
        {"a line missing", replaced("loopdrop 7\n", "")},
        {"a line twice", good + "supply 50\n"},
        {"velocity twice", good + "velocity 0.8\n"},
        {"an unknown line", good + "colour 3\n"},
        {"a comma decimal", replaced("47.5", "47,5")},
        {"a word for a number", replaced("47.5", "abc")},
        {"trailing text", replaced("47.5", "47.5x")},
        {"not finite", replaced("47.5", "inf")},
        {"supply out of bounds", replaced("47.5", "200")},
        {"negative power", replaced("12.4", "-1")},
        {"velocity out of bounds", replaced("0.8", "50")},
        {"no value", replaced("supply 47.5", "supply ")},
    };
    for (const auto &r : refused)
        EXPECT_FALSE(ParseHeatPumpInputs(r.bytes)) << r.what;
}

class HeatPumpInputsFolder : public test::TempFolderTest {};

TEST_F(HeatPumpInputsFolder, WrittenReadAndRefusedWithAGreekMessage) {
    // none: the defaults, nothing told
    HeatPumpInputsRead r = ReadHeatPumpInputs(dir);
    EXPECT_FALSE(r.inputs);
    EXPECT_FALSE(r.refused);

    WriteHeatPumpInputs(dir, Typed());
    EXPECT_EQ(test::Bytes(dir / kHeatPumpFile), kTypedText);
    r = ReadHeatPumpInputs(dir);
    EXPECT_EQ(r.inputs, Typed());
    EXPECT_FALSE(fs::exists(dir / "~HEATPUMP.TMP"));

    for (const std::string &bytes :
         {std::string("TERVAN HEATPUMP 2\nsupply 45\n"), std::string((1u << 20) + 1, 'x')}) {
        Put(dir / kHeatPumpFile, bytes);
        r = ReadHeatPumpInputs(dir);
        EXPECT_TRUE(r.refused);
        EXPECT_FALSE(r.inputs);
        EXPECT_NE(r.message.find("« HEATPUMP.TMP »"), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("αρχικές τιμές"), std::string::npos) << r.message;
        // refused, not replaced: the file stays until the user checks again
        EXPECT_EQ(test::Bytes(dir / kHeatPumpFile), bytes);
    }
}

TEST(HeatPumpInputsFile, InputsThatDoNotHoldTogetherAreTold) {
    EXPECT_EQ(HeatPumpInputsFault(HeatPumpInputs{}), "");
    EXPECT_EQ(HeatPumpInputsFault(Typed()), "");
    const struct {
        const char *what;
        void (*change)(HeatPumpInputs &);
        const char *told;
    } cases[] = {
        {"two points at one temperature", [](HeatPumpInputs &in) { in.pointTemp2 = in.pointTemp1; },
         "δύο διαφορετικές"},
        {"limit below design", [](HeatPumpInputs &in) { in.heatingLimit = -10; }, "όριο θέρμανσης"},
        {"return below the room",
         [](HeatPumpInputs &in) {
             in.supply = 35;
             in.loopDrop = 20;
         },
         "15,0 °C"},
        {"drop out of bounds", [](HeatPumpInputs &in) { in.loopDrop = 0; }, "εκτός ορίων"},
    };
    for (const auto &c : cases) {
        HeatPumpInputs in = Typed();
        c.change(in);
        EXPECT_NE(HeatPumpInputsFault(in).find(c.told), std::string::npos)
            << c.what << HeatPumpInputsFault(in);
    }
}
