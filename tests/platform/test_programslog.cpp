// The programs log: one 250-byte record per program, found by its name.
#include <gtest/gtest.h>

#include "tests/support/tempfolder.h"
#include "tests/support/filebytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/programslog.h"

using namespace tervan;
namespace fs = std::filesystem;

namespace {

using tervan::test::Bytes;

std::string Padded(const std::string &s, size_t width) {
    return s + std::string(width - s.size(), ' ');
}

class ProgramsLog : public test::TempFolderTest {};

} // namespace

TEST_F(ProgramsLog, TheFirstActivationMakesTheLogWithOneRecord) {
    const fs::path log = dir / "share" / "KelmProgs.log";
    ASSERT_TRUE(LogProgramLocation(log, "Tervanel", "/opt/tervan/bin/", "tervanel"));
    EXPECT_EQ(Bytes(log), Padded("Tervanel", 30) + Padded("/opt/tervan/bin/", 200) + Padded("tervanel", 20));
    // again from the same place: the record is rewritten, nothing added
    ASSERT_TRUE(LogProgramLocation(log, "Tervanel", "/opt/tervan/bin/", "tervanel"));
    EXPECT_EQ(fs::file_size(log), 250u);
}

TEST_F(ProgramsLog, TheProgramsOwnRecordIsUpdatedInPlace) {
    const fs::path log = dir / "KelmProgs.log";
    for (const char *name : {"Canalis", "Other", "  Tervanel", "tervanel", "Tervanel2"})
        ASSERT_TRUE(LogProgramLocation(log, name, "/old/", "x"));
    ASSERT_EQ(fs::file_size(log), 1250u);
    const std::string before = Bytes(log);
    ASSERT_TRUE(LogProgramLocation(log, "Tervanel", "/new/place/", "tervanel"));
    const std::string after = Bytes(log);
    ASSERT_EQ(after.size(), 1250u);
    // record 3 (whose name has leading blanks) is the program's: its name
    // loses the blanks, its folder and executable are new
    EXPECT_EQ(after.substr(500, 250),
              Padded("Tervanel", 30) + Padded("/new/place/", 200) + Padded("tervanel", 20));
    EXPECT_EQ(after.substr(0, 500), before.substr(0, 500));
    EXPECT_EQ(after.substr(750), before.substr(750)); // case and longer names differ
    const auto records = ReadProgramsLog(log);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[3].Name, Padded("tervanel", 30));
}

// a record already naming the place is kept as it is, but a name with
// leading blanks still loses them
TEST_F(ProgramsLog, AnUnchangedPlaceKeepsItsRecord) {
    const fs::path log = dir / "KelmProgs.log";
    for (const char *name : {"  Tervanel", "Canalis"})
        ASSERT_TRUE(LogProgramLocation(log, name, "/opt/tervan/bin/", "tervanel"));
    ASSERT_TRUE(LogProgramLocation(log, "Tervanel", "/opt/tervan/bin/", "tervanel"));
    const std::string once = Bytes(log);
    EXPECT_EQ(once.substr(0, 250),
              Padded("Tervanel", 30) + Padded("/opt/tervan/bin/", 200) + Padded("tervanel", 20));
    ASSERT_TRUE(LogProgramLocation(log, "Tervanel", "/opt/tervan/bin/", "tervanel"));
    EXPECT_EQ(Bytes(log), once);
    // a different executable in the same folder is written
    ASSERT_TRUE(LogProgramLocation(log, "Tervanel", "/opt/tervan/bin/", "tervanel2"));
    EXPECT_EQ(Bytes(log).substr(230, 20), Padded("tervanel2", 20));
    EXPECT_EQ(Bytes(log).substr(250), once.substr(250));
}

TEST_F(ProgramsLog, LongFoldersAreCutAndAnUnwritableLogIsLeftAlone) {
    const fs::path log = dir / "KelmProgs.log";
    const std::string folder = "/" + std::string(250, 'f') + "/";
    ASSERT_TRUE(LogProgramLocation(log, "Tervanel", folder, "tervanel"));
    EXPECT_EQ(ReadProgramsLog(log)[0].Folder, folder.substr(0, 200));

    // a partial record at the end is not read
    std::ofstream(log, std::ios::binary | std::ios::app) << "half";
    EXPECT_EQ(ReadProgramsLog(log).size(), 1u);

    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes a read-only file";
    const fs::path locked = dir / "locked.log";
    ASSERT_TRUE(LogProgramLocation(locked, "Canalis", "/a/", "canalis"));
    fs::permissions(locked, fs::perms::owner_read);
    EXPECT_FALSE(LogProgramLocation(locked, "Tervanel", "/b/", "tervanel"));
    EXPECT_EQ(fs::file_size(locked), 250u);
}
